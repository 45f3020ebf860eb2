/*
 * The player's behaviour sits on the default handlers. An option kills hit targets outright, the
 * chase runs only while target seeking is on, and aggro changes feed m_music. Calls that reach no
 * installed music player go to a silent one.
 */
#include "AISPlayer.h"

#include "AICharacter.h"
#include "GameRules.h"

AICombatMusic::IPlayer* AISPlayer::s_musicPlayer = nullptr;

namespace
{
//! Plays nothing: the holders and the count are kept without an installed player.
class SilentMusic : public AICombatMusic::IPlayer
{
public:
	void PlayCombatMusic(zad::s32, zad::s32) override {}
	void StopCombatMusic() override {}
};

// A silent player stands in whenever none is installed, so m_music always has a player to call.
AICombatMusic::IPlayer& MusicPlayer()
{
	static SilentMusic silent;
	return AISPlayer::s_musicPlayer ? *AISPlayer::s_musicPlayer : silent;
}
} // namespace

void AISPlayer::OnAttack(int attack, int hit, bool offHand)
{
	AICharacter* self = _Self();
	// With the saved option on, a character target is killed instead of rolled. The return below
	// also skips the default attack.
	if (self && GameRules::IsSavedOptionOn("OneShotKill"))
	{
		if (Character* victim = dynamic_cast<Character*>(self->AI_GetTarget()))
		{
			if (victim->GetController())
				victim->GetController()->Kill(self);
			return;
		}
	}
	AISDefault::OnAttack(attack, hit, offHand);
}

void AISPlayer::OnTargetDied()
{
	AICharacter* self = _Self();
	if (!self)
		return;
	if (m_controller)
		m_controller->Stop();
	self->AI_SetTarget(nullptr);
	self->AI_SyncLastTarget();
}

void AISPlayer::OnTargetOutOfRange()
{
	AICharacter* self = _Self();
	// The default out-of-range handling, and with it the chase, runs only while target seeking is
	// on.
	if (self && self->Brain().m_targetSeeking)
		AISDefault::OnTargetOutOfRange();
}

void AISPlayer::OnAggro(Character* hater)
{
	if (!hater)
		return;
	const Structs::AIProps* row = hater->GetCharAI();
	// A hater without an AI row still counts, with music 0 and beat 0.
	AICombatMusic::Hater h{hater, hater->IsBoss(), hater->IsMiniBoss(), row ? row->combatMusic : 0,
						   row ? row->combatBeat : 0};
	m_music.OnAggro(h, MusicPlayer());
}

void AISPlayer::OnDeAggro(Character* hater)
{
	m_music.OnDeAggro(hater, MusicPlayer());
}
