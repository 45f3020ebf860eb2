#pragma once
// The player's behaviour: the combat music that follows the monsters aggressive toward the
// player, the debugging option that kills any hit character at once, and the default chase
// only while target seeking is on.
#include "AISDefault.h"

class AISPlayer : public AISDefault
{
public:
	//! Where the combat music plays: the application installs its player at start; without
	//! one the holders and the count are still kept.
	static AICombatMusic::IPlayer* s_musicPlayer;

	void OnAttack(int attack, int hit, bool offHand) override;
	void OnTargetDied() override;
	void OnTargetOutOfRange() override;
	void OnAggro(Character* hater) override;
	void OnDeAggro(Character* hater) override;

	const AICombatMusic& GetCombatMusic() const { return m_music; }

private:
	AICombatMusic m_music;
};
