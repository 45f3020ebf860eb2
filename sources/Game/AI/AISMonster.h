#pragma once
// The monster behaviour: aggression on sight (the first enemy reported while it has no target
// becomes its target, with aggro 0 that tells the enemy), giving up on targets that die or
// leave its sight, and the chase and attack of the default behaviour.
#include "CharAIScript.h"

class AICharacter;

class AISMonster : public AISDefault
{
public:
	void OnEnemySpotted(Character* enemy) override;
	void OnTargetOutOfSight() override;
	void OnTargetDied() override;
	void OnTargetInMeleeRange() override;
	void OnTargetInRangedRange() override { _Chase(); }
	void OnTargetOutOfRange() override { _Chase(); }

private:
	AICharacter* _Self() const;
	void _Chase();
};
