/*
 * Declares the abstract camera node, which is both a scene node and an event receiver. Derived
 * cameras supply the projection, view, target, up vector, clip planes, aspect, field of view, view
 * volume and input switch. The class itself stores only the orthogonal flag.
 */
#pragma once
// A camera: the projection and view of the frame and the view volume used for culling.
#include "IEventReceiver.h"
#include "ISceneNode.h"
#include "SViewVolume.h"

namespace zad
{
namespace scene
{

class ICameraSceneNode : public ISceneNode, public IEventReceiver
{
public:
	// Hands parent and manager to ISceneNode, whose constructor attaches the node to a non-null
	// parent before computing its first absolute matrix.
	ICameraSceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id, const core::vector3df& position,
					 const core::quaternion& rotation, const core::vector3df& scale)
		: ISceneNode(parent, mgr, id, position, rotation, scale), IsOrthogonal(false)
	{
	}
	// Starts detached and without a manager; attaching it later through addChild gives it the
	// parent's manager.
	ICameraSceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
					 const core::vector3df& scale)
		: ISceneNode(id, position, rotation, scale), IsOrthogonal(false)
	{
	}

	virtual void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) = 0;
	virtual const core::matrix4& getProjectionMatrix() const = 0;
	virtual const core::matrix4& getViewMatrix() const = 0;
	bool OnEvent(const SEvent& event) override = 0;
	virtual void setTarget(const core::vector3df& pos) = 0;
	virtual const core::vector3df& getTarget() const = 0;
	// The base has no target node and returns null from both overloads; a derived camera may
	// override them.
	virtual ISceneNode* getTargetNode() { return nullptr; }
	virtual const ISceneNode* getTargetNode() const { return nullptr; }
	virtual void setUpVector(const core::vector3df& pos) = 0;
	virtual const core::vector3df& getUpVector() const = 0;
	virtual f32 getNearValue() const = 0;
	virtual f32 getFarValue() const = 0;
	virtual f32 getAspectRatio() const = 0;
	virtual f32 getFOV() const = 0;
	virtual void setNearValue(f32 zn) = 0;
	virtual void setFarValue(f32 zf) = 0;
	virtual void setAspectRatio(f32 aspect) = 0;
	virtual void setFOV(f32 fovy) = 0;
	virtual const SViewVolume* getViewFrustum() const = 0;
	virtual void setInputReceiverEnabled(bool enabled) = 0;
	virtual bool isInputReceiverEnabled() const = 0;
	// Both constructors set IsOrthogonal to false, and nothing else in this class writes it, so a
	// derived class keeps it in step with the projection it installs.
	virtual bool isOrthogonal() const { return IsOrthogonal; }

protected:
	bool IsOrthogonal;
};

} // namespace scene
} // namespace zad
