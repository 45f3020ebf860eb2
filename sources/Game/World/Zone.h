#pragma once
// Box-shaped level objects: the zone (an axis-aligned box of "dimensions" centred on its
// position, rotation ignored) and the room zone, the unit of activity culling, which tells the
// objects inside it when it comes into or leaves the view of the level camera.
#include "GameObject.h"
#include "RoomZoneBase.h"

#include <vector>

class Zone : public GameObject
{
public:
	Zone();
	void DeclareProperties() override;
	//! The game object's set-up, then the box from the scaled dimensions.
	void InitPost() override;

	const Point3D<float>& GetDimensions() const { return m_dimensions; }

	//! Full edge lengths in game units; scaled at set-up.
	Point3D<float> m_dimensions;
};

class RoomZone : public Zone, public IRoomZone
{
public:
	static constexpr int k_maxObjects = 1024;

	RoomZone();
	~RoomZone() override;
	RoomZone(const RoomZone&) = delete;
	RoomZone& operator=(const RoomZone&) = delete;

	//! Installs the "RoomZone" row's factory in the object manager's creation table.
	static bool RegisterFactory();

	void DeclareProperties() override;
	//! The view test against the level camera's view box.
	void Update() override;
	//! The view test against a view box.
	void UpdateView(const aabb<float>& viewBox);
	void Draw() const override {}
	bool IsZonable() const override { return false; }
	IRoomZone* AsRoomZone() override { return this; }

	// IRoomZone
	//! Takes in every zonable object whose position lies in the room's x-y rectangle; once.
	void InitObjectList() override;
	void Activate() override;
	//! An object leaves every room that holds it, so that no room keeps a deleted object.
	void RemoveObject(GameObject* object) override;

	void DeActivate();
	//! x and y within the world box, bounds included; z is not tested.
	bool HasInside(const Point3D<float>& point) const;
	//! Empties this room's slot of the object; the count stays.
	void RemoveObjectFromThisRoom(GameObject* object);

	bool IsInView() const { return m_inView; }
	int GetCount() const { return m_count; }
	GameObject* GetSlot(int i) const { return i >= 0 && i < k_maxObjects ? m_objects[i] : nullptr; }
	bool Holds(const GameObject* object) const;
	//! A zonable object made after the rooms took their objects (a character a spawn group
	//! makes) joins every room whose rectangle holds its position, as the level's own objects
	//! did, and counts the rooms of them that are in view: it is updated and shown while one of
	//! them is. Rooms that have not taken their objects yet take it with the others.
	static void TakeLateObject(GameObject* object);

private:
	//! Records this room in the object and stores it in the first empty slot; false when the
	//! room is full (the object keeps the recorded room).
	bool _hold(GameObject* object);
	void _enterAll();
	void _exitAll();

	bool m_firstUpdate;
	bool m_inView;
	bool m_listBuilt;
	GameObject** m_objects;
	int m_count;

	//! Every live room, for removals that must reach all of them.
	static std::vector<RoomZone*> s_rooms;
};
