#pragma once
// The part every layout of the in-game display shares: one layout clip of the HUD movie with
// the hero's health, mana and experience bars, the potion, spell and interaction buttons, the
// target panel (enemy, boss or villager), the level-up notices and a queue of short messages
// that scroll one after the other. It turns the HUD movie's attack, interact, spell and potion
// commands into calls of the player's controller.
#include "MenuBase.h"
#include "menufx.h"

#include <deque>
#include <string>

class Character;

class MenuHUDBase : public MenuBase
{
public:
	//! Colour of a plain message, and of a status message that waits behind all others and
	//! hides the info text.
	static constexpr int k_plainMessage = -1;
	static constexpr int k_lastMessage = -2;
	//! Interaction kinds: chest, item, lever, character, attack.
	static constexpr int k_interactKinds = 5;
	static constexpr int k_interactAttack = 4;
	//! Health (per cent) at or below which the potion button keeps asking to be used.
	static constexpr int k_potionHintPercent = 14;
	//! Strings: the inventory-full notice and the level-up notice.
	static constexpr int k_inventoryFullString = 8267;
	static constexpr int k_levelUpString = 24729;

	struct status_item
	{
		std::string text;
		int colour = k_plainMessage;
		bool isMessage = true;
	};

	MenuHUDBase(const char* name, MenuFX* movie);
	~MenuHUDBase() override;

	void Show() override;
	void Hide() override;
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;
	bool IsValidMenu() const override { return true; }
	//! Refreshes the interaction button from the player's object of interest.
	virtual void UpdateOOIVisibility();

	void AddMessage(const char* text);
	void AddStatusMessage(int colour, const char* text);
	void ShowInventoryFull();
	void ShowLevelUp();
	void PreloadGlyphs();
	void PreloadItemName(const char* name);
	void PreloadEnemyName(const char* name);
	void PreloadBossName(const char* name);
	void PreloadNPCName(const char* name);

	gameswf::character* GetLayoutClip() const { return m_layoutClip; }
	const std::deque<status_item>& GetMessages() const { return m_messages; }
	//! A cached clip by its dotted path below the layout clip; null when not cached.
	gameswf::character* GetCachedClip(const char* path) const;

	//! The percentages the three bars show, shared by every layout.
	static int s_prevHp;
	static int s_prevMp;
	static int s_prevXp;

protected:
	std::deque<status_item> m_messages;
	gameswf::character* m_interactButton = nullptr;
	gameswf::character* m_interactImage = nullptr;
	int m_interactKind = -1;
	// The character-menu button shows the level-up mark (until the flag is cleared).
	bool m_levelUpMarked = false;
	int m_interactFrames[k_interactKinds] = {-1, -1, -1, -1, -1};

	gameswf::character* m_layoutClip = nullptr;
	gameswf::character* m_levelUp = nullptr;
	gameswf::character* m_levelUpText = nullptr;
	gameswf::character* m_charMenuButton = nullptr;
	gameswf::character* m_charMenuImage = nullptr;
	gameswf::character* m_barHp = nullptr;
	gameswf::character* m_barMp = nullptr;
	gameswf::character* m_barXp = nullptr;
	gameswf::character* m_itemName = nullptr;
	gameswf::character* m_itemNameText = nullptr;
	gameswf::character* m_enemy = nullptr;
	gameswf::character* m_enemyBar = nullptr;
	gameswf::character* m_enemyName = nullptr;
	gameswf::character* m_enemyLevel = nullptr;
	gameswf::character* m_boss = nullptr;
	gameswf::character* m_bossBar = nullptr;
	gameswf::character* m_bossName = nullptr;
	gameswf::character* m_npc = nullptr;
	gameswf::character* m_npcName = nullptr;
	gameswf::character* m_spellButton = nullptr;
	gameswf::character* m_spellImage = nullptr;
	gameswf::character* m_potionButton = nullptr;
	gameswf::character* m_potionCount = nullptr;

private:
	void _CacheClips();
	void _UpdateBars(Character& player);
	void _UpdatePotion(Character& player, bool full);
	void _UpdateSpell(Character& player);
	void _UpdateTarget(Character& player);
	void _UpdateMessages();
	void _ShowMessage(const status_item& item);
	bool _Attack();
	bool _Interact();
	bool _Spell();
};
