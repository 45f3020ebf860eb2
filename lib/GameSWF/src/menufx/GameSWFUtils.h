#pragma once
// Small operations the menus use on the characters of a loaded movie: text size and line
// spacing of edit texts, stopping a sprite on a frame, playing a named animation, positions
// and bounds in movie coordinates, glyph preloading of edit texts with their filters, the
// silent log handler, and the character sets preloaded for counters and texts.
#include "gameswf_character.h"
#include "gameswf_types.h"

#include <cstddef>

class MenuFX;
namespace zad
{
namespace video
{
class IVideoDriver;
class ITexture;
} // namespace video
} // namespace zad

namespace GameSWFUtils
{
extern const char* const CACHE_CHARS_a_TO_z;
extern const char* const CACHE_CHARS_A_TO_Z;
extern const char* const CACHE_CHARS_NUMBERS;

//! A rectangle in pixels.
struct Rect
{
	float left = 0, right = 0, top = 0, bottom = 0;
};

//! Edit texts only: the text height becomes height x 20 twips.
bool SetTextHeight(gameswf::character* character, int height);
//! Edit texts only: the leading becomes spacing x 20 twips.
bool SetLineSpacing(gameswf::character* character, int spacing);
//! Sprites only: goes to the frame (numbered from 0) and stops there; false for a frame the
//! sprite does not have.
bool GotoFrame(gameswf::character* character, int frame);
//! Sprites only: goes to the labelled frame and stops there; false for a missing label.
bool GotoFrame(gameswf::character* character, const char* label);
//! The sprite's frame of the label; -1 when absent or for anything but a sprite.
int GetFrameIDFromName(gameswf::character* character, const char* label);
//! Plays the labelled animation, or else calls the script member of that name.
bool PlayAnim(MenuFX* movie, gameswf::character* character, const char* name);
bool PlayAnim(MenuFX* movie, const char* path, const char* name);
//! The character's translation plus its ancestors' (twips).
gameswf::point GetAbsolutePosition(gameswf::character* character);
//! The character's bounds moved by its ancestors' translations, in pixels.
Rect GetAbsoluteBoundingRect(gameswf::character* character);
//! Preloads the glyphs of the text (null: the edit text's own) once per filter of the edit
//! text and once plain; the sum of the counts.
int PreloadGlyph(const char* text, gameswf::character* character, MenuFX* movie);
//! Longest texture path the loader builds, its terminator included.
const int TEXTURE_PATH_SIZE = 256;
//! Where the texture loader reads: the driver that loads textures and the game's data
//! folder (ending in a separator), copied; null leaves the loader without one.
void SetTextureSource(zad::video::IVideoDriver* driver, const char* dataDirectory);
//! The player's texture loader: the file of that name in the data folder as an engine
//! texture, loaded once and then cached by the driver; null when it cannot be loaded or its
//! path does not fit. Width and height are not used.
zad::video::ITexture* SwfTextureLoader(const char* name, int width, int height);
//! The player's log handler: its information lines are dropped; each error is printed as one
//! line "[SWF] <movie>: <message>" (the movie the kit was working on, when it was working on
//! one), and a line already printed is not printed again.
void gameswf_logger(bool error, const char* message);
//! Distinct error lines the handler remembers; past this many it forgets them all, so a line
//! may then be printed once more.
const size_t LOGGER_MEMORY = 512;
//! Forgets the lines printed so far (a new run of the menus may print them again).
void ResetLoggerMemory();
} // namespace GameSWFUtils
