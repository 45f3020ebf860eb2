#pragma once
// What changes a scene node over time. A node calls animateNode once per frame while it is
// visible. Clip-based animators also carry a timeline controller, through which clips are
// started and measured, and split a frame's work into computing and applying values; the stock
// animators only implement animateNode and createClone.
#include "ESceneNodeTypes.h"
#include "IAttributeExchangingObject.h"
#include "IEventReceiver.h"
#include "ITimelineController.h"

namespace zad
{
namespace scene
{
class ISceneNode;

class ISceneNodeAnimator : public io::IAttributeExchangingObject, public IEventReceiver
{
public:
	ISceneNodeAnimator() : TimelineCtrl(nullptr) {}
	~ISceneNodeAnimator() override
	{
		if (TimelineCtrl)
			TimelineCtrl->drop();
	}

	virtual void animateNode(ISceneNode* node, u32 timeMs) = 0;
	virtual void updateTime(u32 timeMs) { (void)timeMs; }
	//! A new copy with one reference for the caller, without the timeline controller.
	virtual ISceneNodeAnimator* createClone() = 0;
	virtual bool isEventReceiverEnabled() const { return false; }
	bool OnEvent(const SEvent& event) override
	{
		(void)event;
		return false;
	}
	virtual ESCENE_NODE_ANIMATOR_TYPE getType() const { return ESNAT_UNKNOWN; }
	//! The node now holds the animator.
	virtual void onBind(ISceneNode* node) { (void)node; }
	//! The node no longer holds the animator.
	virtual void onUnbind(ISceneNode* node) { (void)node; }

	// The clip operations forward to the controller and need one: callers that may meet an
	// animator without a controller test getTimelineCtrl first.
	virtual void setAnimationClip(s32 index) { TimelineCtrl->setClip(index); }
	virtual s32 setAnimationClip(const c8* name) { return TimelineCtrl->setClip(name); }
	virtual s32 getAnimationClipIndex(const c8* name) { return TimelineCtrl->getClipIndex(name); }
	//! Grabs the new controller before dropping the old, so setting the same one keeps it alive.
	virtual void setTimelineCtrl(ITimelineController* controller)
	{
		if (controller)
			controller->addReference();
		if (TimelineCtrl)
			TimelineCtrl->drop();
		TimelineCtrl = controller;
	}
	virtual const ITimelineController* getTimelineCtrl() const { return TimelineCtrl; }
	virtual ITimelineController* getTimelineCtrl() { return TimelineCtrl; }
	//! Length of the animation played, in milliseconds; 0 for the stock animators.
	virtual s32 getLength() const { return 0; }
	virtual void computeAnimationValues(u32 timeMs) { (void)timeMs; }
	virtual void applyAnimationValues(u32 timeMs) { (void)timeMs; }

protected:
	ITimelineController* TimelineCtrl;
};

} // namespace scene
} // namespace zad
