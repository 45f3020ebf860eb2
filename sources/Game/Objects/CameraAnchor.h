#pragma once
// The point of a game object that the camera follows. The plain anchor sits on the object's
// smart position; the forward anchor leads ahead of its owner, toward its final destination
// or half-way toward its focus object, gliding there at a limited speed.
#include "Point3D.h"

#include <vector>

class GameObject;

class AnchorBase
{
public:
	explicit AnchorBase(GameObject* owner);
	virtual ~AnchorBase() {}
	//! true: onto the owner's smart position; false: onto its logical position.
	virtual void Reset(bool smart);
	virtual void Update();

	GameObject* m_owner;
	Point3D<float> m_position;
	bool m_enabled;
};

class AnchorForward : public AnchorBase
{
public:
	AnchorForward(GameObject* owner, float leadDistance, float glideSpeed, float minHeading);
	void Reset(bool smart) override;
	void Update() override;

	float m_leadDistance;
	//! Game units per second at full rate.
	float m_glideSpeed;
	float m_minHeading;
	Point3D<float> m_leadStep;
};

//! Sits at the centre of the box around the owners of every live group anchor.
class AnchorGroup : public AnchorBase
{
public:
	explicit AnchorGroup(GameObject* owner);
	~AnchorGroup() override;
	void Reset(bool smart) override { AnchorBase::Reset(smart); }
	void Update() override { _Update(this); }

	static void _AddAnchor(AnchorGroup* anchor);
	static void _RemoveAnchor(AnchorGroup* anchor);
	static void _Update(AnchorGroup* anchor);

	static std::vector<AnchorGroup*> s_anchors;
	static Point3D<float> s_position;
};

//! Sits on the owner's logical position.
class AnchorTrailing : public AnchorBase
{
public:
	explicit AnchorTrailing(GameObject* owner) : AnchorBase(owner) {}
	void Reset(bool smart) override { AnchorBase::Reset(smart); }
	void Update() override;
};
