/*
 * Animates material values from animation tracks: colours, texture transforms and opacity.
 * colorMember splits a colour channel type into a material colour field and a member (the whole
 * colour or one component). That pair selects either a template-specialised singleton sampler or a
 * newly allocated track. A texture transform is five values (u and v offset, rotation in degrees,
 * u and v scale), sampled from a default plus keyed channels or blended as a weighted sum, then
 * built into layer 0's texture matrix with the material's texture change flag set. Opacity is
 * stored in, and read back from, the diffuse colour's alpha.
 */
#include "AnimationTrackMaterials.h"

#include <cmath>

#include "CColladaDatabase.h"
#include "SMaterial.h"

namespace zad
{
namespace collada
{
namespace animation_track
{

CTextureTransformEx CTextureTransformEx::s_Instance;
CTransparencyEx CTransparencyEx::Instance;

namespace
{
u8 clampByte(f32 c)
{
	if (!(c > 0.0f))
		return 0;
	return c >= 255.0f ? 255 : static_cast<u8>(c);
}
} // namespace

// Wraps rather than clamps: 300 gives 44 and 255.9 gives 255; zero, negatives, NaN and infinities
// give 0.
u32 truncatedLowByte(f32 value)
{
	if (!(value > 0.0f) || !std::isfinite(value))
		return 0;
	return static_cast<u32>(std::fmod(value, 256.0f));
}

// Any field other than ambient, specular or emissive reads the diffuse colour; setMaterialColor
// below picks the same way.
video::SColor getMaterialColor(const video::SMaterial& m, int field)
{
	switch (field)
	{
	case ECF_AMBIENT:
		return m.AmbientColor;
	case ECF_SPECULAR:
		return m.SpecularColor;
	case ECF_EMISSIVE:
		return m.EmissiveColor;
	default:
		return m.DiffuseColor;
	}
}

void setMaterialColor(video::SMaterial& m, int field, video::SColor color)
{
	switch (field)
	{
	case ECF_AMBIENT:
		m.setAmbientColor(color);
		break;
	case ECF_SPECULAR:
		m.setSpecularColor(color);
		break;
	case ECF_EMISSIVE:
		m.setEmissiveColor(color);
		break;
	default:
		m.setDiffuseColor(color);
		break;
	}
}

video::SColor interpolateColor(video::SColor c0, video::SColor c1, f32 f)
{
	// The four u8 members from Red on are walked as an array. An f outside 0 to 1 extrapolates and
	// clampByte bounds the result; red 100 to 200 at f = 0.5 gives 150.
	video::SColor out;
	for (int i = 0; i < 4; ++i)
		(&out.Red)[i] = clampByte((&c0.Red)[i] * (1.0f - f) + (&c1.Red)[i] * f);
	return out;
}

// A running weighted average: each colour enters with share t = its weight / the total so far, so
// weights 1, 1, 2 give shares 1/2 then 2/4, ending 1:1:2. The first colour counts even at weight
// 0, later zero weights are skipped, and the result is false only when count is not positive.
bool blendColors(const video::SColor* colors, const f32* weights, s32 count, video::SColor& out)
{
	if (count <= 0)
		return false;
	video::SColor r = colors[0];
	f32 total = weights[0];
	for (s32 i = 1; i < count; ++i)
	{
		if (weights[i] == 0.0f)
			continue;
		total += weights[i];
		f32 t = weights[i] / total;
		// Clamped to 0..1, and NaN becomes 0, for totals near zero or negative weights.
		t = t < 0.0f || t != t ? 0.0f : (t > 1.0f ? 1.0f : t);
		for (int c = 0; c < 4; ++c)
		{
			// ci + (1 - t)(r - ci) is the same as t·ci + (1 - t)·r.
			const f32 ci = (&colors[i].Red)[c];
			(&r.Red)[c] = clampByte(ci + (1.0f - t) * ((&r.Red)[c] - ci));
		}
	}
	out = r;
	return true;
}

namespace
{
template <int Field>
IAnimationTrackEx* memberSampler(s32 channel)
{
	// Channel 0 is the whole colour (member -1) and channels 1 to 3 are members 0 to 2; any higher
	// channel is member 3.
	switch (channel)
	{
	case 0:
		return CColorCommonVirtualEx<Field, -1>::getInstance();
	case 1:
		return CColorCommonVirtualEx<Field, 0>::getInstance();
	case 2:
		return CColorCommonVirtualEx<Field, 1>::getInstance();
	case 3:
		return CColorCommonVirtualEx<Field, 2>::getInstance();
	default:
		return CColorCommonVirtualEx<Field, 3>::getInstance();
	}
}

template <int Field>
CAnimationTrack* memberTrack(s32 channel, const SAnimation& a)
{
	// Same mapping as memberSampler, but each call allocates a new track for the caller.
	switch (channel)
	{
	case 0:
		return new CColorCommonVirtual<Field, -1>(a);
	case 1:
		return new CColorCommonVirtual<Field, 0>(a);
	case 2:
		return new CColorCommonVirtual<Field, 1>(a);
	case 3:
		return new CColorCommonVirtual<Field, 2>(a);
	default:
		return new CColorCommonVirtual<Field, 3>(a);
	}
}

//! Field and member of a colour channel type: whole colour, then red, green, blue, alpha.
bool colorMember(u32 type, int& field, s32& member)
{
	// Each field owns five consecutive types from its first: 21-25 diffuse, 47-51 ambient, 52-56
	// specular, 57-61 emissive; type 49 gives ambient, member 2.
	const u32 firsts[] = {21, 47, 52, 57};
	const int fields[] = {ECF_DIFFUSE, ECF_AMBIENT, ECF_SPECULAR, ECF_EMISSIVE};
	for (int i = 0; i < 4; ++i)
		if (type >= firsts[i] && type < firsts[i] + 5)
		{
			field = fields[i];
			member = static_cast<s32>(type - firsts[i]);
			return true;
		}
	return false;
}
} // namespace

IAnimationTrackEx* getColorSampler(u32 type)
{
	int field = 0;
	s32 member = 0;
	// Null for types outside the four ranges; createColorTrack below does the same.
	if (!colorMember(type, field, member))
		return nullptr;
	switch (field)
	{
	case ECF_AMBIENT:
		return memberSampler<ECF_AMBIENT>(member);
	case ECF_SPECULAR:
		return memberSampler<ECF_SPECULAR>(member);
	case ECF_EMISSIVE:
		return memberSampler<ECF_EMISSIVE>(member);
	default:
		return memberSampler<ECF_DIFFUSE>(member);
	}
}

CAnimationTrack* createColorTrack(u32 type, const SAnimation& a)
{
	int field = 0;
	s32 member = 0;
	if (!colorMember(type, field, member))
		return nullptr;
	switch (field)
	{
	case ECF_AMBIENT:
		return memberTrack<ECF_AMBIENT>(member, a);
	case ECF_SPECULAR:
		return memberTrack<ECF_SPECULAR>(member, a);
	case ECF_EMISSIVE:
		return memberTrack<ECF_EMISSIVE>(member, a);
	default:
		return memberTrack<ECF_DIFFUSE>(member, a);
	}
}

// -- texture transform ---------------------------------------------------------------------------

STextureTransform sampleTextureTransform(const SAnimation& animation, s32 time, bool interpolate)
{
	STextureTransform value;
	const res::Record def = animation.defaultValue();
	// Without a default value the parts that no channel drives keep the identity transform.
	for (int i = 0; i < 5; ++i)
		value.Values[i] = def.has(0, 20) ? def.readF32(4 * i) : CColladaDatabase::defaultVOffset[i];
	const res::vector<SChannel> channels = animation.channels();
	for (s32 c = 0; c < channels.size(); ++c)
	{
		// The channel type's low byte, less one, picks the part; a low byte of 0 wraps to a huge
		// value and is skipped like those above 5.
		const u32 part = (channels[c].type() & 0xff) - 1;
		if (part >= 5)
			continue;
		const SKeys keys(animation, c, 4);
		s32 k = 0;
		bool hold = true;
		f32 f = 0.0f;
		// A channel without usable keys leaves the part at its default.
		if (!findKeys(keys, time, interpolate, k, hold, f))
			continue;
		const f32 a = keys.keyFloat(k);
		// Hold takes key k as is; otherwise keys 2 and 6 at f = 0.25 give 3.
		value.Values[part] = hold ? a : a + f * (keys.keyFloat(k + 1) - a);
	}
	return value;
}

void applyTextureTransform(const STextureTransform& value, video::SMaterial& material)
{
	const f32 ou = value.Values[0], ov = value.Values[1], r = value.Values[2], su = value.Values[3],
			  sv = value.Values[4];
	// Degrees with the constant 3.141596, turning about the texture's centre.
	const f32 theta = r / 180.0f * 3.141596f;
	const f32 c = std::cos(theta);
	const f32 s = std::sin(theta);
	// EM4CONST_NOTHING leaves the elements unset, hence the zeroing.
	core::matrix4 m(core::matrix4::EM4CONST_NOTHING);
	f32* const e = m.pointer();
	for (int i = 0; i < 16; ++i)
		e[i] = 0.0f;
	e[0] = su * c;
	e[1] = sv * s;
	e[4] = -su * s;
	e[5] = sv * c;
	// The translation pivots rotation and scale about (0.5, 0.5) and adds the offset: with r = 0
	// and scales 1 it is just (ou, ov); with r = 90 it is (ou + su, ov).
	e[8] = ou + su * (0.5f - 0.5f * c + 0.5f * s);
	e[9] = ov + sv * (0.5f - 0.5f * s - 0.5f * c);
	e[10] = 1.0f;
	e[15] = 1.0f;
	material.ChangeMask |= video::EMC_TEXTURES;
	material.TextureLayer[0].setTextureMatrix(m);
}

namespace
{
// A plain weighted sum with no normalising: one transform of scale 1 at weight 0.5 gives scale
// 0.5. No values give the identity: offsets 0, rotation 0, scales 1.
void sumTransforms(const void* values, const f32* weights, s32 count, void* out)
{
	STextureTransform& o = *static_cast<STextureTransform*>(out);
	if (count <= 0)
	{
		const STextureTransform identity = {{0.0f, 0.0f, 0.0f, 1.0f, 1.0f}};
		o = identity;
		return;
	}
	STextureTransform sum = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
	for (s32 i = 0; i < count; ++i)
		for (int p = 0; p < 5; ++p)
			sum.Values[p] += weights[i] * static_cast<const STextureTransform*>(values)[i].Values[p];
	o = sum;
}

void sumAndApply(const void* values, const f32* weights, s32 count, void* target)
{
	STextureTransform sum;
	sumTransforms(values, weights, count, &sum);
	applyTextureTransform(sum, *static_cast<video::SMaterial*>(target));
}
} // namespace

void CTextureTransformEx::getBlendedValue(const void* values, const f32* weights, s32 count, void* out) const
{
	sumTransforms(values, weights, count, out);
}

void CTextureTransformEx::applyBlendedValue(const void* values, const f32* weights, s32 count, void* target) const
{
	sumAndApply(values, weights, count, target);
}

void CTextureTransformEx::getValue(const SAnimation& a, s32 time, void* out, bool interpolate) const
{
	*static_cast<STextureTransform*>(out) = sampleTextureTransform(a, time, interpolate);
}

// Every s32& overload here ignores that argument and forwards.
void CTextureTransformEx::getValue(const SAnimation& a, s32 time, void* out, s32&, bool interpolate) const
{
	getValue(a, time, out, interpolate);
}

void CTextureTransformEx::applyValue(const SAnimation& a, s32 time, void* target, bool interpolate) const
{
	applyTextureTransform(sampleTextureTransform(a, time, interpolate), *static_cast<video::SMaterial*>(target));
}

void CTextureTransformEx::applyValue(const SAnimation& a, s32 time, void* target, s32&, bool interpolate) const
{
	applyValue(a, time, target, interpolate);
}

void CTextureTransformEx::applyValue(const void* value, void* target) const
{
	applyTextureTransform(*static_cast<const STextureTransform*>(value), *static_cast<video::SMaterial*>(target));
}

// Same as the Ex methods, but sampling the track's own Animation.
void CTextureTransform::getBlendedValue(const void* values, const f32* weights, s32 count, void* out)
{
	sumTransforms(values, weights, count, out);
}

void CTextureTransform::applyBlendedValue(const void* values, const f32* weights, s32 count, void* target)
{
	sumAndApply(values, weights, count, target);
}

void CTextureTransform::getValue(s32 time, void* out, bool interpolate)
{
	*static_cast<STextureTransform*>(out) = sampleTextureTransform(Animation, time, interpolate);
}

void CTextureTransform::getValue(s32 time, void* out, s32&, bool interpolate) { getValue(time, out, interpolate); }

void CTextureTransform::applyValue(s32 time, void* target, bool interpolate)
{
	applyTextureTransform(sampleTextureTransform(Animation, time, interpolate), *static_cast<video::SMaterial*>(target));
}

void CTextureTransform::applyValue(s32 time, void* target, s32&, bool interpolate)
{
	applyValue(time, target, interpolate);
}

// -- transparency ----------------------------------------------------------------------------------

void STransparencyOps::setOpacity(void* target, f32 opacity)
{
	video::SMaterial& m = *static_cast<video::SMaterial*>(target);
	// Alpha is the wrapped low byte of 255 × opacity: 1 gives 255, 0.5 gives 127, 1.2 gives 306
	// and so 50; only the diffuse alpha changes.
	const f32 product = 255.0f * opacity;
	const u32 alpha = truncatedLowByte(product);
	video::SColor c = m.DiffuseColor;
	c.setAlpha(alpha);
	m.setDiffuseColor(c);
}

// Reads back alpha / 255, so an opacity of 0.5 set above returns 127 / 255, about 0.498.
template <>
void STransparencyOps::retrieve<STransparencyOps>(const void* target, void* value)
{
	*static_cast<f32*>(value) = static_cast<const video::SMaterial*>(target)->DiffuseColor.getAlpha() / 255.0f;
}

} // namespace animation_track
} // namespace collada
} // namespace zad
