#pragma once
// Traps: zones that hurt the characters touching them while they are sprung. A trigger trap
// springs when a character steps on it; a timer trap springs by itself once per period. Each
// spring plays the "Activate" clip and the trap's sound, and hits every character at most
// once. The characters are held by handle between their contact and the hit, so one that left
// the level meanwhile is skipped, never dereferenced.
#include "CollisionOwners.h"
#include "Zone.h"
#include "zadTypes.h"

#include <string>
#include <vector>

namespace zad
{
namespace collada
{
struct STriggeredEvent;
}
namespace scene
{
class ITimelineController;
}
} // namespace zad

class TriggerTrap : public Zone, public ICollisionTrap
{
public:
	TriggerTrap();
	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;
	bool IsUpdatable() const override { return true; }
	bool IsAnimated() const override { return true; }
	bool IsInteractable() const override { return false; }
	bool IsZonable() const override { return true; }

	virtual int GetDataId() const;
	virtual int GetVisual() const;
	virtual int GetDamagerId() const;
	virtual int GetSound() const;
	//! A contact of a character that persists on the trap's sensor.
	void Trigger(GameObject* other) override;

	void Activate();
	bool IsSprung() const { return m_sprung; }
	//! The clip's end: the spring is over.
	static void OnClipEnd(zad::scene::ITimelineController* timeline, void* trap);
	static void OnClipEvent(const zad::collada::STriggeredEvent& event, void* trap);

	std::string m_data;
	zad::s32 m_dataRow;
	bool m_sprung;
	//! Characters that touched the trap since its last update, to be hit; by handle id.
	std::vector<ObjectHandle> m_touched;
	//! Characters already hit during this spring.
	std::vector<ObjectHandle> m_hit;

protected:
	bool _inHit(const GameObject* other) const;
	void _addTouched(GameObject* other);
};

class TimerTrap : public TriggerTrap
{
public:
	TimerTrap() : m_countdown(0) {}
	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;

	int GetDataId() const override;
	int GetVisual() const override;
	int GetDamagerId() const override;
	int GetSound() const override;
	void Trigger(GameObject* other) override;

	int GetPeriod() const;

	zad::s32 m_countdown;
};
