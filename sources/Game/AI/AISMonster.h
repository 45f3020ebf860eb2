#pragma once
// The monster behaviour: aggression on sight (the first enemy reported while it has no target
// becomes its target, with aggro 0 that tells the enemy), giving up on targets that die or
// leave its sight, the walk back home when it has nothing to do, and the chase and attack of
// the default behaviour.
#include "AISDefault.h"

class AISMonster : public AISDefault
{
public:
	void OnUpdate() override;
	void OnEnemySpotted(Character* enemy) override;
	void OnTargetOutOfSight() override;
	void OnTargetDied() override;
	void OnTargetRevived() override {}
	void OnTargetInSight() override {}
};
