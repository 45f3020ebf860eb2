#pragma once
// The AI of one character: the dispatcher of AI events, the fixed work the AI adds around its
// behaviour script's handlers (death, revival, termination, the target-seeking gate), its
// timed mechanisms (3-second tick, slow, damage over time, life timer, spell cooldown), its
// place in the shared turn queue and its level-script hooks. What it needs of the character
// comes through IAIOwner, so the AI runs the same on a game character and in a test.
#include "AIAggro.h"
#include "AIEventRoute.h"
#include "AIHooks.h"
#include "AITimedEffects.h"
#include "CharAI.h"
#include "CharAIScript.h"

#include "ObjectHandle.h"

#include <map>
#include <memory>

class IAIOwner : public IAITimerHost
{
public:
	//! The controller is not exempt and input is blocked globally or on it.
	virtual bool AIIsInputBlocked() const = 0;
	virtual void AIRaiseStateEvent(zad::s32 event, void* data) = 0;
	virtual void AIEnableCollisions() = 0;
	virtual bool AIIsDead() const = 0;
	//! Visible, outside limbo and not scared: the AI may act.
	virtual bool AICanAct() const = 0;
	//! Active: not zoned out.
	virtual bool AIIsActive() const = 0;
	//! The character kills itself through its controller.
	virtual void AIKillSelf() = 0;
	//! The dead state request, the state effect dropped.
	virtual void AIEnterDeath(GameObject* killer) = 0;
	virtual void AIRegenTick(bool inCombat) = 0;
	virtual void AIToggledSkillsTick() {}
	virtual void AIDotHit(const AIDotList::Dot& /*dot*/) {}
	//! Animation steps of the skill and combo mechanics; the answer says whether the event goes
	//! on to the state machine.
	virtual bool AIAnimationStep(AIHandler step, void* /*data*/) { return step != AIHandler::AnimationEvent; }
	//! The target (null: the current one) is an enemy within reach of the held weapons.
	virtual bool AICanAttack() const { return true; }
	//! Attacking, using a skill or casting.
	virtual bool AIIsBusyFighting() const { return false; }
	//! Per-update work that needs the world: the target and master transitions (before the
	//! hooks), the perception scan (after them), and zoning (after the script's update).
	virtual void AITransitions(bool /*myTurn*/) {}
	virtual void AIPerceive(bool /*myTurn*/, zad::s32 /*dtMs*/) {}
	virtual void AIUpdateZoning() {}
	virtual float AIGetHPFraction() const { return 1.0f; }
	//! Visible: a turn goes only to a character that is shown.
	virtual bool AIIsVisible() const { return true; }
	//! The target is dropped (with the last target) when it is the character given.
	virtual void AIDropTargetIf(Character* /*victim*/) {}
	//! The master is forgotten (its death ends the bond).
	virtual void AIForgetMaster() {}
	//! The character goes: its faery, when still there, forgets it as master.
	virtual void AIReleaseFaery() {}
	virtual Character* AIGetCharacter() { return nullptr; }
	virtual Controller* AIGetController() { return nullptr; }
};

class AIBrain : public AIAggroNode, public IAITurnMember
{
public:
	static constexpr zad::s32 k_tickEvent = 37;
	static constexpr zad::u32 k_tickMs = 3000;

	explicit AIBrain(IAIOwner& owner);
	~AIBrain() override;

	//! Replaces the behaviour script: the old one terminates and goes, the new one starts.
	void SetScript(std::unique_ptr<CharAIScript> script);
	CharAIScript* GetScript() const { return m_script.get(); }

	void RaiseAIEvent(zad::s32 id, void* data);
	//! The per-frame step of the character's update.
	void Update(zad::s32 dtMs);

	// Handlers with the AI's own work around the script's.
	void OnInit();
	void OnTerminate();
	void OnDied(GameObject* killer);
	void OnRevived(GameObject* reviver);
	void OnPreAttack(int attack);
	void OnAttack(int attack, int hit, bool offHand);
	bool OnPreInteract();

	void AI_PauseTargetSeeking(zad::u32 ms);
	void AI_SetSpeed(zad::u32 ms, float factor) { m_slow.Apply(m_owner, ms, factor); }
	void AI_AddDot(zad::s32 ms, zad::s32 damage, zad::s32 element, Character* source)
	{
		m_dots.Add(m_owner.AIIsDead(), ms, damage, element, source);
	}
	bool AI_IsInCombat() const { return AI_HasAggro() || AI_IsAggroed() || m_owner.AIIsBusyFighting(); }

	// IAITurnMember
	bool IsTurnEligible() const override;
	bool IsMyTurn() const { return CharAI::IsMyTurn(this); }

	// Level-script hooks.
	void SetExternalScript(const char* setName, bool reset);
	void CallHook(const char* hook);
	AIHookSet& Hooks() { return m_hooks; }

	Character* GetOwnerCharacter();
	float GetSpeedFactor() const { return m_slow.GetSpeedFactor(); }
	zad::s32 GetTickTimerId() const { return m_tickTimerId; }
	const AIDotList& GetDots() const { return m_dots; }

	//! The level goes: no hook call survives into the next level's scripts.
	static void OnLevelTeardown() { CharAI::s_externScriptCallQueue.Clear(); }

	//! The level's script manager; without one hooks bind nothing.
	static IAIScriptHost* s_scriptHost;

	// Fields the handlers and the behaviours share.
	zad::s32 m_lifeTimer = 0;
	zad::s32 m_spellCooldown = 0;
	bool m_targetSeeking = true;
	bool m_interacting = false;
	bool m_comboRequested = false;
	bool m_dieWithMaster = false;
	bool m_boundToMaster = false;
	//! The skill entry in use and whether its shape found a target.
	zad::s32 m_skillIndex = -1;
	bool m_shapeHasTarget = false;

	//! The minion a summoning skill entry last made, while it exists; null otherwise.
	Character* GetMinion(zad::s32 skillIndex) const;
	void SetMinion(zad::s32 skillIndex, GameObject* minion);

protected:
	void OnAggro(AIAggroNode* other) override;
	void OnDeAggro(AIAggroNode* other) override;
	void DropTargetIf(AIAggroNode* victim) override;

private:
	void _Dispatch(const AIEventRoute& route, zad::s32 id, void* data);
	bool _HandleOwn(const AIEventRoute& route, void* data);
	void _StartTick();
	void _StopTick();

	IAIOwner& m_owner;
	std::unique_ptr<CharAIScript> m_script;
	AISlow m_slow;
	AIDotList m_dots;
	AIHookSet m_hooks;
	zad::s32 m_tickTimerId = -1;
	// Handles, so a minion deleted meanwhile is never touched.
	std::map<zad::s32, ObjectHandle> m_minions;
};
