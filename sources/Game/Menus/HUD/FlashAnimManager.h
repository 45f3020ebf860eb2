#pragma once
// Overlay animations of the in-game display movie: its "anim_" clips are styles that are never
// shown in place; up to twelve animations play at once over the game view, each with its own
// position, frame, colour and short text, and the one clip of a style is moved, set to the
// frame, drawn and put back for every animation that uses it. Characters use it for scrolling
// combat text (damage numbers, block, stun, rewards) at the screen position of a world point.
#include "gameswf_character.h"
#include "smart_ptr.h"
#include "vector3d.h"
#include "zadTypes.h"

#include <map>
#include <string>
#include <vector>

class MenuFX;

//! One animation slot.
struct FlashAnimContext
{
	//! Room for the text and its terminator.
	static const int TEXT_SIZE = 12;
	//! The longest text SetText copies.
	static const int MAX_TEXT_LENGTH = 10;
	enum
	{
		FLAG_PLAYING = 1,
		//! The animation ends once its frame reaches the style clip's frame count.
		FLAG_STOP_AT_END = 2
	};

	//! Pixels; Draw applies them exchanged (see FlashAnimManager::Draw).
	zad::s32 x = 0;
	zad::s32 y = 0;
	//! 0xAARRGGBB added to the style's text.
	zad::u32 color = 0;
	zad::s32 frame = 0;
	//! Milliseconds not yet turned into frames.
	zad::s32 elapsed = 0;
	zad::u32 flags = 0;
	//! Index into the style list; -1 in a slot never used.
	zad::s32 styleId = -1;
	char text[TEXT_SIZE] = {};

	//! Copies the text when it has at most 10 characters; a longer one (or none) is refused
	//! with a log line and the slot keeps its text. True when copied.
	bool SetText(const char* value);
	void SetTextToNumber(int value);
	bool IsPlaying() const { return (flags & FLAG_PLAYING) != 0; }
};

class FlashAnimManager
{
public:
	static const int MAX_ANIMS = 12;

	//! One style: the animation clip and the first clip inside it whose name holds "_text".
	struct SWFData
	{
		gameswf::smart_ptr<gameswf::character> clip;
		gameswf::smart_ptr<gameswf::character> textClip;
	};

	static FlashAnimManager* GetInstance();

	//! Takes the movie's "anim_" clips as the styles (depth first, display order) and hides
	//! them; a later clip of a name already seen takes the name over.
	void ScanForAnims(MenuFX* movie);
	//! The style of the clip name; 0 (the first style) for a name no clip has.
	int GetStyleIdFromName(const char* name) const;

	//! The Play operations answer the slot started, or null when all twelve are playing or the
	//! style does not exist (refused with a log line).
	FlashAnimContext* PlayScrollingCombatValue(int style, const zad::core::vector3df& world, int value,
											   zad::u32 color);
	//! A text of more than 10 characters is not copied: the slot shows no text then.
	FlashAnimContext* PlayScrollingCombatText(int style, const zad::core::vector3df& world, const char* text,
											  zad::u32 color);
	//! Colour and text stay those of the slot's previous use.
	FlashAnimContext* PlayFlashAnim(int style, int x, int y, int startFrame, zad::u32 flags);
	FlashAnimContext* PlayFlashAnim(int style, const zad::core::vector3df& world, int startFrame, zad::u32 flags);
	void StopFlashAnim(int slot);
	//! The first idle slot, or -1.
	int FindAvailableAnimContextID() const;

	//! Advances the playing slots by the application's frame time.
	void Update();
	//! Draws the playing slots in one display pass of the movie.
	void Draw();
	//! Preloads the glyphs the combat texts use in each style's text font and size.
	void PreloadSCTGlyphs();

	//! Milliseconds per frame at the frame rate, truncated, at least 1; a rate that is not a
	//! positive number plays as 12 frames a second, as the player does.
	static int GetFramePeriod(float frameRate);

	const FlashAnimContext& GetContext(int slot) const;
	int GetStyleCount() const { return static_cast<int>(m_styles.size()); }
	const SWFData* GetStyle(int style) const;
	MenuFX* GetMovie() const { return m_movie; }

private:
	FlashAnimManager() = default;
	//! The first idle slot, started for the style; null when none or the style is missing.
	FlashAnimContext* _Start(int style, const char* operation);
	static void _ToScreen(const zad::core::vector3df& world, zad::s32& x, zad::s32& y);

	FlashAnimContext m_contexts[MAX_ANIMS];
	MenuFX* m_movie = nullptr;
	std::vector<SWFData> m_styles;
	std::map<std::string, int> m_styleMap;
};
