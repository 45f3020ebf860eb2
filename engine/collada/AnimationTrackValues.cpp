/*
 * Implements the arithmetic of the scene value classes: vectors and positions by linear
 * interpolation, rotations by an inline slerp, plus scalars, node visibility and light colours. It
 * also holds an image-list track that picks a texture per key. Several weighted values are blended
 * as a running mean: each new value moves the accumulator by its weight over the weight total so
 * far, which for positive weights gives the weighted average. Weighted forms then mix that sample
 * into the existing output by w.
 */
#include "AnimationTrackValues.h"

#include <cmath>

#include "CResFileManager.h"
#include "ISceneNode.h"

namespace zad
{
namespace collada
{
namespace animation_track
{

// The shared sampler objects, one per value class, built during static initialisation.
CPositionEx CPositionEx::s_Instance;
CPositionXEx CPositionXEx::s_Instance;
CPositionYEx CPositionYEx::s_Instance;
CPositionZEx CPositionZEx::s_Instance;
CVector3dEx CVector3dEx::s_Instance;
CQuaternionEx CQuaternionEx::s_Instance;
CQuaternionAngleEx CQuaternionAngleEx::s_Instance;
CFloatEx CFloatEx::s_Instance;
CWeightEx CWeightEx::s_Instance;
CVisibilityEx CVisibilityEx::s_Instance;
CLightColorEx CLightColorEx::s_Instance;

namespace
{
typedef core::vector3df V3;

const V3& vec(const void* values, s32 i) { return static_cast<const V3*>(values)[i]; }
const core::quaternion& quat(const void* values, s32 i) { return static_cast<const core::quaternion*>(values)[i]; }

V3 lerp(const V3& a, const V3& b, f32 f)
{
	return V3(a.X + f * (b.X - a.X), a.Y + f * (b.Y - a.Y), a.Z + f * (b.Z - a.Z));
}

// With w = 1 the result is the sample and with w = 0 it is out. For example, w 0.25, sample X 8
// and out X 4 give 2 + 3 = 5.
V3 weighted(const V3& sample, const V3& out, f32 w)
{
	return V3(w * sample.X + (1.0f - w) * out.X, w * sample.Y + (1.0f - w) * out.Y, w * sample.Z + (1.0f - w) * out.Z);
}

//! The engine quaternion's slerp repeated inline with identical arithmetic (the samplers run it
//! for every bone every frame): the shortest arc, spherical interpolation, and a linear blend
//! renormalised within QUATERNION_SLERP_THRESHOLD of parallel.
inline core::quaternion slerp(core::quaternion q1, const core::quaternion& q2, f32 t)
{
	// The dot product. Negating q1 when it is negative takes the shorter of the two arcs between
	// the same pair of rotations.
	f32 angle = q1.X * q2.X + q1.Y * q2.Y + q1.Z * q2.Z + q1.W * q2.W;
	if (angle < 0.0f)
	{
		q1 = q1 * -1.0f;
		angle *= -1.0f;
	}
	// The spherical form is used only when the quaternions are far enough apart that sinTheta is
	// not near zero; closer ones take the linear blend below.
	if (1.0f - angle >= core::QUATERNION_SLERP_THRESHOLD)
	{
		const f32 theta = acosf(angle);
		const f32 sinTheta = sinf(theta);
		const f32 scale = sinf(theta * (1.0f - t)) / sinTheta;
		const f32 invscale = sinf(theta * t) / sinTheta;
		return q1 * scale + q2 * invscale;
	}
	core::quaternion q = q1 * (1.0f - t) + q2 * t;
	const f32 n = q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W;
	// A result of exactly unit or zero length is returned as it is; any other is rescaled to unit
	// length.
	if (n == 1.0f || n == 0.0f)
		return q;
	return q * (1.0f / sqrtf(n));
}

//! Running mean of the position and vector blends. The position blend skips zero weights
//! (except the first value's); the vector blend takes every weight as it comes.
bool runningMeanBlend(const void* values, const f32* w, s32 n, bool skipZeroWeights, V3& out)
{
	if (n <= 0)
		return false;
	// A single value is copied whatever its weight.
	if (n == 1)
	{
		out = vec(values, 0);
		return true;
	}
	// For two values, weights 1 and 3 move the result 3 / 4 of the way from the first value to the
	// second.
	if (n == 2)
	{
		if (skipZeroWeights && w[0] == 0.0f)
			out = vec(values, 1);
		else if (skipZeroWeights && w[1] == 0.0f)
			out = vec(values, 0);
		else
			out = lerp(vec(values, 0), vec(values, 1), w[1] / (w[0] + w[1]));
		return true;
	}
	// The first value seeds the accumulator even when its weight is zero. Each later value moves
	// it by w[i] / total, where total already includes w[i]. For values 0, 6, 12 with weights 1,
	// 1, 1 this gives 0, then 3 (1/2), then 6 (1/3), the mean.
	V3 acc = vec(values, 0);
	f32 total = w[0];
	for (s32 i = 1; i < n; ++i)
	{
		if (skipZeroWeights && w[i] == 0.0f)
			continue;
		total += w[i];
		acc = lerp(acc, vec(values, i), w[i] / total);
	}
	out = acc;
	return true;
}

//! The blend of a weighted ops: the running mean of the values, then mixed into `out` by `w`.
void runningMeanBlendWeighted(const void* values, const f32* weights, s32 count, bool skipZeroWeights, void* out,
							  f32 w)
{
	// acc starts at the origin, so when count is 0 or less (nothing is written) the origin is
	// mixed into out by w.
	V3 acc(0.0f, 0.0f, 0.0f);
	runningMeanBlend(values, weights, count, skipZeroWeights, acc);
	V3& o = *static_cast<V3*>(out);
	o = weighted(acc, o, w);
}

bool rotationBlend(const void* values, const f32* w, s32 n, core::quaternion& out)
{
	if (n <= 0)
		return false;
	if (n == 1)
	{
		out = quat(values, 0);
		return true;
	}
	if (n == 2)
	{
		// Two values look only at the second weight: 0 keeps the first value, 1 gives the second,
		// and anything else slerps by w[1] / (w[0] + w[1]).
		if (w[1] == 0.0f)
			out = quat(values, 0);
		else if (w[1] == 1.0f)
			out = quat(values, 1);
		else
			out = slerp(quat(values, 0), quat(values, 1), w[1] / (w[1] + w[0]));
		return true;
	}
	// Three or more values: leading zero weights are skipped. If every weight is zero, the result
	// is the identity quaternion.
	s32 first = 0;
	while (first < n && w[first] == 0.0f)
		++first;
	if (first == n)
	{
		out = core::quaternion(0.0f, 0.0f, 0.0f, 1.0f);
		return true;
	}
	core::quaternion acc = quat(values, first);
	f32 total = w[first];
	// A first nonzero weight of exactly 1 ends the blend there, so that value is kept and all
	// later values are ignored.
	if (total != 1.0f)
		for (s32 j = first + 1; j < n; ++j)
		{
			if (w[j] == 0.0f)
				continue;
			total += w[j];
			acc = slerp(acc, quat(values, j), w[j] / total);
		}
	out = acc;
	return true;
}

video::SColorf& colorf(void* p) { return *static_cast<video::SColorf*>(p); }
const video::SColorf& colorf(const void* values, s32 i) { return static_cast<const video::SColorf*>(values)[i]; }

// Pins each step's fraction to 0..1, so the mix never goes past either colour.
f32 clamp01(f32 g) { return g < 0.0f ? 0.0f : (g >= 1.0f ? 1.0f : g); }

video::SColorf mix(const video::SColorf& a, const video::SColorf& b, f32 g)
{
	return video::SColorf(g * b.r + (1.0f - g) * a.r, g * b.g + (1.0f - g) * a.g, g * b.b + (1.0f - g) * a.b,
						  g * b.a + (1.0f - g) * a.a);
}
} // namespace

// -- position and vector ---------------------------------------------------------------------------

void SPositionOps::interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out)
{
	*static_cast<V3*>(out) = lerp(key(keys, k0), key(keys, k1), f);
}

// Mixes key k into the value already in out, so out must already hold a position.
void SPositionOps::readWeighted(const SKeys& keys, s32 k, void* out, f32 w)
{
	V3& o = *static_cast<V3*>(out);
	o = weighted(key(keys, k), o, w);
}

void SPositionOps::interpolateWeighted(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out, f32 w)
{
	V3& o = *static_cast<V3*>(out);
	o = weighted(lerp(key(keys, k0), key(keys, k1), f), o, w);
}

void SPositionOps::blend(const void* values, const f32* weights, s32 count, void* out)
{
	runningMeanBlend(values, weights, count, true, *static_cast<V3*>(out));
}

void SPositionOps::blendWeighted(const void* values, const f32* weights, s32 count, void* out, f32 w)
{
	runningMeanBlendWeighted(values, weights, count, true, out, w);
}

void SVectorOps::blend(const void* values, const f32* weights, s32 count, void* out)
{
	runningMeanBlend(values, weights, count, false, *static_cast<V3*>(out));
}

void SVectorOps::blendWeighted(const void* values, const f32* weights, s32 count, void* out, f32 w)
{
	runningMeanBlendWeighted(values, weights, count, false, out, w);
}

// -- rotations ------------------------------------------------------------------------------------

void SQuaternionOps::interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out)
{
	*static_cast<core::quaternion*>(out) = slerp(key(keys, k0), key(keys, k1), f);
}

// Slerps from the current value toward the key, so w = 0 keeps out and w = 1 gives the key.
void SQuaternionOps::readWeighted(const SKeys& keys, s32 k, void* out, f32 w)
{
	core::quaternion& o = *static_cast<core::quaternion*>(out);
	o = slerp(o, key(keys, k), w);
}

void SQuaternionOps::interpolateWeighted(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out, f32 w)
{
	core::quaternion& o = *static_cast<core::quaternion*>(out);
	o = slerp(o, slerp(key(keys, k0), key(keys, k1), f), w);
}

void SQuaternionOps::blend(const void* values, const f32* weights, s32 count, void* out)
{
	rotationBlend(values, weights, count, *static_cast<core::quaternion*>(out));
}

void SQuaternionOps::blendWeighted(const void* values, const f32* weights, s32 count, void* out, f32 w)
{
	// Starts at the identity, so when count is 0 or less, out is turned toward the identity by w.
	core::quaternion s(0.0f, 0.0f, 0.0f, 1.0f);
	rotationBlend(values, weights, count, s);
	core::quaternion& o = *static_cast<core::quaternion*>(out);
	o = slerp(o, s, w);
}

// Keeps the axis of the quaternion in out and replaces its angle, in radians. A near-zero vector
// part or a W outside −1..1 falls back to the Y axis.
void SQuaternionAngleOps::setAngle(void* out, f32 angle)
{
	core::quaternion& q = *static_cast<core::quaternion*>(out);
	const f32 s = std::sqrt(q.X * q.X + q.Y * q.Y + q.Z * q.Z);
	V3 axis(0.0f, 1.0f, 0.0f);
	if (!(std::fabs(s) <= 0.000001f || q.W > 1.0f || q.W < -1.0f))
	{
		const f32 inv = 1.0f / s;
		axis = V3(q.X * inv, q.Y * inv, q.Z * inv);
	}
	const f32 sinHalf = std::sin(angle * 0.5f);
	q = core::quaternion(axis.X * sinHalf, axis.Y * sinHalf, axis.Z * sinHalf, std::cos(angle * 0.5f));
}

// Builds a rotation of angle radians about Y and slerps out toward it by w.
void SQuaternionAngleOps::turnAboutY(void* out, f32 angle, f32 w)
{
	core::quaternion& o = *static_cast<core::quaternion*>(out);
	const core::quaternion q(0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2));
	o = slerp(o, q, w);
}

// -- scalars ----------------------------------------------------------------------------------------

void SFloatOps::blend(const void* values, const f32* weights, s32 count, void* out)
{
	// A plain weighted sum that is not normalised: weights 0.5 and 0.5 on 2 and 4 give 3, but
	// weights 1 and 1 give 6.
	f32 sum = 0.0f;
	for (s32 i = 0; i < count; ++i)
		sum = sum + static_cast<const f32*>(values)[i] * weights[i];
	*static_cast<f32*>(out) = sum;
}

void SVisibilityOps::blend(const void* values, const f32* weights, s32 count, void* out)
{
	// Visible unless a value with a nonzero weight is 0. Zero-weight values never hide the node,
	// and count 0 gives visible.
	s32 visible = 1;
	for (s32 i = 0; i < count; ++i)
		if (weights[i] != 0.0f && static_cast<const s32*>(values)[i] == 0)
		{
			visible = 0;
			break;
		}
	*static_cast<s32*>(out) = visible;
}

template <>
void SVisibilityOps::applyRead<SVisibilityOps>(const SKeys& keys, s32 k, void* target)
{
	// A key of 1 or more shows the node; any key below 1 hides it.
	static_cast<scene::ISceneNode*>(target)->setVisible(keys.keyFloat(k) >= 1.0f);
}

template <>
void SVisibilityOps::applyBlend<SVisibilityOps>(const void* values, const f32* weights, s32 count, void* target)
{
	scene::ISceneNode* const node = static_cast<scene::ISceneNode*>(target);
	// Shows the node first, then hides it at the first nonzero-weight value of 0, the same rule as
	// blend.
	node->setVisible(true);
	for (s32 i = 0; i < count; ++i)
		if (weights[i] != 0.0f && static_cast<const s32*>(values)[i] == 0)
		{
			node->setVisible(false);
			break;
		}
}

template <>
void SVisibilityOps::put<SVisibilityOps>(const void* value, void* target)
{
	static_cast<scene::ISceneNode*>(target)->setVisible(*static_cast<const s32*>(value) != 0);
}

template <>
void SVisibilityOps::retrieve<SVisibilityOps>(const void* target, void* value)
{
	// Normalises the node's visibility to 0 or 1, the same encoding put reads.
	scene::ISceneNode* const node = static_cast<scene::ISceneNode*>(const_cast<void*>(target));
	*static_cast<s32*>(value) = node->getVisibility() != 0 ? 1 : 0;
}

void SLightColorOps::read(const SKeys& keys, s32 k, void* out)
{
	// Key bytes 0..2 are red, green and blue, scaled to 0..1. The alpha already in out is left
	// untouched.
	const u8* const c = keys.key(k);
	video::SColorf& o = colorf(out);
	o.r = c[0] / 255.0f;
	o.g = c[1] / 255.0f;
	o.b = c[2] / 255.0f;
}

void SLightColorOps::interpolate(const SKeys& keys, s32 k0, s32 k1, f32 f, void* out)
{
	const u8* const a = keys.key(k0);
	const u8* const b = keys.key(k1);
	video::SColorf& o = colorf(out);
	f32* const channels[3] = {&o.r, &o.g, &o.b};
	// Scales first, then interpolates. For example, bytes 0 and 255 at f 0.2 give 0.2.
	for (int i = 0; i < 3; ++i)
	{
		const f32 x = a[i] / 255.0f;
		const f32 y = b[i] / 255.0f;
		*channels[i] = x + f * (y - x);
	}
}

void SLightColorOps::blend(const void* values, const f32* w, s32 n, void* out)
{
	// The same running mean as positions, except that each step's fraction is clamped to 0..1 and
	// alpha is blended as well. Count 0 or less leaves out untouched.
	if (n <= 0)
		return;
	if (n == 1)
	{
		colorf(out) = colorf(values, 0);
		return;
	}
	if (n == 2)
	{
		if (w[0] == 0.0f)
			colorf(out) = colorf(values, 1);
		else if (w[1] == 0.0f)
			colorf(out) = colorf(values, 0);
		else
			colorf(out) = mix(colorf(values, 0), colorf(values, 1), clamp01(w[1] / (w[0] + w[1])));
		return;
	}
	video::SColorf acc = colorf(values, 0);
	f32 total = w[0];
	for (s32 i = 1; i < n; ++i)
	{
		if (w[i] == 0.0f)
			continue;
		const f32 g = clamp01(w[i] / (total + w[i]));
		total += w[i];
		acc = mix(acc, colorf(values, i), g);
	}
	colorf(out) = acc;
}

// -- image list --------------------------------------------------------------------------------------

CImageFileList::CImageFileList(const SAnimation& animation, const CColladaDatabase& database, s32 imageIndex)
	: CAnimationTrack(animation, 4), LoopLength(0), Database(database), ImageIndex(imageIndex)
{
	// The time of the last key of the first source.
	const SSource times = animation.sources()[0];
	// LoopLength stays 0, meaning no wrapping, unless the first source has entries and holds(4)
	// passes. Its last entry is read as an s32 at byte offset 4 × (n − 1).
	const s32 n = times.count();
	if (n > 0 && times.holds(4))
		LoopLength = times.data().readS32(4u * static_cast<u32>(n - 1));
}

CImageFileList::~CImageFileList() {}

void CImageFileList::getKeyBasedValue(s32 key, void* out)
{
	CResFile* const file = Database.getResFile();
	// The value is the texture pointer itself, copied bytewise into out. When there is no file, a
	// null pointer is copied.
	video::ITexture* const texture = file ? file->getTexture(ImageIndex, key) : nullptr;
	std::memcpy(out, &texture, sizeof(texture));
}

// Textures are never blended: the interpolating form uses key0 only.
void CImageFileList::getKeyBasedValue(s32 key0, s32, f32, void* out) { getKeyBasedValue(key0, out); }

void CImageFileList::getValue(s32 time, void* out, bool interpolate)
{
	s32 key = 0;
	getValue(time, out, key, interpolate);
}

void CImageFileList::getValue(s32 time, void* out, s32& key, bool)
{
	// Time wraps by the loop length, so length 1000 and time 2350 sample 350. findKeys is always
	// asked for a hold, so the interpolate flag is ignored.
	const s32 t = LoopLength > 0 ? time % LoopLength : time;
	s32 k = 0;
	bool hold = true;
	f32 f = 0.0f;
	if (!findKeys(Keys, t, false, k, hold, f))
		return;
	getKeyBasedValue(k, out);
	key = k;
}

} // namespace animation_track
} // namespace collada
} // namespace zad
