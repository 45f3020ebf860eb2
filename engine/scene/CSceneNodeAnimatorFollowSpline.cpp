/*
 * Moves a node around a closed Hermite spline through Points at Speed points per second, wrapping
 * from the last point back to the first. Each frame the elapsed time picks a segment and a
 * fraction within it, and the segment's two ends and their neighbours give the curve and its
 * tangents. Attribute reading rebuilds Points from numbered entries and, under option flag 2,
 * strips the trailing zero points that writing adds.
 */
#include "CSceneNodeAnimatorFollowSpline.h"

#include <cmath>
#include <cstdio>

#include "IAttributes.h"
#include "ISceneNode.h"

namespace zad
{
namespace scene
{

namespace
{
bool isZeroPoint(const core::vector3df& p) { return p.equals(core::vector3df(0, 0, 0), 0.000001f); }

//! The point index as a 32-bit integer; beyond the integer range the conversion saturates.
s32 toIndex(f32 value)
{
	const f64 v = static_cast<f64>(value);
	// NaN fails this test too and gives the lowest value.
	if (!(v > -2147483648.0))
		return -2147483647 - 1;
	if (v > 2147483647.0)
		return 2147483647;
	return static_cast<s32>(v);
}

bool hasFlag2(const io::SAttributeReadWriteOptions* options) { return options && (options->Flags & 2) != 0; }
} // namespace

CSceneNodeAnimatorFollowSpline::CSceneNodeAnimatorFollowSpline(u32 startTime, const core::array<core::vector3df>& points,
															   f32 speed, f32 tightness)
	: Points(points), Speed(speed), Tightness(tightness), StartTime(startTime)
{
}

void CSceneNodeAnimatorFollowSpline::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	const u32 pSize = Points.size();
	if (pSize == 0)
		return;
	if (pSize == 1)
	{
		node->setPosition(Points[0]);
		return;
	}

	// Points travelled so far: speed 1 and 2500 ms give 2.5, so segment 2 at fraction 0.5.
	const f32 dt = static_cast<f32>(timeMs - StartTime) * Speed * 0.001f;
	const f32 whole = std::floor(dt);
	const f32 u = dt - whole;
	const s32 idx = static_cast<s32>(static_cast<u32>(toIndex(whole)) % pSize);
	const s32 count = static_cast<s32>(pSize);
	core::vector3df p[4];
	// Previous, start, end and next point of the segment. With at least two points, one addition
	// or subtraction of the count keeps each index in range: with four points and segment 3 the
	// indices are 2, 3, 0, 1.
	for (s32 k = -1; k <= 2; ++k)
	{
		s32 j = idx + k;
		if (j < 0)
			j += count;
		else if (j >= count)
			j -= count;
		p[k + 1] = Points[static_cast<u32>(j)];
	}

	// Hermite weights: at u 0 the result is the segment's start point and at u 1 its end, and each
	// tangent is the difference of the two neighbours scaled by Tightness.
	const f32 h1 = 2.0f * u * u * u - 3.0f * u * u + 1.0f;
	const f32 h2 = -2.0f * u * u * u + 3.0f * u * u;
	const f32 h3 = u * u * u - 2.0f * u * u + u;
	const f32 h4 = u * u * u - u * u;
	const core::vector3df t1 = (p[2] - p[0]) * Tightness;
	const core::vector3df t2 = (p[3] - p[1]) * Tightness;
	node->setPosition(p[1] * h1 + p[2] * h2 + t1 * h3 + t2 * h4);
}

void CSceneNodeAnimatorFollowSpline::serializeAttributes(io::IAttributes* out,
														 io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addFloat("Speed", Speed, false);
	out->addFloat("Tightness", Tightness, false);
	const u32 count = Points.size() + (hasFlag2(options) ? 1 : 0);
	c8 name[24];
	for (u32 i = 0; i < count; ++i)
	{
		snprintf(name, sizeof(name), "Point%u", i + 1);
		out->addVector3d(name, i < Points.size() ? Points[i] : core::vector3df(0, 0, 0), false);
	}
}

void CSceneNodeAnimatorFollowSpline::deserializeAttributes(io::IAttributes* in,
														   io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	Speed = in->getAttributeAsFloat("Speed");
	Tightness = in->getAttributeAsFloat("Tightness");
	Points.clear();
	c8 name[24];
	// Entries are read as Point1, Point2 and onward, stopping at the first missing number.
	for (u32 i = 1; i != 0; ++i)
	{
		snprintf(name, sizeof(name), "Point%u", i);
		if (!in->existsAttribute(name))
			break;
		Points.push_back(in->getAttributeAsVector3d(name));
	}
	if (!hasFlag2(options))
		return;
	// The editor's extra empty point, removed twice at most and never below two points.
	for (u32 pass = 0; pass < 2; ++pass)
		if (Points.size() > 2 && isZeroPoint(Points.getLast()))
			Points.erase(Points.size() - 1);
}

ISceneNodeAnimator* CSceneNodeAnimatorFollowSpline::createClone()
{
	return new CSceneNodeAnimatorFollowSpline(StartTime, Points, Speed, Tightness);
}

} // namespace scene
} // namespace zad
