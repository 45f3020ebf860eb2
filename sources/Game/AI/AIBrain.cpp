/*
 * Drives one character's AI, standing between the owner interface, which does the character's
 * work, and an optional CharAIScript that receives callbacks. Each brain joins the shared turn
 * queue when built. Events enter through RaiseAIEvent, are routed by RouteAIEvent to a handler in
 * _HandleOwn and then, unless an animation step refuses, on to the owner's state event. The Tick
 * handler runs regeneration, toggled skills and damage over time, and the tick timer is started
 * only for a living character. Hooks reach scripts only when the static script host is set.
 */
#include "AIBrain.h"

#include "Character.h"

// While null, hooks and queued external calls do not run; hook calls and SetExternalScript check
// it.
IAIScriptHost* AIBrain::s_scriptHost = nullptr;

namespace
{
Character* CharacterOf(AIAggroNode* node)
{
	// Every aggro node of the game is an AI.
	return node ? static_cast<AIBrain*>(node)->GetOwnerCharacter() : nullptr;
}
} // namespace

AIBrain::AIBrain(IAIOwner& owner) : m_owner(owner)
{
	CharAI::s_updateQueue.Add(this);
}

AIBrain::~AIBrain()
{
	// Leaving the queue first keeps the damage-over-time loop below from visiting this brain.
	CharAI::s_updateQueue.Remove(this);
	// Ends the script, the tick, the faery and minion bindings and both aggro directions, with
	// notifications, before the script is freed.
	OnTerminate();
	m_script.reset();
	// No queued hook call and no damage over time may name a character that is gone. Every
	// member of the turn queue is an AI.
	Character* const self = m_owner.AIGetCharacter();
	CharAI::s_externScriptCallQueue.Purge(self);
	if (self)
	{
		for (IAITurnMember* member : CharAI::s_updateQueue.GetQueue())
			static_cast<AIBrain*>(member)->m_dots.ForgetSource(self);
	}
}

Character* AIBrain::GetOwnerCharacter()
{
	return m_owner.AIGetCharacter();
}

void AIBrain::SetScript(std::unique_ptr<CharAIScript> script)
{
	// The old script is terminated before it is replaced; OnInit then runs even when the new
	// script is null, restarting the tick for a living character.
	if (m_script)
	{
		OnTerminate();
		m_script.reset();
	}
	m_script = std::move(script);
	if (m_script)
		m_script->SetCharacter(m_owner.AIGetCharacter(), m_owner.AIGetController());
	OnInit();
}

bool AIBrain::IsTurnEligible() const
{
	return !m_owner.AIIsInputBlocked() && !m_owner.AIIsDead() && m_owner.AIIsVisible() && m_owner.AIIsActive();
}

void AIBrain::_StartTick()
{
	// Stopping first keeps a single tick timer id tracked.
	_StopTick();
	m_tickTimerId = m_owner.StartAITimer(k_tickMs, k_tickEvent, true);
}

void AIBrain::_StopTick()
{
	if (m_tickTimerId != -1)
		m_owner.StopAITimer(m_tickTimerId);
	m_tickTimerId = -1;
}

void AIBrain::OnInit()
{
	if (!m_owner.AIIsDead())
		_StartTick();
	if (m_script)
		m_script->OnInit();
}

void AIBrain::OnTerminate()
{
	if (m_script)
		m_script->OnTerminate();
	_StopTick();
	// The faery and the minions bound to this character let it go. Minions are held by handle;
	// they resolve to nothing while the level is flushed.
	m_owner.AIReleaseFaery();
	Character* self = m_owner.AIGetCharacter();
	for (const auto& kv : m_minions)
	{
		Character* minion = dynamic_cast<Character*>(kv.second.GetObject());
		// Only minions still bound to this character are freed; a handle that resolves to nothing,
		// or a minion of another master, is skipped.
		if (self && minion && minion->AI_GetMaster() == self)
			minion->AI_SetMaster(nullptr);
	}
	AI_ClearAllAggro();
	AI_ClearAllAggroTowardMe(false);
}

void AIBrain::OnDied(GameObject* killer)
{
	if (m_script)
		m_script->OnDied(killer);
	// The script sees the death before the owner enters it; aggro is dropped afterwards and the
	// OnDied hook runs last.
	m_owner.AIEnterDeath(killer);
	_StopTick();
	AI_ClearAllAggro();
	AI_ClearAllAggroTowardMe(false);
	CallHook("OnDied");
}

void AIBrain::OnRevived(GameObject* reviver)
{
	_StartTick();
	if (m_script)
		m_script->OnRevived(reviver);
}

void AIBrain::OnPreAttack(int attack)
{
	if (m_script && m_owner.AICanAttack())
		m_script->OnPreAttack(attack);
}

void AIBrain::OnAttack(int attack, int hit, bool offHand)
{
	if (m_script && m_owner.AICanAttack())
		m_script->OnAttack(attack, hit, offHand);
}

bool AIBrain::OnPreInteract()
{
	return m_script ? m_script->OnPreInteract() : false;
}

void AIBrain::OnAggro(AIAggroNode* other)
{
	if (m_script)
		m_script->OnAggro(CharacterOf(other));
}

void AIBrain::OnDeAggro(AIAggroNode* other)
{
	if (m_script)
		m_script->OnDeAggro(CharacterOf(other));
}

void AIBrain::AI_PauseTargetSeeking(zad::u32 ms)
{
	m_targetSeeking = false;
	m_owner.StartAITimer(ms, 35, false);
}

void AIBrain::RaiseAIEvent(zad::s32 id, void* data)
{
	const AIEventRoute route = RouteAIEvent(id, m_owner.AIIsInputBlocked());
	// Collisions are enabled before the handler and the state event run.
	if (route.enableCollisions)
		m_owner.AIEnableCollisions();
	_Dispatch(route, id, data);
}

void AIBrain::_Dispatch(const AIEventRoute& route, zad::s32 /*id*/, void* data)
{
	const bool goOn = _HandleOwn(route, data);
	// Only the animation handlers can return false here, which withholds the state event from the
	// owner; every other handler lets it through.
	if (route.stateEvent >= 0 && goOn)
		m_owner.AIRaiseStateEvent(route.stateEvent, data);
}

bool AIBrain::_HandleOwn(const AIEventRoute& route, void* data)
{
	const AIHandler handler = route.handler;
	CharAIScript* s = m_script.get();
	// data is read as a GameObject or as a Character depending on the handler; the route decides
	// which meaning applies.
	GameObject* object = static_cast<GameObject*>(data);
	Character* character = static_cast<Character*>(data);
	switch (handler)
	{
	case AIHandler::None:
		return true;
	case AIHandler::OnDied:
		OnDied(object);
		return true;
	case AIHandler::OnRevived:
		OnRevived(object);
		return true;
	case AIHandler::OnFriendSpotted:
		if (s)
			s->OnFriendSpotted(character);
		return true;
	case AIHandler::OnNeutralSpotted:
		if (s)
			s->OnNeutralSpotted(character);
		return true;
	case AIHandler::OnEnemySpotted:
		if (s)
			s->OnEnemySpotted(character);
		return true;
	case AIHandler::OnTargetDied:
		m_comboRequested = false;
		if (s)
			s->OnTargetDied();
		CallHook("OnTargetDied");
		return true;
	case AIHandler::OnTargetRevived:
		if (s)
			s->OnTargetRevived();
		return true;
	case AIHandler::OnTargetOutOfSight:
		m_interacting = false;
		if (s)
			s->OnTargetOutOfSight();
		return true;
	case AIHandler::OnTargetInSight:
		if (s)
			s->OnTargetInSight();
		return true;
	case AIHandler::OnTargetOutOfRange:
		m_interacting = false;
		// Range events are held back from the script while target seeking is paused.
		if (s && m_targetSeeking)
			s->OnTargetOutOfRange();
		return true;
	case AIHandler::OnTargetInRangedRange:
		m_interacting = false;
		if (s && m_targetSeeking)
			s->OnTargetInRangedRange();
		return true;
	case AIHandler::OnTargetInMeleeRange:
		if (s && m_targetSeeking)
			s->OnTargetInMeleeRange();
		return true;
	case AIHandler::OnMasterDied:
		if (s)
			s->OnMasterDied();
		// A minion may both die and forget its master, each by its own flag.
		if (m_dieWithMaster)
			m_owner.AIKillSelf();
		if (m_boundToMaster)
			m_owner.AIForgetMaster();
		return true;
	case AIHandler::OnMasterRevived:
		if (s)
			s->OnMasterRevived();
		return true;
	case AIHandler::OnMasterOutOfSight:
		if (s)
			s->OnMasterOutOfSight();
		return true;
	case AIHandler::OnMasterInSight:
		if (s)
			s->OnMasterInSight();
		return true;
	case AIHandler::OnMasterOutOfRange:
		if (s)
			s->OnMasterOutOfRange();
		return true;
	case AIHandler::OnMasterInRangedRange:
		if (s)
			s->OnMasterInRangedRange();
		return true;
	case AIHandler::OnMasterInMeleeRange:
		if (s)
			s->OnMasterInMeleeRange();
		return true;
	case AIHandler::AnimationEnd:
	case AIHandler::AnimationSectionEnd:
	case AIHandler::AnimationStepBegin:
	case AIHandler::AnimationStepEnd:
	case AIHandler::AnimationEvent:
		return m_owner.AIAnimationStep(handler, data);
	case AIHandler::OnTimer:
		if (s)
			s->OnTimer(data);
		return true;
	case AIHandler::OnAttackDelayExpired:
		if (s)
			s->OnAttackDelayExpired();
		return true;
	case AIHandler::OnStunExpired:
		if (s)
			s->OnStunExpired();
		return true;
	case AIHandler::OnFearExpired:
		if (s)
			s->OnFearExpired();
		return true;
	case AIHandler::TargetSeekingResumes:
		m_targetSeeking = true;
		return true;
	case AIHandler::SlowEnds:
		m_slow.OnEnded();
		return true;
	case AIHandler::Tick:
		// Regeneration is told whether the AI is in combat; each due damage-over-time hit is
		// applied by the owner.
		m_owner.AIRegenTick(AI_IsInCombat());
		m_owner.AIToggledSkillsTick();
		m_dots.Tick([this](const AIDotList::Dot& d) { m_owner.AIDotHit(d); });
		return true;
	case AIHandler::OnCollisionBegin:
		if (s)
			s->OnCollisionBegin(object, route.firstOfPair);
		return true;
	case AIHandler::OnCollisionPersist:
		if (s)
			s->OnCollisionPersist(object, route.firstOfPair);
		return true;
	case AIHandler::OnCollisionEnd:
		if (s)
			s->OnCollisionEnd(object, route.firstOfPair);
		return true;
	case AIHandler::OnCollisionResult:
		if (s)
			s->OnCollisionResult(object, route.firstOfPair);
		return true;
	}
	return true;
}

void AIBrain::Update(zad::s32 dtMs)
{
	// While input is blocked nothing advances, not even the life timer or the spell cooldown.
	if (m_owner.AIIsInputBlocked())
		return;
	// The life timer and the cooldown run even for a dead character or one that cannot act; the
	// steps below do not.
	if (AIStepLifeTimer(m_lifeTimer, dtMs))
		m_owner.AIKillSelf();
	if (m_spellCooldown > 0)
		m_spellCooldown -= dtMs;
	if (m_owner.AIIsDead() || !m_owner.AICanAct())
		return;
	const bool myTurn = IsMyTurn();
	m_owner.AITransitions(myTurn);
	std::vector<const char*> fire;
	// Hooks due this frame are gathered first and called after the update.
	m_hooks.Update(m_owner.AIGetHPFraction(), dtMs, fire);
	for (const char* hook : fire)
		CallHook(hook);
	if (s_scriptHost)
		CharAI::s_externScriptCallQueue.Advance(*s_scriptHost);
	m_owner.AIPerceive(myTurn, dtMs);
	if (m_script)
		m_script->OnUpdate();
	m_owner.AIUpdateZoning();
}

void AIBrain::SetExternalScript(const char* setName, bool reset)
{
	if (!s_scriptHost)
	{
		// Without a host only the hook data can be reset.
		if (reset)
			m_hooks.ResetData();
		return;
	}
	m_hooks.SetExternalScript(*s_scriptHost, setName, reset);
}

void AIBrain::DropTargetIf(AIAggroNode* victim)
{
	if (victim)
		m_owner.AIDropTargetIf(static_cast<AIBrain*>(victim)->GetOwnerCharacter());
}

void AIBrain::CallHook(const char* hook)
{
	const zad::s32 id = m_hooks.GetHook(hook);
	// A negative id is skipped, as is any call without a host.
	if (id < 0 || !s_scriptHost)
		return;
	CharAI::s_externScriptCallQueue.Call(*s_scriptHost, id, m_owner.AIGetCharacter());
}

Character* AIBrain::GetMinion(zad::s32 skillIndex) const
{
	const auto it = m_minions.find(skillIndex);
	if (it == m_minions.end())
		return nullptr;
	ObjectBase* object = it->second.GetObject();
	// A handle that resolves to nothing or to an object marked for deletion yields null, as does
	// an object that is not a Character.
	if (!object || object->HasBeenMarkedForDeletion())
		return nullptr;
	return dynamic_cast<Character*>(object);
}

void AIBrain::SetMinion(zad::s32 skillIndex, GameObject* minion)
{
	// A null minion keeps the slot with an empty handle, so GetMinion returns null for it.
	m_minions[skillIndex] = minion ? minion->GetHandle() : ObjectHandle();
}
