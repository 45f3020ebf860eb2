#pragma once
// A level object that puts one dynamic engine light into the scene: LightBase holds the
// colours, radius and attenuation; LightPoint places it at a fixed point or at an offset from
// another level object, which it follows every frame.
#include "ObjectBase.h"

#include <string>

namespace zad
{
namespace scene
{
class ILightSceneNode;
}
} // namespace zad

class LightBase : public ObjectBase
{
public:
	LightBase();

	void DeclareProperties() override;
	void InitPost() override;
	void Update() override {}
	void Draw() const override {}
	bool IsUpdatable() const override { return true; }
	virtual void SyncData();

	zad::scene::ILightSceneNode* m_node;
	float m_radius;
	//! Constant, linear, quadratic.
	Point3D<float> m_attenuation;
	//! Red, green, blue from 0 to 1 in the level file; 0 to 255 after set-up.
	Point3D<float> m_ambient;
	Point3D<float> m_diffuse;
	Point3D<float> m_specular;
};

class LightPoint : public LightBase
{
public:
	LightPoint() {}

	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;

	std::string m_attachedTo;
	ObjectHandle m_attachHandle;
	Point3D<float> m_attachedOffset;
};
