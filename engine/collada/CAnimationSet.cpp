/*
 * Builds one channel table from several animation libraries and plays one library of it at a time.
 * addAnimation collects distinct channels, matched on type, sub-index and target id, together with
 * their samplers. compile runs every library's animations through addAnimation, can then drop
 * channels that some library cannot supply, and fills one row of Table per library with that
 * library's rest value and blendable animation for each channel. The animator keeps a target and a
 * key index per channel; setCurrentAnimation chooses the row, length, timeline range and events,
 * and frame writes each bound target's rest value before sampling over it. compile has to run
 * before the animator is built, because the animator sizes its arrays from the animated track
 * count.
 */
#include "CAnimationSet.h"

#include <cstring>

#include "CAnimationTrack.h"
#include "CTimelineController.h"
#include "SColor.h"

namespace zad
{
namespace collada
{

namespace
{
// A null id on either side never matches, so two channels without a target are kept apart.
bool sameId(const c8* a, const c8* b) { return a && b && std::strcmp(a, b) == 0; }

//! The first and last key times of the first animation of a file (0 and 0 without one).
void keyRange(const CColladaDatabase& db, s32& first, s32& last)
{
	// Only the first animation's first sampler sets the range; keyTimeRange leaves both at 0 when
	// it finds no keys.
	keyTimeRange(db.getAnimation(0), first, last);
}
} // namespace

// -----------------------------------------------------------------------------------------------
// The set

s32 CAnimationSet::addAnimation(const SAnimation& animation)
{
	const SChannel c = animation.firstChannel();
	// A null first channel gives -1 and leaves both arrays unchanged.
	if (!c)
		return -1;
	// A linear scan, so a channel that several libraries animate is stored once, at the index
	// where it was first added.
	for (u32 i = 0; i < Channels.size(); ++i)
		if (Channels[i].type() == c.type() && Channels[i].subIndex() == c.subIndex() &&
			sameId(Channels[i].target(), c.target()))
			return static_cast<s32>(i);
	IAnimationTrackEx* const sampler = CColladaDatabase::getAnimationTrackEx(animation);
	// Checked before either push, so Channels and Samplers stay the same length and index i names
	// the same channel in both.
	if (!sampler)
		return -1;
	Channels.push_back(c);
	Samplers.push_back(sampler);
	return static_cast<s32>(Channels.size()) - 1;
}

s32 CAnimationSet::addAnimationLibrary(const CColladaDatabase& library)
{
	Libraries.push_back(library);
	return static_cast<s32>(Libraries.size()) - 1;
}

void CAnimationSet::compile()
{
	for (u32 l = 0; l < Libraries.size(); ++l)
	{
		const res::vector<SAnimation> animations = Libraries[l].getRoot().animations();
		for (s32 a = 0; a < animations.size(); ++a)
			addAnimation(animations[a]);
	}
	const void* value = nullptr;
	// Under EMB_REMOVE, a channel is dropped as soon as any one library has neither a blendable
	// animation nor a default value for it. EMB_KEEP skips this loop entirely.
	for (u32 l = 0; l < Libraries.size() && MismatchBehavior == EMB_REMOVE; ++l)
		for (u32 j = 0; j < Channels.size();)
		{
			if (!Libraries[l].getBlendableAnimation(Channels[j]) && !Libraries[l].getDefaultValue(Channels[j], &value))
			{
				Channels.erase(j);
				Samplers.erase(j);
				// j is not advanced after an erase, because the next channel has moved down into
				// slot j.
				continue;
			}
			++j;
		}
	AnimatedChannelCount = static_cast<s32>(Channels.size());
	// Table is library-major: library l's entry for channel j sits at l × channel count + j. With
	// 5 channels, library 2, channel 3 is entry 13.
	Table.set_used(Libraries.size() * Channels.size());
	for (u32 l = 0; l < Libraries.size(); ++l)
		for (u32 j = 0; j < Channels.size(); ++j)
		{
			SEntry& e = Table[l * Channels.size() + j];
			value = nullptr;
			e.Value = Libraries[l].getDefaultValue(Channels[j], &value) ? value : nullptr;
			e.Animation = Libraries[l].getBlendableAnimation(Channels[j]);
			// An entry with no animation is EREST even when its Value is also null, which only
			// EMB_KEEP allows.
			e.Kind = e.Animation ? SEntry::EANIMATED : SEntry::EREST;
		}
}

const CColladaDatabase* CAnimationSet::getDatabase(s32 i) const
{
	return i >= 0 && static_cast<u32>(i) < Libraries.size() ? &Libraries[i] : nullptr;
}

const CAnimationSet::SEntry* CAnimationSet::getBinding(s32 i) const
{
	return i >= 0 && static_cast<u32>(i) < Table.size() ? &Table[i] : nullptr;
}

s32 CAnimationSet::getAnimationStart(s32 i) const
{
	s32 first = 0, last = 0;
	if (const CColladaDatabase* const db = getDatabase(i))
		keyRange(*db, first, last);
	return first;
}

// Both ends come from the same key range, so an index with no library gives the span of 0 and 0.
s32 CAnimationSet::getAnimationLength(s32 i) const { return timeSpan(getAnimationStart(i), getAnimationEnd(i)); }

s32 CAnimationSet::getAnimationEnd(s32 i) const
{
	s32 first = 0, last = 0;
	if (const CColladaDatabase* const db = getDatabase(i))
		keyRange(*db, first, last);
	return last;
}

// -----------------------------------------------------------------------------------------------
// The animator of a set

CSceneNodeAnimatorSet::CSceneNodeAnimatorSet(CAnimationSet* set) : Set(set), RowOffset(0), CurrentAnimation(0)
{
	// Matched by the drop in the destructor.
	Set->addReference();
	const u32 n = static_cast<u32>(Set->getAnimatedTrackCount());
	Targets.set_used(n);
	KeyIndices.set_used(n);
	// Every target starts out null, and frame skips a null target until setTarget binds it.
	for (u32 i = 0; i < n; ++i)
	{
		Targets[i] = nullptr;
		KeyIndices[i] = 0;
	}
	CTimelineController* const controller = new CTimelineController();
	setTimelineCtrl(controller);
	controller->drop();
	setCurrentAnimation(0);
}

CSceneNodeAnimatorSet::~CSceneNodeAnimatorSet() { Set->drop(); }

void CSceneNodeAnimatorSet::setCurrentAnimation(s32 i)
{
	const CColladaDatabase* const library = Set->getDatabase(i);
	// An invalid index leaves the current animation, row offset, timeline and events as they were.
	if (!library)
		return;
	s32 first = 0, last = 0;
	keyRange(*library, first, last);
	Length = timeSpan(first, last);
	CurrentAnimation = i;
	// Matches Table's layout: channel j of library i is binding RowOffset + j.
	RowOffset = i * Set->getAnimatedTrackCount();
	CTimelineController* const controller = dynamic_cast<CTimelineController*>(TimelineCtrl);
	// With any other controller type the method returns here, before the clip, range and events
	// manager are replaced.
	if (!controller)
		return;
	const SLibraryAnimationClips clips = library->getAnimationClipLibrary();
	// A library with clips starts at clip 0; otherwise the timeline runs over the key range.
	if (!clips.clips().empty())
	{
		controller->ClipLibrary = clips;
		controller->setClip(0);
	}
	else
	{
		controller->ClipLibrary = SLibraryAnimationClips();
		controller->setRange(first, last);
	}
	const STriggeredEvents events = library->getRoot().triggeredEvents();
	setEventsManager(events ? new CEventsManager(events, Callback, UserData) : nullptr);
}

const c8* CSceneNodeAnimatorSet::getAnimationVisualSceneID(s32 i) const
{
	const CColladaDatabase* const library = Set->getDatabase(i);
	return library ? library->getVisualScene(0).id() : nullptr;
}

void CSceneNodeAnimatorSet::setTarget(s32 i, void* target)
{
	if (i >= 0 && static_cast<u32>(i) < Targets.size())
		Targets[i] = target;
}

void* CSceneNodeAnimatorSet::getTarget(s32 i) const
{
	return i >= 0 && static_cast<u32>(i) < Targets.size() ? Targets[i] : nullptr;
}

s32 CSceneNodeAnimatorSet::getTargetSize(s32 i) const
{
	IAnimationTrackEx* const sampler = Set->getAnimationTrackEx(i);
	return sampler ? sampler->getValueSize() : 0;
}

void CSceneNodeAnimatorSet::putRestValue(s32 j, const void* value, void* target, bool apply)
{
	IAnimationTrackEx* const sampler = Set->getAnimationTrackEx(j);
	const u32 type = Set->getChannel(static_cast<u32>(j)).type();
	if (type == SChannel::ELightColor)
	{
		// The rest colour is four bytes; the value is a floating-point colour whose alpha stays.
		const u8* const bytes = static_cast<const u8*>(value);
		video::SColorf& colour = *static_cast<video::SColorf*>(target);
		// Each byte becomes a fraction of 255; for example, byte 128 gives about 0.502.
		colour.r = bytes[0] / 255.0f;
		colour.g = bytes[1] / 255.0f;
		colour.b = bytes[2] / 255.0f;
		return;
	}
	// Rest values lie in the file at any alignment: they are used from an aligned copy.
	alignas(16) u8 copy[32];
	const size_t size = static_cast<size_t>(sampler->getValueSize());
	// A value larger than the 32-byte buffer is skipped and nothing is written.
	if (size > sizeof(copy))
		return;
	std::memcpy(copy, value, size);
	// Objects (nodes, materials) take their rest value only through the typed apply form; the
	// transparency rest value is the opacity, which that form turns into alpha = 255 × opacity.
	if (apply || hasObjectTarget(type))
		sampler->applyValue(copy, target);
	else
		std::memcpy(target, copy, size);
}

void CSceneNodeAnimatorSet::frame(u32 timeMs, bool apply)
{
	const s32 n = Set->getAnimatedTrackCount();
	// With no channels and no events there is nothing to update, so even the time stays as it was.
	if (n == 0 && !EventsManager)
		return;
	ISceneNodeAnimator::updateTime(timeMs);
	s32 t;
	// Without a controller, time wraps at Length; timeMs 2500 with Length 1000 gives 500, and a
	// Length of 0 pins the time at 0.
	if (TimelineCtrl)
		t = TimelineCtrl->CurrentTime;
	else
		t = Length > 0 ? static_cast<s32>(timeMs % static_cast<u32>(Length)) : 0;
	const CColladaDatabase* const library = Set->getDatabase(CurrentAnimation);
	// When the root's animator flag is set, every channel reads and writes the single key index in
	// slot 0 instead of its own.
	const bool shared = library && library->getRoot().animatorFlag();
	// Only mode 1 turns interpolation off; any other value interpolates.
	const bool interpolate = InterpolationMode != 1;
	for (s32 j = 0; j < n; ++j)
	{
		void* const target = Targets[j];
		const CAnimationSet::SEntry* const e = Set->getBinding(RowOffset + j);
		if (!target || !e)
			continue;
		s32& key = shared ? KeyIndices[0] : KeyIndices[j];
		if (e->Value)
			putRestValue(j, e->Value, target, apply);
		if (e->Kind != CAnimationSet::SEntry::EANIMATED)
			continue;
		IAnimationTrackEx* const sampler = CColladaDatabase::getAnimationTrackEx(e->Animation);
		if (!sampler)
			continue;
		// Object targets take the apply form even in the compute pass, just as in putRestValue.
		if (apply || hasObjectTarget(Set->getChannel(static_cast<u32>(j)).type()))
			sampler->applyValue(e->Animation, t, target, key, interpolate);
		else
			sampler->getValue(e->Animation, t, target, key, interpolate);
	}
}

} // namespace collada
} // namespace zad
