/*
 * Test clip animator whose timeline holds a fixed list of clip names, each spanning 0 to 1000. The
 * animator creates the timeline, hands it to setTimelineCtrl and drops its own reference, so the
 * animator's timeline reference keeps it alive. animateNode does nothing, so a clip only ends when
 * a test calls finish, which invokes whatever end-of-clip callback is installed.
 */
#pragma once
// A clip animator for the tests: a timeline of named clips that records which clip plays,
// whether it loops, and can end the clip (calling the end-of-clip callback) on request.
#include "ISceneNodeAnimator.h"
#include "ITimelineController.h"

#include <cstring>
#include <string>
#include <vector>

class ClipTimeline : public zad::scene::ITimelineController
{
public:
	explicit ClipTimeline(const std::vector<std::string>& names) : clips(names) {}
	void setClip(zad::s32 index) override { current = index; }
	// An unknown name returns -1 and leaves the current clip as it was.
	zad::s32 setClip(const zad::c8* name) override
	{
		const zad::s32 index = getClipIndex(name);
		if (index != -1)
			current = index;
		return index;
	}
	zad::s32 getClipIndex(const zad::c8* name) const override
	{
		// A null name never matches any clip.
		for (size_t i = 0; i < clips.size(); ++i)
			if (name && clips[i] == name)
				return static_cast<zad::s32>(i);
		return -1;
	}
	zad::s32 getClipCount() const override { return static_cast<zad::s32>(clips.size()); }
	zad::s32 getClipStart(zad::s32) const override { return 0; }
	zad::s32 getClipEnd(zad::s32) const override { return 1000; }
	zad::s32 getClipLength(zad::s32) const override { return 1000; }
	zad::s32 getCurrentClipStart() const override { return 0; }
	zad::s32 getCurrentClipEnd() const override { return 1000; }
	zad::s32 getCurrentClipLength() const override { return 1000; }
	zad::s32 getCurrentClipIndex() const override { return current; }
	// The index is not range-checked.
	const zad::c8* getClipName(zad::s32 index) const override { return clips[index].c_str(); }
	void setLoop(bool l) override { loop = l; }
	bool getLoop() const override { return loop; }
	void setScale(zad::f32 s) override { scale = s; }
	void setRange(zad::s32, zad::s32) override {}
	//! The clip reaches its end.
	void finish()
	{
		if (Callback)
			Callback(this, CallbackUserData);
	}

	std::vector<std::string> clips;
	// Stays -1 until a clip is chosen.
	zad::s32 current = -1;
	bool loop = false;
	zad::f32 scale = 1.0f;
};

class ClipAnimator : public zad::scene::ISceneNodeAnimator
{
public:
	explicit ClipAnimator(const std::vector<std::string>& names)
	{
		ClipTimeline* timeline = new ClipTimeline(names);
		setTimelineCtrl(timeline);
		timeline->drop();
	}
	void animateNode(zad::scene::ISceneNode*, zad::u32) override {}
	zad::scene::ISceneNodeAnimator* createClone() override { return nullptr; }
	ClipTimeline* timeline() { return static_cast<ClipTimeline*>(getTimelineCtrl()); }
};
