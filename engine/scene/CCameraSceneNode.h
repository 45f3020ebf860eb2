#pragma once
// The engine's camera: a look-at target, an up vector and a perspective (field of view) or
// orthogonal (magnification) projection. Every matrix it builds goes through the driver's screen
// orientation before culling, picking or drawing use it.
#include "ICameraSceneNode.h"

namespace zad
{
namespace scene
{

class CCameraSceneNode : public ICameraSceneNode
{
public:
	//! Detached, without a scene manager: the orientation step waits for onChangedSceneManager.
	CCameraSceneNode(s32 id, const core::vector3df& position, const core::vector3df& lookat);
	~CCameraSceneNode() override {}

	void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) override;
	const core::matrix4& getProjectionMatrix() const override;
	const core::matrix4& getViewMatrix() const override;
	bool OnEvent(const SEvent& event) override;
	//! Stored only; used from the next registration on.
	void setTarget(const core::vector3df& pos) override { Target = pos; }
	const core::vector3df& getTarget() const override { return Target; }
	void setUpVector(const core::vector3df& pos) override { UpVector = pos; }
	const core::vector3df& getUpVector() const override { return UpVector; }
	f32 getNearValue() const override { return ZNear; }
	f32 getFarValue() const override { return ZFar; }
	f32 getAspectRatio() const override { return Aspect; }
	f32 getFOV() const override { return Fovy; }
	void setNearValue(f32 zn) override;
	void setFarValue(f32 zf) override;
	void setAspectRatio(f32 aspect) override;
	//! The same field as setMAG: its meaning follows the orthogonal flag.
	void setFOV(f32 fovy) override;
	const SViewVolume* getViewFrustum() const override { return &ViewArea; }
	void setInputReceiverEnabled(bool enabled) override { InputReceiverEnabled = enabled; }
	bool isInputReceiverEnabled() const override { return InputReceiverEnabled; }

	void OnRegisterSceneNode() override;
	//! Hands the projection and the view to the driver.
	void render(void* value) override;
	//! The view volume's world box.
	const core::aabbox3df& getBoundingBox() const override { return ViewArea.boundingBox; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_CAMERA; }
	void onChangedSceneManager() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! Half the height of an orthogonal view volume.
	virtual void setMAG(f32 mag);
	virtual void recalculateProjectionMatrix();
	void recalculateViewArea();

protected:
	//! The render target's width / height, or 4/3 without a scene manager or driver.
	f32 getRenderTargetAspect() const;
	void recalculateViewMatrix();

	core::vector3df Target;
	core::vector3df UpVector;
	f32 Fovy;
	f32 Aspect;
	f32 ZNear;
	f32 ZFar;
	SViewVolume ViewArea;
	bool InputReceiverEnabled;
};

//! A camera that keeps looking at another node (grabbed while held).
class CCameraTargetTrackerSceneNode : public CCameraSceneNode
{
public:
	CCameraTargetTrackerSceneNode(s32 id, const core::vector3df& position, ISceneNode* target);
	~CCameraTargetTrackerSceneNode() override;

	//! Takes the target node's position and turns the node towards it before handing the
	//! matrices to the driver; the new target counts from the next registration.
	void render(void* value) override;
	ESCENE_NODE_TYPE getType() const override { return static_cast<ESCENE_NODE_TYPE>(ZAD_MAKE_NODE_TYPE('c', 'a', 'm', 'T')); }
	ISceneNode* getTargetNode() override { return TargetNode; }
	const ISceneNode* getTargetNode() const override { return TargetNode; }

private:
	ISceneNode* TargetNode;
};

} // namespace scene
} // namespace zad
