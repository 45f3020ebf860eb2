#pragma once
// A level object that shows one texture on a camera-facing quad, hung under the scene root,
// under another object's scene node, or under the active camera.
#include "ObjectBase.h"
#include "dimension2d.h"

#include <string>

namespace zad
{
namespace scene
{
class IBillboardSceneNode;
}
} // namespace zad

class Billboard : public ObjectBase
{
public:
	Billboard();
	~Billboard() override;

	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;
	void Draw() const override {}
	bool IsUpdatable() const override { return true; }
	virtual bool IsZonable() const { return false; }

	std::string m_textureFile;
	std::string m_attachTo;
	zad::core::dimension2df m_size;
	Point3D<float> m_position;
	bool m_additive;
	ObjectHandle m_attachHandle;
	bool m_followsCamera;
	zad::scene::IBillboardSceneNode* m_node;
};
