#pragma once
// The framework of every animation value class. A value class exists in two shapes with the same
// arithmetic: a stateless sampler (IAnimationTrackEx, one static instance, given the animation
// record on each call) and a counted bound track over one record (CAnimationTrack). Both sample
// by time with the same key search: binary search from key 1 (key 0's time is never compared;
// equal times land on the last), then hold or interpolate. Values travel as untyped blocks of
// getValueSize bytes.
#include "IReferenceCounted.h"
#include "SColladaRecords.h"

namespace zad
{
namespace collada
{

//! The key arrays of one sampler of an animation, checked against the image: Count keys of
//! KeySize bytes and Count times. Count is 0 for a channel without usable keys, which is never
//! sampled.
struct SKeys
{
	SKeys() : Count(0), Times(nullptr), Values(nullptr), KeySize(0), Interpolation(0) {}
	//! The sampler's input (times) and output (values) of keySize bytes per key.
	SKeys(const SAnimation& animation, s32 sampler, u32 keySize);

	s32 time(s32 k) const
	{
		s32 t;
		std::memcpy(&t, Times + 4 * static_cast<u32>(k), 4);
		return t;
	}
	const u8* key(s32 k) const { return Values + static_cast<u64>(KeySize) * static_cast<u32>(k); }
	f32 keyFloat(s32 k, u32 component = 0) const
	{
		f32 v;
		std::memcpy(&v, key(k) + 4 * component, 4);
		return v;
	}

	s32 Count;
	const u8* Times;
	const u8* Values;
	u32 KeySize;
	s32 Interpolation;
	//! The record's default value (the components keys do not carry), or an empty handle.
	res::Record Default;
};

//! The first and last key times of an animation's first sampler, read from its times alone (the
//! values may be of any size, down to one byte a key); false, with both 0, without times.
bool keyTimeRange(const SAnimation& animation, s32& first, s32& last);

//! A millisecond time computed wide, kept within 32 bits.
inline s32 clampTime(s64 time)
{
	return time > 0x7fffffff ? 0x7fffffff : (time < -0x7fffffffll - 1 ? -0x7fffffff - 1 : static_cast<s32>(time));
}

//! last − first for millisecond times from a file, computed wide and kept within 32 bits.
inline s32 timeSpan(s32 first, s32 last) { return clampTime(static_cast<s64>(last) - first); }

//! The key search and hold rule. Answers false (nothing sampled) without keys; otherwise key
//! receives the key k, and hold tells whether key k alone is used or k and k + 1 at factor.
inline bool findKeys(const SKeys& keys, s32 t, bool interpolate, s32& key, bool& hold, f32& factor)
{
	if (keys.Count <= 0)
		return false;
	const s32 last = keys.Count - 1;
	s32 k = last;
	if (last >= 1)
	{
		// Binary search over keys 1..last: the largest key whose time is at most t, else 0.
		s32 lo = 1;
		s32 hi = last;
		while (lo <= hi)
		{
			const s32 mid = (lo + hi) / 2;
			if (t < keys.time(mid))
				hi = mid - 1;
			else
				lo = mid + 1;
		}
		k = hi;
	}
	key = k;
	const s32 tk = keys.time(k);
	hold = t == tk || k == last || !interpolate || keys.Interpolation == 0;
	if (hold)
		return true;
	// Integer differences (wide: key times come from files), converted before the division.
	f32 f = static_cast<f32>(static_cast<s64>(t) - tk) / static_cast<f32>(static_cast<s64>(keys.time(k + 1)) - tk);
	if (f < 0.0f)
		f = 0.0f;
	if (!(f < 1.0f))
		f = 1.0f;
	factor = f;
	return true;
}

class IAnimationTrackEx
{
public:
	virtual s32 getValueSize() const = 0;
	virtual void getBlendedValue(const void* values, const f32* weights, s32 count, void* out) const = 0;
	virtual void applyBlendedValue(const void* values, const f32* weights, s32 count, void* target) const
	{
		getBlendedValue(values, weights, count, target);
	}
	virtual void getKeyBasedValue(const SAnimation& animation, s32 key0, s32 key1, f32 factor, void* out) const = 0;
	virtual void getKeyBasedValue(const SAnimation& animation, s32 key, void* out) const = 0;
	virtual void getBlendedValue(const void*, const f32*, s32, void*, f32) const {}
	virtual void getKeyBasedValue(const SAnimation&, s32, s32, f32, void*, f32) const {}
	virtual void getKeyBasedValue(const SAnimation&, s32, void*, f32) const {}
	virtual void applyKeyBasedValue(const SAnimation& animation, s32 key0, s32 key1, f32 factor, void* target) const
	{
		getKeyBasedValue(animation, key0, key1, factor, target);
	}
	virtual void applyKeyBasedValue(const SAnimation& animation, s32 key, void* target) const
	{
		getKeyBasedValue(animation, key, target);
	}
	virtual void applyBlendedValue(const void*, const f32*, s32, void*, f32) const {}
	virtual void applyKeyBasedValue(const SAnimation&, s32, s32, f32, void*, f32) const {}
	virtual void applyKeyBasedValue(const SAnimation&, s32, void*, f32) const {}
	virtual void getValue(const SAnimation& animation, s32 time, void* out, bool interpolate) const = 0;
	virtual void applyValue(const SAnimation& animation, s32 time, void* target, bool interpolate) const
	{
		getValue(animation, time, target, interpolate);
	}
	virtual void getValue(const SAnimation& animation, s32 time, void* out, s32& key, bool interpolate) const = 0;
	virtual void applyValue(const SAnimation& animation, s32 time, void* target, s32& key, bool interpolate) const
	{
		getValue(animation, time, target, key, interpolate);
	}
	//! Puts a value block onto a target.
	virtual void applyValue(const void* value, void* target) const = 0;
	//! Reads a target's current value into a value block.
	virtual void retrieveValue(const void* target, void* value) const = 0;

protected:
	~IAnimationTrackEx() {}
};

//! Samplers: time sampling through the key-based operations; the value classes give the rest.
class CAnimationTrackEx : public IAnimationTrackEx
{
public:
	using IAnimationTrackEx::applyValue;
	using IAnimationTrackEx::getValue;
	void getValue(const SAnimation& animation, s32 time, void* out, bool interpolate) const override;
	void getValue(const SAnimation& animation, s32 time, void* out, s32& key, bool interpolate) const override;
	void applyValue(const SAnimation& animation, s32 time, void* target, bool interpolate) const override;
	void applyValue(const SAnimation& animation, s32 time, void* target, s32& key, bool interpolate) const override;
	virtual void getValue(const SAnimation& animation, s32 time, void* out, f32 weight, bool interpolate) const;
	virtual void getValue(const SAnimation& animation, s32 time, void* out, s32& key, f32 weight, bool interpolate) const;
	virtual void applyValue(const SAnimation& animation, s32 time, void* target, f32 weight, bool interpolate) const;
	virtual void applyValue(const SAnimation& animation, s32 time, void* target, s32& key, f32 weight,
							bool interpolate) const;
	void retrieveValue(const void* target, void* value) const override;

	//! The key arrays this class reads from the record's first sampler.
	SKeys keysOf(const SAnimation& animation) const;
	//! Bytes of one key in the output source.
	virtual u32 getKeySize() const = 0;

protected:
	~CAnimationTrackEx() {}
	//! The time sampling of all getValue and applyValue forms. mode: 0 get, 1 apply, 2 weighted
	//! get, 3 weighted apply.
	void sample(const SAnimation& animation, s32 time, void* out, s32* key, f32 weight, bool interpolate, int mode) const;
	//! Key k (hold) or keys k and k + 1 at factor f, in the mode of sample, out of the keys sample
	//! read: here through the key-based forms, which read the keys again; a class that reads
	//! its values from the key arrays alone takes them as they are.
	virtual void sampleKeys(const SAnimation& animation, const SKeys& keys, s32 k, bool hold, f32 f, void* out,
							f32 weight, int mode) const;
};

//! Bound tracks: one counted object over one animation record, with its keys resolved once.
class CAnimationTrack : public virtual IReferenceCounted
{
public:
	CAnimationTrack(const SAnimation& animation, u32 keySize);
	~CAnimationTrack() override {}

	virtual s32 getValueSize() const = 0;
	virtual void getBlendedValue(const void* values, const f32* weights, s32 count, void* out) = 0;
	virtual void applyBlendedValue(const void* values, const f32* weights, s32 count, void* target)
	{
		getBlendedValue(values, weights, count, target);
	}
	virtual void getKeyBasedValue(s32 key0, s32 key1, f32 factor, void* out) = 0;
	virtual void applyKeyBasedValue(s32 key0, s32 key1, f32 factor, void* target)
	{
		getKeyBasedValue(key0, key1, factor, target);
	}
	virtual void getKeyBasedValue(s32 key, void* out) = 0;
	virtual void applyKeyBasedValue(s32 key, void* target) { getKeyBasedValue(key, target); }
	virtual void getBlendedValue(const void*, const f32*, s32, void*, f32) {}
	virtual void applyBlendedValue(const void* values, const f32* weights, s32 count, void* target, f32 weight)
	{
		getBlendedValue(values, weights, count, target, weight);
	}
	virtual void getKeyBasedValue(s32, s32, f32, void*, f32) {}
	virtual void applyKeyBasedValue(s32, s32, f32, void*, f32) {}
	virtual void getKeyBasedValue(s32, void*, f32) {}
	virtual void applyKeyBasedValue(s32, void*, f32) {}
	virtual IAnimationTrackEx* getAnimationTrackEx() = 0;
	virtual void getValue(s32 time, void* out, bool interpolate);
	virtual void applyValue(s32 time, void* target, bool interpolate);
	virtual void getValue(s32 time, void* out, s32& key, bool interpolate);
	virtual void applyValue(s32 time, void* target, s32& key, bool interpolate);
	virtual void getValue(s32 time, void* out, f32 weight, bool interpolate);
	virtual void applyValue(s32 time, void* target, f32 weight, bool interpolate);
	virtual void getValue(s32 time, void* out, s32& key, f32 weight, bool interpolate);
	virtual void applyValue(s32 time, void* target, s32& key, f32 weight, bool interpolate);

	const SAnimation& getAnimation() const { return Animation; }
	const SKeys& getKeys() const { return Keys; }
	//! False for a record without usable keys: such a track samples nothing.
	bool hasKeys() const { return Keys.Count > 0; }

protected:
	void sample(s32 time, void* out, s32* key, f32 weight, bool interpolate, int mode);

	SAnimation Animation;
	SKeys Keys;
};

} // namespace collada
} // namespace zad
