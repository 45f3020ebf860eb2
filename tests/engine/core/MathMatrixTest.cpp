/*
 * Checks matrix4 against glm, which lays out its elements the same way, so results compare element
 * by element. Besides products, mult34, inverse, rotation, scaling and transforms, the tests pin
 * the definitely-identity flag. They check which constructors set it and that every element write
 * clears it. They check that a computed product stays unflagged even when its elements form an
 * identity. They check that products, mult34, getInverse and == take short cuts on the flag.
 * Random matrices come from fixed seeds, and affine ones get a fourth row of 0, 0, 0, 1.
 */
#include "matrix4.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

using namespace zad;
using core::matrix4;
using core::vector3df;

namespace
{
// glm stores column-major with element [c][r] at c·4 + r: the same storage order as ours.
glm::mat4 toGlm(const matrix4& m)
{
	// Copies the 16 floats in storage order, so no transpose is needed; the identity flag has no
	// glm counterpart and is dropped.
	return glm::make_mat4(m.pointer());
}

// Starting from EM4CONST_NOTHING skips an identity fill; setM then writes all 16 elements, which
// leaves the flag clear.
matrix4 fromArray(const float (&e)[16])
{
	matrix4 m(matrix4::EM4CONST_NOTHING);
	m.setM(e);
	return m;
}

// Element-wise comparison that names the flat index on failure.
void expectNear(const matrix4& m, const glm::mat4& g, float tolerance)
{
	const float* p = glm::value_ptr(g);
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(m[i], p[i], tolerance) << "element " << i;
}

// memcmp compares bits, which is stricter than float ==: it tells −0.0 from 0.0 and matches
// identical NaNs. The flags must agree as well.
void expectSame(const matrix4& a, const matrix4& b)
{
	EXPECT_EQ(0, std::memcmp(a.pointer(), b.pointer(), 16 * sizeof(f32)));
	EXPECT_EQ(a.getDefinitelyIdentityMatrix(), b.getDefinitelyIdentityMatrix());
}

bool elementsAreIdentity(const matrix4& m)
{
	// In column-major order the diagonal sits at flat indices 0, 5, 10 and 15, which are those
	// with i % 5 == 0.
	for (int i = 0; i < 16; ++i)
		if (m[i] != (i % 5 == 0 ? 1.f : 0.f))
			return false;
	return true;
}

matrix4 randomMatrix(std::mt19937& rng, bool affine)
{
	std::uniform_real_distribution<float> d(-3.f, 3.f);
	float e[16];
	for (float& x : e)
		x = d(rng);
	// Indices 3, 7, 11 and 15 hold the fourth row, since the row is the offset within each column
	// of 4.
	if (affine)
	{
		e[3] = e[7] = e[11] = 0.f;
		e[15] = 1.f;
	}
	return fromArray(e);
}

//! The rotation about X, then Y, then Z, built by glm from three axis rotations.
glm::mat4 glmRotation(float x, float y, float z)
{
	const glm::mat4 id(1.f);
	// glm's product Rz·Ry·Rx applied to a column vector rotates about X first.
	return glm::rotate(id, z, glm::vec3(0, 0, 1)) * glm::rotate(id, y, glm::vec3(0, 1, 0)) *
	       glm::rotate(id, x, glm::vec3(1, 0, 0));
}

TEST(MathMatrix, ConstructionModesAndTheSharedIdentity)
{
	const matrix4 byDefault;
	EXPECT_TRUE(byDefault.getDefinitelyIdentityMatrix());
	EXPECT_TRUE(elementsAreIdentity(byDefault));

	// Constructor modes 0 and 1 leave the flag unset; modes 2, 3 and 7 fill in the identity and
	// set it.
	for (int mode : {0, 1})
	{
		const matrix4 unset(static_cast<matrix4::eConstructor>(mode));
		EXPECT_FALSE(unset.getDefinitelyIdentityMatrix()) << mode;
	}
	for (int mode : {2, 3, 7})
	{
		const matrix4 identity(static_cast<matrix4::eConstructor>(mode));
		EXPECT_TRUE(identity.getDefinitelyIdentityMatrix()) << mode;
		EXPECT_TRUE(elementsAreIdentity(identity)) << mode;
	}

	EXPECT_TRUE(core::IdentityMatrix.getDefinitelyIdentityMatrix());
	EXPECT_TRUE(elementsAreIdentity(core::IdentityMatrix));
	// Copying carries the flag over.
	const matrix4 copy(core::IdentityMatrix);
	EXPECT_TRUE(copy.getDefinitelyIdentityMatrix());
}

TEST(MathMatrix, EveryElementWriteClearsTheIdentityFlag)
{
	// Each writer leaves the elements as identity values, so only the flag can change. Even taking
	// a mutable pointer through pointer() clears it.
	const std::function<void(matrix4&)> writers[] = {
	    [](matrix4& m) { m[0] = 1.f; },
	    [](matrix4& m) { m(1, 2) = 0.f; },
	    [](matrix4& m) { m.pointer()[15] = 1.f; },
	    [](matrix4& m) { m.setM(core::IdentityMatrix.pointer()); },
	    [](matrix4& m) { m.setTranslation(vector3df(0, 0, 0)); },
	    [](matrix4& m) { m.setRotationDegrees(vector3df(0, 0, 0)); },
	    [](matrix4& m) { m.setRotationRadians(vector3df(0, 0, 0)); },
	    [](matrix4& m) { m.setScale(vector3df(1, 1, 1)); },
	    [](matrix4& m) { m.postScale(vector3df(1, 1, 1)); },
	};
	int index = 0;
	for (const auto& write : writers)
	{
		matrix4 m;
		write(m);
		EXPECT_FALSE(m.getDefinitelyIdentityMatrix()) << "writer " << index;
		// The flag is never rediscovered from identity elements.
		EXPECT_FALSE((m * m).getDefinitelyIdentityMatrix()) << "writer " << index;
		++index;
	}

	matrix4 reset(matrix4::EM4CONST_NOTHING);
	// makeIdentity is how a matrix gets the flag back.
	reset.makeIdentity();
	EXPECT_TRUE(reset.getDefinitelyIdentityMatrix());
	EXPECT_TRUE(elementsAreIdentity(reset));
}

TEST(MathMatrix, ProductMatchesGlm)
{
	std::mt19937 rng(11);
	for (int i = 0; i < 20; ++i)
	{
		const matrix4 a = randomMatrix(rng, false);
		const matrix4 b = randomMatrix(rng, false);
		const matrix4 product = a * b;
		EXPECT_FALSE(product.getDefinitelyIdentityMatrix());
		expectNear(product, toGlm(a) * toGlm(b), 1e-4f);

		// *= must match * bit for bit, including the flag.
		matrix4 assigned(a);
		assigned *= b;
		expectSame(assigned, product);

		matrix4 self(a);
		// The operand aliases the target; the product must still match glm.
		self *= self;
		expectNear(self, toGlm(a) * toGlm(a), 1e-4f);
	}
}

TEST(MathMatrix, ProductByTheIdentityFlagCopiesTheOtherFactor)
{
	std::mt19937 rng(12);
	const matrix4 m = randomMatrix(rng, false);

	// Bitwise equality shows the flagged identity returns the other factor unrounded.
	expectSame(core::IdentityMatrix * m, m);
	expectSame(m * core::IdentityMatrix, m);
	expectSame(core::IdentityMatrix * core::IdentityMatrix, core::IdentityMatrix);

	matrix4 target(m);
	target *= core::IdentityMatrix;
	expectSame(target, m);
	matrix4 identity;
	identity *= m;
	expectSame(identity, m);
	matrix4 both;
	both *= core::IdentityMatrix;
	// Identity times identity keeps the flag.
	EXPECT_TRUE(both.getDefinitelyIdentityMatrix());

	// A NaN shows whether the product was computed (0 × NaN spreads it down the column)
	// or short-cut (the other factor copied).
	matrix4 poisoned(m);
	poisoned[0] = std::numeric_limits<f32>::quiet_NaN();
	// A computed product would give element 1 = 0·NaN + 1·m[1] + … = NaN; the short cut copies
	// poisoned and keeps that element finite.
	EXPECT_FALSE(std::isnan((core::IdentityMatrix * poisoned)[1]));
	matrix4 unflagged(matrix4::EM4CONST_NOTHING);
	// Identity elements without the flag force the full product.
	unflagged.setM(core::IdentityMatrix.pointer());
	const matrix4 full = unflagged * poisoned;
	EXPECT_TRUE(std::isnan(full[1]));
	EXPECT_FALSE(full.getDefinitelyIdentityMatrix());
}

TEST(MathMatrix, Mult34IsTheAffineProduct)
{
	std::mt19937 rng(13);
	for (int i = 0; i < 20; ++i)
	{
		const matrix4 a = randomMatrix(rng, true);
		const matrix4 b = randomMatrix(rng, true);
		matrix4 out(matrix4::EM4CONST_NOTHING);
		a.mult34(b, out);
		EXPECT_FALSE(out.getDefinitelyIdentityMatrix());
		expectNear(out, toGlm(a) * toGlm(b), 1e-4f);

		// The fourth rows are not read; out's becomes 0, 0, 0, 1.
		matrix4 a2(a);
		matrix4 b2(b);
		a2[3] = 5.f;
		a2[15] = 9.f;
		b2[7] = -4.f;
		b2[11] = 2.f;
		matrix4 out2(matrix4::EM4CONST_NOTHING);
		a2.mult34(b2, out2);
		expectSame(out2, out);

		// The result may be one of the operands.
		matrix4 inPlace(a);
		// The output may alias the receiver.
		inPlace.mult34(b, inPlace);
		expectSame(inPlace, out);
	}
}

TEST(MathMatrix, Mult34ByTheIdentityFlagCopiesTheOtherFactor)
{
	std::mt19937 rng(14);
	const matrix4 m = randomMatrix(rng, false);
	matrix4 out(matrix4::EM4CONST_NOTHING);
	// Unlike a computed mult34, the flagged short cut copies m's fourth row instead of writing 0,
	// 0, 0, 1.
	core::IdentityMatrix.mult34(m, out);
	expectSame(out, m); // copied whole, even its fourth row
	m.mult34(core::IdentityMatrix, out);
	expectSame(out, m);
	core::IdentityMatrix.mult34(core::IdentityMatrix, out);
	EXPECT_TRUE(out.getDefinitelyIdentityMatrix());
}

TEST(MathMatrix, InverseMatchesGlmAndUndoesTheMatrix)
{
	std::mt19937 rng(15);
	for (int i = 0; i < 20; ++i)
	{
		const matrix4 m = randomMatrix(rng, i % 2 == 0);
		// Near-singular matrices are skipped.
		if (std::fabs(glm::determinant(toGlm(m))) < 0.1f)
			continue;
		matrix4 inverse(matrix4::EM4CONST_NOTHING);
		// On success getInverse writes the result into its argument and returns true.
		ASSERT_TRUE(m.getInverse(inverse));
		EXPECT_FALSE(inverse.getDefinitelyIdentityMatrix());
		expectNear(inverse, glm::inverse(toGlm(m)), 2e-3f);
		expectNear(m * inverse, glm::mat4(1.f), 1e-4f);
	}
}

TEST(MathMatrix, InverseRefusesDeterminantsUpToTheTolerance)
{
	struct Case
	{
		float scale; // of M[0] in an otherwise identity matrix, so the determinant
		bool invertible;
	};
	// Here the determinant is the scale. Values with a magnitude up to and including 1e-6 are
	// refused on both signs, 2e-6 is accepted, and the inverse's first element is then 1/scale.
	const Case cases[] = {{1e-7f, false}, {0.f, false}, {1e-6f, false}, {-1e-6f, false}, {2e-6f, true}, {-2e-6f, true}};
	for (const Case& c : cases)
	{
		matrix4 m;
		m[0] = c.scale;
		matrix4 out(matrix4::EM4CONST_NOTHING);
		// The sentinel 42 shows whether a refused inversion wrote anything.
		out[5] = 42.f;
		EXPECT_EQ(m.getInverse(out), c.invertible) << c.scale;
		if (c.invertible)
			EXPECT_FLOAT_EQ(out[0], 1.f / c.scale);
		else
			EXPECT_EQ(out[5], 42.f) << "out must stay untouched";
	}

	matrix4 flagged;
	matrix4 out(matrix4::EM4CONST_NOTHING);
	// The flagged identity inverts to itself, flag included.
	EXPECT_TRUE(flagged.getInverse(out));
	expectSame(out, flagged);

	matrix4 singular(matrix4::EM4CONST_NOTHING);
	singular.makeIdentity();
	singular[10] = 0.f;
	matrix4 kept(singular);
	// makeInverse on a singular matrix returns false and leaves the matrix unchanged.
	EXPECT_FALSE(singular.makeInverse());
	expectSame(singular, kept);
}

TEST(MathMatrix, InverseOfQuarterTurnIsTheOppositeTurn)
{
	matrix4 plus;
	plus.setRotationDegrees(vector3df(0, 0, 90));
	matrix4 minus;
	minus.setRotationDegrees(vector3df(0, 0, -90));
	matrix4 inverse(matrix4::EM4CONST_NOTHING);
	ASSERT_TRUE(plus.getInverse(inverse));
	EXPECT_FALSE(inverse.getDefinitelyIdentityMatrix());
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(inverse[i], minus[i], 1e-6f) << i;
}

TEST(MathMatrix, RotationBlockFromDegreesKeepsTranslation)
{
	matrix4 m;
	m.setTranslation(vector3df(4, 5, 6));
	// m[3] is the fourth row of column 0. It survives together with the translation at 12–14 and
	// m[15]: setRotationDegrees writes only the upper 3×3 block.
	m[3] = 0.25f;
	m.setRotationDegrees(vector3df(0, 0, 90));
	// cos 90° in float is not exactly 0, hence the tolerance; the sine entries come out exactly
	// ±1.
	EXPECT_NEAR(m[0], 0.f, 1e-7f);
	// Column 0 becomes (0,1,0), so X turns onto Y; m[4] = −1 makes column 1 equal to (−1,0,0).
	EXPECT_EQ(m[1], 1.f);
	EXPECT_EQ(m[2], 0.f);
	EXPECT_EQ(m[4], -1.f);
	EXPECT_NEAR(m[5], 0.f, 1e-7f);
	EXPECT_EQ(m[10], 1.f);
	EXPECT_EQ(m[3], 0.25f);
	EXPECT_EQ(m[12], 4.f);
	EXPECT_EQ(m[13], 5.f);
	EXPECT_EQ(m[14], 6.f);
	EXPECT_EQ(m[15], 1.f);
	EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
}

TEST(MathMatrix, RotationBlockIsXThenYThenZAsGlmBuildsIt)
{
	const vector3df angles[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, -60}, {10, 20, 30}, {-170, 80, 135}, {90, 90, 90}};
	for (const vector3df& a : angles)
	{
		matrix4 m;
		m.setRotationDegrees(a);
		// The rotation applies X first, then Y, then Z, the same order as glmRotation.
		expectNear(m, glmRotation(glm::radians(a.X), glm::radians(a.Y), glm::radians(a.Z)), 2e-6f);

		matrix4 r;
		// Radians scaled by DEGTORAD give a bit-identical matrix, flag included.
		r.setRotationRadians(a * core::DEGTORAD);
		expectSame(r, m);
	}
}

TEST(MathMatrix, PostScaleScalesTheRotationColumns)
{
	const vector3df s(2, 3, 4);
	matrix4 fromIdentity;
	// On an identity matrix postScale writes 2, 3 and 4 on the diagonal and leaves [15] at 1.
	fromIdentity.postScale(s);
	EXPECT_EQ(fromIdentity[0], 2.f);
	EXPECT_EQ(fromIdentity[5], 3.f);
	EXPECT_EQ(fromIdentity[10], 4.f);
	EXPECT_EQ(fromIdentity[15], 1.f);
	EXPECT_FALSE(fromIdentity.getDefinitelyIdentityMatrix());

	std::mt19937 rng(16);
	const matrix4 m = randomMatrix(rng, true);
	matrix4 scaled(m);
	scaled.postScale(s);
	// postScale equals m·S, so each of the first three columns is multiplied by its factor.
	expectNear(scaled, toGlm(m) * glm::scale(glm::mat4(1.f), glm::vec3(2, 3, 4)), 1e-5f);
}

TEST(MathMatrix, TransformsPointsDirectionsAndPlanes)
{
	std::mt19937 rng(17);
	const matrix4 m = randomMatrix(rng, true);
	const vector3df p(1.5f, -2.f, 0.25f);
	// w = 1 makes a point pick up the translation; w = 0 makes a direction ignore it.
	const glm::vec4 gp = toGlm(m) * glm::vec4(1.5f, -2.f, 0.25f, 1.f);
	const glm::vec4 gd = toGlm(m) * glm::vec4(1.5f, -2.f, 0.25f, 0.f);

	vector3df point(p);
	// transformVect treats the vector as a point; rotateVect below treats it as a direction.
	m.transformVect(point);
	EXPECT_NEAR(point.X, gp.x, 1e-5f);
	EXPECT_NEAR(point.Y, gp.y, 1e-5f);
	EXPECT_NEAR(point.Z, gp.z, 1e-5f);

	vector3df direction(p);
	m.rotateVect(direction);
	EXPECT_NEAR(direction.X, gd.x, 1e-5f);
	EXPECT_NEAR(direction.Y, gd.y, 1e-5f);
	EXPECT_NEAR(direction.Z, gd.z, 1e-5f);

	// The plane y = 2 moved up by 3 becomes y = 5; turned a quarter about Z first, x = −2.
	matrix4 lift;
	lift.setTranslation(vector3df(0, 3, 0));
	// A plane through (0,2,0) with normal +Y is y = 2, so D = −2.
	core::plane3df lifted(vector3df(0, 2, 0), vector3df(0, 1, 0));
	lift.transformPlane(lifted);
	EXPECT_EQ(lifted.Normal, vector3df(0, 1, 0));
	// Lifted by 3, the plane is y = 5, so D = −5.
	EXPECT_FLOAT_EQ(lifted.D, -5.f);

	matrix4 t;
	t.setRotationDegrees(vector3df(0, 0, 90));
	// Setting the translation after the rotation keeps the rotation block.
	t.setTranslation(vector3df(0, 3, 0));
	core::plane3df turned(vector3df(0, 2, 0), vector3df(0, 1, 0));
	t.transformPlane(turned);
	EXPECT_NEAR(turned.Normal.X, -1.f, 1e-6f);
	EXPECT_NEAR(turned.Normal.Y, 0.f, 1e-6f);
	EXPECT_NEAR(turned.D, -2.f, 1e-5f);
	// (−2, 7, 1) has x = −2, so it lies on the turned plane.
	EXPECT_NEAR(turned.getDistanceTo(vector3df(-2, 7, 1)), 0.f, 1e-5f);
}

TEST(MathMatrix, EqualityTrustsTwoFlagsElseCompares)
{
	matrix4 a;
	matrix4 b;
	// Two flagged matrices are equal without comparing their elements.
	EXPECT_TRUE(a == b);
	// The write clears b's flag, and the elements now differ.
	b[14] = 1.f;
	EXPECT_TRUE(a != b);
	b[14] = 0.f;
	EXPECT_TRUE(a == b); // equal elements, one flag
}

} // namespace
