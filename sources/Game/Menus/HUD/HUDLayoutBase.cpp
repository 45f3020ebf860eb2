/*
 * Drives one layout of the in-game display movie. The constructor finds the layout clip by the
 * menu's name and caches its child clips once, and everything after that works on those pointers.
 * Each Update reads the current player's 8.8 properties and sets the bar frames, the potion and
 * spell buttons, one of the enemy, boss or NPC panels, the level-up mark, and the next queued
 * message. The bars' shown values are static, so every layout shares them. The movie's "HUD..."
 * commands go to the player's controller.
 */
#include "HUDLayoutBase.h"

#include "AICharacter.h"
#include "Arrays.h"
#include "GameSWFUtils.h"
#include "GameShell.h"
#include "HUDLayoutDpad.h"
#include "HUDLayoutPlayer.h"
#include "MenuHUD.h"
#include "MenuLog.h"
#include "MenuManager.h"
#include "StringManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Shared by every layout. Starting at 0 makes health and mana fill from empty at one per cent a
// frame on the first Updates.
int MenuHUDBase::s_prevHp = 0;
int MenuHUDBase::s_prevMp = 0;
int MenuHUDBase::s_prevXp = 0;

namespace
{
// Character properties of the total sheet (8.8 fixed point where they are numbers).
const zad::s32 k_propName = 14, k_propLevel = 15, k_propXp = 22, k_propXpNext = 23;
const zad::s32 k_propHp = 25, k_propMaxHp = 26, k_propMp = 29, k_propMaxMp = 30;
// Frame labels of the interact button's image, indexed by the player's interest type. _CacheClips
// turns them into frame numbers once.
const char* const k_interactLabels[MenuHUDBase::k_interactKinds] = {"Chest", "Item", "Lever", "Character", "Attack"};

//! value x 100 / maximum of two 8.8 values, in 64 bits so that large pools cannot overflow;
//! 0 without a maximum, and a bar shows no more than full.
int percentOf(zad::s32 value, zad::s32 maximum)
{
	// Both values carry the same 8.8 scale, so it cancels out: 0x1900 (25.0) of 0x6400 (100.0)
	// gives 2,560,000 / 25,600 = 25. A negative result clamps to 0, and a value above the maximum
	// clamps to 100.
	if (maximum == 0)
		return 0;
	const long long percent = static_cast<long long>(value) * 100 / maximum;
	return static_cast<int>(std::max(0LL, std::min(100LL, percent)));
}

// Null when there is no game shell or no string manager.
const char* stringOf(int id)
{
	IGameShell* shell = GetGameShell();
	StringManager* strings = shell ? shell->GetStringManager() : nullptr;
	return strings ? strings->getString(id) : nullptr;
}

// A missing or non-sprite clip counts as stopped, so nothing waits on it.
bool isStopped(gameswf::character* clip)
{
	if (!clip || !clip->is(gameswf::character::SPRITE))
		return true;
	return static_cast<gameswf::sprite_instance*>(clip)->get_play_state() == gameswf::sprite_instance::STOP;
}

// False for a missing or non-sprite clip.
bool isEnabled(gameswf::character* clip)
{
	return clip && clip->is(gameswf::character::SPRITE) && static_cast<gameswf::sprite_instance*>(clip)->get_enabled();
}

void gotoFrame(gameswf::character* clip, int frame)
{
	GameSWFUtils::GotoFrame(clip, frame);
}

//! The HUD command's name after "HUD", or null for any other command.
const char* hudCommand(const char* command)
{
	// For example, "HUDattack" answers "attack".
	return command && std::strncmp(command, "HUD", 3) == 0 ? command + 3 : nullptr;
}
} // namespace

// Without the layout clip, SetValid is never called and no clips are cached. The layout stays
// hidden until Show plays its "show" animation.
MenuHUDBase::MenuHUDBase(const char* name, MenuFX* movie) : MenuBase(name)
{
	m_owner = movie;
	m_layoutClip = movie ? movie->Find(name) : nullptr;
	if (!m_layoutClip)
	{
		MenuLog("the in-game display movie has no layout clip", name ? name : "");
		return;
	}
	// The layout has no menu state of its own: the container holds the listener entry.
	m_character = m_layoutClip;
	SetValid(true);
	m_layoutClip->set_visible(false);
	_CacheClips();
}

MenuHUDBase::~MenuHUDBase() = default;

void MenuHUDBase::_CacheClips()
{
	MenuFX* movie = m_owner;
	gameswf::character* root = m_layoutClip;
	// The paths are relative to the layout clip. The movie is non-null here, because a null movie
	// leaves m_layoutClip null and the constructor returns first.
	auto find = [movie, root](const char* path) { return movie->Find(path, root); };
	m_levelUp = find("Level_up");
	m_levelUpText = find("Level_up.text");
	m_charMenuButton = find("btn_charactermenu");
	m_charMenuImage = find("btn_charactermenu.btimg");
	m_barHp = find("player.bar_hp");
	m_barMp = find("player.bar_mp");
	m_barXp = find("player.bar_xp");
	m_itemName = find("itemname_text");
	m_itemNameText = find("itemname_text.infotext");
	m_enemy = find("enemy");
	m_boss = find("boss");
	m_npc = find("npc");
	// The panels' parts are searched inside each panel, and only when that panel exists.
	if (m_enemy)
	{
		m_enemyBar = movie->Find("bar_hp", m_enemy);
		m_enemyName = movie->Find("enemy_name.text", m_enemy);
		m_enemyLevel = movie->Find("enemy_level.value", m_enemy);
	}
	if (m_boss)
	{
		m_bossBar = movie->Find("bar_hp", m_boss);
		m_bossName = movie->Find("boss_name.text", m_boss);
	}
	if (m_npc)
		m_npcName = movie->Find("npc_name.text", m_npc);
	m_interactButton = find("btn_interact");
	m_interactImage = find("btn_interact.btimg");
	m_spellButton = find("btn_spell");
	m_spellImage = find("btn_spell.btimg");
	m_potionButton = find("btn_potion");
	m_potionCount = find("btn_potion.cnt.value");
	// A label the image lacks gives a frame that UpdateOOIVisibility skips when it is negative.
	for (int kind = 0; kind < k_interactKinds; ++kind)
		m_interactFrames[kind] = GameSWFUtils::GetFrameIDFromName(m_interactImage, k_interactLabels[kind]);
}

// Looks up the pointers cached at construction by their path relative to the layout. It never
// searches the movie, and answers null for a null path or any path outside these 24.
gameswf::character* MenuHUDBase::GetCachedClip(const char* path) const
{
	struct Named
	{
		const char* path;
		gameswf::character* clip;
	};
	const Named clips[] = {{"Level_up", m_levelUp},
						   {"Level_up.text", m_levelUpText},
						   {"btn_charactermenu", m_charMenuButton},
						   {"btn_charactermenu.btimg", m_charMenuImage},
						   {"player.bar_hp", m_barHp},
						   {"player.bar_mp", m_barMp},
						   {"player.bar_xp", m_barXp},
						   {"itemname_text", m_itemName},
						   {"itemname_text.infotext", m_itemNameText},
						   {"enemy", m_enemy},
						   {"enemy.bar_hp", m_enemyBar},
						   {"enemy.enemy_name.text", m_enemyName},
						   {"enemy.enemy_level.value", m_enemyLevel},
						   {"boss", m_boss},
						   {"boss.bar_hp", m_bossBar},
						   {"boss.boss_name.text", m_bossName},
						   {"npc", m_npc},
						   {"npc.npc_name.text", m_npcName},
						   {"btn_interact", m_interactButton},
						   {"btn_interact.btimg", m_interactImage},
						   {"btn_spell", m_spellButton},
						   {"btn_spell.btimg", m_spellImage},
						   {"btn_potion", m_potionButton},
						   {"btn_potion.cnt.value", m_potionCount}};
	for (const Named& n : clips)
		if (path && std::strcmp(n.path, path) == 0)
			return n.clip;
	return nullptr;
}

// ---- showing ----

void MenuHUDBase::Show()
{
	std::printf("MenuHUDBase::Show()\n");
	if (m_owner && m_layoutClip)
	{
		m_owner->SetContext(m_layoutClip);
		m_owner->PlayAnim(m_layoutClip, "show");
	}
	GotFocus();
	m_status = MenuFX::STATUS_SHOWN;
	MenuBase::Show();
	// No kind equals -1, so the next UpdateOOIVisibility always sets the interact image's frame.
	m_interactKind = -1;
	Character* player = HUDLayout::CurrentPlayer();
	// The spell button's image shows the frame numbered by the player's faery id.
	if (player && m_owner)
		m_owner->GotoFrame(m_spellImage, player->GetFaeryId(), false);
}

void MenuHUDBase::Hide()
{
	MenuBase::Hide();
}

void MenuHUDBase::OnEvent(RenderFX::Event& event)
{
	MenuBase::OnEvent(event);
}

void MenuHUDBase::UpdateOOIVisibility()
{
	Character* player = HUDLayout::CurrentPlayer();
	if (!player || !m_interactButton)
		return;
	// Remembering the old visibility lets "Show" play only when the button turns from hidden to
	// visible.
	const bool wasVisible = m_interactButton->get_visible();
	// The attack kind is used when there is no interest or its type falls outside the label table.
	int kind = k_interactAttack;
	if (player->m_interest && player->m_interestType >= 0 && player->m_interestType < k_interactKinds)
		kind = player->m_interestType;
	m_interactButton->set_visible(true);
	if (kind != m_interactKind)
	{
		m_interactKind = kind;
		if (m_interactFrames[kind] >= 0)
			gotoFrame(m_interactImage, m_interactFrames[kind]);
	}
	if (!wasVisible && m_owner)
		m_owner->PlayAnim(m_interactButton, "Show");
}

// ---- the frame ----

bool MenuHUDBase::Update()
{
	UpdateOOIVisibility();
	Character* player = HUDLayout::CurrentPlayer();
	if (player)
	{
		// Full means both health and mana are at 100%. A player whose maximum mana is 0 never
		// counts as full, so their potion button does not disable for that reason.
		const bool full = player->PROPS_GetRaw(k_propMaxMp) != 0 &&
						  percentOf(player->PROPS_GetRaw(k_propHp), player->PROPS_GetRaw(k_propMaxHp)) == 100 &&
						  percentOf(player->PROPS_GetRaw(k_propMp), player->PROPS_GetRaw(k_propMaxMp)) == 100;
		_UpdateBars(*player);
		_UpdatePotion(*player, full);
		_UpdateSpell(*player);
		_UpdateTarget(*player);
	}
	_UpdateMessages();
	IGameShell* shell = GetGameShell();
	// While a level-up is pending, the character menu image is sent to "levelup" every frame.
	// m_levelUpMarked lets "idle" be set only once after the flag clears.
	if (player && shell && shell->IsLevelUpPending() && m_charMenuButton)
	{
		GameSWFUtils::GotoFrame(m_charMenuImage, "levelup");
		m_levelUpMarked = true;
	}
	else if (m_levelUpMarked && shell && !shell->IsLevelUpPending())
	{
		// The sheet that showed the new points has cleared the flag: the mark goes with it.
		GameSWFUtils::GotoFrame(m_charMenuImage, "idle");
		m_levelUpMarked = false;
	}
	return MenuBase::Update();
}

void MenuHUDBase::_UpdateBars(Character& player)
{
	const int hp = percentOf(player.PROPS_GetRaw(k_propHp), player.PROPS_GetRaw(k_propMaxHp));
	const int mp = percentOf(player.PROPS_GetRaw(k_propMp), player.PROPS_GetRaw(k_propMaxMp));
	const int xp = percentOf(player.PROPS_GetRaw(k_propXp), player.PROPS_GetRaw(k_propXpNext));
	// Health and mana fill one per cent a frame and drop at once; experience creeps both ways.
	s_prevHp = hp > s_prevHp ? s_prevHp + 1 : hp;
	s_prevMp = mp > s_prevMp ? s_prevMp + 1 : mp;
	if (xp > s_prevXp)
		++s_prevXp;
	else if (xp < s_prevXp)
		--s_prevXp;
	// Each bar's frame number is its percentage, 0 to 100. For example, a shown health of 40 with
	// the real value at 43 reaches 43 over three frames, while a real value of 10 is shown at
	// once.
	gotoFrame(m_barHp, s_prevHp);
	gotoFrame(m_barMp, s_prevMp);
	gotoFrame(m_barXp, s_prevXp);
}

void MenuHUDBase::_UpdatePotion(Character& player, bool full)
{
	if (!m_owner)
		return;
	// The potion button is usable only when the player is not full, is alive and has a potion.
	m_owner->SetEnabled(m_potionButton, !full && !player.IsDead() && player.HasPotion());
	const int hp = percentOf(player.PROPS_GetRaw(k_propHp), player.PROPS_GetRaw(k_propMaxHp));
	// The highlight replays each time it ends while health stays low.
	if (m_potionButton && hp <= k_potionHintPercent && isStopped(m_potionButton))
		GameSWFUtils::PlayAnim(m_owner, m_potionButton, "highlight");
	// The count is rewritten every frame.
	m_owner->FormatText(m_potionCount, "%d", player.GetNumPotions());
}

void MenuHUDBase::_UpdateSpell(Character& player)
{
	if (!m_owner)
		return;
	const bool castable = player.IsCastingPossible();
	if (!castable && m_spellButton && isEnabled(m_spellButton))
	{
		// A held spell button lets go when casting becomes impossible.
		RenderFX::Event release;
		release.type = RenderFX::EVENT_RELEASE;
		release.character = m_spellButton;
		release.name = m_spellButton->get_name().c_str();
		m_owner->OnEvent(release);
	}
	m_owner->SetEnabled(m_spellButton, castable);
}

void MenuHUDBase::_UpdateTarget(Character& player)
{
	// The AI target comes first, then the interest if it is a character; the dynamic_cast gives
	// null for any other object.
	Character* target = player.AI_GetTargetAsCharacter();
	if (!target && player.m_interestIsCharacter)
		target = dynamic_cast<Character*>(player.m_interest);
	// With no target, all three panels return to frame 0.
	if (!target)
	{
		gotoFrame(m_enemy, 0);
		gotoFrame(m_boss, 0);
		gotoFrame(m_npc, 0);
		return;
	}
	const int thp = percentOf(target->PROPS_GetRaw(k_propHp), target->PROPS_GetRaw(k_propMaxHp));
	const zad::s32 nameId = target->PROPS_GetRaw(k_propName);
	// A negative name id leaves the panel's previous name in place.
	const char* name = nameId >= 0 ? stringOf(nameId) : nullptr;
	// Bosses and mini-bosses get the boss panel with a bar. Merchants and villagers get the NPC
	// panel with no bar. Everyone else gets the enemy panel with a bar and a level.
	if (target->IsBoss() || target->IsMiniBoss())
	{
		gotoFrame(m_enemy, 0);
		gotoFrame(m_npc, 0);
		GameSWFUtils::GotoFrame(m_boss, "show");
		gotoFrame(m_bossBar, thp);
		if (name)
			m_owner->SetText(m_bossName, name, true);
	}
	else if (target->m_kind == Character::k_kindMerchant || target->m_kind == Character::k_kindVillager)
	{
		gotoFrame(m_enemy, 0);
		gotoFrame(m_boss, 0);
		GameSWFUtils::GotoFrame(m_npc, "show");
		if (name)
			m_owner->SetText(m_npcName, name, true);
	}
	else
	{
		gotoFrame(m_boss, 0);
		gotoFrame(m_npc, 0);
		gotoFrame(m_enemyBar, thp);
		GameSWFUtils::GotoFrame(m_enemy, "show");
		if (name)
			m_owner->SetText(m_enemyName, name, true);
		// Whole part of the 8.8 level: 0x0500 shows 5.
		m_owner->FormatText(m_enemyLevel, "%d", static_cast<int>(target->PROPS_GetRaw(k_propLevel) >> 8));
	}
}

void MenuHUDBase::_UpdateMessages()
{
	// One message per finished scroll: while the scroller plays, the queue waits.
	if (m_messages.empty() || !isStopped(m_itemName))
		return;
	// The item is copied before pop_front destroys the front element.
	const status_item item = m_messages.front();
	m_messages.pop_front();
	_ShowMessage(item);
}

void MenuHUDBase::_ShowMessage(const status_item& item)
{
	if (!m_owner)
		return;
	m_owner->SetText(m_itemNameText, item.text.c_str(), true);
	// Plain messages reset the colour transform. Status messages take their palette row's colours.
	// An out-of-range colour keeps the transform left by the previous message.
	if (item.isMessage)
	{
		if (m_itemName)
			m_itemName->set_cxform(gameswf::cxform::identity);
	}
	else if (item.colour >= 0 && static_cast<zad::u32>(item.colour) < Arrays::FontPalette::size)
	{
		const Structs::FontColorDef& row = Arrays::FontPalette::members[item.colour];
		m_owner->SetColorTransform(m_itemName, 0xFF000000u, row.textColor);
		m_owner->SetColorTransform(m_itemNameText, 0xFF000000u, row.textColor);
		m_owner->SetColorFilter(m_itemNameText, 0, row.glowColor);
	}
	m_owner->PlayAnim(m_itemName, "scroll");
	if (m_itemNameText)
		m_itemNameText->set_visible(item.colour != k_lastMessage);
}

// ---- messages and notices ----

void MenuHUDBase::AddMessage(const char* text)
{
	status_item item;
	item.text = text ? text : "";
	item.colour = k_plainMessage;
	item.isMessage = true;
	// The front is popped first, so the newest message shows before older ones.
	m_messages.push_front(item);
}

void MenuHUDBase::AddStatusMessage(int colour, const char* text)
{
	status_item item;
	item.text = text ? text : "";
	item.colour = colour;
	item.isMessage = false;
	// A k_lastMessage item goes to the back and waits behind every other queued message.
	if (colour == k_lastMessage)
		m_messages.push_back(item);
	else
		m_messages.push_front(item);
}

void MenuHUDBase::ShowInventoryFull()
{
	const char* notice = stringOf(k_inventoryFullString);
	const std::string text = notice ? notice : "";
	// The notice is not queued again when it already sits at either end of the queue; copies in
	// the middle are not checked. A missing string gives empty text.
	if (!m_messages.empty() && (m_messages.front().text == text || m_messages.back().text == text))
		return;
	AddMessage(text.c_str());
}

void MenuHUDBase::ShowLevelUp()
{
	GameSWFUtils::PlayAnim(m_owner, m_levelUp, "show");
}

void MenuHUDBase::PreloadGlyphs()
{
	MenuFX* movie = m_owner;
	gameswf::character* info = GetCachedClip("itemname_text.infotext");
	const MenuManager* menus = MenuManager::GetExistingInstance();
	// With the Asian font, only "+", the space and the digits are preloaded for the info text, and
	// no enemy name glyphs are preloaded at all.
	if (menus && menus->m_asianFont)
	{
		for (const char* text : {"+", " ", GameSWFUtils::CACHE_CHARS_NUMBERS})
			GameSWFUtils::PreloadGlyph(text, info, movie);
	}
	else
	{
		for (const char* text : {GameSWFUtils::CACHE_CHARS_a_TO_z, GameSWFUtils::CACHE_CHARS_A_TO_Z, "+", " ",
								 GameSWFUtils::CACHE_CHARS_NUMBERS})
			GameSWFUtils::PreloadGlyph(text, info, movie);
		for (const char* text : {GameSWFUtils::CACHE_CHARS_a_TO_z, GameSWFUtils::CACHE_CHARS_A_TO_Z})
			GameSWFUtils::PreloadGlyph(text, m_enemyName, movie);
	}
	GameSWFUtils::PreloadGlyph(GameSWFUtils::CACHE_CHARS_NUMBERS, m_enemyLevel, movie);
	// Preloaded only when the string manager answers the string.
	if (const char* levelUp = stringOf(k_levelUpString))
		GameSWFUtils::PreloadGlyph(levelUp, m_levelUpText, movie);
}

void MenuHUDBase::PreloadItemName(const char* name)
{
	if (name)
		GameSWFUtils::PreloadGlyph(name, m_itemNameText, m_owner);
}

void MenuHUDBase::PreloadEnemyName(const char* name)
{
	if (name)
		GameSWFUtils::PreloadGlyph(name, m_enemyName, m_owner);
}

void MenuHUDBase::PreloadBossName(const char* name)
{
	if (name)
		GameSWFUtils::PreloadGlyph(name, m_bossName, m_owner);
}

void MenuHUDBase::PreloadNPCName(const char* name)
{
	if (name)
		GameSWFUtils::PreloadGlyph(name, m_npcName, m_owner);
}

// ---- the HUD movie's commands ----

int MenuHUDBase::MyFSCommand(const char* command, const char* argument)
{
	// A null command counts as handled.
	if (!command)
		return 1;
	bool handled = false;
	// A command of the display that is refused now (no target, no spell) is still known.
	bool known = true;
	if (const char* name = hudCommand(command))
	{
		if (std::strcmp(name, "attack") == 0)
			handled = _Attack();
		else if (std::strcmp(name, "interact") == 0)
			handled = _Interact();
		else if (std::strcmp(name, "spell") == 0)
			handled = _Spell();
		else if (std::strcmp(name, "spellRelease") == 0 || std::strcmp(name, "potion") == 0)
		{
			if (Controller* controller = HUDLayout::PlayerController())
			{
				// Index 1 tells the two commands apart: "spellRelease" has 'p' there and "potion"
				// has 'o'.
				if (name[1] == 'p')
					controller->EndCast();
				else
					controller->UsePotion();
				handled = true;
			}
		}
		else
			known = false;
	}
	else
		known = false;
	// The answer is 1 when handled and 0 for a known HUD command that was refused; any other
	// command goes to MenuBase.
	if (handled)
		return 1;
	return known ? 0 : MenuBase::MyFSCommand(command, argument);
}

bool MenuHUDBase::_Attack()
{
	Character* player = HUDLayout::CurrentPlayer();
	Controller* controller = HUDLayout::PlayerController();
	if (!player || !controller || !player->CTRLIsAllowed())
		return false;
	GameObject* target = player->AI_GetTarget();
	// Without a target, an AI player first picks the nearest one. The target can still be null,
	// and Attack then receives null.
	if (!target)
	{
		if (AICharacter* ai = dynamic_cast<AICharacter*>(player))
			ai->AI_TargetNearest();
		target = player->AI_GetTarget();
	}
	player->m_stickyTarget = false;
	controller->Attack(target);
	return true;
}

bool MenuHUDBase::_Interact()
{
	Character* player = HUDLayout::CurrentPlayer();
	Controller* controller = HUDLayout::PlayerController();
	if (!player || !controller)
		return false;
	// With an interest, it becomes the target only when there is none yet and the player is idle
	// or moving. Without one, an idle or attacking player attacks null. Once a player and a
	// controller exist, this always answers handled.
	if (GameObject* interest = player->m_interest)
	{
		if (!player->AI_GetTarget() && (player->SM_IsIdle() || player->SM_IsMoving()))
			player->AI_SetTarget(interest);
	}
	else if (player->SM_IsIdle() || player->SM_IsAttacking())
		controller->Attack(static_cast<GameObject*>(nullptr));
	return true;
}

bool MenuHUDBase::_Spell()
{
	Character* player = HUDLayout::CurrentPlayer();
	Controller* controller = HUDLayout::PlayerController();
	if (!player || !controller || !player->CTRLIsAllowed())
		return false;
	IGameShell* shell = GetGameShell();
	// When the D-pad is in use and the current layout is the D-pad one, the pad is reset before
	// the cast begins.
	if (shell && shell->IsUsingDPad())
		if (MenuHUDDpad* pad = dynamic_cast<MenuHUDDpad*>(MenuHUD::GetInstance()->GetCurrentLayout()))
			pad->ResetDPad();
	controller->BeginCast();
	return true;
}
