/*
 * Helpers the menus use on top of the player: edit-text sizing, frame jumps by number or label,
 * animation start with a script fallback, positions and bounds, per-filter glyph preloading, a
 * texture loader and a log sink. Pixel inputs become twips by multiplying by 20, and bounds come
 * back as pixels by dividing by 20. SetTextureSource must run before SwfTextureLoader can return a
 * texture. The logger keeps a bounded set of printed lines and drops repeats until
 * ResetLoggerMemory runs or the set fills.
 */
#include "GameSWFUtils.h"

#include "gameswf_edit_text.h"
#include "gameswf_sprite.h"
#include "IVideoDriver.h"
#include "menufx.h"
#include "os.h"
#include "utility.h"

#include <cstdio>
#include <string>
#include <unordered_set>

namespace GameSWFUtils
{
const char* const CACHE_CHARS_a_TO_z = "abcdefghijklmnopqrstuvwxyz";
const char* const CACHE_CHARS_A_TO_Z = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const CACHE_CHARS_NUMBERS = "0123456789 :/%()!.";

namespace
{
gameswf::sprite_instance* asSprite(gameswf::character* c)
{
	// The static cast happens only after is() confirms the kind; a null character gives null.
	return c && c->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(c) : nullptr;
}

gameswf::edit_text_character* asEditText(gameswf::character* c)
{
	return c && c->is(gameswf::character::EDIT_TEXT) ? static_cast<gameswf::edit_text_character*>(c) : nullptr;
}

// The sum of the ancestors' translations, rotation and scale left out.
gameswf::point ancestorsTranslation(gameswf::character* character)
{
	// The sum stays in twips: a grandparent at (200, 0) and a parent at (40, 20) give (240, 20).
	gameswf::point p;
	for (gameswf::character* c = character->get_parent(); c; c = c->get_parent())
	{
		p.m_x += c->get_matrix().m_[0][2];
		p.m_y += c->get_matrix().m_[1][2];
	}
	return p;
}
} // namespace

bool SetTextHeight(gameswf::character* character, int height)
{
	gameswf::edit_text_character* field = asEditText(character);
	if (!field)
		return false;
	// Pixels to twips: a height of 12 becomes 240.
	field->set_text_height(static_cast<float>(height) * 20.0f);
	return true;
}

bool SetLineSpacing(gameswf::character* character, int spacing)
{
	gameswf::edit_text_character* field = asEditText(character);
	if (!field)
		return false;
	field->set_leading(static_cast<float>(spacing) * 20.0f);
	return true;
}

bool GotoFrame(gameswf::character* character, int frame)
{
	gameswf::sprite_instance* sprite = asSprite(character);
	// Valid frames are 0 to count - 1; stopping after the jump keeps the clip on that frame.
	if (!sprite || frame < 0 || frame >= sprite->get_frame_count())
		return false;
	sprite->goto_frame(frame);
	sprite->set_play_state(gameswf::sprite_instance::STOP);
	return true;
}

bool GotoFrame(gameswf::character* character, const char* label)
{
	const int frame = GetFrameIDFromName(character, label);
	// A negative frame from the label lookup means no jump and false.
	return frame >= 0 && GotoFrame(character, frame);
}

int GetFrameIDFromName(gameswf::character* character, const char* label)
{
	gameswf::sprite_instance* sprite = asSprite(character);
	if (!sprite || !label)
		return -1;
	return sprite->get_timeline()->get_labeled_frame(label);
}

bool PlayAnim(MenuFX* movie, gameswf::character* character, const char* name)
{
	if (!movie || !character || !name)
		return false;
	// The movie's own animation is tried first; only a character with a defined member of that
	// name falls back to the script callback.
	if (movie->PlayAnim(character, name))
		return true;
	gameswf::as_value member;
	if (!character->get_member(gameswf::tu_stringi(name), &member) || member.is_undefined())
		return false;
	return movie->InvokeASCallback(character, name);
}

bool PlayAnim(MenuFX* movie, const char* path, const char* name)
{
	if (!movie || !path)
		return false;
	// A path Find does not resolve reaches the inner call as null, which returns false.
	return PlayAnim(movie, movie->Find(path), name);
}

gameswf::point GetAbsolutePosition(gameswf::character* character)
{
	if (!character)
		return gameswf::point();
	// The result is in twips, unlike GetAbsoluteBoundingRect, which divides by 20.
	gameswf::point p = ancestorsTranslation(character);
	p.m_x += character->get_matrix().m_[0][2];
	p.m_y += character->get_matrix().m_[1][2];
	return p;
}

Rect GetAbsoluteBoundingRect(gameswf::character* character)
{
	Rect out;
	gameswf::rect bounds;
	// On a null character or a failed bound a default-constructed Rect comes back.
	if (!character || !character->get_bound(&bounds))
		return out;
	const gameswf::point shift = ancestorsTranslation(character);
	// Shifted bounds are converted to pixels: x_min 200 twips with a shift of 400 gives 30.
	out.left = (bounds.m_x_min + shift.m_x) / 20.0f;
	out.right = (bounds.m_x_max + shift.m_x) / 20.0f;
	out.top = (bounds.m_y_min + shift.m_y) / 20.0f;
	out.bottom = (bounds.m_y_max + shift.m_y) / 20.0f;
	return out;
}

int PreloadGlyph(const char* text, gameswf::character* character, MenuFX* movie)
{
	gameswf::edit_text_character* field = asEditText(character);
	if (!field || !movie)
		return 0;
	// With no text given, the field's text is copied into own, declared before chars, so chars
	// stays valid through the loops.
	const std::string own = text ? std::string() : field->get_text();
	const char* chars = text ? text : own.c_str();
	// Twips to whole pixels, truncated: 250 twips gives 12.
	const int size = static_cast<int>(field->get_text_height() / 20.0f);
	const std::string face = field->get_font_name();
	const bool bold = field->is_font_bold();
	const bool italic = field->is_font_italic();
	int count = 0;
	// Every filter gets its own preload pass and a final pass without a filter follows; the count
	// is the sum of what each pass returns.
	for (const gameswf::filter& f : field->get_effect().m_filters)
		count += movie->PreloadGlyphs(chars, face.c_str(), size, bold, italic, &f);
	count += movie->PreloadGlyphs(chars, face.c_str(), size, bold, italic, nullptr);
	return count;
}

namespace
{
zad::video::IVideoDriver* s_textureDriver = nullptr;
std::string s_dataDirectory;
bool s_hasDataDirectory = false;
} // namespace

void SetTextureSource(zad::video::IVideoDriver* driver, const char* dataDirectory)
{
	s_textureDriver = driver;
	// A separate flag lets an empty directory string still count as set.
	s_hasDataDirectory = dataDirectory != nullptr;
	s_dataDirectory = dataDirectory ? dataDirectory : "";
}

zad::video::ITexture* SwfTextureLoader(const char* name, int, int)
{
	if (!name || !s_textureDriver || !s_hasDataDirectory)
	{
		// Printed: the menus silence the player's own log.
		zad::os::Printer::print((std::string("GameSWFUtils::SwfTextureLoader: '") + (name ? name : "") +
								 "' refused: no texture source is set")
									.c_str());
		return nullptr;
	}
	char path[TEXTURE_PATH_SIZE];
	// The name is appended as is: no separator is inserted, so the directory must end with one.
	const int written = std::snprintf(path, sizeof(path), "%s%s", s_dataDirectory.c_str(), name);
	// snprintf returns the full length it needed, so a value at or over the buffer size means the
	// path was cut.
	if (written < 0 || written >= TEXTURE_PATH_SIZE)
	{
		char line[160];
		// The name is cut to 64 characters so the message fits its 160-byte line.
		std::snprintf(line, sizeof(line), "GameSWFUtils::SwfTextureLoader: the path of '%.64s...' is longer than %d "
					  "characters; refused", name, TEXTURE_PATH_SIZE - 1);
		zad::os::Printer::print(line);
		return nullptr;
	}
	// The two size arguments are not used.
	return s_textureDriver->getTexture(path);
}

namespace
{
std::unordered_set<std::string>& printedLines()
{
	// A function-local static, so the set exists from its first use.
	static std::unordered_set<std::string> lines;
	return lines;
}
} // namespace

void gameswf_logger(bool error, const char* message)
{
	// Parse details and notes would flood the game's log; refusals and faults are what a
	// player's report needs.
	if (!error || !message)
		return;
	const char* source = gameswf::get_log_source();
	std::string line = "[SWF] ";
	if (source)
		line += std::string(source) + ": ";
	line += message;
	// A faulty script or a refused clip repeats every frame: one line says it.
	std::unordered_set<std::string>& printed = printedLines();
	// A line already printed is dropped; once LOGGER_MEMORY lines are held the whole set is
	// cleared and old lines can print again.
	if (printed.count(line))
		return;
	if (printed.size() >= LOGGER_MEMORY)
		printed.clear();
	printed.insert(line);
	zad::os::Printer::print(line.c_str());
}

void ResetLoggerMemory()
{
	// After this every message prints once more.
	printedLines().clear();
}
} // namespace GameSWFUtils
