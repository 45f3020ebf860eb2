#pragma once
// The inventory sheet of the character menu ("menu_InventorySheetMain"): one button per
// equipment slot with the name, colour and power count of the item in it, the hero's gold and
// potion count, and the hero drawn live in the avatar pane. Its commands choose the slot the
// inventory details sheet shows and refresh both sheets after the generic automatic equipping.
//
// The sheet also offers the avatar pane to every menu with a clip "avatarpane" (the details
// sheet and the merchant lists): one static camera and one display callback, kept in
// MenuAvatarPane.
#include "MenuBase.h"
#include "zadTypes.h"

namespace zad
{
namespace scene
{
class ICameraSceneNode;
}
} // namespace zad

class MenuCharMenu_InvMain : public MenuBase
{
public:
	//! Label of an empty slot button, and the font palette row of its colours.
	static constexpr zad::s32 k_emptySlotText = 8507;
	static constexpr zad::s32 k_emptySlotFontRow = 2;
	//! The potion count template (one whole-number argument).
	static constexpr zad::s32 k_potionsText = 8506;

	static MenuCharMenu_InvMain* GetInstance();
	~MenuCharMenu_InvMain() override;

	//! Binds "player_gold.value" (at every registration with a movie).
	void Create() override;
	void Show() override;
	void Hide() override;
	int MyFSCommand(const char* command, const char* argument) override;
	void updateValues() override;

	//! Fills the slot button at the path below the menu clip from the player's equipment.
	void SetButton(const char* path, int slot);

	//! The avatar pane shared by the inventory sheets and the merchant lists.
	static void CreateAvatarCamera();
	static void DestroyAvatarCamera();
	static void RenderCharacterPane(const gameswf::render_state& state, void* menu);
	static zad::scene::ICameraSceneNode* GetAvatarCamera();
	//! The avatar pane's camera, shared by every pane user; null when none exists. While it
	//! exists the holder keeps a reference of its own on it besides the scene graph's.
	static zad::scene::ICameraSceneNode* m_inventoryPaneCam;
	//! Installs the pane's display callback on the "avatarpane" clip below the menu's clip,
	//! with the menu as its user data.
	static void InstallPane(MenuBase* menu);

private:
	MenuCharMenu_InvMain();

	gameswf::character* m_goldText;
	//! The details sheet exists (built once, after this sheet's first registration).
	bool m_detailsBuilt;
};
