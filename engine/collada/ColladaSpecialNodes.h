#pragma once
// The Collada camera, light and billboard nodes. The camera and the light are the engine's
// nodes set up from their records; the billboard is a group node that turns toward the active
// camera about its parent's position at every update.
#include "CCameraSceneNode.h"
#include "CLightSceneNode.h"
#include "CSceneNode.h"

namespace zad
{
namespace collada
{

class CCameraSceneNode : public scene::CCameraSceneNode, public IObject
{
public:
	CCameraSceneNode(const CColladaDatabase& database, const SCamera& camera);
	~CCameraSceneNode() override;

	const c8* getUID() const override { return Id; }
	scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_CAMERA; }
	//! Follows the target node, or looks 100 units along the node's own -Z axis.
	void OnRegisterSceneNode() override;
	const SCamera& getCameraRecord() const { return Camera; }
	//! Holds a reference on the node while it is the target (null: none). A node that has the
	//! camera in its subtree, or the camera itself, already outlives the camera's place in it:
	//! it is followed without a reference, which would keep both alive forever, and only while
	//! the camera stays under it.
	void setTargetNode(scene::ISceneNode* node);
	scene::ISceneNode* getTargetNode() override { return liveTarget(); }
	const scene::ISceneNode* getTargetNode() const override { return liveTarget(); }

private:
	bool holdsCamera(const scene::ISceneNode* node) const;
	scene::ISceneNode* liveTarget() const;

	scene::ISceneNode* TargetNode;
	//! False while TargetNode is an unreferenced node above the camera.
	bool TargetHeld;
	SCamera Camera;
};

class CLightSceneNode : public scene::CLightSceneNode, public IObject
{
public:
	CLightSceneNode(const CColladaDatabase& database, const SLight& light);
	const c8* getUID() const override { return Light.id() ? Light.id() : ""; }
	const SLight& getLightID() const { return Light; }

private:
	SLight Light;
};

//! A group node whose record carries a billboard block: it turns toward the active camera,
//! fully or about its up axis, around its parent's position.
class CBillboardSceneNode : public CSceneNode
{
public:
	CBillboardSceneNode(const CColladaDatabase& database, const SNode& node) : CSceneNode(database, node) {}
	void updateAbsolutePosition(bool updateChildren) override;
};

} // namespace collada
} // namespace zad
