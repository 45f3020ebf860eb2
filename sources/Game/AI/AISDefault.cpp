/*
 * Default behaviour of an AI character. It reacts to range conditions by chasing, attacking or
 * interacting with its target, applies a blow when the attack animation raises one, and handles
 * collisions and blockage. Each handler fetches the owning AICharacter and does nothing without
 * it, and movement goes through m_controller. Collisions mark tiles for the path planner and feed
 * m_blockage, which OnUpdate polls to decide when to give up: a player then drops its target, and
 * any other character pauses target seeking.
 */
#include "AISDefault.h"

#include "AICharacter.h"
#include "ObjectHost.h"
#include "ObjectWorld.h"
#include "PhysicalWorld.h"

#include <cmath>

namespace
{
// How long a blocking character's tiles and the tile ahead stay occupied for path planning.
const zad::u32 k_blockerTilesMs = 3000;
const zad::u32 k_aheadTileMs = 10;
// The time a non-player stops seeking targets after it gives up on a blockage.
const zad::u32 k_giveUpPauseMs = 1500;

PhysicalWorld* CurrentPhysicalWorld()
{
	IObjectHost* host = GetObjectHost();
	// Tiles belong to the physical world of the host's object world; the result is null when there
	// is no host or its world is not an ObjectWorld.
	ObjectWorld* world = host ? dynamic_cast<ObjectWorld*>(host->GetWorld()) : nullptr;
	return world ? &world->GetPhysicalWorld() : nullptr;
}
} // namespace

AICharacter* AISDefault::_Self() const
{
	return dynamic_cast<AICharacter*>(m_character);
}

void AISDefault::_Chase()
{
	AICharacter* self = _Self();
	if (!self || !m_controller || !self->AI_GetTarget())
		return;
	// A move is requested only when idle, attacking or without a path, so a move already under way
	// is not restarted on each update.
	if (self->SM_IsIdle() || self->SM_IsAttacking() || self->m_path == nullptr)
		m_controller->MoveTo(self->AI_GetTarget());
}

void AISDefault::OnTargetInMeleeRange()
{
	AICharacter* self = _Self();
	if (!self || !m_controller)
		return;
	GameObject* target = self->AI_GetTarget();
	if (!target)
		return;
	// An enemy is attacked when a melee attack is possible; a non-enemy makes the character stop
	// and interact only when it is within interaction range.
	if (self->AI_IsEnemy(target))
	{
		if (!self->CanMeleeAttack())
			return;
		m_controller->Stop();
		m_controller->Attack(target);
		return;
	}
	if (!self->AI_IsInInteractionRange(target))
		return;
	m_controller->Stop();
	self->AI_InteractWith(nullptr);
}

void AISDefault::OnTargetInRangedRange()
{
	AICharacter* self = _Self();
	// A character able to shoot keeps its place in the band; the rest close in.
	if (self && !self->CanRangeAttack())
		_Chase();
}

void AISDefault::OnTargetOutOfRange()
{
	_Chase();
}

void AISDefault::OnAttack(int /*attack*/, int /*hit*/, bool offHand)
{
	AICharacter* self = _Self();
	if (!self)
		return;
	GameObject* target = self->AI_GetTarget();
	if (!target)
		return;
	// A character target receives the melee result; any other object is only interacted with.
	if (Character* victim = dynamic_cast<Character*>(target))
	{
		Character::AttackResult result;
		Character::F_MeleeAttack(result, self, victim, offHand);
		Character::F_ApplyResult(result, static_cast<Character*>(self), victim);
		return;
	}
	target->Interact(self);
}

void AISDefault::OnInteract()
{
	AICharacter* self = _Self();
	if (!self)
		return;
	if (GameObject* target = self->AI_GetTarget())
		target->Interact(self);
	// The target is dropped after a single interaction, and following ends.
	self->AI_SetTarget(nullptr);
	self->AI_SyncLastTarget();
	if (m_controller)
		m_controller->m_following = false;
}

void AISDefault::OnCollisionBegin(GameObject* other, bool first)
{
	// The shared count rises at each begin and falls at each end; after counting, a begin is
	// handled like a persist.
	++AIBlockage::s_collisionCount;
	OnCollisionPersist(other, first);
}

void AISDefault::OnCollisionEnd(GameObject* /*other*/, bool /*first*/)
{
	--AIBlockage::s_collisionCount;
}

void AISDefault::OnCollisionPersist(GameObject* other, bool first)
{
	AICharacter* self = _Self();
	if (!self || !other)
		return;
	Character* otherChar = dynamic_cast<Character*>(other);
	if (!otherChar)
	{
		if (self->m_kind == Character::k_kindFollower)
			m_blockage.BumpObject();
		return;
	}
	// Nothing happens while this character is not moving, or when it bumps into its own target.
	if (!self->SM_IsMoving() || other == self->AI_GetTarget())
		return;
	if (self->IsPlayer())
	{
		if (self->AI_IsEnemy(other))
			self->CancelSneaking();
	}
	else if (self->AI_GetMaster() == nullptr || self->AI_GetTarget() != self->AI_GetMaster())
	{
		if (self->AI_IsEnemy(other))
		{
			self->AI_SetTarget(other);
			return;
		}
	}
	// Static merchants and villagers are ignored, and another moving character counts only when
	// first is set.
	if ((otherChar->m_kind == Character::k_kindMerchant || otherChar->m_kind == Character::k_kindVillager) &&
		otherChar->IsStatic())
		return;
	if (otherChar->SM_IsMoving() && !first)
		return;
	// Tiles are marked only when the blockage count is zero: the other character's tiles for 3000
	// ms, and the tile one step ahead of this character for 10 ms.
	if (m_blockage.GetCount() == 0)
	{
		if (IPhysicalObject* body = otherChar->GetPhysicalObject())
			body->markTiles(k_blockerTilesMs);
		if (PhysicalWorld* world = CurrentPhysicalWorld())
		{
			Point3D<float> look;
			self->GetLookAtVec(look);
			world->markTileAsOccupied(self->GetPosition() + look * PhysicalWorld::TILE_SIZE, k_aheadTileMs);
		}
	}
	// When Count returns true for the current position, the move to the target is requested again.
	if (m_blockage.Count(self->GetPosition()) && m_controller && self->AI_GetTarget())
		m_controller->MoveTo(self->AI_GetTarget());
}

void AISDefault::OnUpdate()
{
	AICharacter* self = _Self();
	if (!self)
		return;
	// Only a GiveUp::Yes from the blockage tracker goes past this point.
	if (m_blockage.Update(self->GetPosition(), self->Brain().m_targetSeeking) != AIBlockage::GiveUp::Yes)
		return;
	if (self->IsPlayer())
	{
		self->AI_SetTarget(nullptr);
		self->AI_SyncLastTarget();
	}
	else
		self->Brain().AI_PauseTargetSeeking(k_giveUpPauseMs);
	if (m_controller)
		m_controller->Stop();
}
