// Clip searches of RenderFX (collector, dotted paths, the name index) and the clip operations
// built on them.
#include "menufx.h"

#include "gameswf_action.h"
#include "gameswf_edit_text.h"
#include "gameswf_environment.h"
#include "gameswf_filters.h"
#include "utility.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// One shared buffer serves both GetText and the format calls. Each of these calls overwrites the
// text that the previous one returned.
char RenderFX::s_stringBuffer[RenderFX::s_stringBufferSize];

namespace
{
gameswf::sprite_instance* asSprite(gameswf::character* clip)
{
	return clip && clip->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(clip) : nullptr;
}

gameswf::edit_text_character* asEditText(gameswf::character* clip)
{
	return clip && clip->is(gameswf::character::EDIT_TEXT) ? static_cast<gameswf::edit_text_character*>(clip)
														   : nullptr;
}

// Keeps NaN and infinite values out of colour transforms, e.g. an alpha of NaN is stored as 0.
float finiteOrZero(float v)
{
	return std::isfinite(v) ? v : 0.0f;
}

// A clip waiting on the walk's stack, with its depth below the start clip (the start is 0).
struct Pending
{
	gameswf::character* clip;
	int depth;
};

// Depth-first over a clip tree, a clip before its children, children in display order; the
// visitor answers whether to enter a clip's subtree. An explicit stack keeps deep movies off
// the call stack.
template <class Visit>
void walkTree(gameswf::character* start, Visit visit)
{
	if (!start)
		return;
	std::vector<Pending> stack;
	stack.push_back({start, 0});
	while (!stack.empty())
	{
		const Pending p = stack.back();
		stack.pop_back();
		if (!visit(p.clip, p.depth))
			continue;
		gameswf::sprite_instance* sprite = asSprite(p.clip);
		if (!sprite)
			continue;
		const gameswf::display_list& list = sprite->get_display_list();
		// Children are pushed last to first, so the stack pops them in display order, index 0
		// first.
		for (size_t i = list.size(); i-- > 0;)
			stack.push_back({list.get(i), p.depth + 1});
	}
}

void collect(gameswf::character* start, const char* pattern, int flags, RenderFX::CharacterIterator* out)
{
	// A clip that fails the visible or enabled filter is dropped together with its whole subtree.
	// The pattern is a substring test, and a null pattern matches any name. COLLECT_NAMED leaves
	// out unnamed clips but still enters them. The start clip itself can be collected.
	walkTree(start, [&](gameswf::character* clip, int) {
		if ((flags & RenderFX::COLLECT_VISIBLE) && !clip->get_visible())
			return false;
		gameswf::sprite_instance* sprite = asSprite(clip);
		if ((flags & RenderFX::COLLECT_ENABLED) && sprite && !sprite->get_enabled())
			return false;
		const std::string& name = clip->get_name();
		if ((!pattern || name.find(pattern) != std::string::npos) &&
			!((flags & RenderFX::COLLECT_NAMED) && name.empty()))
			out->push_back(clip);
		return true;
	});
}

// The named ancestors of a clip and the clip, joined by "."; false when the chain is deeper
// than the index allows or the path does not fit.
bool buildPath(gameswf::character* clip, char* out, size_t size, const char** refusal)
{
	// Names are gathered from the clip up to the top and then written in reverse. For example,
	// btn_ok inside panel inside menu gives "menu.panel.btn_ok". Unnamed ancestors leave no
	// segment.
	const gameswf::character* names[RenderFX::MAX_PATH_DEPTH];
	int count = 0;
	for (const gameswf::character* c = clip; c; c = c->get_parent())
	{
		// The movie's top-level sprite ("_level0") is where every path starts, not part of it.
		if (!c->get_name().empty() && c->get_parent())
			names[count++] = c;
		// The check follows each store and applies only while a parent remains above. So a chain
		// that fills the array with names still above it is refused before the array can be
		// written past.
		if (c->get_parent() && count >= RenderFX::MAX_PATH_DEPTH)
		{
			*refusal = "more than 31 named ancestors";
			return false;
		}
	}
	size_t used = 0;
	out[0] = 0;
	for (int i = count; i-- > 0;)
	{
		const std::string& n = names[i]->get_name();
		const size_t need = n.size() + (used ? 1 : 0);
		// The need includes the separating dot. The test uses >= to keep room for the final zero,
		// e.g. with size 8 a path of 7 characters fits and one of 8 is refused.
		if (used + need >= size)
		{
			*refusal = "path longer than 255 characters";
			// On a refusal the output is emptied, so a caller never sees a partial path.
			out[0] = 0;
			return false;
		}
		if (used)
			out[used++] = '.';
		std::memcpy(out + used, n.data(), n.size());
		used += n.size();
		out[used] = 0;
	}
	return true;
}
} // namespace

const char* RenderFX::Event::GetCharacterPath()
{
	// The path is built on first use and kept. After a refusal it stays empty, so every later call
	// retries and logs again.
	if (!path[0] && character)
	{
		const char* refusal = "";
		if (!buildPath(character, path, sizeof(path), &refusal))
			gameswf::log_error("RenderFX::Event: no path for '%s': %s", name, refusal);
	}
	return path;
}

void RenderFX::CollectInto(gameswf::character* clip, const char* pattern, int flags, CharacterIterator* out)
{
	collect(clip, pattern, flags, out);
}

void RenderFX::CollectCharacters(gameswf::character* clip, const char* pattern, int flags)
{
	collect(clip, pattern, flags, &m_characters);
}

// This clears and refills the one member array, so the returned reference changes with the next
// FindCharacters or CollectCharacters call. Callers that search again while walking it must copy
// it first.
RenderFX::CharacterIterator& RenderFX::FindCharacters(gameswf::character* clip, const char* pattern, int flags)
{
	m_characters.clear();
	CollectCharacters(clip, pattern, flags);
	return m_characters;
}

// Each dotted segment picks the shallowest clip of that name below the current one, and the
// current clip itself can match at depth 0. For example, "menu.btn_ok" finds "menu", then "btn_ok"
// beneath it. An empty segment, as in ".a" or "a..b", fails. A single trailing dot is accepted.
gameswf::character* RenderFX::_FindFromStart(const char* path, gameswf::character* start) const
{
	if (!path)
		return nullptr;
	gameswf::character* current = start;
	const char* p = path;
	for (;;)
	{
		const char* dot = std::strchr(p, '.');
		const size_t length = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
		if (length == 0)
			return nullptr;
		if (length > static_cast<size_t>(MAX_SEGMENT))
		{
			gameswf::log_error("RenderFX::Find: a segment of '%.64s...' is longer than %d characters", path,
							   MAX_SEGMENT);
			return nullptr;
		}
		// The shallowest clip of that exact name below the current one; the earlier one in
		// display order on a tie.
		gameswf::character* best = nullptr;
		int bestDepth = 0;
		walkTree(current, [&](gameswf::character* clip, int depth) {
			// Once a match sits at depth d, clips at depth d or deeper are neither matched nor
			// entered. Because the walk is depth-first, a shallower match met later can still
			// replace it.
			if (best && depth >= bestDepth)
				return false;
			const std::string& name = clip->get_name();
			if (name.size() == length && std::memcmp(name.data(), p, length) == 0)
			{
				best = clip;
				bestDepth = depth;
				return false;
			}
			return true;
		});
		if (!best)
			return nullptr;
		current = best;
		if (!dot || dot[1] == 0)
			return current;
		p = dot + 1;
	}
}

// The start clip is used as given; no movie needs to be loaded for this form.
gameswf::character* RenderFX::Find(const char* path, gameswf::character* start)
{
	const gameswf::log_source_scope source(m_path.c_str());
	return _FindFromStart(path, start);
}

gameswf::character* RenderFX::_FindTarget(const char* path) const
{
	gameswf::sprite_instance* top = GetFlashRoot();
	if (!top || !path)
		return nullptr;
	return top->get_environment()->find_target(gameswf::as_value(path));
}

gameswf::character* RenderFX::Find(const char* path)
{
	const gameswf::log_source_scope source(m_path.c_str());
	if (!m_context || !m_root)
	{
		gameswf::log_error("RenderFX::Find: '%.64s' refused: no movie loaded", path ? path : "");
		return nullptr;
	}
	if (!path)
		return nullptr;
	// The menu clip is tried first, then the whole movie, and finally script target syntax through
	// the environment.
	if (gameswf::character* found = _FindFromStart(path, m_context))
		return found;
	if (gameswf::character* found = _FindFromStart(path, GetFlashRoot()))
		return found;
	return _FindTarget(path);
}

RenderFX::SearchIndex& RenderFX::GetSearchIndex()
{
	// The index is rebuilt on every call, which costs a full walk of the menu.
	m_searchIndex.Init(this);
	return m_searchIndex;
}

// Entries are keyed by the clip's own name, so clips that share a name share one list. Each entry
// carries the clip's full dotted path. A clip whose path cannot be built is logged and left out.
void RenderFX::SearchIndex::Init(RenderFX* movie)
{
	Clear();
	if (!movie || !movie->GetContext())
		return;
	const gameswf::log_source_scope source(movie->m_path.c_str());
	// Its own array: a search made while the caller iterates the movie's results leaves them.
	CharacterIterator clips;
	collect(movie->GetContext(), nullptr, COLLECT_NAMED, &clips);
	for (gameswf::character* clip : clips)
	{
		if (clip->get_name().empty())
			continue;
		Entry entry;
		entry.character = clip;
		const char* refusal = "";
		if (!buildPath(clip, entry.path, sizeof(entry.path), &refusal))
		{
			gameswf::log_error("RenderFX::SearchIndex: clip '%.64s' left out: %s", clip->get_name().c_str(),
							   refusal);
			continue;
		}
		m_table[clip->get_name()].push_back(entry);
	}
}

size_t RenderFX::SearchIndex::GetEntryCount() const
{
	size_t count = 0;
	for (const auto& list : m_table)
		count += list.second.size();
	return count;
}

// The query's last segment selects a list. An entry matches when each query segment occurs in its
// path in order, each after the end of the previous one, and the last ends exactly at the path's
// end. Trace "panel.btn_ok" against "menu.panel.btn_ok": "panel" is found at 5, moving the
// position to 10; "btn_ok" is found at 11 and ends at 17, the path's length, so it matches. The
// first matching entry in list order wins.
gameswf::character* RenderFX::SearchIndex::Find(const char* path) const
{
	if (!path)
		return nullptr;
	const char* lastDot = std::strrchr(path, '.');
	const auto it = m_table.find(lastDot ? lastDot + 1 : path);
	if (it == m_table.end())
		return nullptr;
	for (const Entry& entry : it->second)
	{
		const size_t entryLength = std::strlen(entry.path);
		size_t position = 0;
		const char* segment = path;
		for (;;)
		{
			const char* dot = std::strchr(segment, '.');
			const size_t length = dot ? static_cast<size_t>(dot - segment) : std::strlen(segment);
			const char* occurrence = nullptr;
			if (position <= entryLength)
			{
				// First occurrence of the segment at or after the position.
				for (size_t at = position; at + length <= entryLength; ++at)
					if (std::memcmp(entry.path + at, segment, length) == 0)
					{
						occurrence = entry.path + at;
						break;
					}
			}
			if (!occurrence)
				break;
			position = static_cast<size_t>(occurrence - entry.path) + length;
			if (position == entryLength)
				return entry.character;
			// The query's last segment was found, but not at the end of the path, so the next
			// entry is tried.
			if (!dot)
				break;
			segment = dot + 1;
		}
	}
	return nullptr;
}

// Texts.

void RenderFX::SetText(gameswf::character* clip, const char* text, bool html)
{
	// A null clip or a clip that is not a text field is ignored. Null text is set as an empty
	// string.
	if (gameswf::edit_text_character* field = asEditText(clip))
		field->set_text_value(text ? text : "", html);
}

void RenderFX::SetText(const char* path, const char* text, bool html)
{
	SetText(Find(path), text, html);
}

// The pointer returned is the shared buffer, valid until the next GetText or format call. A longer
// text is cut to s_stringBufferSize - 1 characters and the cut is logged.
const char* RenderFX::GetText(gameswf::character* clip)
{
	const gameswf::log_source_scope source(m_path.c_str());
	gameswf::edit_text_character* field = asEditText(clip);
	if (!field)
		return nullptr;
	// The kit hands the text by value; the shared buffer keeps it for the caller.
	const std::string text = field->get_text();
	std::snprintf(s_stringBuffer, sizeof(s_stringBuffer), "%s", text.c_str());
	if (text.size() >= sizeof(s_stringBuffer))
		gameswf::log_error("RenderFX::GetText: text of '%.64s' cut to %d characters", clip->get_name().c_str(),
						   s_stringBufferSize - 1);
	return s_stringBuffer;
}

const char* RenderFX::GetText(const char* path)
{
	return GetText(Find(path));
}

void RenderFX::_Format(gameswf::character* clip, bool html, const char* format, va_list args)
{
	const gameswf::log_source_scope source(m_path.c_str());
	// A format that alone fills the buffer is refused before any formatting is done.
	if (!format || std::strlen(format) >= static_cast<size_t>(s_stringBufferSize))
	{
		gameswf::log_error("RenderFX::FormatText: format refused (missing or %d characters or more)",
						   s_stringBufferSize);
		return;
	}
	const int written = std::vsnprintf(s_stringBuffer, sizeof(s_stringBuffer), format, args);
	if (written < 0)
	{
		gameswf::log_error("RenderFX::FormatText: format '%.64s' refused", format);
		return;
	}
	// vsnprintf returns the full length it needed, so a value at or above the size means the text
	// was cut. For example, a buffer of 8 and a 10-character result keep 7 characters. The cut
	// text is still set.
	if (written >= s_stringBufferSize)
		gameswf::log_error("RenderFX::FormatText: text of '%.64s' cut to %d characters",
						   clip ? clip->get_name().c_str() : "", s_stringBufferSize - 1);
	SetText(clip, s_stringBuffer, html);
}

void RenderFX::FormatText(gameswf::character* clip, const char* format, ...)
{
	// The path forms resolve their clip before formatting. With no clip found, the text is still
	// formatted into the buffer, but SetText then ignores it.
	va_list args;
	va_start(args, format);
	_Format(clip, false, format, args);
	va_end(args);
}

void RenderFX::FormatText(const char* path, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	_Format(Find(path), false, format, args);
	va_end(args);
}

void RenderFX::FormatHTML(gameswf::character* clip, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	_Format(clip, true, format, args);
	va_end(args);
}

void RenderFX::FormatHTML(const char* path, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	_Format(Find(path), true, format, args);
	va_end(args);
}

// Frames.

bool RenderFX::GotoFrame(gameswf::character* clip, const char* label, bool play)
{
	gameswf::sprite_instance* sprite = asSprite(clip);
	// An unknown label returns false and leaves the play state untouched.
	if (!sprite || !label || !sprite->goto_labeled_frame(label))
		return false;
	sprite->set_play_state(play ? gameswf::sprite_instance::PLAY : gameswf::sprite_instance::STOP);
	return true;
}

bool RenderFX::GotoFrame(const char* path, const char* label, bool play)
{
	return GotoFrame(Find(path), label, play);
}

void RenderFX::GotoFrame(gameswf::character* clip, int frame, bool play)
{
	if (gameswf::sprite_instance* sprite = asSprite(clip))
	{
		sprite->goto_frame(frame);
		sprite->set_play_state(play ? gameswf::sprite_instance::PLAY : gameswf::sprite_instance::STOP);
	}
}

void RenderFX::GotoFrame(const char* path, int frame, bool play)
{
	GotoFrame(Find(path), frame, play);
}

// The third argument is ignored; this is GotoFrame by label, with playing on.
bool RenderFX::PlayAnim(gameswf::character* clip, const char* label, int)
{
	return GotoFrame(clip, label, true);
}

bool RenderFX::PlayAnim(const char* path, const char* label, int unused)
{
	return PlayAnim(Find(path), label, unused);
}

// The result tells whether the label exists, which lets callers chain fallbacks such as
// "activated" then "focus_out".
bool RenderFX::PlayLabel(gameswf::character* clip, const char* label)
{
	gameswf::sprite_instance* sprite = asSprite(clip);
	if (!sprite || !sprite->goto_labeled_frame(label))
		return false;
	sprite->set_play_state(gameswf::sprite_instance::PLAY);
	return true;
}

int RenderFX::GetFrameCount(gameswf::character* clip)
{
	gameswf::sprite_instance* sprite = asSprite(clip);
	return sprite ? sprite->get_frame_count() : 0;
}

int RenderFX::GetFrameCount(const char* path)
{
	return GetFrameCount(Find(path));
}

bool RenderFX::IsAnimOver(gameswf::character* clip)
{
	gameswf::sprite_instance* sprite = asSprite(clip);
	// True on the last frame or beyond, so a sprite of one frame is always over. A clip that is
	// not a sprite gives false.
	return sprite && sprite->get_current_frame() >= sprite->get_frame_count() - 1;
}

bool RenderFX::IsAnimOver(const char* path)
{
	return IsAnimOver(Find(path));
}

// Visibility, state, placement and colour.

void RenderFX::SetVisible(const char* path, bool visible)
{
	if (gameswf::character* clip = Find(path))
		clip->set_visible(visible);
}

void RenderFX::SetEnabled(gameswf::character* clip, bool enabled)
{
	gameswf::sprite_instance* sprite = asSprite(clip);
	if (!sprite)
		return;
	// A label plays only when the enabled state actually changes. Enabling tries "activated" first
	// and falls back to "focus_out". The new state is set in every case.
	if (enabled != sprite->get_enabled())
	{
		if (!enabled)
			PlayLabel(sprite, "disabled");
		else if (!PlayLabel(sprite, "activated"))
			PlayLabel(sprite, "focus_out");
	}
	sprite->set_enabled(enabled);
}

void RenderFX::SetEnabled(const char* path, bool enabled)
{
	SetEnabled(Find(path), enabled);
}

void RenderFX::SetPosition(gameswf::character* clip, int x, int y)
{
	if (!clip)
		return;
	// The matrix is rebuilt from the new translation at 20 units per pixel, e.g. x 10 becomes 200,
	// keeping the clip's current scale and rotation.
	const gameswf::matrix& current = clip->get_matrix();
	gameswf::matrix m;
	m.concatenate_translation(static_cast<float>(x) * 20.0f, static_cast<float>(y) * 20.0f);
	m.set_scale_rotation(current.get_x_scale(), current.get_y_scale(), current.get_rotation());
	clip->set_matrix(m);
}

void RenderFX::SetPosition(const char* path, int x, int y)
{
	SetPosition(Find(path), x, y);
}

void RenderFX::SetColorTransform(gameswf::character* clip, unsigned int multiplier, unsigned int additive)
{
	if (!clip)
		return;
	// Each multiplier byte is divided by 255, so 0xFF gives 1.0, while each additive byte stays as
	// it is, 0 to 255. For example, a multiplier of 0x80FFFFFF gives alpha 128/255, about 0.502,
	// and 1.0 for each colour.
	gameswf::cxform cx;
	// Channels r, g, b, a of 0xAARRGGBB.
	const int shifts[4] = {16, 8, 0, 24};
	for (int i = 0; i < 4; ++i)
	{
		cx.m_[i][0] = finiteOrZero(static_cast<float>((multiplier >> shifts[i]) & 0xFF) / 255.0f);
		cx.m_[i][1] = finiteOrZero(static_cast<float>((additive >> shifts[i]) & 0xFF));
	}
	clip->set_cxform(cx);
}

void RenderFX::SetColorTransform(const char* path, unsigned int multiplier, unsigned int additive)
{
	SetColorTransform(Find(path), multiplier, additive);
}

void RenderFX::SetAlpha(const char* path, float alpha)
{
	gameswf::character* clip = Find(path);
	if (!clip)
		return;
	// A fresh transform is built, so the other channels take a new cxform's values, not the clip's
	// former ones.
	gameswf::cxform cx;
	cx.m_[3][0] = finiteOrZero(alpha);
	clip->set_cxform(cx);
}

float RenderFX::GetAlpha(gameswf::character* clip)
{
	// This reads only the local alpha multiplier, not the world one. A null clip gives 0.
	return clip ? clip->get_cxform().m_[3][0] : 0.0f;
}

void RenderFX::SetColorFilter(gameswf::character* clip, int index, unsigned int color)
{
	if (!clip)
		return;
	gameswf::effect& e = clip->get_effect();
	// An index out of range, or a filter other than a drop shadow or glow, is ignored.
	if (index < 0 || static_cast<size_t>(index) >= e.m_filters.size())
		return;
	gameswf::filter& f = e.m_filters[static_cast<size_t>(index)];
	if (f.id != gameswf::filter::DROP_SHADOW && f.id != gameswf::filter::GLOW)
		return;
	// The colour comes with red in its lowest byte; the filter keeps 0xAARRGGBB.
	const Uint32 r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF, a = (color >> 24) & 0xFF;
	// For example, 0x80112233 has a 0x80, r 0x33, g 0x22 and b 0x11, and is stored as 0x80332211.
	f.color = (a << 24) | (r << 16) | (g << 8) | b;
}

void RenderFX::SetColorFilter(const char* path, int index, unsigned int color)
{
	SetColorFilter(Find(path), index, color);
}

bool RenderFX::SetTexture(const char* path, zad::video::ITexture* texture)
{
	gameswf::character* clip = Find(path);
	if (!clip || !texture)
		return false;
	// The engine texture is wrapped as a bitmap definition, and the clip is replaced by it; the
	// result is that of replace_me.
	gameswf::smart_ptr<gameswf::bitmap_info> bi = gameswf::render::create_bitmap_info_texture(texture);
	gameswf::smart_ptr<gameswf::character_def> def = new gameswf::bitmap_character_def(bi.get_ptr());
	return clip->replace_me(def.get_ptr());
}

// Script members and calls.

void RenderFX::SetMember(const char* path, const char* name, const gameswf::as_value& value)
{
	gameswf::character* clip = Find(path);
	// A path that Find cannot resolve is tried again as a script target.
	if (!clip)
		clip = _FindTarget(path);
	if (clip && name)
		clip->set_member(gameswf::tu_stringi(name), value);
}

void RenderFX::SetMember(const char* path, const char* name, int value)
{
	SetMember(path, name, gameswf::as_value(value));
}

void RenderFX::SetMember(const char* path, const char* name, const char* value)
{
	SetMember(path, name, gameswf::as_value(value));
}

void RenderFX::SetLocalVariable(const char* path, const char* name, const gameswf::as_value& value)
{
	gameswf::character* clip = Find(path);
	if (!clip)
		clip = _FindTarget(path);
	// Only a sprite has an environment to hold the local; any other clip is left alone.
	if (gameswf::sprite_instance* sprite = asSprite(clip))
		if (name)
			sprite->get_environment()->set_local(gameswf::tu_stringi(name), value);
}

bool RenderFX::InvokeASCallback(gameswf::character* clip, const char* method, const gameswf::as_value* arguments,
								int count)
{
	if (!clip || !method)
		return false;
	// The method runs in the environment of the clip when it is a sprite, otherwise in that of its
	// parent sprite. The result is true once the call is made, not the script's own result. A
	// negative count is passed as 0.
	gameswf::sprite_instance* holder = asSprite(clip);
	if (!holder)
		holder = asSprite(clip->get_parent());
	if (!holder)
		return false;
	gameswf::smart_ptr<gameswf::character> keep(clip);
	const gameswf::log_source_scope source(m_path.c_str());
	gameswf::call_method(holder->get_environment(), clip, method, arguments, count < 0 ? 0 : count);
	return true;
}

bool RenderFX::InvokeASCallback(const char* path, const char* method, const gameswf::as_value* arguments, int count)
{
	return InvokeASCallback(Find(path), method, arguments, count);
}

bool RenderFX::RegisterDisplayCallback(gameswf::character* clip, gameswf::display_callback callback, void* userData)
{
	if (!clip)
		return false;
	clip->set_display_callback(callback, userData);
	return true;
}

bool RenderFX::RegisterDisplayCallback(const char* path, gameswf::display_callback callback, void* userData)
{
	return RegisterDisplayCallback(Find(path), callback, userData);
}

// Debug listings.

void RenderFX::TraceHierarchy(gameswf::character* clip, int flags, int depth)
{
	if (!clip)
		clip = GetFlashRoot();
	if (!clip)
		return;
	if (depth == 0)
		gameswf::log_msg("Hierarchy:\n");
	// Flag bit 1 hides invisible clips, and clips whose world alpha multiplier is 0, together with
	// their subtrees. Indentation is three spaces per level, capped at 64 levels.
	if ((flags & 1) && (!clip->get_visible() || clip->get_world_cxform().m_[3][0] == 0.0f))
		return;
	char indent[3 * 64 + 1] = {};
	for (int i = 0; i < depth && i < 64; ++i)
		std::memcpy(indent + 3 * i, "   ", 3);
	if (gameswf::edit_text_character* field = asEditText(clip))
		gameswf::log_msg("%s edit: '%s' text='%s' @ %p\n", indent, clip->get_name().c_str(),
						 field->get_text().c_str(), static_cast<void*>(clip));
	else if (gameswf::sprite_instance* sprite = asSprite(clip))
	{
		gameswf::log_msg("%s sprite: '%s' f=%d %s @ %p\n", indent, clip->get_name().c_str(),
						 sprite->get_current_frame(),
						 sprite->get_play_state() == gameswf::sprite_instance::STOP ? "STOP" : "PLAY",
						 static_cast<void*>(clip));
		const gameswf::display_list& list = sprite->get_display_list();
		// A debug listing: deeper levels are left out rather than risk the call stack.
		for (size_t i = 0; i < list.size() && depth < 64; ++i)
			TraceHierarchy(list.get(i), flags, depth + 1);
	}
	else
		gameswf::log_msg("%s ch: '%s' @ %p\n", indent, clip->get_name().c_str(), static_cast<void*>(clip));
}

void RenderFX::DBG_TraceContextInformation(gameswf::character* clip)
{
	// Every clip is listed, the start clip included. The output goes to stdout rather than the
	// log.
	CharacterIterator clips;
	collect(clip, nullptr, 0, &clips);
	for (gameswf::character* c : clips)
	{
		std::printf("Found child named %s\n", c->get_name().c_str());
		if (asSprite(c))
			std::printf("child is a sprite ...\n");
	}
}
