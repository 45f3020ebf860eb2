/*
 * Defines the shared AI statics and the character-facing AI. Events go on to the owning
 * character's state machine, and faction tests compare the owner's faction id with the other
 * character's in the faction table. Range checks build AIRadii from the owner's AI row and hand
 * them to the CharAIRanges tests. Methods that need the owner do nothing or answer false when
 * m_aiOwner is null.
 */
#include "CharAI.h"

#include "Arrays.h"
#include "Character.h"
#include "Controller.h"
#include "ObjectManager.h"

#include <cstring>

zad::s32 CharAI::s_updateTimer = 0;
// The queue keeps a reference to s_updateTimer, so the turn countdown lives in this static and
// GetTimer reads the same value.
AIUpdateQueue CharAI::s_updateQueue(CharAI::s_updateTimer);
AIExternScriptCallQueue CharAI::s_externScriptCallQueue;

CharAI::CharAI()
	: m_target(nullptr), m_lastTarget(nullptr), m_stickyTarget(true), m_channeling(false), m_aimPointValid(false),
	  m_master(nullptr), m_forgetMaster(false), m_speedFactor(1.0f), m_interruptable(false), m_behaviour(AIS_NONE),
	  m_aiOwner(nullptr)
{
}

void CharAI::RaiseAIEvent(int event, void* data)
{
	if (!m_aiOwner)
		return;
	// Events 0 and 1 are translated into SE_MOVE and SE_IDLE; every other number reaches the state
	// machine unchanged, some with an extra step.
	switch (event)
	{
	case 0:
		m_aiOwner->RaiseStateEvent(CharStateMachine::SE_MOVE, data);
		return;
	case 1:
		m_aiOwner->RaiseStateEvent(CharStateMachine::SE_IDLE, data);
		return;
	case 2:
		// A death: the behaviour takes the character to the dead state.
		m_aiOwner->RaiseStateEvent(event, data);
		m_aiOwner->SM_SetDeadState(false, data, false);
		return;
	case 46:
		m_aiOwner->EnableCollisions();
		m_aiOwner->RaiseStateEvent(event, data);
		return;
	default:
		m_aiOwner->RaiseStateEvent(event, data);
		return;
	}
}

// The text after the leading "__" must equal a word exactly: "__monster__" gives kind 4 and
// AIS_MONSTER, while "__monster__x" matches nothing and returns 0.
int CharAI::SetScriptByName(const char* name)
{
	struct Kind
	{
		const char* word;
		int kind;
		Behaviour behaviour;
	};
	static const Kind kinds[] = {{"player__", 1, AIS_PLAYER},		   {"follower__", 2, AIS_FOLLOWER},
								 {"faery__", 3, AIS_FAERY},			   {"monster__", 4, AIS_MONSTER},
								 {"dummy__", 5, AIS_DUMMY},			   {"swordguardian__", 5, AIS_SWORD_GUARDIAN},
								 {"trap__", 6, AIS_TRAP},			   {"merchant__", 7, AIS_DEFAULT},
								 {"npc__", 8, AIS_DEFAULT}};
	// Reset before any check, so a missing or unknown name leaves the default behaviour installed.
	// Dummy and sword guardian share kind 5, and merchant and npc keep the default behaviour.
	m_behaviour = AIS_DEFAULT;
	if (!name || std::strncmp(name, "__", 2) != 0)
		return 0;
	for (const Kind& k : kinds)
	{
		if (std::strcmp(name + 2, k.word) == 0)
		{
			m_behaviour = k.behaviour;
			return k.kind;
		}
	}
	return 0;
}

void CharAI::AI_SetTarget(GameObject* target)
{
	// The combo counter resets only on a real change; setting the same target again keeps it.
	if (target != m_target && m_aiOwner)
		m_aiOwner->m_combo = 0;
	m_target = target;
	// Clearing the target also drops stickiness, but a new target does not make it sticky again.
	if (!target)
		m_stickyTarget = false;
}

void CharAI::_ClearNonStickyTarget()
{
	if (m_stickyTarget)
		return;
	// AI_SetTarget is virtual, so a subclass's bookkeeping runs. The last target is then synced to
	// null as well.
	AI_SetTarget(nullptr);
	AI_SyncLastTarget();
}

namespace
{
Character* AsCharacter(GameObject* object)
{
	return dynamic_cast<Character*>(object);
}
} // namespace

// Faction relation: below zero is enemy, zero neutral, above zero friend; the owner is never its
// own enemy.
bool CharAI::AI_IsEnemy(GameObject* other) const
{
	if (!m_aiOwner || !other)
		return false;
	Character* them = AsCharacter(other);
	// An object that is no character is an enemy when it can be attacked.
	if (!them)
		return other->IsInteractable() && other->GetInteractionType() == 4;
	if (them == m_aiOwner)
		return false;
	return Arrays::AIFactionTable::Relation(m_aiOwner->GetCharAIFactionId(), them->GetCharAIFactionId()) < 0;
}

bool CharAI::AI_IsNeutral(GameObject* other) const
{
	// dynamic_cast of null yields null, so a null argument counts as neutral, even without an
	// owner.
	Character* them = AsCharacter(other);
	// No target, or an object that is no character, is neutral.
	if (!them)
		return true;
	if (!m_aiOwner || them == m_aiOwner)
		return false;
	return Arrays::AIFactionTable::Relation(m_aiOwner->GetCharAIFactionId(), them->GetCharAIFactionId()) == 0;
}

bool CharAI::AI_IsFriend(GameObject* other) const
{
	// A null argument falls back to the current target.
	Character* them = AsCharacter(other ? other : m_target);
	if (!them || !m_aiOwner)
		return false;
	return Arrays::AIFactionTable::Relation(m_aiOwner->GetCharAIFactionId(), them->GetCharAIFactionId()) > 0;
}

Character* CharAI::AI_GetTargetAsCharacter() const
{
	return AsCharacter(m_target);
}

Character* CharAI::AI_GetMasterAsCharacter() const
{
	return AsCharacter(m_master);
}

void CharAI::ClearAllAggro()
{
	ObjectManager* objects = ObjectManager::GetInstance();
	if (!objects)
		return;
	// Both the character list and the entries are walked, and objects that are not characters are
	// skipped.
	for (ObjectBase* object : objects->GetCharacterList())
		if (Character* character = dynamic_cast<Character*>(object))
			character->AI_ForgetAllAggro();
	for (const auto& entry : objects->GetEntries())
		if (Character* character = dynamic_cast<Character*>(entry.second.object))
			character->AI_ForgetAllAggro();
}

bool CharAI::AI_CanAttack(GameObject* target) const
{
	if (!target)
		target = m_target;
	if (!target || !m_aiOwner || !AI_IsEnemy(target))
		return false;
	const Structs::AIProps* ai = m_aiOwner->GetCharAI();
	// Reach is the owner's maximum attack range plus half the target's world-box width. For
	// example, range 100 and width 40 give reach 120, so squared distances up to 14400 pass. The
	// test is inclusive, unlike the strict tests in CharAIRanges.
	const float reach = (ai ? ai->maxAttackRange : 0.0f) + 0.5f * (target->GetWorldBox().maxEdge.x - target->GetWorldBox().minEdge.x);
	return (target->GetPosition() - m_aiOwner->GetPosition()).lengthSQ() <= reach * reach;
}

void CharAI::AI_DoMeleeAttack(GameObject* target)
{
	if (!m_aiOwner)
		return;
	// A null target keeps the current one, yet null is what the attack state receives.
	if (target)
		AI_SetTarget(target);
	m_aiOwner->SM_SetAttackState(target, false);
}

void CharAI::AI_BeginSkill(int slot)
{
	// Slots outside the owner's skill entries are ignored.
	if (m_aiOwner && slot >= 0 && slot < m_aiOwner->GetNumSkillEntries())
		m_aiOwner->SM_SetSkillState(slot, m_target, false);
}

void CharAI::AI_BeginSpell()
{
	if (m_aiOwner)
		m_aiOwner->SM_SetCastState(0, m_target, false);
}

AIRadii CharAI::AI_GetRadii() const
{
	AIRadii r;
	const Structs::AIProps* row = m_aiOwner ? m_aiOwner->GetCharAI() : nullptr;
	// Without an owner or an AI row all radii stay zero, so the strict sight and range tests never
	// pass.
	if (!row)
		return r;
	r.sightRadius = row->sightRadius;
	r.bodyRadius = row->bodyRadius;
	r.rangedMin = row->minAttackRange;
	r.rangedMax = row->maxAttackRange;
	r.interactionRange = row->interactionRange;
	return r;
}

bool CharAI::AI_IsInSight(GameObject* object) const
{
	if (!object)
		object = m_target;
	if (!object || !m_aiOwner)
		return false;
	return AIIsInSightSq((object->GetPosition() - m_aiOwner->GetPosition()).lengthSQ(), AI_GetRadii());
}

bool CharAI::AI_IsInRange(GameObject* object) const
{
	if (!object)
		object = m_target;
	if (!object || !m_aiOwner)
		return false;
	return AIIsInRangeSq((object->GetPosition() - m_aiOwner->GetPosition()).lengthSQ(), AI_GetRadii());
}

bool CharAI::AI_IsInMeleeRange(GameObject* object) const
{
	if (!object)
		object = m_target;
	if (!object || !m_aiOwner)
		return false;
	const Character* them = AsCharacter(object);
	// Objects that are not characters have no body radius, so their melee test is the interaction
	// range.
	if (!them)
		return AI_IsInInteractionRange(object);
	const Structs::AIProps* theirRow = them->GetCharAI();
	return AIIsInMeleeRangeSq((object->GetPosition() - m_aiOwner->GetPosition()).lengthSQ(), AI_GetRadii().bodyRadius,
							  theirRow ? theirRow->bodyRadius : 0.0f);
}

bool CharAI::AI_IsCloserThan(float distanceSQ, GameObject* object) const
{
	if (!object)
		object = m_target;
	if (!object || !m_aiOwner)
		return false;
	return (object->GetPosition() - m_aiOwner->GetPosition()).lengthSQ() < distanceSQ;
}

bool CharAI::AI_IsInInteractionRange(GameObject* object) const
{
	if (!object || !m_aiOwner)
		return false;
	const aabb<float>& box = object->GetLocalBox();
	// A real length is needed here, because half the object's local-box width is subtracted before
	// comparing.
	const float distance = (object->GetPosition() - m_aiOwner->GetPosition()).length();
	return AIIsInInteractionRange(distance, box.maxEdge.x - box.minEdge.x, AI_GetRadii());
}
