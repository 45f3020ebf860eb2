/*
 * A contact reaches Trigger, which springs the trap through Activate and queues the character's
 * handle in m_touched. The next Update hits each queued character with the design row's damager
 * and moves its handle into m_hit. OnClipEnd clears m_sprung and m_hit, ending the spring, so each
 * character is hit at most once per spring. A timer trap ignores contacts until it is sprung and
 * springs itself from a countdown of its row's period. Every design value comes from m_dataRow;
 * with -1 the getters return -1 (period 0) and nothing is hit.
 */
#include "Trap.h"

#include "Arrays.h"
#include "Character.h"
#include "InteractivesHost.h"
#include "ObjectHost.h"
#include "ObjectWorld.h"
#include "PhysicalObject.h"
#include "RenderObject.h"

#include <algorithm>

namespace
{
// Null when there is no host, no world, or the world is no ObjectWorld.
PhysicalWorld* hostWorld()
{
	IObjectHost* host = GetObjectHost();
	ObjectWorld* world = host ? dynamic_cast<ObjectWorld*>(host->GetWorld()) : nullptr;
	return world ? &world->GetPhysicalWorld() : nullptr;
}

bool holds(const std::vector<ObjectHandle>& set, int id)
{
	return std::any_of(set.begin(), set.end(), [id](const ObjectHandle& h) { return h.GetId() == id; });
}
} // namespace

// ---- TriggerTrap ----

TriggerTrap::TriggerTrap() : m_dataRow(-1), m_sprung(false)
{
	m_static = true;
	m_active = true;
}

void TriggerTrap::DeclareProperties()
{
	Zone::DeclareProperties();
	AddProperty("data", m_data);
}

int TriggerTrap::GetDataId() const
{
	return FindDesignRow<Arrays::TriggerTraps>(m_data);
}

int TriggerTrap::GetVisual() const
{
	const Structs::TriggerTrap* row = DesignRowAt<Arrays::TriggerTraps>(m_dataRow);
	return row ? row->model : -1;
}

int TriggerTrap::GetDamagerId() const
{
	const Structs::TriggerTrap* row = DesignRowAt<Arrays::TriggerTraps>(m_dataRow);
	return row ? row->damager : -1;
}

int TriggerTrap::GetSound() const
{
	const Structs::TriggerTrap* row = DesignRowAt<Arrays::TriggerTraps>(m_dataRow);
	return row ? row->sound : -1;
}

void TriggerTrap::InitPost()
{
	// Resolved before any getter is used, since every getter reads m_dataRow.
	m_dataRow = GetDataId();
	if (m_dataRow == -1)
		InteractivesLog("Trap without a design row does no damage", m_name + " (" + m_data + ")");
	else if (GetVisual() != -1)
		m_sceneFile = ModelFileName(GetVisual());
	Zone::InitPost();
	// A trap whose condition fails is only hidden: it gets no clip callbacks, no physical object
	// and no sound.
	if (!MeetCondition())
	{
		SetVisible(false);
		return;
	}
	if (m_renderObject)
	{
		// The callback data is this trap; OnClipEnd casts it back.
		m_renderObject->SetCallback(&TriggerTrap::OnClipEnd, this, &TriggerTrap::OnClipEvent, this);
		m_renderObject->PlayBuiltinAnim("Idle", false);
	}
	if (PhysicalWorld* world = hostWorld())
		SetPhysicalObject(new POTrap(world, this));
	InteractivesHost& host = GetInteractivesHost();
	if (m_dataRow != -1 && host.HasSoundManager())
		host.LoadSound(GetSound());
}

void TriggerTrap::OnClipEnd(zad::scene::ITimelineController*, void* data)
{
	TriggerTrap* trap = static_cast<TriggerTrap*>(data);
	// The spring is over: the next contact springs again and every character can be hit again.
	trap->m_sprung = false;
	trap->m_hit.clear();
}

void TriggerTrap::OnClipEvent(const zad::collada::STriggeredEvent&, void*)
{
}

void TriggerTrap::Activate()
{
	if (m_renderObject)
	{
		m_sprung = true;
		m_renderObject->PlayBuiltinAnim("Activate", false);
	}
	else
	{
		// Without a render object no clip ends the spring, so m_sprung stays false and each
		// activation clears the hit list instead.
		m_hit.clear();
	}
	if (m_dataRow != -1)
		GetInteractivesHost().PlaySoundFX(GetSound(), false);
}

bool TriggerTrap::_inHit(const GameObject* other) const
{
	return holds(m_hit, other->GetHandle().GetId());
}

void TriggerTrap::_addTouched(GameObject* other)
{
	const ObjectHandle handle = other->GetHandle();
	// Skipping handles already hit or already queued keeps a persisting contact from hitting
	// twice.
	if (handle.IsNull() || _inHit(other) || holds(m_touched, handle.GetId()))
		return;
	m_touched.push_back(handle);
}

void TriggerTrap::Trigger(GameObject* other)
{
	if (!other)
		return;
	Character* character = dynamic_cast<Character*>(other);
	// A jump-attacking character neither springs the trap nor is queued.
	if (character && GetInteractivesHost().IsJumpAttacking(character))
		return;
	// Only an unsprung trap activates, so contacts during the clip do not restart it.
	if (!m_sprung)
		Activate();
	_addTouched(other);
}

void TriggerTrap::Update()
{
	if (m_renderObject)
		m_renderObject->Update();
	if (m_dataRow != -1)
	{
		for (const ObjectHandle& touched : m_touched)
		{
			// Resolve afresh: a character deleted since its contact resolves to nothing.
			ObjectBase* object = touched.GetObject();
			if (!object || object->HasBeenMarkedForDeletion() || object->GetCategory() != OBJCAT_CHARACTER)
				continue;
			Character* victim = dynamic_cast<Character*>(object);
			if (!victim)
				continue;
			Character::AttackResult result;
			Character::F_GOAttack(result, this, victim, GetDamagerId(), -1);
			Character::F_ApplyResult(result, static_cast<GameObject*>(this), victim);
		}
	}
	// Every queued handle moves to m_hit, even one skipped above, so it is not queued again during
	// this spring.
	for (const ObjectHandle& touched : m_touched)
		if (!holds(m_hit, touched.GetId()))
			m_hit.push_back(touched);
	// Cleared so the next update hits only new contacts.
	m_touched.clear();
}

// ---- TimerTrap ----

void TimerTrap::DeclareProperties()
{
	TriggerTrap::DeclareProperties();
}

int TimerTrap::GetDataId() const
{
	return FindDesignRow<Arrays::TimerTraps>(m_data);
}

int TimerTrap::GetVisual() const
{
	const Structs::TimerTrap* row = DesignRowAt<Arrays::TimerTraps>(m_dataRow);
	return row ? row->model : -1;
}

int TimerTrap::GetDamagerId() const
{
	const Structs::TimerTrap* row = DesignRowAt<Arrays::TimerTraps>(m_dataRow);
	return row ? row->damager : -1;
}

int TimerTrap::GetSound() const
{
	const Structs::TimerTrap* row = DesignRowAt<Arrays::TimerTraps>(m_dataRow);
	return row ? row->sound : -1;
}

int TimerTrap::GetPeriod() const
{
	const Structs::TimerTrap* row = DesignRowAt<Arrays::TimerTraps>(m_dataRow);
	return row ? row->period : 0;
}

void TimerTrap::InitPost()
{
	TriggerTrap::InitPost();
	// The first spring comes after one full period; without a row the countdown stays 0 and Update
	// returns before counting.
	if (m_dataRow != -1)
		m_countdown = GetPeriod();
}

void TimerTrap::Trigger(GameObject* other)
{
	// Stepping on a timer trap never springs it; contacts count only during its own spring.
	if (!other || !m_sprung)
		return;
	_addTouched(other);
}

void TimerTrap::Update()
{
	// The base update hits the characters queued during the current spring first.
	TriggerTrap::Update();
	if (m_dataRow == -1)
		return;
	IObjectHost* host = GetObjectHost();
	// The host's frame time, truncated to an integer. With a period of 3000 and 16 per frame,
	// frame 187 leaves 8 and frame 188 leaves -8, so that frame springs.
	m_countdown -= host ? static_cast<zad::s32>(host->GetDt()) : 0;
	if (m_countdown > 0)
		return;
	// Still sprung from the last period: the countdown is held at 0, so the first update after the
	// clip ends springs again.
	if (m_sprung)
	{
		m_countdown = 0;
		return;
	}
	// Reset before Activate, so the next period is counted from this spring.
	m_countdown = GetPeriod();
	Activate();
}
