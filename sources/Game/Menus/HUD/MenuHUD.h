#pragma once
// The in-game display: a container menu "HUD" of the HUD movie that owns the four layouts and
// shows the one the saved option "HUDStyle" chooses. Show and Hide are counted, so nested
// callers (level state, merchant, dialogues) balance each other; while the display is up the
// container listens to the menu manager and hands touches and movie commands to the layout.
#include "MenuBase.h"
#include "menufx.h"

#include <cstdarg>
#include <vector>

class MenuHUDBase;

class MenuHUD : public MenuBase
{
public:
	//! The menu manager's slot of the in-game display movie.
	static constexpr int k_hudMovie = 2;
	//! Layouts, indexed by "HUDStyle".
	static constexpr int k_styleCount = 4;
	//! Colour row of a status message without its own.
	static constexpr int k_defaultStatusColour = 6;
	//! Room for one formatted status message, its end included.
	static constexpr int k_messageSize = 256;

	static MenuHUD* GetInstance();
	~MenuHUD() override;

	void Show() override;
	void Hide() override;
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;
	void SetIsLocalised(bool localised) override;
	void DBG_Draw2DDeadZones() override;

	void AddMessage(const char* text);
	void AddStatusMessage(int colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
	void AddStatusMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
	void ShowInventoryFull();
	void ShowLevelUp();
	void PreloadGlyphs();
	void RefreshHUDStyle();
	//! Opens the in-game menu over the level; nothing without a layout.
	void OpenIGM();

	//! Binds the display to the in-game display movie of the manager starting up (null when
	//! that movie did not load). Layouts built on an earlier manager's movie go first: their
	//! clips went with it, even when the new movie sits at the old one's address.
	void BindMovie(MenuFX* movie);

	MenuHUDBase* GetCurrentLayout() const { return m_currentLayout; }
	int GetCurrentStyle() const { return m_currentStyle; }
	MenuHUDBase* GetLayout(int style) const;

	int m_showCount;

private:
	MenuHUD();
	//! The layouts belong to the movie the manager bound the display to; a new manager (the
	//! game started again) brings new movies, and the layouts are built again on them.
	void _BindLayouts();
	void _DeleteLayouts();
	//! The layout of the saved style (outside 0 to 3: style 0) becomes current; the layout
	//! in use before is hidden when it changes.
	void _SelectStyle();
	void _AddStatus(int colour, const char* format, va_list args);

	std::vector<MenuHUDBase*> m_layouts;
	MenuFX* m_layoutsMovie;
	int m_currentStyle;
	MenuHUDBase* m_currentLayout;
};
