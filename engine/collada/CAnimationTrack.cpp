/*
 * Reads a channel's keys from its file sources and samples them at a given time, both for shared
 * samplers, which are passed the animation, and for tracks bound to one animation. SKeys views the
 * first sampler's time and value bytes where they lie in the file. findKeys chooses key k and then
 * either holds it or interpolates toward k + 1 by factor f. Every getValue and applyValue overload
 * goes through sample with a fixed mode: 0 is get, 1 is apply, 2 is weighted get and 3 is weighted
 * apply. keyTimeRange reports the first and last key times.
 */
#include "CAnimationTrack.h"

#include <cmath>
#include <cstring>

namespace zad
{
namespace collada
{

SKeys::SKeys(const SAnimation& animation, s32 samplerIndex, u32 keySize) : SKeys()
{
	// Set before any early return, so a track without usable keys still carries its default.
	Default = animation.defaultValue();
	const SSampler sampler = animation.samplers()[samplerIndex];
	// Every early return leaves the fields as SKeys() set them.
	if (!sampler || keySize == 0)
		return;
	const SSource input = animation.source(sampler.input());
	const SSource output = animation.source(sampler.output());
	const s32 n = input.count();
	if (n <= 0)
		return;
	// Times are four bytes each: ten keys need 40 bytes starting at offset 0.
	const u8* const times = input.data().at(0, 4u * static_cast<u32>(n));
	// Computed in 64 bits so that an oversized product is refused instead of wrapping; key size 16
	// with 300,000,000 keys needs 4.8e9 bytes and gives null values.
	const u64 valueBytes = static_cast<u64>(keySize) * static_cast<u32>(n);
	const u8* const values = valueBytes <= 0xffffffffu ? output.data().at(0, static_cast<u32>(valueBytes)) : nullptr;
	if (!times || !values)
		return;
	// The fields are set only once both byte ranges were found.
	Count = n;
	Times = times;
	Values = values;
	KeySize = keySize;
	Interpolation = sampler.interpolation();
}

bool keyTimeRange(const SAnimation& animation, s32& first, s32& last)
{
	// Zeroed before any early return, so the caller sees 0 and 0 on failure.
	first = last = 0;
	const SSampler sampler = animation.samplers()[0];
	if (!sampler)
		return false;
	const SSource input = animation.source(sampler.input());
	const s32 n = input.count();
	const u8* const times = n > 0 ? input.data().at(0, 4u * static_cast<u32>(n)) : nullptr;
	if (!times)
		return false;
	// Copied because the file bytes may be unaligned; the last time sits at 4 × (n − 1), which is
	// offset 8 when n is 3.
	std::memcpy(&first, times, 4);
	std::memcpy(&last, times + 4u * static_cast<u32>(n - 1), 4);
	return true;
}

// -----------------------------------------------------------------------------------------------
// Samplers

SKeys CAnimationTrackEx::keysOf(const SAnimation& animation) const { return SKeys(animation, 0, getKeySize()); }

void CAnimationTrackEx::sampleKeys(const SAnimation& animation, const SKeys&, s32 k, bool hold, f32 f, void* out,
								   f32 weight, int mode) const
{
	// hold selects the single-key form; otherwise the value lies between k and k + 1 at factor f.
	switch (mode)
	{
	case 0:
		hold ? getKeyBasedValue(animation, k, out) : getKeyBasedValue(animation, k, k + 1, f, out);
		break;
	case 1:
		hold ? applyKeyBasedValue(animation, k, out) : applyKeyBasedValue(animation, k, k + 1, f, out);
		break;
	case 2:
		hold ? getKeyBasedValue(animation, k, out, weight) : getKeyBasedValue(animation, k, k + 1, f, out, weight);
		break;
	default:
		hold ? applyKeyBasedValue(animation, k, out, weight) : applyKeyBasedValue(animation, k, k + 1, f, out, weight);
		break;
	}
}

void CAnimationTrackEx::sample(const SAnimation& animation, s32 time, void* out, s32* keyOut, f32 weight,
							   bool interpolate, int mode) const
{
	// The keys are rebuilt on every call from the given animation, using this sampler's key size.
	const SKeys keys = keysOf(animation);
	s32 k = 0;
	bool hold = true;
	f32 f = 0.0f;
	// When no key is found, out is left untouched and the key index is not written.
	if (!findKeys(keys, time, interpolate, k, hold, f))
		return;
	sampleKeys(animation, keys, k, hold, f, out, weight, mode);
	// The key index is reported only after a value was written.
	if (keyOut)
		*keyOut = k;
}

void CAnimationTrackEx::getValue(const SAnimation& a, s32 time, void* out, bool interpolate) const
{
	sample(a, time, out, nullptr, 1.0f, interpolate, 0);
}

void CAnimationTrackEx::getValue(const SAnimation& a, s32 time, void* out, s32& key, bool interpolate) const
{
	sample(a, time, out, &key, 1.0f, interpolate, 0);
}

void CAnimationTrackEx::applyValue(const SAnimation& a, s32 time, void* target, bool interpolate) const
{
	sample(a, time, target, nullptr, 1.0f, interpolate, 1);
}

void CAnimationTrackEx::applyValue(const SAnimation& a, s32 time, void* target, s32& key, bool interpolate) const
{
	sample(a, time, target, &key, 1.0f, interpolate, 1);
}

void CAnimationTrackEx::getValue(const SAnimation& a, s32 time, void* out, f32 weight, bool interpolate) const
{
	sample(a, time, out, nullptr, weight, interpolate, 2);
}

void CAnimationTrackEx::getValue(const SAnimation& a, s32 time, void* out, s32& key, f32 weight, bool interpolate) const
{
	sample(a, time, out, &key, weight, interpolate, 2);
}

void CAnimationTrackEx::applyValue(const SAnimation& a, s32 time, void* target, f32 weight, bool interpolate) const
{
	sample(a, time, target, nullptr, weight, interpolate, 3);
}

void CAnimationTrackEx::applyValue(const SAnimation& a, s32 time, void* target, s32& key, f32 weight,
								   bool interpolate) const
{
	sample(a, time, target, &key, weight, interpolate, 3);
}

void CAnimationTrackEx::retrieveValue(const void* target, void* value) const
{
	// The plain retrieve form copies exactly the value size from the target.
	std::memcpy(value, target, static_cast<size_t>(getValueSize()));
}

// -----------------------------------------------------------------------------------------------
// Bound tracks

CAnimationTrack::CAnimationTrack(const SAnimation& animation, u32 keySize)
	: Animation(animation), Keys(animation, 0, keySize)
{
}

// Works like the sampler's sample, but on the Keys built once in the constructor.
void CAnimationTrack::sample(s32 time, void* out, s32* keyOut, f32 weight, bool interpolate, int mode)
{
	s32 k = 0;
	bool hold = true;
	f32 f = 0.0f;
	if (!findKeys(Keys, time, interpolate, k, hold, f))
		return;
	switch (mode)
	{
	case 0:
		hold ? getKeyBasedValue(k, out) : getKeyBasedValue(k, k + 1, f, out);
		break;
	case 1:
		hold ? applyKeyBasedValue(k, out) : applyKeyBasedValue(k, k + 1, f, out);
		break;
	case 2:
		hold ? getKeyBasedValue(k, out, weight) : getKeyBasedValue(k, k + 1, f, out, weight);
		break;
	default:
		hold ? applyKeyBasedValue(k, out, weight) : applyKeyBasedValue(k, k + 1, f, out, weight);
		break;
	}
	if (keyOut)
		*keyOut = k;
}

void CAnimationTrack::getValue(s32 time, void* out, bool interpolate) { sample(time, out, nullptr, 1.0f, interpolate, 0); }
void CAnimationTrack::applyValue(s32 time, void* target, bool interpolate)
{
	sample(time, target, nullptr, 1.0f, interpolate, 1);
}
void CAnimationTrack::getValue(s32 time, void* out, s32& key, bool interpolate)
{
	sample(time, out, &key, 1.0f, interpolate, 0);
}
void CAnimationTrack::applyValue(s32 time, void* target, s32& key, bool interpolate)
{
	sample(time, target, &key, 1.0f, interpolate, 1);
}
void CAnimationTrack::getValue(s32 time, void* out, f32 weight, bool interpolate)
{
	sample(time, out, nullptr, weight, interpolate, 2);
}
void CAnimationTrack::applyValue(s32 time, void* target, f32 weight, bool interpolate)
{
	sample(time, target, nullptr, weight, interpolate, 3);
}
void CAnimationTrack::getValue(s32 time, void* out, s32& key, f32 weight, bool interpolate)
{
	sample(time, out, &key, weight, interpolate, 2);
}
void CAnimationTrack::applyValue(s32 time, void* target, s32& key, f32 weight, bool interpolate)
{
	sample(time, target, &key, weight, interpolate, 3);
}

} // namespace collada
} // namespace zad
