// Weapon trails: pairs appended while the blade moves, the ribbon's pair limit, the fade of
// twelve steps, the strip drawn through the driver, and the pool of six trails.
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "WeaponTrail.h"

#include <cmath>
#include <vector>

using namespace zad;

namespace
{
//! Records each primitive list drawn.
class RecordingDriver : public assettest::CountingDriver
{
public:
	explicit RecordingDriver(io::IFileSystem* fs) : assettest::CountingDriver(fs) {}
	struct Call
	{
		u32 vertexCount;
		u32 primitiveCount;
		video::E_VERTEX_TYPE vertexType;
		scene::E_PRIMITIVE_TYPE primitiveType;
		video::E_INDEX_TYPE indexType;
		std::vector<u16> indices;
		s32 materialType;
	};
	void setMaterial(const video::SMaterial& material) override
	{
		assettest::CountingDriver::setMaterial(material);
		m_material = material.MaterialType;
	}
	void drawVertexPrimitiveList(const void*, const void* indexList, u32, u32 vertexEnd, u32 primitiveCount,
								 video::E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType, video::E_INDEX_TYPE iType,
								 video::IDriverBinding** = nullptr) override
	{
		const u16* indices = static_cast<const u16*>(indexList);
		calls.push_back(Call{vertexEnd, primitiveCount, vType, pType, iType,
							 std::vector<u16>(indices, indices + vertexEnd), m_material});
	}
	std::vector<Call> calls;

private:
	s32 m_material = -1;
};

class Trails : public ::testing::Test
{
protected:
	Trails() : driver(new RecordingDriver(fx.fileSystem)), shell(fx.files, driver) {}
	~Trails() override { driver->drop(); }

	//! A blade point moved by step units per pair along x.
	void swing(Trail& trail, int pairs, float step, float from = 0.0f)
	{
		for (int i = 0; i < pairs; ++i)
		{
			const float x = from + step * static_cast<float>(i);
			trail.AddSegment(core::vector3df(x, 0, 0), core::vector3df(x, 0, 100));
		}
	}

	assettest::Fixture fx;
	RecordingDriver* driver;
	assettest::Shell shell;
};
} // namespace

TEST_F(Trails, ABladeHeldStillAddsNoPairAfterTheFirst)
{
	Trail trail;
	trail.AddSegment(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	EXPECT_TRUE(trail.IsActive());
	EXPECT_EQ(2, trail.GetVertexCount());
	// Both points move less than 20 units.
	trail.AddSegment(core::vector3df(19, 0, 0), core::vector3df(0, 19, 100));
	EXPECT_EQ(2, trail.GetVertexCount());
	// One point moving 20 units is enough; the length is the root of the mean squared moves.
	trail.AddSegment(core::vector3df(20, 0, 0), core::vector3df(0, 0, 100));
	EXPECT_EQ(4, trail.GetVertexCount());
	EXPECT_NEAR(std::sqrt(200.0f), trail.GetTravelledLength(), 1e-4f);
	EXPECT_EQ(core::vector3df(0, 0, 1), trail.GetVertex(3).Normal);
	EXPECT_EQ(video::SColor(255, 255, 255, 247), trail.GetVertex(2).Color);
}

TEST_F(Trails, TheTextureStepsEveryHundredUnitsOfTravel)
{
	Trail trail;
	swing(trail, 8, 30.0f);
	// Travel 0, 30, 60, ... 210: u is the whole number of hundreds.
	for (int pair = 0; pair < 8; ++pair)
	{
		const float u = std::floor(30.0f * static_cast<float>(pair) / 100.0f);
		EXPECT_EQ(u, trail.GetVertex(2 * pair).TCoords.X) << pair;
		EXPECT_EQ(0.0f, trail.GetVertex(2 * pair).TCoords.Y);
		EXPECT_EQ(1.0f, trail.GetVertex(2 * pair + 1).TCoords.Y);
	}
}

TEST_F(Trails, TheSixtyFourthPairIsRefused)
{
	Trail trail;
	swing(trail, 70, 50.0f);
	EXPECT_EQ(126, trail.GetVertexCount());
	// The ribbon keeps its first pairs.
	EXPECT_EQ(62 * 50.0f, trail.GetVertex(124).Pos.X);
}

TEST_F(Trails, TwelveFadeStepsEmptyTheRibbon)
{
	Trail trail;
	swing(trail, 3, 50.0f);
	const u32 expected[] = {234, 213, 192, 170, 149, 128, 107, 85, 64, 43, 22};
	for (u32 alpha : expected)
	{
		trail.Update();
		EXPECT_EQ(alpha, trail.GetMaterial().DiffuseColor.getAlpha());
		EXPECT_EQ(6, trail.GetVertexCount());
	}
	trail.Update();
	EXPECT_EQ(0, trail.GetVertexCount());
	EXPECT_EQ(255u, trail.GetMaterial().DiffuseColor.getAlpha());
	EXPECT_TRUE(trail.IsActive());
	trail.Update();
	EXPECT_FALSE(trail.IsActive());
}

TEST_F(Trails, APairDuringTheFadeRestoresFullOpacity)
{
	Trail trail;
	swing(trail, 2, 50.0f);
	for (int i = 0; i < 11; ++i)
		trail.Update();
	EXPECT_EQ(22u, trail.GetMaterial().DiffuseColor.getAlpha());
	trail.AddSegment(core::vector3df(500, 0, 0), core::vector3df(500, 0, 100));
	EXPECT_EQ(255u, trail.GetMaterial().DiffuseColor.getAlpha());
	trail.Update();
	EXPECT_EQ(234u, trail.GetMaterial().DiffuseColor.getAlpha());
	EXPECT_EQ(6, trail.GetVertexCount());
}

TEST_F(Trails, TheRibbonIsDrawnAsOneAdditiveStrip)
{
	Trail trail;
	swing(trail, 1, 50.0f);
	trail.AddSegment(core::vector3df(30, 0, 0), core::vector3df(30, 0, 100));
	// Two pairs: four vertices, but a ribbon needs more than three to be drawn... it has four.
	trail.Draw();
	ASSERT_EQ(1u, driver->calls.size());
	const RecordingDriver::Call& call = driver->calls[0];
	EXPECT_EQ(4u, call.vertexCount);
	EXPECT_EQ(2u, call.primitiveCount);
	EXPECT_EQ(video::EVT_STANDARD, call.vertexType);
	EXPECT_EQ(scene::EPT_TRIANGLE_STRIP, call.primitiveType);
	EXPECT_EQ(video::EIT_16BIT, call.indexType);
	EXPECT_EQ((std::vector<u16>{0, 1, 2, 3}), call.indices);
	EXPECT_EQ(video::EMT_TRANSPARENT_ADD_COLOR, call.materialType);
	EXPECT_FALSE(trail.GetMaterial().getFlag(video::EMF_BACK_FACE_CULLING));

	Trail single;
	swing(single, 1, 50.0f);
	single.Draw();
	EXPECT_EQ(1u, driver->calls.size());
}

TEST_F(Trails, ThePoolLendsOnlyFreeTrails)
{
	TrailManager& pool = TrailManager::GetInstance();
	pool.AllocateTrails(TrailManager::k_defaultTrails);
	ASSERT_EQ(6, pool.GetTrailCount());
	std::vector<Trail*> lent;
	for (int i = 0; i < 6; ++i)
		lent.push_back(pool.GetAvailableTrail());
	for (Trail* t : lent)
		ASSERT_NE(t, nullptr);
	EXPECT_EQ(nullptr, pool.GetAvailableTrail());

	// A released trail that still fades is not lent until its fade has ended.
	swing(*lent[2], 2, 50.0f);
	pool.ReleaseTrail(lent[2]);
	pool.ReleaseTrail(nullptr);
	EXPECT_EQ(nullptr, pool.GetAvailableTrail());
	for (int i = 0; i < 12; ++i)
		pool.Update();
	EXPECT_EQ(nullptr, pool.GetAvailableTrail());
	pool.Update();
	EXPECT_EQ(lent[2], pool.GetAvailableTrail());

	pool.Draw();
	pool.DeAllocateTrails();
	EXPECT_EQ(0, pool.GetTrailCount());
	EXPECT_EQ(nullptr, pool.GetAvailableTrail());
	pool.AllocateTrails(TrailManager::k_defaultTrails);
}
