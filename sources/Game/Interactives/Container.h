#pragma once
// Containers: chests the player opens by using them and breakables that break when struck.
// Both open once, play their "Activate" clip and sound, drop the loot of their design row
// around themselves (at the clip's "opened" event, or at once without a render object), and
// keep or lose their collision body.
#include "GameObject.h"
#include "zadTypes.h"

#include <string>

namespace zad
{
namespace collada
{
struct STriggeredEvent;
}
} // namespace zad

class Container : public GameObject
{
public:
	Container();
	void DeclareProperties() override;
	void InitPost() override;
	//! Containers are not in the object manager's update list.
	bool IsUpdatable() const override { return false; }
	void InitFinal() override;
	bool IsAnimated() const override { return true; }
	bool IsDead() const override { return m_opened; }
	bool IsInteractable() const override { return !HasBeenMarkedForDeletion() && !m_opened; }
	void Interact(GameObject* other) override;
	bool IsZonable() const override { return MeetCondition(); }

	virtual int GetVisual() const = 0;
	virtual int GetLoot() const = 0;
	virtual int GetSound() const = 0;
	virtual bool KeepPhysics() const = 0;

	//! Drops the loot now, from the container to its opener.
	void DoOpen();
	bool IsOpened() const { return m_opened; }
	//! "opened" drops the loot; other events do nothing.
	static void OnClipEvent(const zad::collada::STriggeredEvent& event, void* container);

	zad::s32 m_data;
	std::string m_dataDesc;
	bool m_opened;
	//! The opener, by handle: loot goes to it only while it is still in the level.
	ObjectHandle m_opener;
	//! The loot was dropped (once per container, whatever the clip raises).
	bool m_dropped;
};

class OpenableContainer : public Container
{
public:
	void DeclareProperties() override;
	void InitPost() override;
	int GetInteractionType() const override { return 0; }
	int GetVisual() const override;
	int GetLoot() const override;
	int GetSound() const override;
	bool KeepPhysics() const override;
};

class DestructibleContainer : public Container
{
public:
	void DeclareProperties() override;
	void InitPost() override;
	int GetInteractionType() const override { return 4; }
	int GetVisual() const override;
	int GetLoot() const override;
	int GetSound() const override;
	bool KeepPhysics() const override;
	//! Ignores "fx" and passes every other event to the container's callback.
	static void OnBreakEvent(const zad::collada::STriggeredEvent& event, void* container);
};
