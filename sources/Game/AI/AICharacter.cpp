/*
 * Builds the character that carries an AIBrain and serves as that brain's IAIOwner. The
 * character's own update runs before each brain step, and set-up installs the behaviour script,
 * the external hook set, the skills and the spells. The owner callbacks here are what the brain
 * calls for timers, death, zoning, damage over time and perception. Perception builds one list of
 * every live character in the level, with its faction relation, and target selection, transitions
 * and the scan all read that list. AI_SetTarget writes the last-observation fields, so
 * AITransitions raises events only for changes that come after the target was set.
 */
#include "AICharacter.h"

#include "AISFollower.h"
#include "AISMonster.h"
#include "AISPlayer.h"

#include "Arrays.h"
#include "ISceneNode.h"
#include "ObjectHost.h"
#include "ObjectManager.h"
#include "RenderObject.h"

#include <cmath>

namespace
{
// Total-sheet properties (8.8) of sneaking and its detection.
const zad::s32 k_sneak = 139;
const zad::s32 k_sneakDetection = 140;

ObjectBase* NewAICharacter()
{
	return new AICharacter();
}
} // namespace

void AICharacter::RegisterFactory()
{
	// Both rows build the same class; what sets a player apart is the behaviour script that
	// InitPost later chooses through GetBehaviour.
	ObjectManager::SetFactory("Character", &NewAICharacter);
	ObjectManager::SetFactory("Player", &NewAICharacter);
}

// The brain receives this character as its owner, so every timer, death and perception call it
// makes comes back to the overrides in this file.
AICharacter::AICharacter() : m_brain(*this) {}

// The AI member goes first, so its termination sees the character still whole.
AICharacter::~AICharacter() {}

void AICharacter::Update()
{
	// Objects on their way out are never seen by the handlers.
	if (m_target && m_target->HasBeenMarkedForDeletion())
		m_target = nullptr;
	if (m_master && m_master->HasBeenMarkedForDeletion())
		m_master = nullptr;
	if (m_faeryCharacter && m_faeryCharacter->HasBeenMarkedForDeletion())
		m_faeryCharacter = nullptr;
	// The character's own update runs first, so the brain steps on this frame's state; without an
	// object host, the brain steps with 0 ms.
	Character::Update();
	IObjectHost* host = GetObjectHost();
	m_brain.Update(static_cast<zad::s32>(host ? host->GetDt() : 0));
	// The slow may have ended on a timer of this frame.
	m_speedFactor = m_brain.GetSpeedFactor();
}

void AICharacter::InitPost()
{
	Character::InitPost();
	// A character deleted during its own set-up gets no behaviour, hooks, skills or spells.
	if (HasBeenMarkedForDeletion())
		return;
	AI_InstallBehaviour();
	const Structs::AIProps* row = GetCharAI();
	// A missing or empty external script name binds no hook set.
	if (row && row->externalScript.text && row->externalScript.text[0])
		m_brain.SetExternalScript(row->externalScript.text, true);
	AI_SetSkills();
	AI_SetSpells();
}

void AICharacter::AI_InstallBehaviour()
{
	// Each known behaviour id gets its own script; any other value falls back to AISDefault.
	switch (GetBehaviour())
	{
	case AIS_PLAYER:
		m_brain.SetScript(std::make_unique<AISPlayer>());
		break;
	case AIS_MONSTER:
		m_brain.SetScript(std::make_unique<AISMonster>());
		break;
	case AIS_FOLLOWER:
		m_brain.SetScript(std::make_unique<AISFollower>());
		break;
	case AIS_DUMMY:
		m_brain.SetScript(std::make_unique<AISFollower_Dummy>());
		break;
	case AIS_SWORD_GUARDIAN:
		m_brain.SetScript(std::make_unique<AISFollower_SwordGuardian>());
		break;
	case AIS_TRAP:
		m_brain.SetScript(std::make_unique<AISFollower_Trap>());
		break;
	case AIS_FAERY:
		m_brain.SetScript(std::make_unique<AISFaery>());
		break;
	default:
		m_brain.SetScript(std::make_unique<AISDefault>());
		break;
	}
}

zad::s32 AICharacter::StartAITimer(zad::u32 ms, zad::s32 event, bool repeat)
{
	// A repeating timer passes -1 as the count argument and a one-shot passes 0.
	return TMR_Start(ms, repeat ? -1 : 0, event);
}

void AICharacter::StopAITimer(zad::s32 id)
{
	// Negative ids, such as the brain's -1 for no timer, stop nothing.
	if (id >= 0)
		TMR_Stop(static_cast<unsigned int>(id));
}

Controller* AICharacter::AIGetController()
{
	return GetController();
}

bool AICharacter::AIIsInputBlocked() const
{
	const Controller* c = GetController();
	// Without a controller, only the global block flag decides.
	return c ? !c->MayAct() : Controller::s_blocked;
}

bool AICharacter::AICanAct() const
{
	return IsVisible() && !SM_IsInLimbus() && !SM_IsScared(false);
}

void AICharacter::AIKillSelf()
{
	// Without a controller, the call does nothing.
	if (GetController())
		GetController()->Kill(this);
}

void AICharacter::AIEnterDeath(GameObject* killer)
{
	// The target is cleared and synced into the last target before the dead state is requested, so
	// the dying character holds no target.
	AI_SetTarget(nullptr);
	AI_SyncLastTarget();
	SM_SetDeadState(false, killer, true);
	DisableStateFX();
}

void AICharacter::AIDropTargetIf(Character* victim)
{
	// Only the current target is dropped; a null victim or any other victim leaves both the target
	// and the combo alone.
	if (!victim || AI_GetTarget() != victim)
		return;
	AI_SetTarget(nullptr);
	AI_SyncLastTarget();
	// The combo counter goes back to 0, so the next attack starts from the first blow.
	Character::m_combo = 0;
}

void AICharacter::AIReleaseFaery()
{
	Character* faery = m_faeryCharacter;
	ObjectManager* objects = ObjectManager::GetInstance();
	if (!faery || !objects)
		return;
	// The faery may have gone first (a flushed level takes every character): it is touched only
	// while the level still lists it.
	for (ObjectBase* object : objects->GetCharacterList())
	{
		if (object == faery)
		{
			if (faery->AI_GetMaster() == this)
				faery->AI_SetMaster(nullptr);
			return;
		}
	}
}

void AICharacter::AIUpdateZoning()
{
	// An idle character with nothing to follow belongs to its room; anything else it does goes
	// on whether the room is in view or not.
	if (SM_IsIdle() && !AI_GetTarget() && !AI_GetMaster())
	{
		// Zoning is enabled on every idle frame; a character that is dead or still active stays
		// where it is.
		EnableZoning();
		if (IsDead() || IsActive())
			return;
		// Zoned out: it waits at home for its room to come back into view.
		SetPosition(m_homePosition);
		if (RenderObject* render = GetRenderObject())
		{
			if (zad::scene::ISceneNode* node = render->GetNode())
			{
				// The scene node is placed at home too, and its absolute position is recomputed at
				// once, so the drawn model matches the new logical position.
				node->setPosition(zad::core::vector3df(m_homePosition.x, m_homePosition.y, m_homePosition.z));
				node->updateAbsolutePosition(true);
			}
		}
		return;
	}
	// A character with work to do is kept out of zoning, and its render object is shown again if
	// it was hidden.
	DisableZoning();
	if (RenderObject* render = GetRenderObject())
	{
		if (!render->IsVisible())
			render->SetVisible(true);
	}
}

void AICharacter::AIDotHit(const AIDotList::Dot& dot)
{
	AttackResult result;
	// The dot's source counts as the attacker, both in the formula and when the result is applied.
	F_DotAttack(result, dot.source, this, dot.damage, dot.element);
	F_ApplyResult(result, dot.source, this);
}

AIPerceiver AICharacter::GetPerceiver() const
{
	AIPerceiver me;
	me.self = static_cast<const Character*>(this);
	me.position = GetPosition();
	// This is the raw 8.8 sheet value, in the same form as the raw sneak read from each other
	// character.
	me.sneakDetection = PROPS_GetRaw(k_sneakDetection);
	me.radii = AI_GetRadii();
	return me;
}

void AICharacter::CollectPerceived(std::vector<AIPerceived>& out) const
{
	out.clear();
	ObjectManager* objects = ObjectManager::GetInstance();
	if (!objects)
		return;
	const int faction = GetCharAIFactionId();
	for (ObjectBase* object : objects->GetCharacterList())
	{
		// Objects that are not characters, and characters marked for deletion, are skipped; this
		// character itself is not filtered out here.
		const Character* c = dynamic_cast<const Character*>(object);
		if (!c || c->HasBeenMarkedForDeletion())
			continue;
		AIPerceived p;
		p.who = c;
		p.position = c->GetPosition();
		p.interactable = c->IsInteractable();
		p.sneak = c->PROPS_GetRaw(k_sneak);
		// Only the sign of the table value counts: for example, -3 gives Enemy, 0 gives Neutral
		// and 2 gives Friend.
		const zad::s32 relation = Arrays::AIFactionTable::Relation(faction, c->GetCharAIFactionId());
		p.relation = relation < 0 ? AIRelation::Enemy : (relation > 0 ? AIRelation::Friend : AIRelation::Neutral);
		out.push_back(p);
	}
}

bool AICharacter::AI_TargetNearest()
{
	return AI_TargetNearestAround(GetPosition());
}

bool AICharacter::AI_TargetNearestAround(const Point3D<float>& origin)
{
	std::vector<AIPerceived> others;
	CollectPerceived(others);
	const AIPerceiver me = GetPerceiver();
	// A negative index means no candidate, and the current target is then left as it was.
	const int found = AITargetNearest(me, origin, others);
	if (found < 0)
		return false;
	// The list holds const pointers; the level's own character is retrieved through the index and
	// the const is cast away so it can be targeted.
	AI_SetTarget(const_cast<Character*>(static_cast<const Character*>(others[static_cast<size_t>(found)].who)));
	return true;
}

void AICharacter::AI_SetTarget(GameObject* target)
{
	// The observed target follows every call, null included, so AITransitions takes the values
	// written below as its baseline instead of raising events for them.
	CharAI::AI_SetTarget(target);
	m_observedTarget = target;
	if (!target)
		return;
	// Setting the same target again keeps a running interaction and calls no hook.
	if (m_lastTarget != target)
	{
		m_brain.m_interacting = false;
		m_brain.CallHook("OnTargetChanged");
	}
	m_lastTarget = target;
	m_targetAliveSeen = !target->IsDead();
	// Sight is recorded from the squared distance: for example, a target 3 units away gives 9,
	// which is checked against the radii.
	m_targetInSightSeen = AIIsInSightSq((target->GetPosition() - GetPosition()).lengthSQ(), AI_GetRadii());
}

void AICharacter::AITransitions(bool myTurn)
{
	const AIRadii r = AI_GetRadii();
	// Target, then master; a handler may drop either, so each is read again before its steps.
	for (int which = 0; which < 2; ++which)
	{
		GameObject* other = which == 0 ? AI_GetTarget() : AI_GetMaster();
		if (!other)
			continue;
		const float d2 = (other->GetPosition() - GetPosition()).lengthSQ();
		const Character* otherChar = dynamic_cast<const Character*>(other);
		const Structs::AIProps* theirRow = otherChar ? otherChar->GetCharAI() : nullptr;
		const bool melee = otherChar ? AIIsInMeleeRangeSq(d2, r.bodyRadius, theirRow ? theirRow->bodyRadius : 0.0f)
									 : AIIsInInteractionRange(std::sqrt(d2),
															  other->GetLocalBox().maxEdge.x - other->GetLocalBox().minEdge.x, r);
		// For a character, melee reach uses both body radii; for any other object, its size is its
		// local box width along x.
		AIObservation seen{!other->IsDead(), d2, melee, AIIsInRangeSq(d2, r)};
		bool& alive = which == 0 ? m_targetAliveSeen : m_masterAlive;
		bool& inSight = which == 0 ? m_targetInSightSeen : m_masterInSight;
		// A newly set target or master starts from its state when set: no event for it.
		GameObject*& observed = which == 0 ? m_observedTarget : m_observedMaster;
		if (observed != other)
		{
			observed = other;
			alive = seen.alive;
			inSight = AIIsInSightSq(d2, r);
		}
		// The target's transitions always run, and the master's run only on this character's turn.
		// The callback raises each event with the other object as data, then answers whether that
		// same object is still the target or master after the handler.
		AIRunTransitions(alive, inSight, seen, r, which == 0 ? k_targetTransitions : k_masterTransitions,
						 which == 0 || myTurn, [this, which, other](zad::s32 e) {
							 m_brain.RaiseAIEvent(e, other);
							 return (which == 0 ? AI_GetTarget() : AI_GetMaster()) == other;
						 });
	}
}

void AICharacter::AIPerceive(bool myTurn, zad::s32 dtMs)
{
	// No list is built on frames where AIShouldScan, given the scan state, elapsed time, turn,
	// kind and held target and master, says no.
	if (!AIShouldScan(m_scan, dtMs, myTurn, m_kind, AI_GetTarget() != nullptr, AI_GetMaster() != nullptr))
		return;
	std::vector<AIPerceived> others;
	CollectPerceived(others);
	AIPerceptionScan(GetPerceiver(), others, [this, &others](zad::s32 e, size_t i) {
		m_brain.RaiseAIEvent(e, const_cast<Character*>(static_cast<const Character*>(others[i].who)));
	});
}

bool AICharacter::AI_CanAttack(GameObject* target) const
{
	if (!target)
		target = AI_GetTarget();
	if (!target)
		return false;
	// An object that is not an enemy is never attackable, whatever the range.
	if (!AI_IsEnemy(target))
		return false;
	const Character* them = dynamic_cast<const Character*>(target);
	const AIRadii r = AI_GetRadii();
	const float d2 = (target->GetPosition() - GetPosition()).lengthSQ();
	const Structs::AIProps* theirRow = them ? them->GetCharAI() : nullptr;
	// An object that is not a character falls back to the interaction range instead of melee
	// reach.
	const bool melee = them ? AIIsInMeleeRangeSq(d2, r.bodyRadius, theirRow ? theirRow->bodyRadius : 0.0f)
							: AI_IsInInteractionRange(target);
	// Either way qualifies: for example, a melee-only character out of reach gets false even when
	// the object is inside the ranged band.
	return (CanMeleeAttack() && melee) || (CanRangeAttack() && AIIsInRangeSq(d2, r));
}

bool AICharacter::AI_InteractWith(GameObject* object)
{
	// A dead character never interacts.
	if (IsDead())
		return false;
	// A given object becomes the target, and through AI_SetTarget a change of target ends the
	// earlier interaction.
	if (object)
		AI_SetTarget(object);
	else
	{
		object = AI_GetTarget();
		if (!object)
			return false;
		// The interaction with the current target has already been started.
		if (m_brain.m_interacting)
			return true;
	}
	// The brain's pre-interact handler can veto the interaction; m_interacting is set only after
	// it agrees.
	if (!m_brain.OnPreInteract())
		return false;
	m_brain.m_interacting = true;
	const int type = object->GetInteractionType();
	// Interaction type -1 needs no interact state; any other type must enter that state, or the
	// call answers false.
	if (type != -1)
	{
		SM_SetInteractState(type, object, false);
		if (!SM_IsInteracting())
			return false;
	}
	// The script's OnInteract runs here at the start; the interact animation's "interact" event
	// calls it again in the melee step.
	if (CharAIScript* script = m_brain.GetScript())
		script->OnInteract();
	return true;
}

void AICharacter::AI_AddAggro(Character* from, zad::s32 amount)
{
	// Aggro is added only when the source is an AI character other than this one; any other source
	// adds nothing.
	AICharacter* attacker = dynamic_cast<AICharacter*>(from);
	if (attacker && attacker != this)
		m_brain.AI_AddAggro(&attacker->Brain(), amount);
}

void AICharacter::AICmd_SetHP(zad::s32 percent)
{
	// A fall sets the hit points; a rise regenerates the difference (capped at the maximum).
	const zad::s64 target = static_cast<zad::s64>(AIPercentOfHP(percent, GetTotalHP())) * 256;
	const zad::s64 current = PROPS_GetRaw(25);
	if (target < current)
		SetHP(static_cast<int>(target / 256));
	else if (target > current)
	{
		const zad::s64 gain = target - current;
		// A rise larger than the s32 range is clamped to 0x7FFFFFFF before it reaches RegenHP.
		RegenHP(static_cast<zad::s32>(gain > 0x7FFFFFFF ? 0x7FFFFFFF : gain));
	}
	// The hook set's HP state is rearmed after every call, even when the hit points did not
	// change.
	m_brain.Hooks().RearmHP();
}

void AICharacter::AICmd_DoSkill(zad::s32 skill, GameObject* target)
{
	// Skill -1 means no skill, and the target is then left untouched as well.
	if (skill == -1)
		return;
	// A null target keeps the current one for the skill.
	if (target)
		AI_SetTarget(target);
	AI_UseSkill(skill);
}
