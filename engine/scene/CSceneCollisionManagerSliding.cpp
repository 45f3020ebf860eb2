// Ellipsoid sliding: the swept-sphere test in the ellipsoid's own space (coordinates divided by
// the radii), with a recursive slide along the plane of the nearest contact.
#include "CSceneCollisionManager.h"

#include <cfloat>
#include <cmath>

#include "ITriangleSelector.h"

namespace zad
{
namespace scene
{

namespace
{
//! A pass makes at most six sliding steps (depths 0 to 5).
const s32 kMaxSlidingDepth = 5;

// Each component must be within 0.000001 of zero in absolute value; a gravity that passes this
// test skips the whole falling pass.
bool isNearlyZero(const core::vector3df& v)
{
	return std::fabs(v.X) <= 0.000001f && std::fabs(v.Y) <= 0.000001f && std::fabs(v.Z) <= 0.000001f;
}
} // namespace

// A null selector or any zero radius component returns the start position unchanged and leaves
// triout and outFalling unwritten, because the work below divides by the radius; otherwise the
// arguments are passed on in a new order, with slidingSpeed and gravity ahead of the two outputs.
core::vector3df CSceneCollisionManager::getCollisionResultPosition(
	ITriangleSelector* selector, const core::vector3df& ellipsoidPosition, const core::vector3df& ellipsoidRadius,
	const core::vector3df& ellipsoidDirectionAndSpeed, core::triangle3df& triout, bool& outFalling, f32 slidingSpeed,
	const core::vector3df& gravityDirectionAndSpeed)
{
	if (!selector || ellipsoidRadius.X == 0.0f || ellipsoidRadius.Y == 0.0f || ellipsoidRadius.Z == 0.0f)
		return ellipsoidPosition;
	return collideEllipsoidWithWorld(selector, ellipsoidPosition, ellipsoidRadius, ellipsoidDirectionAndSpeed,
									 slidingSpeed, gravityDirectionAndSpeed, triout, outFalling);
}

core::vector3df CSceneCollisionManager::collideEllipsoidWithWorld(ITriangleSelector* selector,
																	const core::vector3df& position,
																	const core::vector3df& radius,
																	const core::vector3df& velocity, f32 slidingSpeed,
																	const core::vector3df& gravity,
																	core::triangle3df& triout, bool& outFalling)
{
	// The same guard again, since every division by radius below needs all three components
	// non-zero.
	if (!selector || radius.X == 0.0f || radius.Y == 0.0f || radius.Z == 0.0f)
		return position;

	// One SCollisionData serves both the movement pass and the optional gravity pass, so fields
	// the first pass leaves behind stay unless they are reset.
	SCollisionData colData;
	colData.radius = radius;
	colData.worldVelocity = velocity;
	colData.worldPosition = position;
	colData.hitFound = false;
	colData.hitDistance = FLT_MAX;
	colData.hitTriangle = core::triangle3df(core::vector3df(), core::vector3df(), core::vector3df());
	colData.hitCount = 0;
	// closeDistance is compared with distances in the scaled space, so slidingSpeed is in radius
	// units, not world units: it is the gap kept from a contact and the shortest slide still
	// followed.
	colData.closeDistance = slidingSpeed;
	colData.selector = selector;

	// Dividing by the radii turns the ellipsoid into a unit sphere: with radius (2,4,2) a position
	// (10,8,0) becomes (5,2,0), and every triangle test then works against radius 1.
	core::vector3df finalPos = collideWithWorld(0, colData, position / radius, velocity / radius);
	outFalling = false;

	if (!isNearlyZero(gravity))
	{
		// The query box in collideWithWorld is built from worldPosition and worldVelocity in world
		// units, so both are set to the gravity pass's world start and motion before it runs.
		colData.worldPosition = finalPos * radius;
		colData.worldVelocity = gravity;
		// Clearing hitCount makes it count gravity contacts only, so a zero afterwards means
		// nothing was met along gravity and is reported as falling.
		colData.hitCount = 0;
		finalPos = collideWithWorld(0, colData, finalPos, gravity / radius);
		outFalling = colData.hitCount == 0;
	}

	// hitCount belongs to the last pass run, so with gravity the triangle is written only when the
	// gravity pass hit something; hitTriangle is in scaled space and is multiplied back by the
	// radii.
	if (colData.hitCount)
	{
		triout = colData.hitTriangle;
		triout.pointA *= radius;
		triout.pointB *= radius;
		triout.pointC *= radius;
	}
	return finalPos * radius;
}

core::vector3df CSceneCollisionManager::collideWithWorld(s32 recursionDepth, SCollisionData& colData,
														 const core::vector3df& pos, const core::vector3df& vel)
{
	// Past the depth limit the sphere stops where this step begins and drops its remaining
	// velocity.
	if (recursionDepth > kMaxSlidingDepth)
		return pos;

	// Step fields are reset on each call, while hitPoint and hitDistance hold the nearest contact,
	// which testTriangleIntersection replaces only with a nearer one.
	colData.stepVelocity = vel;
	colData.stepDirection = vel;
	colData.stepDirection.normalize();
	colData.stepStart = pos;
	colData.hitFound = false;
	colData.hitDistance = FLT_MAX;

	// The query box spans the whole motion of the pass (world units, grown by the radii), so the
	// selector's answer is the same for every step: it is asked once, at the pass's first step.
	if (recursionDepth == 0)
	{
		PassTriangleCount = 0;
		core::aabbox3df box(colData.worldPosition);
		box.addInternalPoint(colData.worldPosition + colData.worldVelocity);
		box.MinEdge -= colData.radius;
		box.MaxEdge += colData.radius;
		// When prepareScratch fails, PassTriangleCount stays zero, so no triangle is tested and
		// every step of the pass moves its full velocity.
		if (prepareScratch(colData.selector))
		{
			// Triangles come back scaled by the inverse radii, in the same unit-sphere space as
			// pos and vel.
			core::matrix4 scale;
			scale.setScale(
				core::vector3df(1.0f / colData.radius.X, 1.0f / colData.radius.Y, 1.0f / colData.radius.Z));
			colData.selector->getTriangles(Triangles.pointer(), static_cast<s32>(Triangles.size()), PassTriangleCount,
										   box, &scale);
		}
	}
	for (s32 i = 0; i < PassTriangleCount; ++i)
		testTriangleIntersection(&colData, Triangles[static_cast<u32>(i)]);

	if (!colData.hitFound)
		return pos + vel;

	const core::vector3df destinationPoint = pos + vel;
	core::vector3df newBasePoint = pos;
	// The sphere stops closeDistance short of the contact, and the contact point is pulled back by
	// the same amount along the motion: with hitDistance 0.5 and closeDistance 0.005 the base
	// advances 0.495. A contact nearer than closeDistance leaves the base where the step began.
	if (colData.hitDistance >= colData.closeDistance)
	{
		core::vector3df v = vel;
		v.setLength(colData.hitDistance - colData.closeDistance);
		newBasePoint = colData.stepStart + v;
		v.normalize();
		colData.hitPoint -= v * colData.closeDistance;
	}

	// The slide plane passes through the contact, with its normal pointing from the contact to the
	// sphere's new centre; the unreached destination is projected onto it, and the remaining
	// velocity runs from the contact to that projection.
	const core::vector3df slidePlaneOrigin = colData.hitPoint;
	core::vector3df slidePlaneNormal = newBasePoint - colData.hitPoint;
	slidePlaneNormal.normalize();
	const f32 planeD = -slidePlaneNormal.dotProduct(slidePlaneOrigin);
	const core::vector3df newDestinationPoint =
		destinationPoint - slidePlaneNormal * (slidePlaneNormal.dotProduct(destinationPoint) + planeD);
	const core::vector3df newVelocityVector = newDestinationPoint - colData.hitPoint;

	// A remainder shorter than closeDistance ends the pass here, which also stops recursion on
	// tiny slides.
	if (newVelocityVector.getLength() < colData.closeDistance)
		return newBasePoint;
	return collideWithWorld(recursionDepth + 1, colData, newBasePoint, newVelocityVector);
}

void CSceneCollisionManager::testTriangleIntersection(SCollisionData* colData, const core::triangle3df& triangle)
{
	const core::vector3df& a = triangle.pointA;
	const core::vector3df& b = triangle.pointB;
	const core::vector3df& c = triangle.pointC;
	// The normal comes from (C−A)×(B−A), so which side it faces depends on the vertex order.
	core::vector3df normal = (c - a).crossProduct(b - a);
	normal.normalize();

	// Only triangles met against their normal (or moved along edge-on) stop the ellipsoid.
	if (normal.dotProduct(colData->stepDirection) > 0.0f)
		return;

	// Distance from the sphere centre to the triangle's plane, signed by the normal; the unit
	// sphere touches the plane where it is -1 or +1.
	const f32 signedDistToPlane = normal.dotProduct(colData->stepStart) - normal.dotProduct(a);
	const f32 normalDotVelocity = normal.dotProduct(colData->stepVelocity);

	bool embeddedInPlane = false;
	f32 t0;
	f32 t1;
	// For motion parallel to the plane, a centre at least 1 away never touches it; otherwise the
	// sphere is embedded for the whole step and only corners and edges are tested below.
	if (std::fabs(normalDotVelocity) <= 0.000001f)
	{
		if (std::fabs(signedDistToPlane) >= 1.0f)
			return;
		embeddedInPlane = true;
		t0 = 0.0f;
		t1 = 1.0f;
	}
	else
	{
		// These are the step fractions at which the signed distance reaches -1 and +1. With
		// distance 3 and normalDotVelocity -4, t0 = 1 and t1 = 0.5, which the swap turns into 0.5
		// and 1.
		t0 = (-1.0f - signedDistToPlane) / normalDotVelocity;
		t1 = (1.0f - signedDistToPlane) / normalDotVelocity;
		if (t0 > t1)
		{
			const f32 tmp = t1;
			t1 = t0;
			t0 = tmp;
		}
		// A touch interval wholly outside the step means no contact; otherwise the interval is
		// clamped to [0, 1].
		if (t0 > 1.0f || t1 < 0.0f)
			return;
		t0 = core::clamp(t0, 0.0f, 1.0f);
		t1 = core::clamp(t1, 0.0f, 1.0f);
	}

	core::vector3df collisionPoint;
	bool foundCollision = false;
	f32 t = 1.0f;

	if (!embeddedInPlane)
	{
		// The point of the sphere nearest the plane at time t0, which lies on the plane; if it is
		// inside the triangle it is the earliest possible contact, and corners and edges need no
		// test.
		const core::vector3df planeIntersectionPoint = (colData->stepStart - normal) + (colData->stepVelocity * t0);
		const core::vector3df e10 = b - a;
		const core::vector3df e20 = c - a;
		const f32 aa = e10.dotProduct(e10);
		const f32 bb = e10.dotProduct(e20);
		const f32 cc = e20.dotProduct(e20);
		// x, y and z are scaled barycentric tests on that point: it is inside when x and y are
		// non-negative and z is negative.
		const f32 acbb = (aa * cc) - (bb * bb);
		const core::vector3df vp = planeIntersectionPoint - a;
		const f32 d = vp.dotProduct(e10);
		const f32 e = vp.dotProduct(e20);
		const f32 x = (d * cc) - (e * bb);
		const f32 y = (e * aa) - (d * bb);
		const f32 z = x + y - acbb;
		// The sign bits decide: a negative zero in x or y counts as outside.
		if (std::signbit(z) && !std::signbit(x) && !std::signbit(y))
		{
			foundCollision = true;
			t = t0;
			collisionPoint = planeIntersectionPoint;
		}
	}

	// The corner and edge tests below also cover the embedded case, which never runs the face
	// test.
	if (!foundCollision)
	{
		const core::vector3df& velocity = colData->stepVelocity;
		const core::vector3df& base = colData->stepStart;
		const f32 velocitySquaredLength = velocity.getLengthSQ();
		f32 newT;

		// Corners: B only when A gave nothing, C only when B gave nothing.
		const core::vector3df* const corners[3] = {&a, &b, &c};
		for (u32 k = 0; k < 3; ++k)
		{
			const core::vector3df& p = *corners[k];
			// Solves |base + t·velocity − p|² = 1 for the first time the sphere surface reaches
			// corner p within the step.
			const f32 qa = velocitySquaredLength;
			const f32 qb = 2.0f * velocity.dotProduct(base - p);
			const f32 qc = (p - base).getLengthSQ() - 1.0f;
			if (getLowestRoot(qa, qb, qc, 1.0f, &newT))
			{
				t = newT;
				foundCollision = true;
				collisionPoint = p;
				break;
			}
		}

		// Edges A->B, B->C, C->A, each with the best time so far as the limit.
		const core::vector3df* const edgeStarts[3] = {&a, &b, &c};
		const core::vector3df* const edgeEnds[3] = {&b, &c, &a};
		for (u32 k = 0; k < 3; ++k)
		{
			const core::vector3df& u = *edgeStarts[k];
			const core::vector3df edge = *edgeEnds[k] - u;
			const core::vector3df baseToVertex = u - base;
			const f32 edgeSquaredLength = edge.getLengthSQ();
			const f32 edgeDotVelocity = edge.dotProduct(velocity);
			const f32 edgeDotBaseToVertex = edge.dotProduct(baseToVertex);
			// Coefficients for the time the sphere touches the infinite line through the edge,
			// with the best t so far as the limit. A zero-length edge gives qa = 0, which
			// getLowestRoot rejects, so the division by edgeSquaredLength below is never reached
			// for it.
			const f32 qa = edgeSquaredLength * -velocitySquaredLength + edgeDotVelocity * edgeDotVelocity;
			const f32 qb = edgeSquaredLength * (2.0f * velocity.dotProduct(baseToVertex)) -
						   2.0f * edgeDotVelocity * edgeDotBaseToVertex;
			const f32 qc = edgeSquaredLength * (1.0f - baseToVertex.getLengthSQ()) +
						   edgeDotBaseToVertex * edgeDotBaseToVertex;
			if (!getLowestRoot(qa, qb, qc, t, &newT))
				continue;
			// f is where along the edge the contact falls, 0 at its start and 1 at its end;
			// outside that range the touch is on the line beyond the segment and is ignored.
			const f32 f = (edgeDotVelocity * newT - edgeDotBaseToVertex) / edgeSquaredLength;
			if (f >= 0.0f && f <= 1.0f)
			{
				t = newT;
				foundCollision = true;
				collisionPoint = u + edge * f;
			}
		}
	}

	if (!foundCollision)
		return;
	// The distance is in scaled space: t times the length of the step's velocity.
	const f32 distToCollision = t * colData->stepVelocity.getLength();
	// Among contacts at the same distance the first triangle stays.
	if (!colData->hitFound || distToCollision < colData->hitDistance)
	{
		colData->hitDistance = distToCollision;
		colData->hitPoint = collisionPoint;
		colData->hitFound = true;
		colData->hitTriangle = triangle;
		// hitCount grows on every nearer hit across triangles and steps of a pass, so it counts
		// replacements, not triangles.
		++colData->hitCount;
	}
}

// Returns the smaller root of a·r² + b·r + c = 0 that lies strictly between 0 and maxR. With a 4,
// b -4, c 0.75 and maxR 1 the roots are 0.25 and 0.75, and 0.25 is written.
bool CSceneCollisionManager::getLowestRoot(f32 a, f32 b, f32 c, f32 maxR, f32* root)
{
	// A zero a gives infinite or undefined quotients, none of them inside the range.
	if (a == 0.0f)
		return false;
	const f32 determinant = b * b - 4.0f * a * c;
	if (determinant < 0.0f)
		return false;
	const f32 sqrtD = std::sqrt(determinant);
	f32 r1 = (-b - sqrtD) / (2 * a);
	f32 r2 = (-b + sqrtD) / (2 * a);
	// With a negative a the minus-sign root is the larger one, so the pair is ordered before the
	// range checks.
	if (r1 > r2)
	{
		const f32 tmp = r2;
		r2 = r1;
		r1 = tmp;
	}
	// Both bounds are strict: a root of exactly 0 or exactly maxR is not taken.
	if (r1 > 0 && r1 < maxR)
	{
		*root = r1;
		return true;
	}
	if (r2 > 0 && r2 < maxR)
	{
		*root = r2;
		return true;
	}
	return false;
}

} // namespace scene
} // namespace zad
