/*
 * Implements the point, line, box, cylinder, cone, sphere and blob domains that particles are
 * placed in or tested against. within answers membership, generate draws a point from the system's
 * PSRandom, transform places a domain by a matrix, and copy clones it. Cylinder and cone share
 * PDAxisFrame. Its radii, inverse axis length and frame vectors must be filled before
 * radialDistanceSq or generatePoint read them.
 */
#include "PDomain.h"

#include "zadAllocator.h"

#include <cmath>
#include <cstdlib>

namespace zad
{
namespace ps
{

namespace
{
//! The C library's rand() scaled to [0, 1).
const f32 CRandScale = 4.656613e-10f;

//! The products of a volume formula rounded to single precision one by one.
f32 product(f64 a, f64 b, f64 c) { return static_cast<f32>(a * b * c); }
} // namespace

bool PDPoint::within(const pVec& q) const
{
	// Each axis may differ by up to 1e-6, so the test accepts a small cube around the point.
	const f32 e = 1e-6f;
	return point.X - e <= q.X && q.X <= point.X + e && point.Y - e <= q.Y && q.Y <= point.Y + e &&
		   point.Z - e <= q.Z && q.Z <= point.Z + e;
}

PDomain* PDPoint::copy() const { return new (EMH_DEFAULT) PDPoint(*this); }

PDLine::PDLine(const pVec& end0, const pVec& end1) : origin(end0), segment(end1 - end0), direction(segment)
{
	const f32 lengthSq = segment.getLengthSQ();
	length = std::sqrt(lengthSq);
	if (lengthSq != 0.0f)
		direction = segment / length;
}

bool PDLine::within(const pVec& q) const
{
	// A zero length divides to NaN or infinity and the comparison fails: such a line holds no
	// point.
	const pVec x = q - origin;
	// The projection of x on the unit direction equals the length of x only when x points along
	// the direction. With ends (0,0,0) and (2,0,0), q (1,0,0) gives 1 - 1 = 0 and passes, while q
	// (1,1,0) gives |1 - 1.414| / 2 and fails.
	return std::fabs(direction.dotProduct(x) - x.getLength()) / length < 1e-7f;
}

pVec PDLine::generate(PSRandom& random) const { return origin + segment * random.Randf(); }

void PDLine::transform(const core::CMatrix4<f32>& m)
{
	// Only the origin is translated, while segment and direction are only rotated, and all three
	// start from their current values.
	m.transformVect(origin);
	m.rotateVect(segment);
	m.rotateVect(direction);
}

PDomain* PDLine::copy() const { return new (EMH_DEFAULT) PDLine(*this); }

// Corners are sorted per axis: (1,5,0) and (3,2,4) give min (1,2,0), max (3,5,4), extent (2,3,4)
// and measure 9.
PDBox::PDBox(const pVec& corner0, const pVec& corner1)
	: minCorner(core::min_(corner0.X, corner1.X), core::min_(corner0.Y, corner1.Y), core::min_(corner0.Z, corner1.Z)),
	  maxCorner(core::max_(corner0.X, corner1.X), core::max_(corner0.Y, corner1.Y), core::max_(corner0.Z, corner1.Z)),
	  extent(maxCorner - minCorner), measure(extent.X + extent.Y + extent.Z), dimensions(extent)
{
}

PDBox::PDBox(f32 sizeX, f32 sizeY, f32 sizeZ)
	: minCorner(pVec(sizeX, sizeY, sizeZ) * -0.5f), maxCorner(pVec(sizeX, sizeY, sizeZ) * 0.5f),
	  extent(sizeX, sizeY, sizeZ), measure(sizeX + sizeY + sizeZ), dimensions(sizeX, sizeY, sizeZ)
{
}

bool PDBox::within(const pVec& q) const
{
	return minCorner.X <= q.X && q.X <= maxCorner.X && minCorner.Y <= q.Y && q.Y <= maxCorner.Y &&
		   minCorner.Z <= q.Z && q.Z <= maxCorner.Z;
}

pVec PDBox::generate(PSRandom& random) const
{
	// Separate statements fix the X, Y, Z order of the draws, which function arguments would leave
	// unspecified.
	const f32 ux = random.Randf();
	const f32 uy = random.Randf();
	const f32 uz = random.Randf();
	return minCorner + pVec(ux * extent.X, uy * extent.Y, uz * extent.Z);
}

void PDBox::transform(const core::CMatrix4<f32>& m)
{
	// The corners are rebuilt around the origin from dimensions before transforming, so repeated
	// calls do not compound.
	minCorner = dimensions * -0.5f;
	maxCorner = dimensions * 0.5f;
	m.transformVect(minCorner);
	m.transformVect(maxCorner);
	extent = maxCorner - minCorner;
}

PDomain* PDBox::copy() const { return new (EMH_DEFAULT) PDBox(*this); }

void PDAxisFrame::setRadii(f32 radius0, f32 radius1)
{
	outerRadius = core::max_(radius0, radius1);
	innerRadius = core::min_(radius0, radius1);
	outerRadiusSq = outerRadius * outerRadius;
	innerRadiusSq = innerRadius * innerRadius;
	radiusSpan = outerRadius - innerRadius;
}

void PDAxisFrame::buildFrame()
{
	const f32 lengthSq = axis.getLengthSQ();
	// A zero axis gives an inverse of 0 instead of a division by zero, and n is then zero too.
	invAxisLengthSq = lengthSq != 0.0f ? 1.0f / lengthSq : 0.0f;
	const pVec n = axis * std::sqrt(invAxisLengthSq);
	// Any vector not parallel to the axis, made perpendicular to it.
	const pVec basis = std::fabs(n.X) > 0.999f ? pVec(0, 1, 0) : pVec(1, 0, 0);
	frameU = basis - n * basis.dotProduct(n);
	if (frameU.getLengthSQ() != 0.0f)
		frameU.normalize();
	const pVec& u = frameU;
	// frameV is frameU crossed with n: for axis (0,0,2), n is (0,0,1), frameU is (1,0,0) and
	// frameV is (0,-1,0).
	frameV.set(u.Y * n.Z - u.Z * n.Y, u.Z * n.X - u.X * n.Z, u.X * n.Y - u.Y * n.X);
}

f32 PDAxisFrame::radialDistanceSq(const pVec& q, f32& t) const
{
	const pVec x = q - apex;
	// t is 0 at the apex and 1 at the far end. With the apex at the origin, axis (0,2,0) and q
	// (1,1,0), t is 0.5 and the squared distance is 1.
	t = axis.dotProduct(x) * invAxisLengthSq;
	return (x - axis * t).getLengthSQ();
}

pVec PDAxisFrame::generatePoint(PSRandom& random, bool cone) const
{
	const f32 d = random.Randf();
	const f32 a = random.Randf();
	const f32 w = random.Randf();
	// a sets the angle, w the radius between inner and outer, and d the place along the axis. A
	// cone also scales the radial offset by d, so d 0.5 lands halfway along at half the radius.
	const f32 theta = (a + a) * 3.1415927f;
	const f32 r = innerRadius + w * radiusSpan;
	const f32 radial = cone ? d : 1.0f;
	return apex + axis * d + frameU * (r * std::cos(theta) * radial) + frameV * (r * std::sin(theta) * radial);
}

PDCylinder::PDCylinder(const pVec& end0, const pVec& end1, f32 radius0, f32 radius1) : height(0), isShell(false)
{
	apex = end0;
	axis = end1 - end0;
	setRadii(radius0, radius1);
	// Equal radii make a shell, whose measure is the side area: length 2 and radius 1 give
	// 2·2·π·1, about 12.57. Radii 0 and 1 give the solid π·1·2, about 6.28.
	isShell = innerRadius == outerRadius;
	buildFrame();
	const f64 len = std::sqrt(static_cast<f64>(axis.getLengthSQ()));
	if (isShell)
		volume = static_cast<f32>(2.0 * len * core::PI64 * outerRadius);
	else
		volume = static_cast<f32>(len * static_cast<f32>(core::PI64 * outerRadiusSq - core::PI64 * innerRadiusSq));
}

PDCylinder::PDCylinder(f32 h, f32 radius) : height(h), isShell(false)
{
	// Centred on the origin along Y with no inner radius, and transform rebuilds from this same
	// height.
	apex.set(0, -h / 2, 0);
	axis.set(0, h, 0);
	buildFrame();
	outerRadius = radiusSpan = radius;
	innerRadius = innerRadiusSq = 0;
	outerRadiusSq = radius * radius;
	volume = static_cast<f32>(std::fabs(h) * static_cast<f32>(outerRadiusSq * core::PI64));
}

bool PDCylinder::within(const pVec& q) const
{
	f32 t;
	const f32 r2 = radialDistanceSq(q, t);
	if (t < 0 || t > 1)
		return false;
	return innerRadiusSq <= r2 && r2 <= outerRadiusSq;
}

void PDCylinder::transform(const core::CMatrix4<f32>& m)
{
	apex.set(0, -height / 2, 0);
	axis.set(0, height, 0);
	buildFrame();
	m.transformVect(apex);
	m.rotateVect(axis);
	m.rotateVect(frameU);
	m.rotateVect(frameV);
}

PDomain* PDCylinder::copy() const { return new (EMH_DEFAULT) PDCylinder(*this); }

PDCone::PDCone(const pVec& apexPoint, const pVec& baseCenter, f32 radius0, f32 radius1) : isShell(false)
{
	apex = apexPoint;
	axis = baseCenter - apexPoint;
	setRadii(radius0, radius1);
	isShell = innerRadius == outerRadius;
	buildFrame();
	const f64 lengthSq = axis.getLengthSQ();
	const f64 len = std::sqrt(lengthSq);
	// A shell's measure is π·r times the slant length: length 3 and radius 4 give 5·π·4, about
	// 62.8.
	if (isShell)
		volume = static_cast<f32>(std::sqrt(lengthSq + outerRadiusSq) * core::PI64 * outerRadius);
	else
	{
		// π times the single-precision third.
		const f64 c = 1.0471975824055166;
		volume = product(outerRadiusSq, c, len) - product(len, innerRadiusSq, c);
	}
}

bool PDCone::within(const pVec& q) const
{
	f32 t;
	const f32 r2 = radialDistanceSq(q, t);
	if (t < 0 || t > 1)
		return false;
	// Both radii grow linearly from zero at the apex. With axis (0,4,0) and radii 0 and 2, q
	// (0.5,2,0) has t 0.5, outer 1 and r2 0.25, so it is inside.
	const f32 inner = t * innerRadius, outer = t * outerRadius;
	return inner * inner <= r2 && r2 <= outer * outer;
}

PDomain* PDCone::copy() const { return new (EMH_DEFAULT) PDCone(*this); }

PDSphere::PDSphere(const pVec& c, f32 radius0, f32 radius1) : center(c)
{
	outerRadius = core::max_(radius0, radius1);
	innerRadius = core::min_(radius0, radius1);
	outerRadiusSq = outerRadius * outerRadius;
	innerRadiusSq = innerRadius * innerRadius;
	radiusSpan = outerRadius - innerRadius;
	isShell = innerRadius == outerRadius;
	if (isShell)
		volume = static_cast<f32>(outerRadiusSq * 12.566370614359172);
	else
	{
		// π times the single-precision four thirds.
		const f64 c43 = 4.1887903296220665;
		volume = product(outerRadiusSq, c43, outerRadius) - product(innerRadiusSq, c43, innerRadius);
	}
}

bool PDSphere::within(const pVec& q) const
{
	const f32 d2 = (q - center).getLengthSQ();
	return innerRadiusSq <= d2 && d2 <= outerRadiusSq;
}

pVec PDSphere::generate(PSRandom& random) const
{
	// Draws in the unit cube around zero until the point falls within radius 0.5, then keeps only
	// its direction.
	pVec v;
	do
	{
		const f32 u1 = random.Randf();
		const f32 u2 = random.Randf();
		const f32 u3 = random.Randf();
		v.set(u1 - 0.5f, u2 - 0.5f, u3 - 0.5f);
	} while (v.getLengthSQ() > 0.25f);
	v.normalize();
	if (isShell)
		return center + v * outerRadius;
	const f32 w = random.Randf();
	// The radius is linear in w: inner 1, outer 3 and w 0.5 give 2.
	return center + v * (innerRadius + w * radiusSpan);
}

PDomain* PDSphere::copy() const { return new (EMH_DEFAULT) PDSphere(*this); }

PDBlob::PDBlob(const pVec& c, f32 dev) : center(c), deviation(dev)
{
	// The 1e-12 keeps a zero deviation from dividing by zero.
	const f32 k = 1.0f / (dev + 1e-12f);
	peakScale = k * 0.3989423f;
	expScale = k * k * -0.5f;
}

bool PDBlob::within(const pVec& q) const
{
	const f32 g = std::exp((q - center).getLengthSQ() * expScale) * peakScale;
	// The outcome is random because the value at q is compared with a fresh std::rand() draw. The
	// same point can pass once and fail the next time, and the system's PSRandom is not advanced.
	return g > static_cast<f32>(std::rand()) * CRandScale;
}

namespace
{
//! One pair of the polar method: answers the multiplier, x and y the uniform pair.
f32 polarPair(PSRandom& random, f32& x, f32& y)
{
	f32 s;
	do
	{
		x = 2 * random.Randf() - 1;
		y = 2 * random.Randf() - 1;
		s = x * x + y * y;
	} while (s > 1 || s == 0);
	return std::sqrt(-2 * std::log(s) / s);
}
} // namespace

pVec PDBlob::generate(PSRandom& random) const
{
	f32 x1, y1, x2, y2;
	const f32 m1 = polarPair(random, x1, y1);
	const f32 m2 = polarPair(random, x2, y2);
	// Two pairs give four values, of which the first three are used and y2 is dropped.
	return center + pVec(m1 * x1, m1 * y1, m2 * x2) * deviation;
}

PDomain* PDBlob::copy() const { return new (EMH_DEFAULT) PDBlob(*this); }

} // namespace ps
} // namespace zad
