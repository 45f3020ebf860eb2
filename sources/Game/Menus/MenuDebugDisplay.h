#pragma once
// The debug counters overlay on the clip "menu_counters": the frame rate in the text clip
// "counters", coloured by how heavy the frame was (draw calls and primitives), and a free text
// in "object_name". It starts hidden; SetFPSDisplayed shows it.
#include "MenuBase.h"
#include "smart_ptr.h"
#include "zadTypes.h"

class MenuDebugDisplay : public MenuBase
{
public:
	static MenuDebugDisplay* GetInstance();
	~MenuDebugDisplay() override;

	//! Shows the overlay and listens to the menu manager (on), or the reverse; nothing for a
	//! menu whose clip no movie has.
	void SetFPSDisplayed(bool on);
	void Show() override;
	void Hide() override;
	//! Writes the counter line while the overlay is shown (unless a text was fixed).
	bool Update() override;
	//! The overlay takes no touch.
	void OnEvent(RenderFX::Event& /*event*/) override {}
	//! Shows the text in "object_name" with the colour (0xRRGGBB added); null hides it.
	void SetDisplayedText(const char* text, zad::u32 color);
	//! Fixes the counter text (null: the counter line is written again by Update).
	void SetDisplayedFPSText(const char* text, zad::u32 color);

	//! A frame's cost: draw calls weigh 200 primitives.
	static zad::u32 GetFrameCost(zad::u32 drawCalls, zad::u32 primitives);
	//! The counter colour of a cost: white, green, blue, orange, then red as it grows.
	static zad::u32 GetCostColor(zad::u32 cost);

	bool IsShown() const { return m_shown; }
	gameswf::character* GetCountersClip() { return _Texts() ? m_counters.get_ptr() : nullptr; }
	gameswf::character* GetObjectNameClip() { return _Texts() ? m_objectName.get_ptr() : nullptr; }

	//! Shown by the detailed line; nothing changes it.
	static zad::s32 DEBUG_STATS_NUM_SKIPPED_GAME_OBJECT_UPDATE_BEFORE_THEIR_VISIBLE;

private:
	MenuDebugDisplay();
	//! Finds "counters" and "object_name" in the menu clip (again when the clip changed, as
	//! when the menu manager loaded its movies anew); false without a clip.
	bool _Texts();
	void _SetText(gameswf::character* clip, const char* text, zad::u32 color);

	//! A caller fixed the counter text.
	bool m_fixedCounter;
	//! "object_name" shows a text.
	bool m_objectText;
	bool m_shown;
	//! No operation sets it: the counter shows the frame rate alone.
	bool m_detailed;
	gameswf::smart_ptr<gameswf::character> m_counters;
	gameswf::smart_ptr<gameswf::character> m_objectName;
	//! The menu clip the two text clips were found in.
	gameswf::character* m_textsOwner;
};
