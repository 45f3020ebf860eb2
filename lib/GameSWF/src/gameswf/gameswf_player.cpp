#include "gameswf_player.h"

#include "gameswf_root.h"
#include "tu_file.h"

#include <algorithm>

namespace gameswf
{
player::player(player_context* context) : m_context(context)
{
	if (m_context)
		m_context->m_instances.push_back(this);
}

player::~player()
{
	if (m_root)
		m_root->detach_player();
	m_root = nullptr;
	if (m_context)
	{
		auto& list = m_context->m_instances;
		list.erase(std::remove(list.begin(), list.end(), this), list.end());
	}
}

root* player::load_file(const char* path)
{
	if (!path)
		return nullptr;
	std::string full = path;
	// Names relative to the work folder are joined to it; a path that already starts with the
	// folder (the movie's own path, from which the folder was taken) is used as it stands.
	if (!m_workdir.empty() && path[0] != '/' && full.compare(0, m_workdir.size(), m_workdir) != 0)
	{
		const char last = m_workdir.back();
		full = m_workdir + (last == '/' || last == '\\' ? "" : "/") + path;
	}
	membuf file;
	if (!tu_file_read_all(full.c_str(), &file))
		return nullptr;
	return load_memory(file.data(), file.size());
}

root* player::load_memory(const Uint8* data, size_t size)
{
	smart_ptr<movie_definition_def> def = create_movie_from_memory(data, size);
	if (!def)
		return nullptr;
	if (m_root)
		m_root->detach_player();
	m_root = new root(def.get_ptr(), this);
	return m_root.get_ptr();
}

root* player::get_root() const
{
	return m_root.get_ptr();
}
} // namespace gameswf
