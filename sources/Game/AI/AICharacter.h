#pragma once
// A character whose AI events and per-frame AI step run through the AI of this layer: the
// character layer hands every event to its virtual RaiseAIEvent, which this class takes over,
// and the AI steps after the character's own update. RegisterFactory makes the creation
// table's "Character" and "Player" rows build this class.
#include "AIBrain.h"
#include "AICombo.h"
#include "AIPerception.h"
#include "AISkills.h"
#include "Character.h"

#include <map>
#include <vector>

class CharAISkillScript;
class CharAISpellScript;

class AICharacter : public Character, private IAIOwner
{
public:
	static void RegisterFactory();

	AICharacter();
	~AICharacter() override;

	void RaiseAIEvent(int event, void* data) override { m_brain.RaiseAIEvent(event, data); }
	// What the combat formulas hand the victim's AI.
	void AI_AddAggro(Character* from, zad::s32 amount) override;
	void AI_ForgetAllAggro() override { m_brain.AI_ForgetAllAggro(); }
	void AI_AddDot(int ms, zad::s32 damagePerTick, zad::s32 type, Character* from) override
	{
		m_brain.AI_AddDot(ms, damagePerTick, type, from);
	}
	//! The slow of the AI; the character moves and animates at its factor.
	void AI_SetSpeed(int ms, float factor) override
	{
		if (ms > 0)
			m_brain.AI_SetSpeed(static_cast<zad::u32>(ms), factor);
		m_speedFactor = m_brain.GetSpeedFactor();
	}
	zad::s32 AI_GetSpellCooldown() const override { return m_brain.m_spellCooldown; }
	//! The slow the brain holds now (1 when none); it wears off with the brain's own clock.
	float AI_GetStateSpeedFactor() const override { return m_brain.GetSpeedFactor(); }
	//! The brain holds at least one damage over time.
	bool AI_HasDot() const override { return !m_brain.GetDots().GetDots().empty(); }
	//! The skill entry of the last skill begun; -1 none.
	int AI_GetCurrentSkill() const override { return m_brain.m_skillIndex; }
	void Update() override;
	//! The character's own set-up, then the behaviour script its AITable row names.
	void InitPost() override;
	//! Binds the behaviour script of the behaviour the character's set-up chose.
	void AI_InstallBehaviour();

	AIBrain& Brain() { return m_brain; }
	//! A message for the behaviour script.
	void AI_SendMessage(int message, const void* data)
	{
		if (CharAIScript* script = m_brain.GetScript())
			script->OnMsg(message, data);
	}
	//! Evading is no behaviour of its own.
	void Evade() {}
	//! The character is brought back to rest.
	void AI_OnlineSync() { SM_SetIdleState(false, nullptr); }
	//! The AITable radii of the character's row.
	AIPerceiver GetPerceiver() const;
	//! Every other character of the level as perception sees it, in the manager's list order.
	void CollectPerceived(std::vector<AIPerceived>& out) const;
	//! Sets the target. A target other than the last one ends an interaction and calls the
	//! "OnTargetChanged" hook; the target becomes the last target, and its state now is the last
	//! observation, so the transitions report only later changes (a target already dead raises
	//! no death). Null leaves the last target alone.
	void AI_SetTarget(GameObject* target) override;
	//! The master was within sight at the last observation.
	bool AI_IsMasterInSight() const { return m_masterInSight; }
	//! Targets the nearest perceivable enemy around the character; the target stays when none.
	bool AI_TargetNearest();
	//! Targets the nearest perceivable enemy around a point; the target stays when none.
	bool AI_TargetNearestAround(const Point3D<float>& origin);
	//! The object (null: the target) is an enemy (a character of a hostile faction, or an object
	//! that can be attacked) within melee reach of a character that can melee, or in the ranged
	//! band of one that can shoot.
	bool AI_CanAttack(GameObject* object) const override;
	//! Interaction with the object, or without one with the current target; true when it runs.
	bool AI_InteractWith(GameObject* object);

	// ---- melee and interaction ----
	void CTRL_Attack(const Point3D<float>& point) override;
	void CTRL_Attack(GameObject* object) override;
	//! The melee request: a tap during an attack asks for one more blow; otherwise the object
	//! (when given) becomes the target and the attack state is requested, unless the attack
	//! delay runs.
	void AI_DoMeleeAttack(GameObject* object);
	const AICombo& GetCombo() const { return m_combo; }

	// ---- skills ----
	//! A toggled skill's sheet (registered while the skill is on), its remaining duration (8.8
	//! milliseconds; 0 unlimited) and whether its looping effect is shown.
	struct SkillInfo
	{
		CharProperties::Sheet sheet;
		zad::s32 duration = 0;
		bool effectShown = false;
	};

	//! Binds the shapes of instant and channelled skills and refreshes the toggled skills'
	//! sheets; again after a skill level rises.
	void AI_SetSkills() override;
	void CTRL_BeginSkill(unsigned int skill) override { AI_BeginSkill(static_cast<int>(skill)); }
	void CTRL_EndSkill(unsigned int skill) override { AI_EndSkill(static_cast<int>(skill)); }
	void AI_BeginSkill(int index);
	void AI_EndSkill(int index);
	//! Begin, then for instant and channelled skills the end step.
	void AI_UseSkill(int index);

	// The level-script commands of a running hook.
	void AICmd_EnableTimer(bool on) override { m_brain.Hooks().AICmd_EnableTimer(on); }
	void AICmd_ResetTimer() override { m_brain.Hooks().AICmd_ResetTimer(); }
	void AICmd_ChangeScript(const char* hookSet) override { m_brain.SetExternalScript(hookSet, false); }
	void AICmd_SetHP(zad::s32 percent) override;
	void AICmd_DoSkill(zad::s32 skill, GameObject* target) override;
	void AI_CancelSkill(int index) override;
	//! A toggled skill whose sheet is registered (the skill is on).
	bool AI_IsSkillTriggered(int index) const override;
	CharAISkillScript* GetSkillScript(int index) const;
	const SkillInfo* GetSkillInfo(int index) const;
	const AIChannel& GetChannel() const { return m_channel; }
	bool IsSkillApplied() const { return m_skillApplied; }

	// ---- faery spells ----
	//! Binds, for each faery slot of the character's list, the shape its spell row names.
	void AI_SetSpells();
	void CTRL_BeginCast() override { AI_BeginSpell(); }
	void CTRL_EndCast() override { AI_EndSpell(); }
	//! Casts the current faery's spell: the faery takes the target, the caster the cast state.
	void AI_BeginSpell();
	//! Ends the channelling of a spell.
	void AI_EndSpell();
	//! Begin, then the end step.
	void AI_CastSpell();
	CharAISpellScript* GetSpellScript(int slot) const;
	bool IsSpellApplied() const { return m_spellApplied; }

private:
	void _SetChanneling(bool on);
	//! The skill's work at the end of an animation section in the skill state.
	void _ApplySkillStep();
	//! The spell's work at the end of an animation section in the cast state.
	void _ApplySpellStep();
	//! A paid channel tick: the aim effect at the chosen point, and the target effect on the
	//! target of the holder (the user of a skill, the faery of a spell), which lets it go.
	void _ChannelTickEffects(zad::s32 aimEffect, zad::s32 targetEffect, Character* holder);
	void _ToggleSkill(int index, const Structs::Skill& skill);
	void _SwitchToggleOff(SkillInfo& info, const Structs::Skill* skill);
	bool AIAnimationStep(AIHandler step, void* data) override;
	void AIToggledSkillsTick() override;

	//! The attack and interaction moments of the animation; the answer says whether the event
	//! goes on to the state machine.
	bool _MeleeStep(AIHandler step, void* data);

	AICombo m_combo;
	std::vector<CharAISkillScript*> m_skillScripts;
	std::map<int, SkillInfo> m_skillInfos;
	AIChannel m_channel;
	bool m_skillApplied = false;
	std::vector<CharAISpellScript*> m_spellScripts;
	bool m_spellApplied = false;

	// IAIOwner
	zad::s32 StartAITimer(zad::u32 ms, zad::s32 event, bool repeat) override;
	void StopAITimer(zad::s32 id) override;
	bool AIIsInputBlocked() const override;
	void AIRaiseStateEvent(zad::s32 event, void* data) override { RaiseStateEvent(event, data); }
	void AIEnableCollisions() override { EnableCollisions(); }
	bool AIIsDead() const override { return IsDead(); }
	bool AICanAct() const override;
	bool AIIsActive() const override { return IsActive(); }
	void AIKillSelf() override;
	void AIEnterDeath(GameObject* killer) override;
	void AIRegenTick(bool inCombat) override { RegenTick(inCombat); }
	void AIDotHit(const AIDotList::Dot& dot) override;
	bool AICanAttack() const override { return AI_CanAttack(nullptr); }
	bool AIIsVisible() const override { return IsVisible(); }
	void AIDropTargetIf(Character* victim) override;
	void AIForgetMaster() override { AI_SetMaster(nullptr); }
	void AIUpdateZoning() override;
	void AIReleaseFaery() override;
	bool AIIsBusyFighting() const override { return SM_IsAttacking() || SM_IsUsingSkill() || SM_IsCasting(); }
	float AIGetHPFraction() const override { return GetHPPercent(); }
	Character* AIGetCharacter() override { return this; }
	void AITransitions(bool myTurn) override;
	void AIPerceive(bool myTurn, zad::s32 dtMs) override;
	Controller* AIGetController() override;

	AIBrain m_brain;
	AIScanState m_scan;
	// The last observation of the target and the master.
	GameObject* m_observedTarget = nullptr;
	GameObject* m_observedMaster = nullptr;
	bool m_targetAliveSeen = false;
	bool m_targetInSightSeen = false;
	bool m_masterAlive = false;
	bool m_masterInSight = false;
};
