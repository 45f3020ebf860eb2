/*
 * Checks the engine quaternion against glm and against the engine's own matrix rotation:
 * normalisation, conversion to a matrix, Euler construction and round trips, the product,
 * angle-axis and slerp. Helpers build a glm quaternion from the engine one and compare the four
 * components within a tolerance. expectSameRotation flips the sign of one operand first, so that
 * results differing only by sign still pass. A shared table of Euler angles in radians feeds the
 * matrix, Euler and round-trip tests.
 */
#include "quaternion.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>

using namespace zad;
using core::matrix4;
using core::quaternion;
using core::vector3df;

namespace
{
glm::quat toGlm(const quaternion& q)
{
	// glm's constructor takes W first and then X, Y and Z, so the arguments are reordered here.
	return glm::quat(q.W, q.X, q.Y, q.Z);
}

void expectNear(const quaternion& q, float x, float y, float z, float w, float tolerance)
{
	EXPECT_NEAR(q.X, x, tolerance);
	EXPECT_NEAR(q.Y, y, tolerance);
	EXPECT_NEAR(q.Z, z, tolerance);
	EXPECT_NEAR(q.W, w, tolerance);
}

void expectNear(const quaternion& q, const glm::quat& g, float tolerance)
{
	expectNear(q, g.x, g.y, g.z, g.w, tolerance);
}

//! q and −q are the same rotation.
void expectSameRotation(const quaternion& a, const quaternion& b, float tolerance)
{
	// A negative dot product means b lies on the other hemisphere, so b is negated before the
	// component-wise comparison.
	const float s = a.dotProduct(b) < 0.f ? -1.f : 1.f;
	expectNear(a, s * b.X, s * b.Y, s * b.Z, s * b.W, tolerance);
}

// Single-axis turns, a small mixed turn and turns past a quarter or half turn, so that sign and
// branch choices are exercised.
const vector3df kEulerRadians[] = {{0.3f, 0.f, 0.f}, {0.f, -1.1f, 0.f}, {0.f, 0.f, 2.5f},
                                   {0.1f, 0.2f, 0.3f}, {-2.9f, 1.2f, 0.7f}, {1.f, -0.5f, -3.f}};

struct NormalizeCase
{
	quaternion in;
	quaternion expected;
};

TEST(MathQuaternion, NormalizeScalesToUnitLengthAndLeavesUnitAndZeroAlone)
{
	// 1, 2, 3, 4 has squared length 1 + 4 + 9 + 16 = 30, so each component is divided by sqrt(30).
	const float r30 = 1.f / std::sqrt(30.f);
	const NormalizeCase cases[] = {
	    {{0, 0, 0, 2}, {0, 0, 0, 1}},
	    {{0, 0, 0, 1}, {0, 0, 0, 1}},
	    {{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}},
	    {{1, 2, 3, 4}, {r30, 2 * r30, 3 * r30, 4 * r30}},
	    {{0, -3, 0, 0}, {0, -1, 0, 0}},
	    // A zero quaternion has no direction: it stays zero instead of turning into NaN.
	    {{0, 0, 0, 0}, {0, 0, 0, 0}},
	};
	for (const NormalizeCase& c : cases)
	{
		quaternion q(c.in);
		q.normalize();
		EXPECT_FALSE(std::isnan(q.X) || std::isnan(q.Y) || std::isnan(q.Z) || std::isnan(q.W));
		expectNear(q, c.expected.X, c.expected.Y, c.expected.Z, c.expected.W, 1e-6f);
	}

	// Squared length exactly 1: untouched to the last bit.
	quaternion unit(0.5f, 0.5f, 0.5f, 0.5f);
	unit.normalize();
	// Exact equality rather than a tolerance is what shows the components were not rescaled.
	EXPECT_EQ(unit.X, 0.5f);
	EXPECT_EQ(unit.W, 0.5f);
}

TEST(MathQuaternion, GetMatrixUsesTheFormulaWithoutNormalising)
{
	// Not a unit quaternion: the formula applies as it stands.
	const quaternion q(1, 0, 0, 1);
	matrix4 m;
	q.getMatrix(m);
	// With X = 1, W = 1 and Y = Z = 0: element 0 is 1 − 2(Y² + Z²) = 1, elements 5 and 10 are 1 −
	// 2(X² + Z²) = −1 and 1 − 2(X² + Y²) = −1, element 6 is 2XW = 2 and element 9 is −2XW = −2.
	const float expected[16] = {1, 0, 0, 0, 0, -1, 2, 0, 0, -2, -1, 0, 0, 0, 0, 1};
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(m[i], expected[i]) << i;
	// Once written, the matrix must no longer report itself as the identity.
	EXPECT_FALSE(m.getDefinitelyIdentityMatrix());

	matrix4 translated;
	translated.setTranslation(vector3df(5, 6, 7));
	// Writing the rotation also overwrites the translation part, leaving zero in place of the 5,
	// 6, 7 set before.
	quaternion().getMatrix(translated);
	EXPECT_EQ(translated.getTranslation(), vector3df(0, 0, 0));
}

TEST(MathQuaternion, GetMatrixMatchesGlmForUnitQuaternions)
{
	for (const vector3df& e : kEulerRadians)
	{
		const quaternion q(e);
		// Elements are compared by memory index against glm's value_ptr, so both matrices must
		// share the same layout.
		const glm::mat4 g = glm::mat4_cast(toGlm(q));
		const matrix4 m = q.getMatrix();
		for (int i = 0; i < 16; ++i)
			EXPECT_NEAR(m[i], glm::value_ptr(g)[i], 1e-6f) << i;
	}
}

TEST(MathQuaternion, EulerConstructionAgreesWithTheMatrixRotationAndGlm)
{
	for (const vector3df& e : kEulerRadians)
	{
		const quaternion q(e.X, e.Y, e.Z);
		// The dot product of q with itself is its squared length, so Euler construction must give
		// a unit quaternion.
		EXPECT_NEAR(q.dotProduct(q), 1.f, 1e-6f);
		// glm's quaternion from Euler angles is the same X-then-Y-then-Z rotation.
		expectNear(q, glm::quat(glm::vec3(e.X, e.Y, e.Z)), 1e-6f);

		matrix4 rotation;
		rotation.setRotationRadians(e);
		const matrix4 fromQuaternion = q.getMatrix();
		for (int i = 0; i < 16; ++i)
			EXPECT_NEAR(fromQuaternion[i], rotation[i], 2e-6f) << i;
	}
}

TEST(MathQuaternion, MatrixAndEulerConversionsRoundTrip)
{
	for (const vector3df& e : kEulerRadians)
	{
		const quaternion q(e);
		// Building a quaternion from the matrix may return either sign, so the two are compared as
		// rotations.
		expectSameRotation(quaternion(q.getMatrix()), q, 1e-5f);

		vector3df back;
		// toEuler may give a different angle triple for the same rotation, so it is compared
		// through a quaternion rather than against e.
		q.toEuler(back);
		expectSameRotation(quaternion(back), q, 1e-5f);
	}
	// Half turns about each axis take the branches away from the trace.
	const quaternion halfTurns[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.6f, 0.8f, 0, 0}};
	for (const quaternion& q : halfTurns)
		expectSameRotation(quaternion(q.getMatrix()), q, 1e-5f);
}

TEST(MathQuaternion, ProductAndAngleAxisMatchGlm)
{
	const quaternion a(0.3f, 0.1f, -0.7f);
	const quaternion b(-1.2f, 0.4f, 0.9f);
	// The operands are multiplied in the same order on both sides, so the product must follow
	// glm's order convention.
	expectNear(a * b, toGlm(a) * toGlm(b), 1e-6f);

	quaternion turn;
	// The axis (0, 0.6, 0.8) already has unit length, so no normalisation of the axis is involved
	// in the comparison.
	turn.fromAngleAxis(1.3f, vector3df(0, 0.6f, 0.8f));
	expectNear(turn, glm::angleAxis(1.3f, glm::vec3(0, 0.6f, 0.8f)), 1e-6f);
}

TEST(MathQuaternion, SlerpOfOppositeQuaternionsIsTheSecond)
{
	const quaternion qs[] = {{0, 0, 0, 1}, quaternion(0.4f, -0.2f, 1.1f)};
	for (const quaternion& q : qs)
	{
		// Multiplying by −1 negates every component, which gives the same rotation at the opposite
		// point.
		const quaternion minus = q * -1.f;
		for (float t : {0.f, 0.25f, 0.5f, 0.9f, 1.f})
		{
			quaternion r;
			r.slerp(q, minus, t);
			// The result must equal the second argument at every t, t = 0 included.
			expectNear(r, minus.X, minus.Y, minus.Z, minus.W, 1e-6f);
		}
	}
}

TEST(MathQuaternion, SlerpBlendsLinearlyNearParallelAndSphericallyOtherwise)
{
	const quaternion from(0, 0, 0, 1);
	const float t = 0.25f;

	// dot 0.96: within 0.05 of parallel, the normalised linear blend.
	const quaternion near(0, 0, 0.28f, 0.96f);
	quaternion linear;
	linear.slerp(from, near, t);
	// Here lz = 0.07 and lw = 0.99, so length = sqrt(0.0049 + 0.9801) ≈ 0.9925.
	const double lz = 0.25 * 0.28;
	const double lw = 0.75 + 0.25 * 0.96;
	const double length = std::sqrt(lz * lz + lw * lw);
	expectNear(linear, 0, 0, static_cast<float>(lz / length), static_cast<float>(lw / length), 1e-6f);
	// The spherical answer would be the quarter of the angle, 3e-4 away.
	const double quarter = std::acos(0.96) / 4.0;
	// The gap of more than 1e-4 shows the linear branch was taken and not the spherical one.
	EXPECT_GT(std::fabs(linear.Z - std::sin(quarter)), 1e-4);

	// dot 0.9: the spherical branch, as glm computes it.
	const quaternion far(0, 0, std::sqrt(0.19f), 0.9f);
	quaternion spherical;
	spherical.slerp(from, far, t);
	// acos(0.9) ≈ 0.451 rad, so at t = 0.25 the angle is about 0.113 and Z = sin(angle), W =
	// cos(angle).
	const double angle = std::acos(0.9) * t;
	expectNear(spherical, 0, 0, static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle)), 1e-6f);
	expectNear(spherical, glm::slerp(toGlm(from), toGlm(far), t), 1e-6f);

	// Ends of the spherical branch.
	quaternion start;
	start.slerp(from, far, 0.f);
	expectNear(start, 0, 0, 0, 1, 1e-6f);
	quaternion end;
	end.slerp(from, far, 1.f);
	expectNear(end, far.X, far.Y, far.Z, far.W, 1e-6f);
}

TEST(MathQuaternion, SlerpTakesTheShorterArc)
{
	const quaternion a(0.2f, 0.5f, -0.3f);
	const quaternion b(1.0f, -0.4f, 0.8f);
	const quaternion minusA = a * -1.f;
	// Precondition: −a and b lie on opposite hemispheres, while a·b is positive.
	ASSERT_LT(minusA.dotProduct(b), 0.f);
	for (float t : {0.1f, 0.5f, 0.8f})
	{
		quaternion viaFlip;
		// Starting from −a must first flip it to a, giving the same path as the direct slerp.
		viaFlip.slerp(minusA, b, t);
		quaternion direct;
		direct.slerp(a, b, t);
		expectNear(viaFlip, direct.X, direct.Y, direct.Z, direct.W, 1e-6f);
		expectNear(direct, glm::slerp(toGlm(a), toGlm(b), t), 2e-6f);
	}
}

} // namespace
