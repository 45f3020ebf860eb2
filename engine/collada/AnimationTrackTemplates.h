/*
 * Turns one Ops class into the two virtual track shapes. TAnimationTrackEx rebuilds the key view
 * from the SAnimation passed on every call, so it keeps no per-animation state and one instance
 * can serve any number of animations. TAnimationTrack works on its own inherited Keys and names
 * its sampler through Ex::instance(). Every apply form calls Ops::applyX<Ops>, so a class can
 * redefine or specialise one member while the defaults still call back into its own read,
 * interpolate or blend.
 */
#pragma once
// The two shapes of a value class built from one set of operations ("Ops"): the sampler
// TAnimationTrackEx and the bound track TAnimationTrack call the same static arithmetic, so the
// shapes cannot drift apart. SDefaultOps gives the framework's defaults (weighted forms do
// nothing; apply forms write the value into the target; putting and reading a value copy it).
#include <cstring>

#include "CAnimationTrack.h"

namespace zad
{
namespace collada
{
namespace animation_track
{

// Every value class derives from this. The templates always call Ops::member, so a member the
// class declares itself hides the default of the same name.
struct SDefaultOps
{
	// Doing nothing is the default, so a class without weighted arithmetic leaves out unchanged
	// when it is sampled with a weight.
	static void readWeighted(const SKeys&, s32, void*, f32) {}
	static void interpolateWeighted(const SKeys&, s32, s32, f32, void*, f32) {}
	static void blendWeighted(const void*, const f32*, s32, void*, f32) {}
	template <class Ops>
	static void applyRead(const SKeys& keys, s32 k, void* target)
	{
		// With the defaults, applying a key reads it straight into the target, so the target must
		// have the value's own layout.
		Ops::read(keys, k, target);
	}
	template <class Ops>
	static void applyInterpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* target)
	{
		Ops::interpolate(keys, k0, k1, f, target);
	}
	template <class Ops>
	static void applyBlend(const void* values, const f32* weights, s32 count, void* target)
	{
		Ops::blend(values, weights, count, target);
	}
	template <class Ops>
	static void put(const void* value, void* target)
	{
		// Copies exactly Ops::ValueSize bytes, so both pointers must reach that many bytes.
		std::memcpy(target, value, Ops::ValueSize);
	}
	template <class Ops>
	static void retrieve(const void* target, void* value)
	{
		std::memcpy(value, target, Ops::ValueSize);
	}
	//! The bound track's weighted forms; the same as the sampler's unless a class says otherwise.
	template <class Ops>
	static void boundReadWeighted(const SKeys& keys, s32 k, void* out, f32 w)
	{
		Ops::readWeighted(keys, k, out, w);
	}
	template <class Ops>
	static void boundInterpolateWeighted(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out, f32 w)
	{
		Ops::interpolateWeighted(keys, k0, k1, f, out, w);
	}
	template <class Ops>
	static void boundBlendWeighted(const void* values, const f32* weights, s32 count, void* out, f32 w)
	{
		Ops::blendWeighted(values, weights, count, out, w);
	}
};

// Stateless sampler: each key-based call builds SKeys from the animation it is given.
template <class Ops>
class TAnimationTrackEx : public CAnimationTrackEx
{
public:
	using CAnimationTrackEx::applyValue;
	using CAnimationTrackEx::getValue;
	s32 getValueSize() const override { return Ops::ValueSize; }
	u32 getKeySize() const override { return Ops::KeySize; }
	void getBlendedValue(const void* values, const f32* weights, s32 count, void* out) const override
	{
		Ops::blend(values, weights, count, out);
	}
	void applyBlendedValue(const void* values, const f32* weights, s32 count, void* target) const override
	{
		Ops::template applyBlend<Ops>(values, weights, count, target);
	}
	void getKeyBasedValue(const SAnimation& a, s32 key0, s32 key1, f32 f, void* out) const override
	{
		const SKeys keys = keysOf(a);
		// Only key0 against zero and key1 against Count are checked; keys outside that range leave
		// out untouched.
		if (key0 >= 0 && key1 < keys.Count)
			Ops::interpolate(keys, key0, key1, f, out);
	}
	void getKeyBasedValue(const SAnimation& a, s32 key, void* out) const override
	{
		const SKeys keys = keysOf(a);
		if (key >= 0 && key < keys.Count)
			Ops::read(keys, key, out);
	}
	// The sampler calls the Ops' weighted members directly, while the bound track goes through the
	// bound* hooks.
	void getBlendedValue(const void* values, const f32* weights, s32 count, void* out, f32 w) const override
	{
		Ops::blendWeighted(values, weights, count, out, w);
	}
	void getKeyBasedValue(const SAnimation& a, s32 key0, s32 key1, f32 f, void* out, f32 w) const override
	{
		const SKeys keys = keysOf(a);
		if (key0 >= 0 && key1 < keys.Count)
			Ops::interpolateWeighted(keys, key0, key1, f, out, w);
	}
	void getKeyBasedValue(const SAnimation& a, s32 key, void* out, f32 w) const override
	{
		const SKeys keys = keysOf(a);
		if (key >= 0 && key < keys.Count)
			Ops::readWeighted(keys, key, out, w);
	}
	void applyKeyBasedValue(const SAnimation& a, s32 key0, s32 key1, f32 f, void* target) const override
	{
		const SKeys keys = keysOf(a);
		if (key0 >= 0 && key1 < keys.Count)
			Ops::template applyInterpolate<Ops>(keys, key0, key1, f, target);
	}
	void applyKeyBasedValue(const SAnimation& a, s32 key, void* target) const override
	{
		const SKeys keys = keysOf(a);
		if (key >= 0 && key < keys.Count)
			Ops::template applyRead<Ops>(keys, key, target);
	}
	void applyValue(const void* value, void* target) const override { Ops::template put<Ops>(value, target); }
	void retrieveValue(const void* target, void* value) const override { Ops::template retrieve<Ops>(target, value); }

protected:
	//! As the key-based forms above, on the keys the sampling read already.
	void sampleKeys(const SAnimation&, const SKeys& keys, s32 k, bool hold, f32 f, void* out, f32 w,
					int mode) const override
	{
		// A hold reads only key k, and interpolation also reads k + 1. With Count 3, k = 2 is
		// sampled as a hold, but when interpolating it returns without writing.
		if (k < 0 || k + (hold ? 0 : 1) >= keys.Count)
			return;
		// Mode 0 reads into out, mode 1 applies to a target (out is then the target), and mode 2
		// mixes the sample into out by w.
		switch (mode)
		{
		case 0:
			hold ? Ops::read(keys, k, out) : Ops::interpolate(keys, k, k + 1, f, out);
			break;
		case 1:
			hold ? Ops::template applyRead<Ops>(keys, k, out)
				 : Ops::template applyInterpolate<Ops>(keys, k, k + 1, f, out);
			break;
		case 2:
			hold ? Ops::readWeighted(keys, k, out, w) : Ops::interpolateWeighted(keys, k, k + 1, f, out, w);
			break;
		default:
			// No weighted form puts a value onto its target.
			break;
		}
	}
};

template <class Ops, class Ex>
class TAnimationTrack : public CAnimationTrack
{
public:
	// Hands Ops::KeySize to CAnimationTrack; every operation below works on the inherited Keys.
	explicit TAnimationTrack(const SAnimation& animation) : CAnimationTrack(animation, Ops::KeySize) {}
	s32 getValueSize() const override { return Ops::ValueSize; }
	void getBlendedValue(const void* values, const f32* weights, s32 count, void* out) override
	{
		Ops::blend(values, weights, count, out);
	}
	void applyBlendedValue(const void* values, const f32* weights, s32 count, void* target) override
	{
		Ops::template applyBlend<Ops>(values, weights, count, target);
	}
	void getKeyBasedValue(s32 key0, s32 key1, f32 f, void* out) override
	{
		if (key0 >= 0 && key1 < Keys.Count)
			Ops::interpolate(Keys, key0, key1, f, out);
	}
	void applyKeyBasedValue(s32 key0, s32 key1, f32 f, void* target) override
	{
		if (key0 >= 0 && key1 < Keys.Count)
			Ops::template applyInterpolate<Ops>(Keys, key0, key1, f, target);
	}
	void getKeyBasedValue(s32 key, void* out) override
	{
		if (key >= 0 && key < Keys.Count)
			Ops::read(Keys, key, out);
	}
	void applyKeyBasedValue(s32 key, void* target) override
	{
		if (key >= 0 && key < Keys.Count)
			Ops::template applyRead<Ops>(Keys, key, target);
	}
	// Routing through boundBlendWeighted and its siblings lets an Ops give the bound track
	// different weighted arithmetic from the sampler without touching the sampler.
	void getBlendedValue(const void* values, const f32* weights, s32 count, void* out, f32 w) override
	{
		Ops::template boundBlendWeighted<Ops>(values, weights, count, out, w);
	}
	void getKeyBasedValue(s32 key0, s32 key1, f32 f, void* out, f32 w) override
	{
		if (key0 >= 0 && key1 < Keys.Count)
			Ops::template boundInterpolateWeighted<Ops>(Keys, key0, key1, f, out, w);
	}
	void getKeyBasedValue(s32 key, void* out, f32 w) override
	{
		if (key >= 0 && key < Keys.Count)
			Ops::template boundReadWeighted<Ops>(Keys, key, out, w);
	}
	// The shared sampler of this type, so code holding only a bound track can reach the stateless
	// form.
	IAnimationTrackEx* getAnimationTrackEx() override { return Ex::instance(); }

	// The animators' per-frame forms, sampled without going back through the virtual key-based
	// operations (the same arithmetic, inlined).
	void getValue(s32 time, void* out, s32& key, bool interpolate) override { sampleInline<false>(time, out, key, interpolate); }
	void applyValue(s32 time, void* target, s32& key, bool interpolate) override
	{
		sampleInline<true>(time, target, key, interpolate);
	}
	using CAnimationTrack::applyValue;
	using CAnimationTrack::getValue;

private:
	template <bool Apply>
	void sampleInline(s32 time, void* out, s32& key, bool interpolate)
	{
		s32 k = 0;
		bool hold = true;
		f32 f = 0.0f;
		// findKeys picks key k and either a hold or a fraction f toward k + 1. When it finds
		// nothing, both out and key are left as they were.
		if (!findKeys(Keys, time, interpolate, k, hold, f))
			return;
		// Apply is a template constant, so each instantiation keeps only one branch.
		if (Apply)
			hold ? Ops::template applyRead<Ops>(Keys, k, out) : Ops::template applyInterpolate<Ops>(Keys, k, k + 1, f, out);
		else
			hold ? Ops::read(Keys, k, out) : Ops::interpolate(Keys, k, k + 1, f, out);
		// key is written only after a successful sample, so the caller keeps its previous key on
		// failure.
		key = k;
	}
};

} // namespace animation_track
} // namespace collada
} // namespace zad
