#pragma once
// The default behaviour and the base of every other: the AI's handlers acted out on a
// character of this layer.
#include "AIBehaviourRules.h"
#include "CharAIScript.h"

class AICharacter;

//! The default behaviour, of merchants, villagers and unnamed kinds: chases and attacks its
//! target, interacts with a target that is not hostile, and copes with being blocked by other
//! characters. Without a character (a bare AI) every handler does nothing.
class AISDefault : public CharAIScript
{
public:
	void OnInit() override {}
	void OnTerminate() override {}
	void OnUpdate() override;
	void OnMsg(int, const void*) override {}
	void OnDied(GameObject*) override {}
	void OnRevived(GameObject*) override {}
	void OnFriendSpotted(Character*) override {}
	void OnNeutralSpotted(Character*) override {}
	void OnEnemySpotted(Character*) override {}
	void OnAggro(Character*) override {}
	void OnDeAggro(Character*) override {}
	void OnTargetDied() override {}
	void OnTargetRevived() override {}
	void OnTargetOutOfSight() override {}
	void OnTargetInSight() override {}
	void OnTargetOutOfRange() override;
	void OnTargetInRangedRange() override;
	void OnTargetInMeleeRange() override;
	void OnMasterDied() override {}
	void OnMasterRevived() override {}
	void OnMasterOutOfSight() override {}
	void OnMasterInSight() override {}
	void OnMasterOutOfRange() override {}
	void OnMasterInRangedRange() override {}
	void OnMasterInMeleeRange() override {}
	void OnTimer(void*) override {}
	void OnStunExpired() override {}
	void OnFearExpired() override {}
	void OnAttackDelayExpired() override {}
	void OnPreAttack(int) override {}
	void OnAttack(int attack, int hit, bool offHand) override;
	bool OnPreInteract() override { return true; }
	void OnInteract() override;
	void OnCollisionBegin(GameObject* other, bool first) override;
	void OnCollisionPersist(GameObject* other, bool first) override;
	void OnCollisionEnd(GameObject* other, bool first) override;
	void OnCollisionResult(GameObject*, bool) override {}

	const AIBlockage& GetBlockage() const { return m_blockage; }

protected:
	//! The character as this layer's AI character; null for a bare AI.
	AICharacter* _Self() const;
	//! Moves to the target when idle or attacking, otherwise only when no path is followed.
	void _Chase();

	//! The contacts counted since another character first blocked this one, and where.
	AIBlockage m_blockage;
};
