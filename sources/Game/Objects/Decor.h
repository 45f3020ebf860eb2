#pragma once
// The static content of a level: decor, looping animated decor, the invisible floor meshes
// the physical world walks on, invisible collision boxes. They differ from a plain game
// object only in a few answers and in what their set-up does.
#include "GameObject.h"

class Decor : public GameObject
{
public:
	void InitPost() override;
	bool IsUpdatable() const override { return false; }
	bool IsAnimated() const override { return false; }
	bool IsInteractable() const override { return false; }
};

//! Plays its clip 0 looping when its condition holds; hidden otherwise.
class AnimatedDecor : public Decor
{
public:
	void InitPost() override;
	bool IsZonable() const override { return MeetCondition(); }
	bool IsAnimated() const override { return true; }
};

class Floor : public GameObject
{
public:
	void InitPost() override;
	bool IsUpdatable() const override { return false; }
	bool IsZonable() const override { return false; }
	bool IsAnimated() const override { return false; }
	bool IsInteractable() const override { return false; }
};

//! An invisible box with a static collision body.
class ColBox : public GameObject
{
public:
	ColBox();
	void DeclareProperties() override;
	void InitPost() override;
	void Draw() const override {}
	bool IsUpdatable() const override { return false; }
	bool IsAnimated() const override { return false; }
	bool IsInteractable() const override { return false; }

	//! Extents along x, y and z; scaled at set-up.
	Point3D<float> m_dimensions;
};
