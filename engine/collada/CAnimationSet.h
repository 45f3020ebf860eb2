#pragma once
// Animation sets: several animation files (libraries) of one skeleton compiled into one table of
// channels, where each library gives every channel either its animation or the rest value its
// file holds; and the animator that plays one library of a set at a time, writing every channel
// each frame (the rest value, then the sample), so nothing of a previous library stays.
#include "CColladaDatabase.h"
#include "ColladaSceneNodeAnimator.h"
#include "IReferenceCounted.h"
#include "zadArray.h"

namespace zad
{
namespace collada
{

class CAnimationSet : public virtual IReferenceCounted
{
public:
	enum E_MISMATCH_BEHAVIOR
	{
		EMB_REMOVE = 0,
		EMB_KEEP = 1
	};
	struct SEntry
	{
		enum
		{
			EREST = 1,
			EANIMATED = 2
		};
		s32 Kind;
		//! The rest value inside the library's file, or null.
		const void* Value;
		SAnimation Animation;
	};

	CAnimationSet() : MismatchBehavior(EMB_REMOVE), AnimatedChannelCount(0) {}
	~CAnimationSet() override {}

	//! The channel's index (an equal channel found, or appended); -1 for a type without sampler.
	virtual s32 addAnimation(const SAnimation& animation);
	virtual s32 remAnimation(const SAnimation&) { return 0; }
	virtual SChannel getChannel(u32 i) const { return i < Channels.size() ? Channels[i] : SChannel(); }
	virtual void setMismatchBehavior(E_MISMATCH_BEHAVIOR behavior) { MismatchBehavior = behavior; }
	virtual SChannel getAnimationTrack(s32 i) const { return getChannel(static_cast<u32>(i)); }
	virtual IAnimationTrackEx* getAnimationTrackEx(s32 i)
	{
		return i >= 0 && static_cast<u32>(i) < Samplers.size() ? Samplers[i] : nullptr;
	}
	//! Appends a copy of the database; returns its index (0 for the first).
	virtual s32 addAnimationLibrary(const CColladaDatabase& library);
	virtual void remAnimationLibrary(CColladaDatabase&) {}
	virtual void remAnimationLibrary(s32) {}
	virtual void compile();

	s32 getAnimationCount() const { return static_cast<s32>(Libraries.size()); }
	s32 getAnimatedTrackCount() const { return AnimatedChannelCount; }
	const CColladaDatabase* getDatabase(s32 i) const;
	const SEntry* getBinding(s32 i) const;
	s32 getAnimationStart(s32 i) const;
	s32 getAnimationEnd(s32 i) const;
	s32 getAnimationLength(s32 i) const;

private:
	E_MISMATCH_BEHAVIOR MismatchBehavior;
	core::array<SChannel> Channels;
	core::array<IAnimationTrackEx*> Samplers;
	core::array<CColladaDatabase> Libraries;
	core::array<SEntry> Table;
	s32 AnimatedChannelCount;
};

class CSceneNodeAnimatorSet : public ISceneNodeAnimator
{
public:
	//! On a compiled set with at least one library; plays animation 0.
	explicit CSceneNodeAnimatorSet(CAnimationSet* set);
	~CSceneNodeAnimatorSet() override;

	void setCurrentAnimation(s32 i);
	s32 getCurrentAnimation() const { return CurrentAnimation; }
	s32 getAnimationCount() const { return Set->getAnimationCount(); }
	s32 getAnimationStart(s32 i) const { return Set->getAnimationStart(i); }
	s32 getAnimationEnd(s32 i) const { return Set->getAnimationEnd(i); }
	s32 getAnimationLength(s32 i) const { return Set->getAnimationLength(i); }
	//! The id of the first visual scene of library i's file, or null.
	const c8* getAnimationVisualSceneID(s32 i) const;

	void animateNode(scene::ISceneNode*, u32 timeMs) override { applyAnimationValues(timeMs); }
	void computeAnimationValues(u32 timeMs) override { frame(timeMs, false); }
	void applyAnimationValues(u32 timeMs) override { frame(timeMs, true); }

	SChannel getAnimationTrack(s32 i) const override { return Set->getAnimationTrack(i); }
	IAnimationTrackEx* getAnimationTrackEx(s32 i) override { return Set->getAnimationTrackEx(i); }
	void setTarget(s32 i, void* target) override;
	using ISceneNodeAnimator::setTarget;
	void* getTarget(s32 i) const override;
	s32 getTargetCount() const override { return Set->getAnimatedTrackCount(); }
	s32 getTargetSize(s32 i) const override;

private:
	void frame(u32 timeMs, bool apply);
	void putRestValue(s32 channel, const void* value, void* target, bool apply);

	CAnimationSet* Set;
	core::array<void*> Targets;
	core::array<s32> KeyIndices;
	s32 RowOffset;
	s32 CurrentAnimation;
};

} // namespace collada
} // namespace zad
