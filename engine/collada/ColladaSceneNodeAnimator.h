#pragma once
// The Collada animators: a list of targets, one per animated channel, bound by the channel's
// target id to the objects below a scene root (node position, rotation, scale or the node itself,
// morph weights, light colours, materials, image textures); each frame the timeline advances, the
// triggered events passed over are delivered, and every bound track samples into its target.
#include "CAnimationTrack.h"
#include "IObject.h"
#include "ISceneNodeAnimator.h"
#include "zadArray.h"

namespace zad
{
namespace collada
{

//! One delivered event: how long before the new animation time its key lies, and its name.
struct STriggeredEvent
{
	s32 Time;
	const c8* Name;
};

typedef void (*EventsCallback)(const STriggeredEvent& event, void* userData);

//! The default events callback: logs that nobody handles the event.
void FxEchoNotHandledEvents(const STriggeredEvent& event, void* userData);

//! The triggered events of a file with the callback that receives them.
class CEventsManager : public IReferenceCounted
{
public:
	CEventsManager(const STriggeredEvents& events, EventsCallback callback, void* userData)
		: Events(events), Callback(callback), UserData(userData)
	{
	}
	//! Delivers, in key order, every event whose key time lies in [from, to], with the time since
	//! the event measured from 'reference'.
	void deliver(s32 from, s32 to, s32 reference) const;

	STriggeredEvents Events;
	EventsCallback Callback;
	void* UserData;
};

//! True for channel types whose target is an object (a scene node, an engine material) rather
//! than a value block: those are only ever changed through their apply forms.
bool hasObjectTarget(u32 channelType);

class ISceneNodeAnimator : public scene::ISceneNodeAnimator
{
public:
	ISceneNodeAnimator();
	~ISceneNodeAnimator() override;

	void serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions* = nullptr) const override {}
	void deserializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions* = nullptr) override {}
	void updateTime(u32 timeMs) override;
	scene::ISceneNodeAnimator* createClone() override { return nullptr; }
	void onBind(scene::ISceneNode* node) override;
	void onUnbind(scene::ISceneNode* node) override;
	s32 getLength() const override { return Length; }

	virtual SChannel getAnimationTrack(s32 i) const = 0;
	virtual IAnimationTrackEx* getAnimationTrackEx(s32 i) = 0;
	virtual bool hasCompatibleTarget(const SChannel& channel) const;
	virtual bool setCompatibleTarget(const SChannel& channel, void* target);
	virtual void setTarget(const c8* id, void* target);
	virtual void setTarget(s32 i, void* target) = 0;
	virtual void* getTarget(s32 i) const = 0;
	virtual const c8* getBindURI(s32 i) const;
	virtual s32 getTargetCount() const = 0;
	virtual s32 getTargetSize(s32 i) const = 0;
	virtual s32 getTargetsSize() const;
	virtual void onUnbindAll() { forceUnbindAll(); }

	void forceBind();
	void forceUnbind(const c8* id);
	void forceUnbindAll();
	void setEventsCallback(EventsCallback callback, void* userData);
	//! Replaces the events manager (the animator holds the only reference); null for none.
	void setEventsManager(CEventsManager* manager);
	CEventsManager* getEventsManager() const { return EventsManager; }
	EventsCallback getEventsCallback() const { return Callback; }
	void* getEventsUserData() const { return UserData; }
	scene::ISceneNode* getBoundRoot() const { return BoundRoot; }

	s32 InterpolationMode;

protected:
	//! The address a channel animates below the bound root, or null.
	void* findTarget(const SChannel& channel);

	scene::ISceneNode* BoundRoot;
	s32 Length;
	CEventsManager* EventsManager;
	EventsCallback Callback;
	void* UserData;
};

class CColladaDatabase;

class CSceneNodeAnimator : public ISceneNodeAnimator, public IObject
{
public:
	struct SBinding
	{
		CAnimationTrack* Track;
		void* Target;
		s32 KeyIndex;
	};

	CSceneNodeAnimator(const CColladaDatabase& database, const SLibraryAnimationClips& clips);
	~CSceneNodeAnimator() override;

	void animateNode(scene::ISceneNode* node, u32 timeMs) override;
	void updateTime(u32 timeMs) override;
	void computeAnimationValues(u32 timeMs) override;
	void applyAnimationValues(u32 timeMs) override;

	void addAnimationTrack(CAnimationTrack* track);
	void removeAnimationTrack(CAnimationTrack* track);
	void removeAnimationTracks();

	SChannel getAnimationTrack(s32 i) const override;
	IAnimationTrackEx* getAnimationTrackEx(s32 i) override;
	void setTarget(s32 i, void* target) override;
	using ISceneNodeAnimator::setTarget;
	void* getTarget(s32 i) const override;
	s32 getTargetCount() const override { return static_cast<s32>(Bindings.size()); }
	s32 getTargetSize(s32 i) const override;
	const SBinding& getBinding(s32 i) const { return Bindings[i]; }

	f32 Weight;

private:
	void frame(u32 timeMs, bool apply);

	bool SharedKeyIndex;
	s32 KeyRangeStart;
	s32 KeyRangeEnd;
	SLibraryAnimationClips Clips;
	core::array<SBinding> Bindings;
};

} // namespace collada
} // namespace zad
