/*
 * Resolves clip paths and variable paths for scripts. find_target_from walks a path one part at a
 * time from a start clip, or from the root movie when it begins with "/", and step turns each part
 * into a clip by its special name or by a member holding a clip. get_variable and set_variable
 * split "path:var" or "path.var" at the last separator, resolve the path, then read or write that
 * member; without a separator they use the current target.
 */
#include "gameswf_environment.h"

#include "gameswf_object.h"
#include "gameswf_root.h"
#include "gameswf_sprite.h"

namespace gameswf
{
namespace
{
// Paths with more parts than this are refused (a clip tree is not that deep).
const int MaxPathParts = 256;

character* root_movie_of(character* ch)
{
	root* r = ch ? ch->get_root() : nullptr;
	return r ? r->get_root_movie() : nullptr;
}

// One step of a path: "_root", "_parent", "..", "this", "_levelN", or a member that is a clip
// (a named child or a variable holding a clip).
character* step(character* from, const std::string& part)
{
	if (!from)
		return nullptr;
	if (part.empty() || part == "." || tu_stringi::equal(part, "this"))
		return from;
	if (part == ".." || tu_stringi::equal(part, "_parent"))
		return from->get_parent();
	if (tu_stringi::equal(part, "_root") || tu_stringi::equal(part, "_level0"))
		return root_movie_of(from);
	as_value v;
	if (!from->get_member(tu_stringi(part), &v))
		return nullptr;
	return v.to_character();
}
} // namespace

character* find_target_from(character* start, const std::string& path)
{
	if (!start)
		return nullptr;
	if (path.empty())
		return start;
	character* ch = start;
	size_t i = 0;
	if (path[0] == '/')
	{
		ch = root_movie_of(start);
		i = 1;
	}
	int parts = 0;
	while (ch && i < path.size())
	{
		if (++parts > MaxPathParts)
			return nullptr;
		size_t j = path.find_first_of("./", i);
		// ".." is one part of a slash path.
		if (j == i && path.compare(i, 2, "..") == 0)
			j = i + 2;
		if (j == std::string::npos)
			j = path.size();
		ch = step(ch, path.substr(i, j - i));
		// Skips the separator; when j reached the end, i passes it and the loop stops.
		i = j + 1;
	}
	return ch;
}

bool parse_variable_path(const std::string& var_path, std::string* path, std::string* var)
{
	// A colon wins over a dot: "a.b:c" gives path "a.b" and var "c", while "a.b.c" gives "a.b" and
	// "c".
	size_t split = var_path.rfind(':');
	if (split == std::string::npos)
		split = var_path.rfind('.');
	// A separator at the very start or end is refused, so the caller treats the whole string as a
	// plain name.
	if (split == std::string::npos || split == 0 || split + 1 >= var_path.size())
		return false;
	*path = var_path.substr(0, split);
	*var = var_path.substr(split + 1);
	return true;
}

character* as_environment::find_target(const std::string& path) const
{
	return find_target_from(m_target, path);
}

character* as_environment::find_target(const as_value& val) const
{
	if (character* ch = val.to_character())
		return ch;
	if (val.is_string())
		return find_target(val.get_string());
	return nullptr;
}

void as_environment::set_local(const tu_stringi& name, const as_value& val)
{
	if (m_target)
		m_target->set_member(name, val);
}

as_value as_environment::get_variable(const std::string& var_path) const
{
	as_value v;
	if (!m_target)
		return v;
	std::string path, var;
	if (parse_variable_path(var_path, &path, &var))
	{
		character* ch = find_target(path);
		if (ch)
			ch->get_member(tu_stringi(var), &v);
		return v;
	}
	// A slash path without ':' or '.' names a clip, which is returned as the value itself.
	if (var_path.find('/') != std::string::npos)
	{
		character* ch = find_target(var_path);
		return ch ? as_value(ch) : v;
	}
	m_target->get_member(tu_stringi(var_path), &v);
	return v;
}

void as_environment::set_variable(const std::string& var_path, const as_value& val)
{
	if (!m_target)
		return;
	std::string path, var;
	if (parse_variable_path(var_path, &path, &var))
	{
		character* ch = find_target(path);
		if (ch)
			ch->set_member(tu_stringi(var), val);
		return;
	}
	m_target->set_member(tu_stringi(var_path), val);
}
} // namespace gameswf
