#pragma once
// The play head of the Collada animators: float seconds advanced by the scene time times a speed,
// inside a clip of the file's clip library or a plain range, looping or stopping at the end, with
// an end callback (once when a non-looping range ends, once per wrap when looping). The published
// time is whole milliseconds, truncated.
#include "ITimelineController.h"
#include "SColladaRecords.h"

namespace zad
{
namespace collada
{

class CTimelineController : public scene::ITimelineController
{
public:
	CTimelineController();

	void update(s32 timeMs) override;
	void jumpTo(s32 timeMs) override;
	void setClip(s32 index) override;
	s32 setClip(const c8* name) override;
	s32 getClipIndex(const c8* name) const override;
	s32 getClipCount() const override;
	s32 getClipStart(s32 index) const override;
	s32 getClipEnd(s32 index) const override;
	s32 getClipLength(s32 index) const override;
	//! Without a clip library: the range start, end and length.
	s32 getCurrentClipStart() const override;
	s32 getCurrentClipEnd() const override;
	s32 getCurrentClipLength() const override;
	s32 getCurrentClipIndex() const override { return CurrentClip; }
	const c8* getClipName(s32 index) const override;
	void setLoop(bool loop) override { Loop = loop; }
	bool getLoop() const override { return Loop; }
	void setScale(f32 scale) override { Scale = scale; }
	f32 getScale() const override { return Scale; }
	void setRange(s32 start, s32 end) override;
	//! Stores the millisecond range only.
	void init(s32 start, s32 end);

	//! The clip library (not owned); owners set it, then setClip(0).
	SLibraryAnimationClips ClipLibrary;

private:
	SAnimationClip clip(s32 index) const;
	void callBack();

	bool Loop;
	f32 Start;
	f32 Length;
	f32 LastSceneTime;
	f32 Time;
	f32 Scale;
	s32 CurrentClip;
	bool EndReported;
	bool Started;
};

} // namespace collada
} // namespace zad
