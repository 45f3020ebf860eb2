// Emission domains: construction, generation, containment, placement and size.
#include "PDomain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace zad;
using namespace zad::ps;

// Each case pairs a domain with its type and expected size, worked out by hand: a sphere with
// equal radii is a shell of area 4·π·2², one with radii 2 and 1 the solid between them, 4/3·π·(8 −
// 1); the line from the origin to (3, 4, 0) has length 5. Point and blob count as 1.
TEST(PDomain, SizesAndTypes)
{
	const f32 pi = 3.14159265f;
	const struct
	{
		std::shared_ptr<PDomain> domain;
		int type;
		f32 size;
	} cases[] = {
		{std::make_shared<PDBox>(1, 2, 3), EPDT_BOX, 6},
		{std::make_shared<PDBox>(pVec(1, 1, 1), pVec(0, -1, 3)), EPDT_BOX, 5},
		{std::make_shared<PDSphere>(pVec(), 2.0f, 2.0f), EPDT_SPHERE, 4 * pi * 4},
		{std::make_shared<PDSphere>(pVec(), 2.0f, 1.0f), EPDT_SPHERE, 4.0f / 3 * pi * 7},
		{std::make_shared<PDCylinder>(3.0f, 0.5f), EPDT_CYLINDER, 3 * 0.25f * pi},
		{std::make_shared<PDCylinder>(pVec(), pVec(0, 0, 2), 1.0f, 1.0f), EPDT_CYLINDER, 2 * 2 * pi},
		{std::make_shared<PDCone>(pVec(), pVec(0, 3, 0), 1.0f, 0.0f), EPDT_CONE, pi * 3 / 3},
		{std::make_shared<PDPoint>(pVec(1, 2, 3)), EPDT_POINT, 1},
		{std::make_shared<PDLine>(pVec(), pVec(3, 4, 0)), EPDT_LINE, 5},
		{std::make_shared<PDBlob>(pVec(), 1.0f), EPDT_BLOB, 1},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.type, c.domain->getType());
		// The tolerance scales with the size, so large and small sizes are held to the same
		// relative error.
		EXPECT_NEAR(c.size, c.domain->size(), 1e-4f * c.size) << c.type;
		// The copy must keep both the type and the exact size of the domain it came from.
		std::unique_ptr<PDomain> copy(c.domain->copy());
		EXPECT_EQ(c.type, copy->getType());
		EXPECT_EQ(c.domain->size(), copy->size());
	}
}

TEST(PDomain, GeneratedPointsLieInside)
{
	const std::shared_ptr<PDomain> domains[] = {
		std::make_shared<PDBox>(2, 1, 3),
		std::make_shared<PDSphere>(pVec(1, 0, 0), 2.0f, 0.5f),
		std::make_shared<PDCylinder>(pVec(0, 0, 0), pVec(1, 2, 3), 1.0f, 0.25f),
		std::make_shared<PDCone>(pVec(0, 1, 0), pVec(0, 3, 1), 1.5f, 0.0f),
		std::make_shared<PDPoint>(pVec(1, 2, 3)),
	};
	for (const auto& d : domains)
	{
		// A fresh generator from the same seed for each domain makes every run draw the same 200
		// points.
		PSRandom random = {PSRandomSeed};
		for (int i = 0; i < 200; ++i)
		{
			const pVec p = d->generate(random);
			EXPECT_TRUE(d->within(p)) << d->getType() << " draw " << i;
			// Inside a sphere with inner radius 0.5 and outer radius 2, a draw must also fall
			// between the two radii around the centre (1, 0, 0).
			if (d->getType() == EPDT_SPHERE)
			{
				const f32 r = (p - pVec(1, 0, 0)).getLength();
				EXPECT_GE(r, 0.5f - 1e-5f);
				EXPECT_LE(r, 2.0f + 1e-5f);
			}
		}
	}
}

TEST(PDomain, ShellSphereAndZeroDraws)
{
	PDSphere shell(pVec(1, 1, 1), 3.0f, 3.0f);
	EXPECT_TRUE(shell.isShell);
	PSRandom random = {PSRandomSeed};
	for (int i = 0; i < 50; ++i)
		EXPECT_NEAR(3.0f, (shell.generate(random) - pVec(1, 1, 1)).getLength(), 1e-5f);
	// Zero radii give a sphere that is only its centre: every draw returns that centre and its
	// size is 0.
	PDSphere point(pVec(2, 0, 0), 0.0f, 0.0f);
	EXPECT_EQ(pVec(2, 0, 0), point.generate(random));
	EXPECT_FLOAT_EQ(0, point.size());
}

TEST(PDomain, ZeroAxisCylinderLiesAlongX)
{
	// Start and end coincide, so the axis length is zero. The inverse squared length is kept at 0,
	// and the frame falls back to U along X with V zero. Draws therefore vary only in X.
	PDCylinder c(pVec(1, 1, 1), pVec(1, 1, 1), 2.0f, 0.0f);
	EXPECT_EQ(0, c.invAxisLengthSq);
	EXPECT_EQ(pVec(1, 0, 0), c.frameU);
	EXPECT_EQ(pVec(0, 0, 0), c.frameV);
	PSRandom random = {PSRandomSeed};
	for (int i = 0; i < 20; ++i)
	{
		const pVec p = c.generate(random);
		EXPECT_EQ(1.0f, p.Y);
		EXPECT_EQ(1.0f, p.Z);
	}
	// (2.5, 1, 1) lies 1.5 from the base, inside radius 2, while (3.5, 1, 1) lies 2.5 away,
	// outside.
	EXPECT_TRUE(c.within(pVec(2.5f, 1, 1)));
	EXPECT_FALSE(c.within(pVec(3.5f, 1, 1)));
	// A cone with a zero axis contains its apex only.
	PDCone cone(pVec(1, 1, 1), pVec(1, 1, 1), 2.0f, 0.0f);
	EXPECT_TRUE(cone.within(pVec(1, 1, 1)));
	EXPECT_FALSE(cone.within(pVec(1.5f, 1, 1)));
}

TEST(PDomain, LinesAndNegativeBoxes)
{
	// A zero-length line contains nothing, not even its own point, yet it still generates that
	// point.
	PDLine zero(pVec(1, 2, 3), pVec(1, 2, 3));
	EXPECT_FALSE(zero.within(pVec(1, 2, 3)));
	PSRandom random = {PSRandomSeed};
	EXPECT_EQ(pVec(1, 2, 3), zero.generate(random));

	PDLine line(pVec(0, 0, 0), pVec(2, 0, 0));
	EXPECT_TRUE(line.within(pVec(1, 0, 0)));
	// (5, 0, 0) lies past the end point and still counts, so containment is tested against the
	// whole line, not the segment.
	EXPECT_TRUE(line.within(pVec(5, 0, 0)));
	EXPECT_FALSE(line.within(pVec(1, 1, 0)));

	// A negative width leaves the minimum X above the maximum X. Draws still land in [−1, 1], but
	// within rejects every one of them.
	PDBox inverted(-2, 1, 1);
	EXPECT_GT(inverted.minCorner.X, inverted.maxCorner.X);
	for (int i = 0; i < 20; ++i)
	{
		const pVec p = inverted.generate(random);
		EXPECT_LE(p.X, 1.0f);
		EXPECT_GE(p.X, -1.0f);
		EXPECT_FALSE(inverted.within(p));
	}
}

TEST(PDomain, TransformPlacesWithoutDrift)
{
	core::matrix4 m;
	m.setTranslation(pVec(10, 0, 0));
	PDBox box(2, 2, 2);
	// Two transforms by the same translation leave the 2-unit box centred at 10, not 20: placement
	// starts from the original shape each time.
	box.transform(m);
	box.transform(m);
	EXPECT_EQ(pVec(9, -1, -1), box.minCorner);
	EXPECT_EQ(pVec(11, 1, 1), box.maxCorner);
	PDCylinder cylinder(4.0f, 1.0f);
	cylinder.transform(m);
	cylinder.transform(m);
	// The 4-unit cylinder is centred on the placement, so its apex ends 2 below it on Y.
	EXPECT_EQ(pVec(10, -2, 0), cylinder.apex);
	PDSphere sphere(pVec(5, 5, 5), 1.0f, 0.0f);
	sphere.transform(m);
	// The sphere's own centre (5, 5, 5) is replaced by the translation rather than added to it.
	EXPECT_EQ(pVec(10, 0, 0), sphere.center);
	// A point accumulates translations.
	PDPoint point(pVec(1, 0, 0));
	point.transform(m);
	point.transform(m);
	// 1 + 10 + 10.
	EXPECT_EQ(pVec(21, 0, 0), point.point);
}
