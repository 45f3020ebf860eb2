/*
 * Advances a float play head in seconds by the scene-time difference times Scale, keeps it inside
 * the current clip or the plain range, and publishes it as truncated milliseconds in CurrentTime.
 * setClip and setRange set RangeStart and RangeEnd together with the Start and Length in seconds
 * that wrapping uses. jumpTo restarts the time differencing, so the next update does not leap.
 */
#include "CTimelineController.h"

#include "CAnimationTrack.h"

#include <cmath>

namespace zad
{
namespace collada
{

namespace
{
// Only ASCII A-Z fold; a null on either side never matches, and strings of different length fail
// at the terminator.
bool sameIgnoringAsciiCase(const c8* a, const c8* b)
{
	if (!a || !b)
		return false;
	for (;; ++a, ++b)
	{
		c8 x = *a;
		c8 y = *b;
		if (x >= 'A' && x <= 'Z')
			x = static_cast<c8>(x - 'A' + 'a');
		if (y >= 'A' && y <= 'Z')
			y = static_cast<c8>(y - 'A' + 'a');
		if (x != y)
			return false;
		if (!x)
			return true;
	}
}
//! Seconds to whole milliseconds, truncated; times beyond 32 bits (or not numbers) are held at
//! the bounds instead of overflowing the conversion.
s32 toMilliseconds(f32 seconds)
{
	const f32 ms = seconds * 1000.0f;
	// The negated test also catches NaN, which maps to 0; 2147483520 is the largest f32 below
	// 2^31, so the cast stays in range.
	if (!(ms > -2147483520.0f))
		return ms != ms ? 0 : -0x7fffffff - 1;
	if (!(ms < 2147483520.0f))
		return 0x7fffffff;
	return static_cast<s32>(ms);
}
} // namespace

CTimelineController::CTimelineController()
	: Loop(false), Start(0.0f), Length(0.0f), LastSceneTime(0.0f), Time(0.0f), Scale(1.0f), CurrentClip(0),
	  EndReported(false), Started(false)
{
}

SAnimationClip CTimelineController::clip(s32 index) const { return ClipLibrary.clips()[index]; }

void CTimelineController::callBack()
{
	if (Callback)
		Callback(this, CallbackUserData);
}

void CTimelineController::update(s32 timeMs)
{
	const f32 now = timeMs / 1000.0f;
	f32 step = 0.0f;
	// The first update after construction or jumpTo only records the scene time, so a long gap is
	// not added to the play head.
	if (Started)
		step = (now - LastSceneTime) * Scale;
	Started = true;
	LastSceneTime = now;
	Time = Time + step;
	const f32 end = RangeEnd / 1000.0f;
	if (Time > end)
	{
		if (Loop)
		{
			// Example: Start 1 s, end 3 s, Length 2 s and Time 3.5 s wrap to 1.5 s; a zero-length
			// range pins the head at Start.
			Time = Length != 0.0f ? Start + std::fmod(Time - end, Length) : Start;
			callBack();
		}
		else
		{
			Time = end;
			if (!EndReported)
			{
				EndReported = true;
				callBack();
			}
		}
	}
	CurrentTime = toMilliseconds(Time);
}

void CTimelineController::jumpTo(s32 timeMs)
{
	CurrentTime = timeMs;
	Time = timeMs / 1000.0f;
	Started = false;
	EndReported = false;
}

void CTimelineController::setClip(s32 index)
{
	// clip() indexes the library without a check, so index must lie within it.
	if (!clip(index))
		return;
	CurrentClip = index;
	EndReported = false;
	RangeStart = getCurrentClipStart();
	RangeEnd = getCurrentClipEnd();
	Start = RangeStart / 1000.0f;
	Length = (static_cast<f32>(RangeEnd) - static_cast<f32>(RangeStart)) / 1000.0f;
	CurrentTime = RangeStart;
	Time = Start;
}

s32 CTimelineController::setClip(const c8* name)
{
	const s32 index = getClipIndex(name);
	if (index >= 0)
		setClip(index);
	return index;
}

s32 CTimelineController::getClipIndex(const c8* name) const
{
	const res::vector<SAnimationClip> clips = ClipLibrary.clips();
	for (s32 i = 0; i < clips.size(); ++i)
		if (sameIgnoringAsciiCase(clips[i].id(), name))
			return i;
	return -1;
}

s32 CTimelineController::getClipCount() const { return ClipLibrary.clips().size(); }
s32 CTimelineController::getClipStart(s32 index) const { return clip(index).start(); }
s32 CTimelineController::getClipEnd(s32 index) const { return clip(index).end(); }
s32 CTimelineController::getClipLength(s32 index) const { return timeSpan(getClipStart(index), getClipEnd(index)); }

s32 CTimelineController::getCurrentClipStart() const
{
	return ClipLibrary.clips().empty() ? RangeStart : getClipStart(CurrentClip);
}

s32 CTimelineController::getCurrentClipEnd() const
{
	return ClipLibrary.clips().empty() ? RangeEnd : getClipEnd(CurrentClip);
}

s32 CTimelineController::getCurrentClipLength() const { return timeSpan(getCurrentClipStart(), getCurrentClipEnd()); }

const c8* CTimelineController::getClipName(s32 index) const { return clip(index).id(); }

void CTimelineController::setRange(s32 start, s32 end)
{
	// With a clip library the arguments are ignored and the head only returns to the current
	// clip's start.
	if (!ClipLibrary.clips().empty())
	{
		jumpTo(RangeStart);
		return;
	}
	RangeStart = start;
	RangeEnd = end;
	Start = start / 1000.0f;
	Length = (static_cast<f32>(end) - static_cast<f32>(start)) / 1000.0f;
	jumpTo(start);
}

void CTimelineController::init(s32 start, s32 end)
{
	RangeStart = start;
	RangeEnd = end;
}

} // namespace collada
} // namespace zad
