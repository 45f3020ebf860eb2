#pragma once
// The transform value classes (position, one position component, vector, rotation as quaternion
// keys or as angle keys) and the scalar ones (float, morph weight, visibility, light colour),
// each as a sampler (s_Instance) and a bound track; and the image-list track, bound only.
#include "AnimationTrackTemplates.h"
#include "CColladaDatabase.h"
#include "SColor.h"
#include "quaternion.h"
#include "vector3d.h"

namespace zad
{
namespace video
{
class ITexture;
}
namespace collada
{
class CResFile;
namespace animation_track
{

// -- arithmetic ---------------------------------------------------------------------------------

struct SPositionOps : SDefaultOps
{
	enum { ValueSize = 12, KeySize = 12 };
	static core::vector3df key(const SKeys& keys, s32 k)
	{
		return core::vector3df(keys.keyFloat(k, 0), keys.keyFloat(k, 1), keys.keyFloat(k, 2));
	}
	static void read(const SKeys& keys, s32 k, void* out) { *static_cast<core::vector3df*>(out) = key(keys, k); }
	static void interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out);
	static void readWeighted(const SKeys& keys, s32 k, void* out, f32 w);
	static void interpolateWeighted(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out, f32 w);
	static void blend(const void* values, const f32* weights, s32 count, void* out);
	static void blendWeighted(const void* values, const f32* weights, s32 count, void* out, f32 w);
};

//! One component of a position; the other two are left as they were.
template <int C>
struct SPositionComponentOps : SPositionOps
{
	enum { KeySize = 4 };
	static f32& component(void* out) { return (&static_cast<core::vector3df*>(out)->X)[C]; }
	static void read(const SKeys& keys, s32 k, void* out) { component(out) = keys.keyFloat(k); }
	static void interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out)
	{
		const f32 a = keys.keyFloat(k0);
		const f32 b = keys.keyFloat(k1);
		component(out) = a + f * (b - a);
	}
	static void readWeighted(const SKeys& keys, s32 k, void* out, f32 w)
	{
		f32& c = component(out);
		c = w * keys.keyFloat(k) + (1.0f - w) * c;
	}
	static void interpolateWeighted(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out, f32 w)
	{
		const f32 a = keys.keyFloat(k0);
		const f32 b = keys.keyFloat(k1);
		f32& c = component(out);
		c = w * (a + f * (b - a)) + (1.0f - w) * c;
	}
};

struct SVectorOps : SPositionOps
{
	static void blend(const void* values, const f32* weights, s32 count, void* out);
	static void blendWeighted(const void* values, const f32* weights, s32 count, void* out, f32 w);
};

struct SQuaternionOps : SDefaultOps
{
	enum { ValueSize = 16, KeySize = 16 };
	static core::quaternion key(const SKeys& keys, s32 k)
	{
		return core::quaternion(keys.keyFloat(k, 0), keys.keyFloat(k, 1), keys.keyFloat(k, 2), keys.keyFloat(k, 3));
	}
	static void read(const SKeys& keys, s32 k, void* out) { *static_cast<core::quaternion*>(out) = key(keys, k); }
	static void interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out);
	static void readWeighted(const SKeys& keys, s32 k, void* out, f32 w);
	static void interpolateWeighted(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out, f32 w);
	static void blend(const void* values, const f32* weights, s32 count, void* out);
	static void blendWeighted(const void* values, const f32* weights, s32 count, void* out, f32 w);
};

//! Angle keys (radians) about the axis the output already holds; the bound track's weighted forms
//! turn about (0, 1, 0), the sampler has none.
struct SQuaternionAngleOps : SQuaternionOps
{
	enum { KeySize = 4 };
	static void setAngle(void* out, f32 angle);
	static void read(const SKeys& keys, s32 k, void* out) { setAngle(out, keys.keyFloat(k)); }
	static void interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out)
	{
		const f32 a0 = keys.keyFloat(k0);
		const f32 a1 = keys.keyFloat(k1);
		setAngle(out, a0 + f * (a1 - a0));
	}
	static void readWeighted(const SKeys&, s32, void*, f32) {}
	static void interpolateWeighted(const SKeys&, s32, s32, f32, void*, f32) {}
	static void blendWeighted(const void*, const f32*, s32, void*, f32) {}
	template <class Ops>
	static void boundReadWeighted(const SKeys& keys, s32 k, void* out, f32 w)
	{
		turnAboutY(out, keys.keyFloat(k), w);
	}
	template <class Ops>
	static void boundInterpolateWeighted(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out, f32 w)
	{
		const f32 a0 = keys.keyFloat(k0);
		const f32 a1 = keys.keyFloat(k1);
		turnAboutY(out, a0 + f * (a1 - a0), w);
	}
	template <class Ops>
	static void boundBlendWeighted(const void* values, const f32* weights, s32 count, void* out, f32 w)
	{
		SQuaternionOps::blendWeighted(values, weights, count, out, w);
	}
	static void turnAboutY(void* out, f32 angle, f32 w);
};

struct SFloatOps : SDefaultOps
{
	enum { ValueSize = 4, KeySize = 4 };
	static void read(const SKeys& keys, s32 k, void* out) { *static_cast<f32*>(out) = keys.keyFloat(k); }
	static void interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out)
	{
		const f32 a = keys.keyFloat(k0);
		const f32 b = keys.keyFloat(k1);
		*static_cast<f32*>(out) = a + f * (b - a);
	}
	//! The weighted sum, not divided by the total weight.
	static void blend(const void* values, const f32* weights, s32 count, void* out);
};

//! A visibility value is 1 (visible) or 0; the target of its apply forms is the scene node.
struct SVisibilityOps : SDefaultOps
{
	enum { ValueSize = 4, KeySize = 4 };
	static void read(const SKeys& keys, s32 k, void* out) { *static_cast<s32*>(out) = keys.keyFloat(k) >= 1.0f ? 1 : 0; }
	static void interpolate(const SKeys& keys, s32 k0, s32, f32, void* out) { read(keys, k0, out); }
	static void blend(const void* values, const f32* weights, s32 count, void* out);
	template <class Ops>
	static void applyRead(const SKeys& keys, s32 k, void* target);
	template <class Ops>
	static void applyInterpolate(const SKeys& keys, s32 k0, s32, f32, void* target)
	{
		applyRead<Ops>(keys, k0, target);
	}
	template <class Ops>
	static void applyBlend(const void* values, const f32* weights, s32 count, void* target);
	template <class Ops>
	static void put(const void* value, void* target);
	template <class Ops>
	static void retrieve(const void* target, void* value);
};
template <>
void SVisibilityOps::applyRead<SVisibilityOps>(const SKeys& keys, s32 k, void* target);
template <>
void SVisibilityOps::applyBlend<SVisibilityOps>(const void* values, const f32* weights, s32 count, void* target);
template <>
void SVisibilityOps::put<SVisibilityOps>(const void* value, void* target);
template <>
void SVisibilityOps::retrieve<SVisibilityOps>(const void* target, void* value);

//! Key: three bytes red, green, blue; value: a floating-point colour whose alpha keys leave alone.
struct SLightColorOps : SDefaultOps
{
	enum { ValueSize = 16, KeySize = 3 };
	static void read(const SKeys& keys, s32 k, void* out);
	static void interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out);
	//! The clamped running mean, alpha included.
	static void blend(const void* values, const f32* weights, s32 count, void* out);
};

// -- samplers and bound tracks -------------------------------------------------------------------

#define ZAD_VALUE_CLASS(NAME, OPS)                                                                                   \
	class NAME##Ex : public TAnimationTrackEx<OPS>                                                                   \
	{                                                                                                                \
	public:                                                                                                          \
		static NAME##Ex s_Instance;                                                                                  \
		static NAME##Ex* instance() { return &s_Instance; }                                                          \
	};                                                                                                               \
	class NAME : public TAnimationTrack<OPS, NAME##Ex>                                                               \
	{                                                                                                                \
	public:                                                                                                          \
		explicit NAME(const SAnimation& animation) : TAnimationTrack<OPS, NAME##Ex>(animation) {}                    \
	};

ZAD_VALUE_CLASS(CPosition, SPositionOps)
ZAD_VALUE_CLASS(CPositionX, SPositionComponentOps<0>)
ZAD_VALUE_CLASS(CPositionY, SPositionComponentOps<1>)
ZAD_VALUE_CLASS(CPositionZ, SPositionComponentOps<2>)
ZAD_VALUE_CLASS(CVector3d, SVectorOps)
ZAD_VALUE_CLASS(CQuaternion, SQuaternionOps)
ZAD_VALUE_CLASS(CQuaternionAngle, SQuaternionAngleOps)
ZAD_VALUE_CLASS(CFloat, SFloatOps)
ZAD_VALUE_CLASS(CVisibility, SVisibilityOps)
ZAD_VALUE_CLASS(CLightColor, SLightColorOps)

//! Morph weights: the arithmetic of floats, with apply forms that write what the get forms compute.
struct SWeightOps : SFloatOps
{
};
ZAD_VALUE_CLASS(CWeight, SWeightOps)

#undef ZAD_VALUE_CLASS

//! The image shown by an animated image: keys are the textures that loading found for the list's
//! file names (a pointer-sized value). The looping sample takes the time modulo the loop length
//! (the last key time); a loop length of 0 or less samples without the modulo.
class CImageFileList : public CAnimationTrack
{
public:
	//! imageIndex: the image record's index, through which the file's texture table is read (-1:
	//! no image holds the list, every key is no texture); the database copy keeps that file
	//! loaded while the track lives.
	CImageFileList(const SAnimation& animation, const CColladaDatabase& database, s32 imageIndex);
	~CImageFileList() override;

	s32 getValueSize() const override { return sizeof(video::ITexture*); }
	void getBlendedValue(const void*, const f32*, s32, void*) override {}
	void applyBlendedValue(const void*, const f32*, s32, void*) override {}
	void getKeyBasedValue(s32 key0, s32 key1, f32 factor, void* out) override;
	void getKeyBasedValue(s32 key, void* out) override;
	IAnimationTrackEx* getAnimationTrackEx() override { return nullptr; }
	using CAnimationTrack::getValue;
	//! The looping sample.
	void getValue(s32 time, void* out, bool interpolate) override;
	void getValue(s32 time, void* out, s32& key, bool interpolate) override;
	s32 getLoopLength() const { return LoopLength; }

private:
	s32 LoopLength;
	CColladaDatabase Database;
	s32 ImageIndex;
};

} // namespace animation_track
} // namespace collada
} // namespace zad
