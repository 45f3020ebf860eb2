#pragma once
// The value classes whose target is a Collada material's engine material: the colour members
// (diffuse, ambient, specular and emissive colour, whole or one channel), the texture transform
// of layer 0 and the transparency (the alpha of the diffuse colour). Every write goes through the
// engine material's setters and touches only the member's own field.
#include "AnimationTrackTemplates.h"
#include "SColor.h"

namespace zad
{
namespace video
{
class SMaterial;
}
namespace collada
{
namespace animation_track
{

enum E_COLOR_FIELD
{
	ECF_DIFFUSE = 0,
	ECF_AMBIENT,
	ECF_SPECULAR,
	ECF_EMISSIVE
};

//! A product truncated toward zero and kept to its low eight bits; 0 for a negative product (and
//! for one that is not a finite number).
u32 truncatedLowByte(f32 value);

video::SColor getMaterialColor(const video::SMaterial& material, int field);
void setMaterialColor(video::SMaterial& material, int field, video::SColor color);
//! The whole-colour interpolation: per channel c0·(1 − f) + c1·f, clamped and truncated.
video::SColor interpolateColor(video::SColor c0, video::SColor c1, f32 f);
//! The running weighted mean of count colours; false (nothing written) for count ≤ 0.
bool blendColors(const video::SColor* colors, const f32* weights, s32 count, video::SColor& out);

//! Colour member: Field is the material colour, Channel -1 the whole colour or 0..3 red, green,
//! blue, alpha (a key is then one byte). Values are four colour bytes.
template <int Field, int Channel>
struct SColorMemberOps : SDefaultOps
{
	enum { ValueSize = 4, KeySize = Channel < 0 ? 4 : 1 };

	static video::SColor keyColor(const SKeys& keys, s32 k, video::SColor base)
	{
		const u8* const p = keys.key(k);
		if (Channel < 0)
			return video::SColor(p[3], p[0], p[1], p[2]);
		(&base.Red)[Channel] = p[0];
		return base;
	}
	static video::SColor interpolated(const SKeys& keys, s32 k0, s32 k1, f32 f, video::SColor base)
	{
		if (Channel < 0)
			return interpolateColor(keyColor(keys, k0, base), keyColor(keys, k1, base), f);
		const s32 a = keys.key(k0)[0];
		const s32 b = keys.key(k1)[0];
		const f32 c = a + f * static_cast<f32>(b - a);
		(&base.Red)[Channel] = static_cast<u8>(c > 0.0f ? static_cast<s32>(c) & 0xff : 0);
		return base;
	}
	//! The default colour of the record, else the colour given.
	static video::SColor base(const SKeys& keys, video::SColor otherwise)
	{
		return keys.Default.has(0, 4) ? readColorBytes(keys.Default, 0) : otherwise;
	}
	static video::SColor& color(void* out) { return *static_cast<video::SColor*>(out); }
	static video::SMaterial& material(void* target) { return *static_cast<video::SMaterial*>(target); }

	static void read(const SKeys& keys, s32 k, void* out) { color(out) = keyColor(keys, k, base(keys, color(out))); }
	static void interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out)
	{
		color(out) = interpolated(keys, k0, k1, f, base(keys, color(out)));
	}
	static void blend(const void* values, const f32* weights, s32 count, void* out)
	{
		blendColors(static_cast<const video::SColor*>(values), weights, count, color(out));
	}
	template <class Ops>
	static void applyRead(const SKeys& keys, s32 k, void* target)
	{
		video::SMaterial& m = material(target);
		setMaterialColor(m, Field, keyColor(keys, k, base(keys, getMaterialColor(m, Field))));
	}
	template <class Ops>
	static void applyInterpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* target)
	{
		video::SMaterial& m = material(target);
		setMaterialColor(m, Field, interpolated(keys, k0, k1, f, base(keys, getMaterialColor(m, Field))));
	}
	template <class Ops>
	static void applyBlend(const void* values, const f32* weights, s32 count, void* target)
	{
		video::SColor c;
		if (blendColors(static_cast<const video::SColor*>(values), weights, count, c))
			setMaterialColor(material(target), Field, c);
	}
	template <class Ops>
	static void put(const void* value, void* target)
	{
		setMaterialColor(material(target), Field, *static_cast<const video::SColor*>(value));
	}
	template <class Ops>
	static void retrieve(const void* target, void* value)
	{
		color(value) = getMaterialColor(*static_cast<const video::SMaterial*>(target), Field);
	}
};

//! The sampler of a colour member, created on its first use.
template <int Field, int Channel>
class CColorCommonVirtualEx : public TAnimationTrackEx<SColorMemberOps<Field, Channel> >
{
public:
	static CColorCommonVirtualEx* getInstance()
	{
		static CColorCommonVirtualEx* instance = new CColorCommonVirtualEx();
		return instance;
	}
	static CColorCommonVirtualEx* instance() { return getInstance(); }
};

template <int Field, int Channel>
class CColorCommonVirtual
	: public TAnimationTrack<SColorMemberOps<Field, Channel>, CColorCommonVirtualEx<Field, Channel> >
{
public:
	explicit CColorCommonVirtual(const SAnimation& animation)
		: TAnimationTrack<SColorMemberOps<Field, Channel>, CColorCommonVirtualEx<Field, Channel> >(animation)
	{
	}
	//! Puts a colour value onto the material's colour.
	void applyValue(const void* value, void* target)
	{
		SColorMemberOps<Field, Channel>::template put<SColorMemberOps<Field, Channel> >(value, target);
	}
	using CAnimationTrack::applyValue;
};

//! The colour member sampler of a material colour channel type (21 to 25, 47 to 61), else null.
IAnimationTrackEx* getColorSampler(u32 channelType);
//! A new colour member bound track for the channel type, else null.
CAnimationTrack* createColorTrack(u32 channelType, const SAnimation& animation);

// -- texture transform ---------------------------------------------------------------------------

//! Offset u, offset v, rotation (degrees), scale u, scale v.
struct STextureTransform
{
	f32 Values[5];
};

//! Samples every channel of the record with the sampler of the same position into the five
//! values, starting from the record's default value.
STextureTransform sampleTextureTransform(const SAnimation& animation, s32 time, bool interpolate);
//! Builds layer 0's matrix (degrees × 3.141596 / 180, turning about the centre (0.5, 0.5)).
void applyTextureTransform(const STextureTransform& value, video::SMaterial& material);

class CTextureTransformEx : public CAnimationTrackEx
{
public:
	using CAnimationTrackEx::applyValue;
	using CAnimationTrackEx::getValue;
	static CTextureTransformEx s_Instance;
	static CTextureTransformEx* instance() { return &s_Instance; }

	s32 getValueSize() const override { return sizeof(STextureTransform); }
	u32 getKeySize() const override { return 4; }
	void getBlendedValue(const void* values, const f32* weights, s32 count, void* out) const override;
	void applyBlendedValue(const void* values, const f32* weights, s32 count, void* target) const override;
	void getKeyBasedValue(const SAnimation&, s32, s32, f32, void*) const override {}
	void getKeyBasedValue(const SAnimation&, s32, void*) const override {}
	void getValue(const SAnimation& animation, s32 time, void* out, bool interpolate) const override;
	void getValue(const SAnimation& animation, s32 time, void* out, s32& key, bool interpolate) const override;
	void applyValue(const SAnimation& animation, s32 time, void* target, bool interpolate) const override;
	void applyValue(const SAnimation& animation, s32 time, void* target, s32& key, bool interpolate) const override;
	void applyValue(const void* value, void* target) const override;
	void retrieveValue(const void*, void*) const override {}
};

class CTextureTransform : public CAnimationTrack
{
public:
	explicit CTextureTransform(const SAnimation& animation) : CAnimationTrack(animation, 4) {}
	s32 getValueSize() const override { return sizeof(STextureTransform); }
	void getBlendedValue(const void* values, const f32* weights, s32 count, void* out) override;
	void applyBlendedValue(const void* values, const f32* weights, s32 count, void* target) override;
	void getKeyBasedValue(s32, s32, f32, void*) override {}
	void getKeyBasedValue(s32, void*) override {}
	IAnimationTrackEx* getAnimationTrackEx() override { return &CTextureTransformEx::s_Instance; }
	void getValue(s32 time, void* out, bool interpolate) override;
	void getValue(s32 time, void* out, s32& key, bool interpolate) override;
	void applyValue(s32 time, void* target, bool interpolate) override;
	void applyValue(s32 time, void* target, s32& key, bool interpolate) override;
	using CAnimationTrack::applyValue;
	using CAnimationTrack::getValue;
};

// -- transparency ----------------------------------------------------------------------------------

//! Opacity keys 0 (clear) to 1 (opaque). The value is the opacity; applying it sets the diffuse
//! alpha to 255 × opacity (truncated, low eight bits) through the material's setter.
struct STransparencyOps : SDefaultOps
{
	enum { ValueSize = 4, KeySize = 4 };
	static void read(const SKeys& keys, s32 k, void* out) { *static_cast<f32*>(out) = keys.keyFloat(k); }
	static void interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out)
	{
		const f32 a = keys.keyFloat(k0);
		const f32 b = keys.keyFloat(k1);
		*static_cast<f32*>(out) = a + f * (b - a);
	}
	static void blend(const void*, const f32*, s32, void*) {}
	static void setOpacity(void* target, f32 opacity);
	template <class Ops>
	static void applyRead(const SKeys& keys, s32 k, void* target)
	{
		setOpacity(target, keys.keyFloat(k));
	}
	template <class Ops>
	static void applyInterpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* target)
	{
		f32 opacity = 0.0f;
		interpolate(keys, k0, k1, f, &opacity);
		setOpacity(target, opacity);
	}
	template <class Ops>
	static void applyBlend(const void*, const f32*, s32, void*)
	{
	}
	template <class Ops>
	static void put(const void* value, void* target)
	{
		setOpacity(target, *static_cast<const f32*>(value));
	}
	template <class Ops>
	static void retrieve(const void* target, void* value);
};
template <>
void STransparencyOps::retrieve<STransparencyOps>(const void* target, void* value);

class CTransparencyEx : public TAnimationTrackEx<STransparencyOps>
{
public:
	static CTransparencyEx Instance;
	static CTransparencyEx* instance() { return &Instance; }
};

class CTransparency : public TAnimationTrack<STransparencyOps, CTransparencyEx>
{
public:
	explicit CTransparency(const SAnimation& animation) : TAnimationTrack<STransparencyOps, CTransparencyEx>(animation) {}
};

} // namespace animation_track
} // namespace collada
} // namespace zad
