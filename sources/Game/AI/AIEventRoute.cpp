/*
 * Maps an AI event id to the handler that runs first, the collision pair flag, whether collisions
 * are switched on, and the state event handed on afterwards. While blocked, no handler runs. In
 * that case ids 0 and 1 still become the move and idle requests, id 46 still switches collisions
 * on, and every other id goes to the state machine as it is. When not blocked, listed ids get
 * fixed routes, ids 8 to 21 and 38 to 45 come from tables, and the rest go to the state machine
 * unchanged.
 */
#include "AIEventRoute.h"

namespace
{
AIEventRoute Route(AIHandler h, zad::s32 stateEvent = -1, bool first = false)
{
	// Routes built here never switch collisions on; only id 46 sets that flag afterwards.
	return AIEventRoute{h, first, false, stateEvent};
}
} // namespace

AIEventRoute RouteAIEvent(zad::s32 id, bool blocked)
{
	if (blocked)
	{
		AIEventRoute r = Route(AIHandler::None, id);
		// The move and idle wishes become their state requests even during a block.
		if (id == 0)
			r.stateEvent = k_stateMoveRequest;
		else if (id == 1)
			r.stateEvent = k_stateIdleRequest;
		r.enableCollisions = id == 46;
		return r;
	}
	// Ids 8 to 21 map one to one onto the target and master handlers.
	static const AIHandler k_conditions[] = {
		AIHandler::OnTargetDied,		  AIHandler::OnTargetRevived,	  AIHandler::OnTargetOutOfSight,
		AIHandler::OnTargetInSight,		  AIHandler::OnTargetOutOfRange, AIHandler::OnTargetInRangedRange,
		AIHandler::OnTargetInMeleeRange,  AIHandler::OnMasterDied,		  AIHandler::OnMasterRevived,
		AIHandler::OnMasterOutOfSight,	  AIHandler::OnMasterInSight,	  AIHandler::OnMasterOutOfRange,
		AIHandler::OnMasterInRangedRange, AIHandler::OnMasterInMeleeRange};
	static const AIHandler k_collisions[] = {AIHandler::OnCollisionBegin, AIHandler::OnCollisionPersist,
											 AIHandler::OnCollisionEnd, AIHandler::OnCollisionResult};
	switch (id)
	{
	case 0:
		return Route(AIHandler::None, k_stateMoveRequest);
	case 1:
		return Route(AIHandler::None, k_stateIdleRequest);
	case 2:
		return Route(AIHandler::OnDied);
	case 3:
		return Route(AIHandler::OnRevived);
	case 4:
		return Route(AIHandler::None, 4);
	case 5:
		return Route(AIHandler::OnFriendSpotted);
	case 6:
		return Route(AIHandler::OnNeutralSpotted);
	case 7:
		return Route(AIHandler::OnEnemySpotted);
	case 22:
		return Route(AIHandler::AnimationEnd, id);
	case 23:
		return Route(AIHandler::AnimationSectionEnd, id);
	case 24:
	case 25:
		return Route(AIHandler::None, id);
	case 26:
		return Route(AIHandler::AnimationStepBegin, id);
	case 27:
		return Route(AIHandler::AnimationStepEnd, id);
	case 28:
		return Route(AIHandler::AnimationEvent);
	case 29:
		return Route(AIHandler::OnTimer, id);
	case 30:
		return Route(AIHandler::OnAttackDelayExpired, id);
	case 31:
		return Route(AIHandler::OnStunExpired, id);
	case 32:
		return Route(AIHandler::OnFearExpired, id);
	case 35:
		return Route(AIHandler::TargetSeekingResumes);
	case 36:
		return Route(AIHandler::SlowEnds);
	case 37:
		return Route(AIHandler::Tick);
	case 46:
	{
		AIEventRoute r = Route(AIHandler::None, id);
		r.enableCollisions = true;
		return r;
	}
	default:
		break;
	}
	// Id 8 gives OnTargetDied and id 21 gives OnMasterInMeleeRange; the table order matches the
	// order of the AITransitionIds fields.
	if (id >= 8 && id <= 21)
		return Route(k_conditions[id - 8]);
	// Ids 38 to 45 pair up on the four collision handlers: 38 and 39 give OnCollisionBegin, 40 and
	// 41 give OnCollisionPersist, and so on. The even id of each pair sets firstOfPair.
	if (id >= 38 && id <= 45)
		return Route(k_collisions[(id - 38) / 2], -1, (id % 2) == 0);
	// Unlisted ids, such as 33, 34, negative ids and ids above 46, run no handler and go to the
	// state machine unchanged.
	return Route(AIHandler::None, id);
}
