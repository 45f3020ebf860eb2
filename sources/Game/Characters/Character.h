#pragma once
// Every actor of a level. This holds the rule book the character needs today: its property
// sheets, combat rolls and their application, hit and mana points, experience and levels,
// skills and faeries with their save sections, and its equipment. What a state machine, an AI
// and a render object do with a character comes with those classes: the hooks below (state
// requests, aggro, damage over time, floating texts) are where they attach.
#include "CharAI.h"
#include "CharAnimator.h"
#include "CharProperties.h"
#include "CharStateMachine.h"
#include "CharTimers.h"
#include "CollisionOwners.h"
#include "Controller.h"
#include "GameObject.h"
#include "ItemInventory.h"
#include "ItemObject.h"

#include <map>
#include <string>
#include <vector>

class AnimatedFX;
class GameObject;
class RenderObject;
class Trail;

class Character : public GameObject,
				  public IControllable,
				  public ItemInventory,
				  public IItemLooter,
				  public CharTimers,
				  public CharAI,
				  public CharAnimator,
				  public CharStateMachine,
				  public CharProperties,
				  public ICollisionCharacter
{
public:
	//! Kinds of actor; the player is kind 1.
	static constexpr int k_kindOther = 0;
	static constexpr int k_kindPlayer = 1;
	static constexpr int k_maxLevel = 50;
	static constexpr int k_maxSkillLevel = 10;
	static constexpr int k_numFaeries = 5;

	struct AttackResult
	{
		zad::s32 damage;
		zad::s32 dotType;
		zad::s32 dotDuration;
		zad::s32 dotDamage;
		zad::u8 outcome;
		zad::u8 slow;
		zad::u8 spare[2];
		zad::u32 flags;
		zad::s32 value;
		zad::s32 element;
	};
	// Outcome bits.
	static constexpr zad::u8 k_miss = 0x01;
	static constexpr zad::u8 k_dodge = 0x02;
	static constexpr zad::u8 k_block = 0x04;
	static constexpr zad::u8 k_critical = 0x08;
	static constexpr zad::u8 k_hurt = 0x10;
	static constexpr zad::u8 k_fear = 0x20;
	static constexpr zad::u8 k_stun = 0x40;
	static constexpr zad::u8 k_knockBack = 0x80;
	static constexpr zad::u8 k_slowed = 0x01;
	// Attack flags.
	static constexpr zad::u32 k_flagMeleeToHit = 0x1;
	static constexpr zad::u32 k_flagSpellToHit = 0x2;
	static constexpr zad::u32 k_flagDodgeable = 0x4;
	static constexpr zad::u32 k_flagBlockable = 0x10;
	static constexpr zad::u32 k_flagCritical = 0x20;
	static constexpr zad::u32 k_flagSpellCritical = 0x40;
	static constexpr zad::u32 k_flagWeaponDamage = 0x20000;
	static constexpr zad::u32 k_flagSpellDamage = 0x40000;
	static constexpr zad::u32 k_flagFixedDamage = 0x80000;
	static constexpr zad::u32 k_flagKnockDown = 0x100000;
	static constexpr zad::u32 k_flagImpactEffect = 0x200000;
	static constexpr zad::u32 k_flagGoldPaid = 0x400000;
	static constexpr zad::u32 k_flagOffHand = 0x4000000;
	static constexpr zad::u32 k_flagSkillHit = 0x8000000;
	static constexpr zad::u32 k_flagSpell = 0x10000000;
	static constexpr zad::u32 k_flagDot = 0x20000000;
	static constexpr zad::u32 k_meleeFlags = 0x22AAB5;
	static constexpr zad::u32 k_spellFlags = 0x1005554A;
	static constexpr zad::u32 k_dotFlags = 0x20080000;

	struct SkillEntry
	{
		zad::s16 level;
		//! Shortcut slot, 255 when none.
		zad::u8 slot;
		zad::u8 usable;
	};
	struct FaeryEntry
	{
		zad::s16 state;
		zad::s16 level;
	};

	Character();
	~Character() override;

	void SetKind(int kind) { m_kind = kind; }
	bool IsPlayer() const { return m_kind == k_kindPlayer; }
	bool IsDead() const override { return m_dead; }
	//! The template row: the base sheet is filled from it and its class run on it.
	void SetTemplate(zad::s32 row)
	{
		LoadBaseProperties(row);
		RecalcProperties(true);
	}

	// IItemWearer
	zad::s32 GetWearerProperty(zad::s32 id) const override { return PROPS_GetRaw(id); }

	// IItemLooter: what a bag's pick-up asks of the character that touches it.
	bool IsPlayerLooter() const override { return IsPlayer(); }
	ItemInventory* GetLooterInventory() override { return this; }
	zad::s32 TransmuteLooterItem(ItemInstance* item, bool priceOnly) override { return INV_TransmuteItem(item, priceOnly); }
	//! The heads-up messages of a pick-up (no effect here).
	void ShowLootNotice(LootNotice, const ItemInstance*, zad::s32, const char*) override {}
	void ForgetObjectOfInterest(GameObject* object) override
	{
		if (m_interest == object)
			m_interest = nullptr;
	}

	// ---- combat ----
	static void _F_ResetResult(AttackResult& result);
	static void _F_CalculateResult(AttackResult& result, Character* attacker, Character* victim, zad::u32 flags,
								   zad::s32 value, zad::s32 element, zad::s32 fixedDamage);
	static void F_MeleeAttack(AttackResult& result, Character* attacker, Character* victim, bool offHand);
	static void F_SkillAttack(AttackResult& result, Character* attacker, Character* victim, zad::u32 flags,
							  zad::s32 element);
	static void F_SpellAttack(AttackResult& result, Character* attacker, Character* victim, zad::s32 element,
							  zad::u32 flags);
	static void F_DotAttack(AttackResult& result, Character* attacker, Character* victim, zad::s32 damage,
							zad::s32 element);
	static void F_GOAttack(AttackResult& result, GameObject* source, Character* victim, zad::s32 damagerRow,
						   zad::s32 element);
	static void F_ApplyResult(const AttackResult& result, Character* attacker, Character* victim);
	static void F_ApplyResult(const AttackResult& result, GameObject* source, Character* victim);
	static void F_ApplyScrollingCombatText(const AttackResult& result, Character* attacker, Character* victim);
	static void F_ApplyCombatSound(const AttackResult& result, Character* attacker, Character* victim);
	//! Difficulty scaling of a rolled damage (8.8 factor), in 64 bits; -1 stays -1.
	static zad::s32 _ScaleDamage(zad::s32 damage, zad::s32 factor);
	//! Takes the damage from the character's hit points; at none left the character is killed
	//! by the attacker (a character, or a world object such as a trap).
	void HitFor(unsigned int damage, GameObject* attacker);
	zad::s32 GetComboCounter() const { return m_combo; }

	// ---- hit points, mana, experience and levels ----
	int GetHP() const { return PROPS_GetInt(25); }
	int GetTotalHP() const { return PROPS_GetInt(26); }
	int GetMP() const { return PROPS_GetInt(29); }
	int GetTotalMP() const { return PROPS_GetInt(30); }
	int GetLevel() const { return PROPS_GetInt(15); }
	void SetHP(int hp) { PROPS_SetInt(25, hp); }
	float GetHPPercent() const;
	float GetMPPercent() const;
	bool HasMana(zad::s32 amount) const { return PROPS_GetRaw(29) >= amount; }
	bool UseMana(zad::s32 amount);
	void RegenHP(zad::s32 amount);
	void RegenMP(zad::s32 amount);
	void ValidateHPMP();
	void RegenTick(bool inCombat);
	void IncStatStr() { _IncStat(97); }
	void IncStatDex() { _IncStat(98); }
	void IncStatEnd() { _IncStat(99); }
	void IncStatNrg() { _IncStat(100); }
	void GiveXP(zad::s32 amount);
	void LevelUp();
	//! Floating reward texts: experience (8.8, shown as an integer) and gold.
	static void F_ApplyScrollingCombatTextXP(Character* character, zad::s32 amount, const char* style, zad::u32 argb);
	static void F_ApplyScrollingCombatTextGold(Character* character, zad::s32 gold);

	// ---- skills and faeries ----
	zad::s32 GetCharSkillListId() const;
	const Structs::SkillList* GetCharSkillList() const;
	//! The skill row of entry i; null outside the list or the table.
	const Structs::Skill* GetCharSkill(int i) const;
	int GetNumSkillEntries() const { return static_cast<int>(m_skills.size()); }
	int GetSkillLevel(int i) const;
	int GetSkillInSlot(int slot) const;
	void SetSkillInSlot(int slot, int entry);
	bool IsSkillAvailable(int i) const;
	bool IsSkillEquippable(int i) const;
	bool IsSkillUsable(int i) const;
	void IncSkill(int i);
	void UpdateSkills();
	void LoadSkills();
	void CancelSneaking();
	zad::s32 GetCharFaeryListId() const;
	const Structs::FaeryList* GetCharFaeryList() const;
	//! The faery row of a slot; null outside the list or the table.
	const Structs::Faery* GetCharFaery(int slot) const;
	int GetFaeryId() const { return m_faeryId; }
	int GetFaeryLevel(int slot) const;
	//! The current faery's element, -1 without one.
	zad::s32 GetFaeryElement() const;
	const Structs::FaerySpell* GetCharFaerySpell(int slot) const;
	bool IsFaeryUnlocked(int slot) const;
	void SetFaeryState(int slot, int state);
	void ChangeFaery(int slot);
	void IncFaeryLevel(int slot);
	void IncAllFaeriesLevel();
	bool IsCastingPossible();
	void LoadFaeries();

	// ---- save sections "SKIL" and "SPEL" ----
	static void __SaveSkills(IStreamBase* stream, void* character);
	static void __LoadSkills(IStreamBase* stream, void* character);
	static void __SaveFaeries(IStreamBase* stream, void* character);
	static void __LoadFaeries(IStreamBase* stream, void* character);
	std::vector<zad::u8> SaveSkillBytes() const;
	void LoadSkillBytes(const zad::u8* bytes, zad::u64 size);
	std::vector<zad::u8> SaveFaeryBytes() const;
	void LoadFaeryBytes(const zad::u8* bytes, zad::u64 size);

	// ---- equipment ----
	bool EquipItemAuto(int i) override;
	void EquipItemToSlot(int s, int i) override;
	bool EquipSlotAuto(int s, const IItemWearer* wearer) override;
	bool EquipSlotAuto(int s) { return EquipSlotAuto(s, this); }
	void UnEquipItemAuto(int i) override;
	void UnEquipItemFromSlot(int s) override;
	void InitEquipment();
	bool INV_DoesMeetRequirements(const ItemInstance* item) const;
	void INV_CheckItemsRequirements();
	//! Dresses the render object's modular skin in the equipped items' modules.
	void INV_UpdateSkin();
	zad::s32 INV_TransmuteItem(ItemInstance* item, bool priceOnly);
	zad::s32 INV_TransmuteItem(unsigned int index, bool priceOnly);
	void CheckEquipmentForTrophies();

	// ---- hooks of the state machine, the AI and the display (no effect here) ----
	virtual bool SM_IsStunned(bool status) const { return CharStateMachine::SM_IsStunned(status); }
	virtual bool SM_IsUsingSkill() const { return CharStateMachine::SM_IsUsingSkill(); }
	virtual void SM_SetDodgingState(Character* from, bool force) { CharStateMachine::SM_SetDodgingState(_Data(from), force); }
	virtual void SM_SetBlockingState(Character* from, bool force) { CharStateMachine::SM_SetBlockingState(_Data(from), force); }
	virtual void SM_SetInjureState(Character* from, bool force) { CharStateMachine::SM_SetInjureState(_Data(from), force); }
	virtual void SM_SetKnockBackState(bool knockDown, Character* from, bool force)
	{
		CharStateMachine::SM_SetKnockBackState(knockDown, _Data(from), force);
	}
	virtual void SM_SetStunState(int ms, Character* from, bool force) { CharStateMachine::SM_SetStunState(ms, _Data(from), force); }
	virtual void SM_SetScareState(int ms, Character* from, bool force) { CharStateMachine::SM_SetScareState(ms, _Data(from), force); }
	virtual void SM_SetLastHitKnockedBack(bool knockedBack) { CharStateMachine::SM_SetLastHitKnockedBack(knockedBack); }
	//! Event data are game objects.
	static void* _Data(Character* c) { return static_cast<GameObject*>(c); }
	virtual void AI_AddAggro(Character* /*from*/, zad::s32 /*amount*/) {}
	//! Empties both aggro tables without telling anyone (CharAI::ClearAllAggro).
	virtual void AI_ForgetAllAggro() {}
	virtual void AI_AddDot(int /*seconds*/, zad::s32 /*damagePerTick*/, zad::s32 /*type*/, Character* /*from*/) {}
	virtual void AI_SetSpeed(int /*ms*/, float /*factor*/) {}
	virtual void AI_CancelSkill(int /*entry*/) {}
	virtual void AI_SetSkills() {}
	virtual zad::s32 AI_GetSpellCooldown() const { return 0; }
	//! False while scared or stunned.
	virtual bool CTRLIsAllowed() const { return !SM_IsScared(true) && !SM_IsStunned(true); }
	//! Marks the character dead; drops its loot and gives the player experience for the kill.
	virtual void Kill(GameObject* killer);
	//! A floating combat text: a string id (or -1) or a value (or -1) in a style and colour.
	virtual void ShowScrollingCombatText(const char* /*style*/, int /*stringId*/, int /*value*/, zad::u32 /*argb*/) {}
	//! A floating text already formatted.
	virtual void ShowScrollingText(const char* /*style*/, const std::string& /*text*/, zad::u32 /*argb*/) {}
	//! Level-up display for the player: the heads-up notice, the level script and the effect.
	virtual void ShowLevelUp() {}
	//! The player's hint to drink a potion (the level script "cinematic_Tuto_potionUse").
	virtual void ShowPotionHint() {}

	int m_kind;
	bool m_dead;
	bool m_moving;
	zad::s32 m_combo;
	bool m_hitWithMelee;
	bool m_hitWithSpellOrSkill;
	bool m_skillsDirty;
	std::vector<SkillEntry> m_skills;
	std::map<zad::u8, zad::s32> m_shortcuts;
	zad::s32 m_faeryId;
	std::vector<FaeryEntry> m_faeries;
	Character* m_faeryCharacter;

	// ---- the actor: set-up from the design rows, the frame update, commands, the state
	// machine's guards, death, experience for a kill and revival ----
public:
	static constexpr int k_kindFollower = 2;
	static constexpr int k_kindFaery = 3;
	static constexpr int k_kindMonster = 4;
	static constexpr int k_kindDummy = 5;
	static constexpr int k_kindTrap = 6;
	static constexpr int k_kindMerchant = 7;
	static constexpr int k_kindVillager = 8;
	//! The effect row of a merchant's aura.
	static constexpr int k_merchantAura = 40;

	//! The creation-table rows "Character" and "Player" make characters.
	static void InstallFactories();

	void DeclareProperties() override;
	void InitPost() override;
	void InitFinal() override;
	void Update() override;
	//! While the state lets the animation carry the character (and there is an animated root).
	bool UpdatePositionFromAnim() const override;
	bool IsAnimated() const override { return true; }
	bool IsInteractable() const override;
	int GetInteractionType() const override { return m_kind == k_kindMonster ? 4 : 3; }
	void Interact(GameObject* other) override;
	float GetSpeed() const override;
	GameObject* GetFocusObject() const override { return AI_GetTarget(); }
	void UpdatePath() override;
	bool IsZonable() const override;
	void InitSpawned(int row, const Point3D<float>& position);
	void InitSummoned(const char* name, const Point3D<float>& position, GameObject* master, int level,
					  int skillLevel);
	//! Preloads the sounds of the character's sound row.
	void LoadSounds();
	void InitHpMp()
	{
		RegenHP(-1);
		RegenMP(-1);
	}

	// Commands.
	void CTRL_Click(const Point3D<float>& point, bool tap) override;
	void CTRL_LookAt(const Point3D<float>& point) override { SetTarget(point); }
	void CTRL_LookAt(GameObject* object) override;
	void CTRL_WarpTo(const Point3D<float>& point) override;
	void CTRL_HeadToward(const Point3D<float>& direction) override;
	void CTRL_HeadToward(GameObject* object) override;
	void CTRL_HeadTo(const Point3D<float>& point) override;
	void CTRL_HeadTo(GameObject* object) override;
	void CTRL_MoveTo(const Point3D<float>& point) override { PathTo(point); }
	void CTRL_MoveTo(GameObject* object) override;
	void CTRL_Stop() override;
	void CTRL_Attack(const Point3D<float>& point) override;
	void CTRL_Attack(GameObject* object) override;
	void CTRL_BeginSkill(unsigned int skill) override { AI_BeginSkill(static_cast<int>(skill)); }
	void CTRL_EndSkill(unsigned int skill) override { AI_EndSkill(static_cast<int>(skill)); }
	void CTRL_BeginCast() override { AI_BeginSpell(); }
	void CTRL_EndCast() override { AI_EndSpell(); }
	void CTRL_UsePotion() override;
	void CTRL_Kill() override { CTRL_Kill(static_cast<GameObject*>(nullptr)); }
	void CTRL_Kill(GameObject* killer) override;
	const Point3D<float>& CTRL__GetLocation() const override { return GetPosition(); }
	float CTRL__GetClickSensitivity() const override;
	int CTRL__GetSkillInSlot(int slot) const override { return GetSkillInSlot(slot); }

	// What contacts ask of a character.
	bool SM_IsInLimbus() const override { return CharStateMachine::SM_IsInLimbus(); }
	bool SM_IsKnockedBack() const override { return CharStateMachine::SM_IsKnockedBack(); }
	bool SM_IsMoving() const override { return CharStateMachine::SM_IsMoving(); }
	void RaiseEvent(int event, GameObject* data) override { RaiseAIEvent(event, data); }
	//! Every character event goes through the AI (which hands requests to the state machine).
	void RaiseEvent(int event, void* data) { RaiseAIEvent(event, data); }
	void RaiseEvent(int event) { RaiseAIEvent(event, nullptr); }

	// Guards of the state machine's transitions.
	bool CSM_Attack(int event, void* data, int current, int& target);
	bool CSM_Injured(int event, void* data, int current, int& target);
	bool CSM_Interrupted(int event, void* data, int current, int& target);

	LocalCharacterController* GetController() const { return m_controller; }
	//! The controller's test: exempt, or neither the global block nor its own lock.
	bool CTRLMayAct() const;

	// Design rows (an index outside its table falls back to the fixed row).
	int GetCharAIId() const;
	const Structs::AIProps* GetCharAI() const;
	bool IsMiniBoss() const;
	bool IsBoss() const;
	bool IsCharSitting() const;
	int GetCharAIFactionId() const;
	int GetCharModelId() const;
	const char* GetCharModelName() const;
	//! The character names a model that could not be read whole (missing, refused, or built
	//! with parts refused). Any other character is then left out of its level; a hero that
	//! cannot be drawn keeps its level from starting.
	bool IsModelRefused() const { return m_modelRefused; }
	int GetCharAnimTableId() const;
	int GetCharUniqueAnimSetId() const;
	int GetCharSoundsId() const;
	int GetCharDialogsId() const;
	int GetFXBlood() const;
	int GetFXFootprint() const;
	bool HasLoot() const { return PROPS_GetRaw(8) != -1; }
	float GetWalkAnimSpeed() const;
	float GetAttackAnimSpeed() const;
	int GetAttackDelay() const;
	float GetWalkSpeed() const { return GetSpeed(); }
	int GetAttackAnim() const;
	int GetWalkAnim() const;
	int GetIdleAnim() const;
	int GetNumComboAttack() const;
	bool HasComboAttack() const;
	bool IsSneaking() const { return PROPS_GetRaw(139) > 0; }
	bool HasPotion() const { return GetNumPotions() > 0; }
	bool CanRespawn() const;
	int GetRespawnDelay() const;
	void Revive(GameObject* by);
	void DropLoot(GameObject* killer);
	//! The player's nearest interactive object, searched every 500 ms.
	void UpdateObjectOfInterest();
	//! The first row of the sound table of that exact name; -1 when none.
	static int FindSoundRow(const char* name);

	// What the animator asks of its character.
	void PlayStepCues(const Structs::AnimStep& step);
	void AddClipToAnimSet(int set, int clip, int sound);
	//! The set was built, by this character or by the animation manager for another one.
	bool HasAnimSet(int set) const;
	//! Closes the set in the animation manager; render objects then install it by id.
	void CompileAnimSet(int set);
	void AddSkillAnimsToSet(int set);
	const std::vector<zad::s32>& GetAnimSetClips() const { return m_animSetClips; }
	void BeginFootprints();
	void EndFootprints();

	LocalCharacterController* m_controller;
	zad::s32 m_templateRow;
	std::string m_charPropsName;
	Point3D<float> m_homePosition;
	Point3D<float> m_homeRotation;
	bool m_scripted;
	bool m_spawned;
	zad::s32 m_auraOffset;
	Character* m_summoner;
	bool m_hasKilled;
	GameObject* m_interest;
	zad::s32 m_interestType;
	zad::s32 m_interestTimer;
	bool m_interestIsCharacter;
	zad::s32 m_pendingGoldText;
	zad::s32 m_pendingXPText;
	zad::s32 m_footprintFX;
	zad::s32 m_animSetBuilt;
	zad::u32 m_frameCounter;
	//! The effect row of the aura the character holds, -1 none.
	zad::s32 m_auraEffect;
	std::vector<zad::s32> m_animSetClips;
	bool m_modelRefused;

private:
	//! Checks the model just loaded; false, with a line naming the outcome, the file and the
	//! character, when it names one that could not be read whole.
	bool _CheckModel(const char* outcome);
	//! Takes a character that cannot be seen out of its level, so that it never fights unseen.
	void _LeaveOut();

public:

	// ---- effects that follow the character's state: the status effect around it, the
	// impact and critical-hit camera clip of a hit, the weapon trail behind a swing ----
public:
	//! Kinds of status effect, strongest last.
	static constexpr int k_stateFXNone = 0;
	static constexpr int k_stateFXSlowed = 1;
	static constexpr int k_stateFXDot = 2;
	static constexpr int k_stateFXScared = 3;
	static constexpr int k_stateFXStunned = 4;

	//! Shows the effect of the strongest status (stunned, scared, damage over time, slowed).
	void UpdateStateFX();
	void DisableStateFX();
	AnimatedFX* GetStateFX() const { return m_stateFX; }
	int GetStateFXKind() const { return m_stateFXKind; }
	//! While the animator asks for a trail, extends one between the blade's two marker nodes.
	void UpdateWeaponTrail();
	void ReleaseTrail();
	Trail* GetTrail() const { return m_trail; }
	//! The skill entry is running (used by the state machine as the AI's skill) or triggered.
	bool IsSkillActive(int i) const;
	//! The running skill is the jump attack.
	bool IsJumpAttacking() const;
	//! The impact effect of a hit at the victim's place: the element's row, else its blood.
	static void _PlayImpactFX(Character* victim, zad::s32 element);
	//! The AI's speed factor (below 1 while slowed).
	virtual float AI_GetStateSpeedFactor() const { return CharAI::AI_GetSpeedFactor(); }
	//! Whether the AI holds a damage-over-time entry.
	virtual bool AI_HasDot() const { return false; }
	//! The AI's current skill entry, -1 none.
	virtual int AI_GetCurrentSkill() const { return -1; }
	virtual bool AI_IsSkillTriggered(int /*entry*/) const { return false; }

	//! The player's markers: one over its target, one at its walking destination.
	void InitMarkers();
	void UpdateMarkers();
	void DropMarkers();
	AnimatedFX* GetTargetMarker() const { return m_targetMarker; }
	AnimatedFX* GetDestinationMarker() const { return m_destinationMarker; }
	//! The template row of the player: the save game's current character row, else the
	//! "KnightPlayerBase" row, which then becomes the saved row.
	static int PlayerTemplateRow(int presetRow);

	AnimatedFX* m_targetMarker = nullptr;
	AnimatedFX* m_destinationMarker = nullptr;
	AnimatedFX* m_stateFX = nullptr;
	zad::s32 m_stateFXKind = k_stateFXNone;
	Trail* m_trail = nullptr;

private:
	void _InitActor();
	void _IncStat(zad::s32 id);
	void _Regen(zad::s32 current, zad::s32 maximum, zad::s32 amount);
	void _AfterEquip();
	void _AfterUnequip();
};
