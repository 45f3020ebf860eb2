#pragma once
// Where each AI event goes: ids 0 to 46 are the AI's own (movement wishes, death, perception,
// target and master conditions, animation boundaries, timers, collisions); higher ids go to
// the state machine unchanged. During an input block no handler runs, but move and idle
// wishes and everything the state machine needs still reach it.
#include "zadTypes.h"

enum class AIHandler
{
	None,
	OnDied,
	OnRevived,
	OnFriendSpotted,
	OnNeutralSpotted,
	OnEnemySpotted,
	OnTargetDied,
	OnTargetRevived,
	OnTargetOutOfSight,
	OnTargetInSight,
	OnTargetOutOfRange,
	OnTargetInRangedRange,
	OnTargetInMeleeRange,
	OnMasterDied,
	OnMasterRevived,
	OnMasterOutOfSight,
	OnMasterInSight,
	OnMasterOutOfRange,
	OnMasterInRangedRange,
	OnMasterInMeleeRange,
	AnimationEnd,
	AnimationSectionEnd,
	AnimationStepBegin,
	AnimationStepEnd,
	AnimationEvent,
	OnTimer,
	OnAttackDelayExpired,
	OnStunExpired,
	OnFearExpired,
	TargetSeekingResumes,
	SlowEnds,
	Tick,
	OnCollisionBegin,
	OnCollisionPersist,
	OnCollisionEnd,
	OnCollisionResult
};

struct AIEventRoute
{
	//! The AI's own step or handler, run first.
	AIHandler handler;
	//! First-of-pair flag of the collision handlers.
	bool firstOfPair;
	//! The character's collisions are switched on before anything else.
	bool enableCollisions;
	//! State event handed on afterwards; -1 none. For the animation steps the step's continue
	//! flag decides (only the animation-event step never continues).
	zad::s32 stateEvent;
};

//! State requests of a move and an idle wish.
constexpr zad::s32 k_stateMoveRequest = 50001;
constexpr zad::s32 k_stateIdleRequest = 50002;

AIEventRoute RouteAIEvent(zad::s32 id, bool blocked);
