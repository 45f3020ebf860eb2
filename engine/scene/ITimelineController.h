#pragma once
// The play head of clip-based animators: turns the growing scene time into an animation time
// inside a range (a clip of the file's clip library, or a plain range), at a speed, looping or
// stopping at the end. The implementation lives with the Collada animators.
#include "IReferenceCounted.h"

namespace zad
{
namespace scene
{

class ITimeController : public virtual IReferenceCounted
{
public:
	ITimeController() : CurrentTime(0) {}

	virtual void update(s32 timeMs) { (void)timeMs; }
	~ITimeController() override {}

	//! The published animation time in milliseconds; every reader takes this value.
	s32 CurrentTime;
};

class ITimelineController : public ITimeController
{
public:
	typedef void (*TimelineCallback)(ITimelineController* controller, void* userData);

	ITimelineController() : Callback(nullptr), CallbackUserData(nullptr), RangeStart(0), RangeEnd(0) {}

	virtual void jumpTo(s32 timeMs) { CurrentTime = timeMs; }
	virtual void setClip(s32 index) = 0;
	//! The clip's index, or -1 (nothing changed) for an unknown name.
	virtual s32 setClip(const c8* name) = 0;
	virtual s32 getClipIndex(const c8* name) const = 0;
	virtual s32 getClipCount() const = 0;
	virtual s32 getClipStart(s32 index) const = 0;
	virtual s32 getClipEnd(s32 index) const = 0;
	virtual s32 getClipLength(s32 index) const = 0;
	virtual s32 getCurrentClipStart() const = 0;
	virtual s32 getCurrentClipEnd() const = 0;
	virtual s32 getCurrentClipLength() const = 0;
	virtual s32 getCurrentClipIndex() const = 0;
	virtual const c8* getClipName(s32 index) const = 0;
	virtual void setLoop(bool loop) = 0;
	virtual bool getLoop() const { return false; }
	virtual void setScale(f32 scale) { (void)scale; }
	virtual f32 getScale() const { return 1.0f; }
	virtual void setRange(s32 start, s32 end) = 0;

	//! Called once when a non-looping range ends; the owner stores it directly.
	TimelineCallback Callback;
	void* CallbackUserData;
	s32 RangeStart;
	s32 RangeEnd;
};

} // namespace scene
} // namespace zad
