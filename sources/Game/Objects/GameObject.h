/*
 * Declares GameObject, whose movement code lives in the matching source file, and Dummy, a
 * subclass that is never updated or zoned. The inline tests measure either against the 30-unit
 * arrival radius or against the world box, which UpdateAbsoluteAABB rebuilds from the local box
 * and position. Fields are public, so code that writes m_position or m_localBox directly must call
 * UpdateAbsoluteAABB itself. The render object, physical body and camera anchor are owned and
 * replaced only through their setters.
 */
#pragma once
// The positioned level object from which almost every class of the world derives: position,
// rotation (Euler radians; z is the heading) and scale from the level file, a destination it
// moves toward every frame (by stepping, or by driving its physical body), a planned path and
// heading steering around missing floor, local and world boxes, its render object, physical
// body and camera anchor, and the room-zoning rule that decides whether it is updated.
#include "ObjectBase.h"
#include "Point3D.h"

#include <string>

class AnchorBase;
class IPhysicalObject;
class IRoomZone;
class IWorldPath;
class RenderObject;

class GameObject : public ObjectBase
{
public:
	//! Squared distance under which an object counts as arrived (30 units).
	static constexpr float k_arrivedDistanceSQ = 900.0f;

	GameObject();
	~GameObject() override;

	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;
	void Draw() const override {}
	bool IsUpdatable() const override { return true; }
	void SetVisible(bool visible) override;
	bool IsGameObject() const override { return true; }

	virtual void InitFinal();
	// When a subclass returns true, Update takes x and y from the render object's animation
	// instead of moving toward the destination.
	virtual bool UpdatePositionFromAnim() const { return false; }
	virtual bool IsAnimated() const { return false; }
	virtual bool IsDead() const { return false; }
	virtual bool IsInteractable() const { return false; }
	// Interactable and reporting a type other than -1.
	virtual bool IsInteractableEx() const { return IsInteractable() && GetInteractionType() != -1; }
	virtual int GetInteractionType() const { return -1; }
	virtual void Interact(GameObject* /*other*/) {}
	virtual void SetRelativeAABB(const aabb<float>& box);
	virtual void SetPosition(const Point3D<float>& point);
	virtual void SetRotation(const Point3D<float>& rotation);
	virtual void SetTarget(const Point3D<float>& point);
	virtual void SetScale(const Point3D<float>& scale) { m_scale = scale; }
	virtual void SetDestination(const Point3D<float>& point, bool turn, bool alsoFinal);
	virtual void SetFinalDestination(const Point3D<float>& point) { m_finalDestination = point; }
	virtual void SetHeadingDirection(const Point3D<float>& direction);
	virtual void Stop();
	virtual const Point3D<float>& GetPosition() const { return m_position; }
	virtual const Point3D<float>& GetPrevPosition() const { return m_prevPosition; }
	virtual const Point3D<float>& GetRotation() const { return m_rotation; }
	virtual const Point3D<float>& GetScale() const { return m_scale; }
	virtual const Point3D<float>& GetDestination() const { return m_destination; }
	virtual const Point3D<float>& GetFinalDestination() const { return m_finalDestination; }
	virtual const Point3D<float>& GetHeadingDirection() const { return m_headingDirection; }
	virtual const Point3D<float>& GetFloorNormal() const { return m_floorNormal; }
	//! Game units per frame without a body; body speed with one.
	virtual float GetSpeed() const { return 4.0f; }
	virtual void GetLookAtVec(Point3D<float>& out) const;
	virtual Point3D<float> GetSmartPosition() const;
	virtual Point3D<float> GetFilteredPosition() const;
	virtual GameObject* GetFocusObject() const { return nullptr; }
	virtual void UpdatePath();
	// Objects flagged always visible are never zoned.
	virtual bool IsZonable() const { return !m_alwaysVisible; }

	bool IsAtDestination() const { return (m_destination - m_position).lengthSQ() < k_arrivedDistanceSQ; }
	bool IsAtFinalDestination() const { return IsAtFinalDestination(m_position); }
	bool IsAtFinalDestination(const Point3D<float>& point) const
	{
		return (m_finalDestination - point).lengthSQ() < k_arrivedDistanceSQ;
	}
	bool IsAtRequestedDestination() const
	{
		return (m_requestedDestination - m_position).lengthSQ() < k_arrivedDistanceSQ;
	}
	bool IsTouching(const GameObject* other) const { return other && m_worldBox.intersects(other->m_worldBox); }
	bool IsTouching(const Point3D<float>& point) const { return m_worldBox.contains(point); }
	bool IsNearby(const GameObject* other, float distance) const
	{
		// The box is grown by 100 units per unit of distance: distance 2 adds 200 on every side.
		return other && m_worldBox.grown(100.0f * distance).intersects(other->m_worldBox);
	}
	bool IsNearby(const Point3D<float>& point, float distance) const
	{
		return m_worldBox.grown(100.0f * distance).contains(point);
	}
	bool IsPlayerTouching() const;
	bool IsPlayerNearby(float distance) const;
	void PathTo(const Point3D<float>& point);
	void StopPath();
	void EnableZoning();
	void DisableZoning();
	void ZoneEntered();
	void ZoneExited();
	void SetRenderObject(const char* sceneFile, const char* nodeName, bool force);
	void SetRenderObject(RenderObject* renderObject);
	void FreeRenderObject();
	RenderObject* GetRenderObject() const { return m_renderObject; }
	void SetPhysicalObject(IPhysicalObject* physicalObject);
	IPhysicalObject* GetPhysicalObject() const { return m_physicalObject; }
	void DisableCollisions();
	void EnableCollisions();
	void SetCameraAnchorObject(AnchorBase* anchor);
	AnchorBase* GetCameraAnchorObject() const { return m_cameraAnchor; }
	bool MeetCondition() const;
	bool IsBatchVisible() const;
	// The world box is the local box moved by the position; rotation is not applied.
	void UpdateAbsoluteAABB() { m_worldBox = m_localBox + m_position; }
	// The same heading rule as SetTarget, without going through the virtual call.
	void UpdateOrientation(const Point3D<float>& point) { _turnToward(point); }
	void UpdatePhysicsPre();
	void UpdatePhysicsPost();
	bool IsHeadingActive() const { return m_headingActive; }
	const aabb<float>& GetWorldBox() const { return m_worldBox; }
	const aabb<float>& GetLocalBox() const { return m_localBox; }

	Point3D<float> m_position;
	Point3D<float> m_rotation;
	Point3D<float> m_scale;
	// The current step target: a waypoint while a path runs, else the end point.
	Point3D<float> m_destination;
	// Where the object finally wants to be; the path ends here.
	Point3D<float> m_finalDestination;
	// Set at the start of each Update; the frame's movement is measured from it.
	Point3D<float> m_prevPosition;
	Point3D<float> m_prevRotation;
	Point3D<float> m_floorNormal;
	aabb<float> m_worldBox;
	aabb<float> m_localBox;
	bool m_headingActive;
	Point3D<float> m_headingDirection;
	bool m_obstacleSteering;
	// Consumed and cleared at the start of the next Update, which calls Interact with it.
	GameObject* m_interactionPartner;
	RenderObject* m_renderObject;
	// True while animation-driven frames have already updated the render object.
	bool m_animPositionValid;
	bool m_renderRefreshRequest;
	std::string m_sceneFile;
	std::string m_sceneNodeName;
	int m_alphaTest;
	// Owned: deleted by the destructor or when replaced.
	IPhysicalObject* m_physicalObject;
	AnchorBase* m_cameraAnchor;
	// Owned by the world; handed back through dropPath, never deleted here.
	IWorldPath* m_path;
	// Set by PathTo and consumed by the next UpdatePath.
	bool m_pathRequested;
	Point3D<float> m_requestedDestination;
	// Its body's tiles are unmarked while a path is planned.
	GameObject* m_pathTarget;
	int m_conditionId;
	std::string m_condition;
	bool m_alwaysVisible;
	bool m_inRoom;
	// How many rooms the object lies in; zero hides a zoned object.
	int m_roomCount;
	bool m_zoning;
	IRoomZone* m_roomZone;
	bool m_questMarker;

private:
	//! Heading rule toward a point.
	void _turnToward(const Point3D<float>& point);
	void _applyHeading(float angle);
	void _updateActive();
	void _steerHeading();
};

//! An invisible marker of level files.
class Dummy : public GameObject
{
public:
	// Dummies are neither updated nor zoned.
	bool IsUpdatable() const override { return false; }
	bool IsZonable() const override { return false; }
	bool IsAnimated() const override { return false; }
	bool IsInteractable() const override { return false; }
};
