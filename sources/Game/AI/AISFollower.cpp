/*
 * Characters bound to a master are driven here through the master and enemy events that the AI
 * raises. Followers keep m_nearMaster up to date from the master's range events. While near, they
 * take the first enemy they see as a target. Once out of range, they target the master, so the
 * default chase walks them back, and they drop that target again on reaching range. The decoy
 * turns enemies that aim at its master onto itself. The trap blasts every enemy reported while it
 * is armed or has just fired, and its next update kills it. The faery takes the first friend as
 * master and mirrors that master's faery look.
 */
#include "AISFollower.h"

#include "AIBehaviourRules.h"
#include "AICharacter.h"
#include "Arrays.h"
#include "ObjectHost.h"
#include "ObjectWorld.h"
#include "PhysicalWorld.h"
#include "RenderObject.h"

namespace
{
// Total-sheet properties (8.8).
const zad::s32 k_damageMinMain = 55, k_damageMaxMain = 56, k_snsMinDamage = 118, k_snsMaxDamage = 119;
// Extra attack flags of a trap's blast.
const zad::u32 k_trapBlastFlags = 0x200000;
} // namespace

void AISFollower::_DropTarget()
{
	if (AICharacter* self = _Self())
		self->AI_SetTarget(nullptr);
}

bool AISFollower::_StopAtMaster()
{
	AICharacter* self = _Self();
	// Only a chase toward the master is stopped: an enemy target is kept and false is returned,
	// and callers then go on with their own handling.
	if (!self || !self->AI_GetMaster() || self->AI_GetTarget() != self->AI_GetMaster())
		return false;
	if (m_controller)
		m_controller->Stop();
	self->AI_SetTarget(nullptr);
	return true;
}

void AISFollower::OnFriendSpotted(Character* other)
{
	AICharacter* self = _Self();
	if (self && other && !self->AI_GetMaster())
		self->AI_SetMaster(other);
}

void AISFollower::OnEnemySpotted(Character* other)
{
	AICharacter* self = _Self();
	// Enemies are taken up only while near the master, and only when there is no target yet, so an
	// existing target, including the master itself, is never replaced.
	if (self && other && !self->AI_GetTarget() && m_nearMaster)
		self->AI_SetTarget(other);
}

void AISFollower::OnMasterInRangedRange()
{
	m_nearMaster = true;
	_StopAtMaster();
}

void AISFollower::OnMasterInMeleeRange()
{
	m_nearMaster = true;
	if (_StopAtMaster())
		return;
	AICharacter* self = _Self();
	// The step behind the master is attempted only by an idle follower with target seeking on, and
	// only after _StopAtMaster had nothing to stop.
	if (!self || !m_controller || !self->SM_IsIdle() || !self->Brain().m_targetSeeking)
		return;
	const Character* master = dynamic_cast<const Character*>(self->AI_GetMaster());
	if (!master || !master->SM_IsIdle())
		return;
	Point3D<float> look;
	master->GetLookAtVec(look);
	const Point3D<float> behind = AIBehind(master->GetPosition(), look);
	IObjectHost* host = GetObjectHost();
	IObjectWorld* world = host ? host->GetWorld() : nullptr;
	// The follower stays put when the tile behind the master is obstructed or when no world is
	// reachable.
	if (!world || world->isTileObstructed(behind, true))
		return;
	// The occupancy check needs the concrete ObjectWorld; any other world type skips it and moves
	// on the obstruction test alone.
	if (ObjectWorld* ow = dynamic_cast<ObjectWorld*>(world))
		if (ow->GetPhysicalWorld().isTileOccupied(behind))
			return;
	m_controller->MoveTo(behind);
}

void AISFollower::OnMasterOutOfRange()
{
	m_nearMaster = false;
	AICharacter* self = _Self();
	// Making the master the target lets the default update chase it. It is skipped while a target
	// exists or the follower is moving, so a fight or a walk under way is not cut short.
	if (self && !self->AI_GetTarget() && !self->SM_IsMoving() && self->AI_GetMaster())
		self->AI_SetTarget(self->AI_GetMaster());
}

void AISFollower::OnMasterOutOfSight()
{
	m_nearMaster = false;
	AICharacter* self = _Self();
	GameObject* master = self ? self->AI_GetMaster() : nullptr;
	if (!master)
		return;
	// Characters of the follower kind are idled and warped to the master; every other kind chases
	// the master as its target instead.
	if (self->m_kind == Character::k_kindFollower)
	{
		self->SM_SetIdleState(false, nullptr);
		if (m_controller)
			m_controller->WarpTo(master->GetPosition());
	}
	else
		self->AI_SetTarget(master);
}

void AISFollower::OnUpdate()
{
	AISDefault::OnUpdate();
	AICharacter* self = _Self();
	if (!self || !m_controller)
		return;
	GameObject* master = self->AI_GetMaster();
	// The default update runs first; then a master out of sight is walked to whenever the follower
	// stands still.
	if (master && !self->SM_IsMoving() && !self->AI_IsMasterInSight())
		m_controller->MoveTo(master->GetPosition());
}

void AISFollower_Dummy::OnEnemySpotted(Character* other)
{
	AICharacter* self = _Self();
	if (!self || !other || !self->AI_GetMaster())
		return;
	// Only enemies already aiming at the master are redirected. AICharacter's AI_SetTarget is used
	// when the enemy is one, Character's otherwise.
	if (other->AI_GetTarget() == self->AI_GetMaster())
	{
		if (AICharacter* enemy = dynamic_cast<AICharacter*>(other))
			enemy->AI_SetTarget(self);
		else
			other->AI_SetTarget(self);
	}
}

void AISFollower_Trap::OnEnemySpotted(Character* other)
{
	AICharacter* self = _Self();
	// Only a spent trap ignores enemies. A fired trap still blasts every enemy reported before its
	// next update, which is how one scan hits them all.
	if (!self || !other || m_trapState == Spent)
		return;
	// The spell damage range is overwritten with the trap's main damage range, so the blast deals
	// that damage.
	self->PROPS_Set(k_snsMinDamage, self->PROPS_GetRaw(k_damageMinMain));
	self->PROPS_Set(k_snsMaxDamage, self->PROPS_GetRaw(k_damageMaxMain));
	Character::AttackResult result;
	Character::F_SpellAttack(result, self, other, m_trapElement, k_trapBlastFlags);
	Character::F_ApplyResult(result, static_cast<Character*>(self), other);
	m_trapState = Fired;
}

void AISFollower_Trap::OnUpdate()
{
	AICharacter* self = _Self();
	if (!self)
		return;
	// The element is resolved lazily and stays -1 until a master with a current faery is found;
	// the blast then uses whatever value it holds.
	if (m_trapElement == -1)
	{
		if (const Character* master = dynamic_cast<const Character*>(self->AI_GetMaster()))
			if (const Structs::Faery* faery = master->GetCharFaery(master->GetFaeryId()))
				m_trapElement = faery->element;
	}
	// Fired becomes Spent on the update after firing, and only then is the trap killed, so all
	// enemies of that scan were blasted first.
	if (m_trapState == Fired)
	{
		m_trapState = Spent;
		if (self->GetController())
			self->GetController()->Kill(self);
	}
}

void AISFaery::OnFriendSpotted(Character* other)
{
	AICharacter* self = _Self();
	// Only a faery without a master adopts the friend. The friend gets this faery only when it has
	// none, and ChangeFaery is then called with its current faery id.
	if (!self || !other || self->AI_GetMaster())
		return;
	self->AI_SetMaster(other);
	if (!other->m_faeryCharacter)
	{
		other->m_faeryCharacter = self;
		other->ChangeFaery(other->GetFaeryId());
	}
}

void AISFaery::OnMasterOutOfSight()
{
	AICharacter* self = _Self();
	if (self && m_controller && self->AI_GetMaster())
		m_controller->WarpTo(self->AI_GetMaster()->GetPosition());
}

void AISFaery::OnMasterInRangedRange()
{
	// Inside ranged range the faery simply stops; unlike the follower, it does not look at its
	// target.
	if (m_controller)
		m_controller->Stop();
}

void AISFaery::OnMasterInMeleeRange()
{
	AICharacter* self = _Self();
	// Both the faery and its master must be idle. The faery heads behind the master without any
	// obstruction or occupancy check.
	if (!self || !m_controller || !self->SM_IsIdle())
		return;
	const Character* master = dynamic_cast<const Character*>(self->AI_GetMaster());
	if (!master || !master->SM_IsIdle())
		return;
	Point3D<float> look;
	master->GetLookAtVec(look);
	m_controller->HeadTo(AIBehind(master->GetPosition(), look));
}

void AISFaery::OnMasterOutOfRange()
{
	AICharacter* self = _Self();
	GameObject* master = self ? self->AI_GetMaster() : nullptr;
	if (!master || !m_controller)
		return;
	// The direction is normalised. A zero length leaves it zero, so the probed step is the faery's
	// own position.
	Point3D<float> toward = master->GetPosition() - self->GetPosition();
	const float length = toward.length();
	if (length > 0.0f)
		toward = toward * (1.0f / length);
	// The floor is probed one tile ahead toward the master.
	const Point3D<float> step = self->GetPosition() + toward * PhysicalWorld::TILE_SIZE;
	IObjectHost* host = GetObjectHost();
	IObjectWorld* world = host ? host->GetWorld() : nullptr;
	// With no floor ahead, a path in progress is kept. Otherwise MoveTo is tried, and only when it
	// yields no path does the faery head straight on. Without a world it heads straight at once.
	if (world && !world->hasFloorAt(step))
	{
		// A gap lies ahead: walk a planned path over it when one can be found.
		if (self->m_path)
			return;
		m_controller->MoveTo(master->GetPosition());
		if (self->m_path)
			return;
	}
	m_controller->HeadTo(master->GetPosition());
}

void AISFaery::OnUpdate()
{
	AISDefault::OnUpdate();
	AICharacter* self = _Self();
	const Character* master = self ? dynamic_cast<const Character*>(self->AI_GetMaster()) : nullptr;
	RenderObject* render = self ? self->GetRenderObject() : nullptr;
	// m_skin starts at -1, so the first update with a master always applies the skin. After that,
	// skin 0 is reset only when the master's faery id changes.
	if (!master || !render || m_skin == master->GetFaeryId())
		return;
	m_skin = master->GetFaeryId();
	render->SetModularSkin(0, m_skin);
}
