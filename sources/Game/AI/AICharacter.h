#pragma once
// A character whose AI events and per-frame AI step run through the AI of this layer: the
// character layer hands every event to its virtual RaiseAIEvent, which this class takes over,
// and the AI steps after the character's own update. RegisterFactory makes the creation
// table's "Character" and "Player" rows build this class.
#include "AIBrain.h"
#include "AIPerception.h"
#include "Character.h"

class AICharacter : public Character, private IAIOwner
{
public:
	static void RegisterFactory();

	AICharacter();
	~AICharacter() override;

	void RaiseAIEvent(int event, void* data) override { m_brain.RaiseAIEvent(event, data); }
	void Update() override;

	AIBrain& Brain() { return m_brain; }
	//! The AITable radii of the character's row.
	AIRadii GetRadii() const;
	AIPerceiver GetPerceiver() const;
	//! Every other character of the level as perception sees it, in the manager's list order.
	void CollectPerceived(std::vector<AIPerceived>& out) const;
	//! Sets the target and takes its state now as the last observation, so the transitions
	//! report only later changes (a target already dead raises no death).
	void AI_SetTargetObserved(GameObject* target);
	//! Targets the nearest perceivable enemy around the character; the target stays when none.
	bool AI_TargetNearest();

private:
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
