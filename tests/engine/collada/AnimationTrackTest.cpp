// The track framework and the transform and scalar value classes, on animations written by the
// fixture writer: the key search and hold rule, blends, visibility, light colours, image lists,
// raw keys read back independently, and rotations against an independent (numpy) computation.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTrackValues.h"
#include "CColladaDatabase.h"
#include "CEmptySceneNode.h"
#include "ColladaTestSupport.h"
#include "ITexture.h"
#include "TracksFixture.h"

using namespace zad;
using namespace zad::collada;
using namespace zad::collada::animation_track;
using namespace colladatest;

class ColladaTracks : public TracksFixture
{
};

TEST_F(ColladaTracks, KeySearchAndHoldRule)
{
	struct Case
	{
		s32 time;
		bool interpolate;
		f32 x;
		s32 key;
	};
	// Keys (0,0,0), (2,4,6), (4,8,12) at 0, 100, 200 ms.
	const Case cases[] = {{50, true, 1.0f, 0},	 {100, true, 2.0f, 1}, {250, true, 4.0f, 2},
						  {-10, true, 0.0f, 0},	 {150, false, 2.0f, 1}, {150, true, 3.0f, 1},
						  {199, true, 3.98f, 1}, {200, true, 4.0f, 2}};
	// Tracing the cases: at 50 ms the sample is halfway from x=0 to x=2, giving 1 at key 0. At 199
	// ms it is 0.99 of the way from 2 to 4, giving 3.98. With interpolation off, 150 ms holds key
	// 1 at 2. Times before the first key or after the last clamp to that key.
	for (const Case& c : cases)
	{
		core::vector3df out(-1, -1, -1);
		s32 key = -5;
		// The key starts at -5 so each case shows the sampler overwrote it.
		CPositionEx::s_Instance.getValue(anim("pos3"), c.time, &out, key, c.interpolate);
		EXPECT_NEAR(c.x, out.X, 1e-5f) << c.time;
		EXPECT_NEAR(2 * c.x, out.Y, 1e-5f) << c.time;
		EXPECT_EQ(c.key, key) << c.time;
	}
	// An interpolation word of 0 holds like a cleared flag.
	core::vector3df out;
	CPositionEx::s_Instance.getValue(anim("pos3hold"), 150, &out, true);
	EXPECT_FLOAT_EQ(2.0f, out.X);
	// Equal times land on the last of them.
	s32 key = 0;
	CPositionEx::s_Instance.getValue(anim("dup"), 100, &out, key, true);
	EXPECT_EQ(2, key);
	EXPECT_FLOAT_EQ(2.0f, out.X);
	// A single key answers every time.
	for (s32 t : {-100, 0, 50, 1000})
	{
		CPositionEx::s_Instance.getValue(anim("single"), t, &out, true);
		EXPECT_FLOAT_EQ(8.0f, out.Y);
	}
}

TEST_F(ColladaTracks, BoundTrackAndSamplerAgree)
{
	CAnimationTrack* const track = db->constructAnimation("pos3");
	ASSERT_NE(nullptr, track);
	EXPECT_EQ(&CPositionEx::s_Instance, track->getAnimationTrackEx());
	// A step of 7 from -20 to 220 samples before, between and past the keys at 0, 100 and 200 ms,
	// so clamping and interpolation both have to agree.
	for (s32 t = -20; t <= 220; t += 7)
	{
		core::vector3df a, b;
		s32 ka = 0, kb = 0;
		track->getValue(t, &a, ka, true);
		CPositionEx::s_Instance.getValue(anim("pos3"), t, &b, kb, true);
		EXPECT_EQ(a, b) << t;
		EXPECT_EQ(ka, kb) << t;
	}
	track->drop();
}

TEST_F(ColladaTracks, KeylessAnimationIsSkipped)
{
	LogCapture log;
	EXPECT_EQ(nullptr, db->constructAnimation("empty"));
	EXPECT_TRUE(log.contains("Animation without keys skipped"));
	// The sampler samples nothing: the output keeps its value and the key reference too.
	core::vector3df out(5, 5, 5);
	s32 key = 9;
	CPositionEx::s_Instance.getValue(anim("empty"), 10, &out, key, true);
	EXPECT_EQ(core::vector3df(5, 5, 5), out);
	EXPECT_EQ(9, key);
}

TEST_F(ColladaTracks, SamplesAtKeyTimesEqualTheRawKeys)
{
	// Each line holds an animation id, a key index, that key's time and its raw values as written
	// by the fixture writer.
	std::ifstream in(fixtureDir() + "/tracks_keys.txt");
	std::string line;
	int checked = 0;
	while (std::getline(in, line))
	{
		std::istringstream fields(line);
		std::string id;
		s32 k = 0, t = 0;
		fields >> id >> k >> t;
		std::vector<f32> raw;
		f32 v;
		while (fields >> v)
			raw.push_back(v);
		const SAnimation a = anim(id.c_str());
		const u32 type = a.firstChannel().type();
		// "dup" is skipped because equal times land on the last of them, so sampling at a shared
		// time cannot return an earlier key's values. Only channel types 1, 5, 28 and 14 are
		// checked: position, quaternion, float and weight.
		if (id == "dup" || (type != 1 && type != 5 && type != 28 && type != 14))
			continue;
		IAnimationTrackEx* const sampler = CColladaDatabase::getAnimationTrackEx(a);
		ASSERT_NE(nullptr, sampler) << id;
		// Four floats are enough for the widest checked value, a quaternion; only the first
		// raw.size() are compared.
		f32 out[4] = {0, 0, 0, 0};
		sampler->getValue(a, t, out, true);
		for (size_t i = 0; i < raw.size(); ++i)
			EXPECT_FLOAT_EQ(raw[i], out[i]) << id << " key " << k;
		++checked;
	}
	// A file that fails to open reads as zero lines, so this lower bound keeps an empty run from
	// passing.
	EXPECT_GE(checked, 10);
}

TEST_F(ColladaTracks, RotationsMatchAnIndependentSlerp)
{
	std::ifstream in(fixtureDir() + "/slerp_expected.txt");
	s32 t;
	int checked = 0;
	CAnimationTrack* const track = db->constructAnimation("rot");
	ASSERT_NE(nullptr, track);
	while (in >> t)
	{
		f32 q[4];
		in >> q[0] >> q[1] >> q[2] >> q[3];
		core::quaternion out;
		track->getValue(t, &out, true);
		// Same rotation: q and -q are one.
		const f32 dot = q[0] * out.X + q[1] * out.Y + q[2] * out.Z + q[3] * out.W;
		EXPECT_NEAR(1.0f, std::fabs(dot), 2e-6f) << t;
		EXPECT_NEAR(std::fabs(q[2]), std::fabs(out.Z), 1e-5f) << t;
		++checked;
	}
	// The expected file holds four sample times; fewer or more would mean it was read wrongly.
	EXPECT_EQ(4, checked);
	track->drop();
}

TEST_F(ColladaTracks, ComponentsWeightsAndAngles)
{
	core::vector3df out(7, 0, 9);
	// The Y-only sampler writes just Y, so X and Z keep 7 and 9.
	CPositionYEx::s_Instance.getKeyBasedValue(anim("posy"), 0, 1, 0.5f, &out);
	EXPECT_EQ(core::vector3df(7, 2, 9), out);
	// Weighted position sample: 0.25 × key (0,0,0) + 0.75 × (4,4,4).
	core::vector3df w(4, 4, 4);
	CPositionEx::s_Instance.getValue(anim("pos3"), 0, &w, 0.25f, true);
	EXPECT_EQ(core::vector3df(3, 3, 3), w);
	// Angle keys keep the output's axis, or turn about y without one.
	core::quaternion q(0, 0, 0, 1);
	CQuaternionAngleEx::s_Instance.getKeyBasedValue(anim("angle"), 1, &q);
	EXPECT_NEAR(std::sin(core::PI / 4), q.Y, 1e-6f);
	// The input turns 0.2 rad about x; the key replaces the angle with π/2 but keeps the x axis,
	// so Y stays 0.
	core::quaternion aboutX(std::sin(0.1f), 0, 0, std::cos(0.1f));
	CQuaternionAngleEx::s_Instance.getKeyBasedValue(anim("angle"), 1, &aboutX);
	EXPECT_NEAR(std::sin(core::PI / 4), aboutX.X, 1e-6f);
	EXPECT_NEAR(0.0f, aboutX.Y, 1e-6f);
	// The sampler has no weighted angle forms; the bound track turns about y.
	core::quaternion unchanged(0, 0, 0, 1);
	CQuaternionAngleEx::s_Instance.getKeyBasedValue(anim("angle"), 1, &unchanged, 0.5f);
	EXPECT_EQ(core::quaternion(0, 0, 0, 1), unchanged);
	CAnimationTrack* const angle = db->constructAnimation("angle");
	core::quaternion half(0, 0, 0, 1);
	angle->getKeyBasedValue(1, &half, 1.0f);
	EXPECT_NEAR(std::sin(core::PI / 4), half.Y, 1e-6f);
	angle->drop();
}

TEST(ColladaTrackBlends, PositionVectorAndRotationRules)
{
	const core::vector3df two[2] = {core::vector3df(1, 0, 0), core::vector3df(0, 1, 0)};
	struct Case
	{
		f32 w0, w1;
		core::vector3df expected;
	};
	// Weights are normalised: (1,3) gives 0.25 and 0.75. Two zero weights take the second vector,
	// and a single nonzero weight takes its own vector whole.
	const Case cases[] = {{1, 3, core::vector3df(0.25f, 0.75f, 0)}, {0, 0, core::vector3df(0, 1, 0)},
						  {0, 5, core::vector3df(0, 1, 0)}, {5, 0, core::vector3df(1, 0, 0)}};
	for (const Case& c : cases)
	{
		const f32 w[2] = {c.w0, c.w1};
		core::vector3df out;
		CPositionEx::s_Instance.getBlendedValue(two, w, 2, &out);
		EXPECT_NEAR(c.expected.X, out.X, 1e-6f);
		EXPECT_NEAR(c.expected.Y, out.Y, 1e-6f);
	}
	const core::vector3df three[3] = {core::vector3df(4, 0, 0), core::vector3df(0, 4, 0), core::vector3df(0, 0, 4)};
	const f32 zeros[3] = {0, 0, 0};
	core::vector3df out;
	CPositionEx::s_Instance.getBlendedValue(three, zeros, 3, &out);
	// With three zero weights the result is the first vector, unlike the two-vector case above.
	EXPECT_EQ(three[0], out);
	const f32 twoZeroTwo[3] = {2, 0, 2};
	CPositionEx::s_Instance.getBlendedValue(three, twoZeroTwo, 3, &out);
	EXPECT_NEAR(2.0f, out.X, 1e-6f);
	EXPECT_NEAR(2.0f, out.Z, 1e-6f);
	const f32 oneOneTwo[3] = {1, 1, 2};
	// Weights (1,1,2) normalise to (0.25,0.25,0.5), giving (1,1,2) from the axis vectors of length
	// 4.
	CVector3dEx::s_Instance.getBlendedValue(three, oneOneTwo, 3, &out);
	EXPECT_NEAR(1.0f, out.X, 1e-6f);
	EXPECT_NEAR(1.0f, out.Y, 1e-6f);
	EXPECT_NEAR(2.0f, out.Z, 1e-6f);
	// Rotations: a weight of exactly 1 on the second of two takes it whole.
	const core::quaternion q[3] = {core::quaternion(0, 0, 0, 1), core::quaternion(0, 0, std::sin(0.5f), std::cos(0.5f)),
								   core::quaternion(std::sin(0.5f), 0, 0, std::cos(0.5f))};
	const f32 halfOne[2] = {0.5f, 1.0f};
	core::quaternion r;
	CQuaternionEx::s_Instance.getBlendedValue(q, halfOne, 2, &r);
	EXPECT_EQ(q[1], r);
	const f32 firstOne[3] = {0, 1, 0.5f};
	// A weight of exactly 1 takes q[1] whole here too, whatever the other weights are.
	CQuaternionEx::s_Instance.getBlendedValue(q, firstOne, 3, &r);
	EXPECT_EQ(q[1], r);
	const f32 thirds[3] = {0.5f, 0.25f, 0.25f};
	CQuaternionEx::s_Instance.getBlendedValue(q, thirds, 3, &r);
	core::quaternion a, b;
	// Chained slerp: first toward q[1] by 0.25/(0.5+0.25) = 1/3, then toward q[2] by its 0.25
	// share of the total 1.
	a.slerp(q[0], q[1], 0.25f / 0.75f);
	b.slerp(a, q[2], 0.25f);
	EXPECT_EQ(b, r);
	core::quaternion weighted = q[1];
	// With a count of 0, the single weight 0.5 pulls the existing output halfway toward the
	// identity rotation.
	CQuaternionEx::s_Instance.getBlendedValue(q, thirds, 0, &weighted, 0.5f);
	core::quaternion expected;
	expected.slerp(q[1], core::quaternion(0, 0, 0, 1), 0.5f);
	EXPECT_EQ(expected, weighted);
}

TEST(ColladaTrackBlends, FloatsVisibilityAndLightColours)
{
	const f32 values[2] = {2, 4};
	const f32 halfQuarter[2] = {0.5f, 0.25f};
	const f32 ones[2] = {1, 1};
	f32 out = -1;
	// Floats are not normalised: 2×0.5 + 4×0.25 = 2, and weights (1,1) give the plain sum 6.
	CFloatEx::s_Instance.getBlendedValue(values, halfQuarter, 2, &out);
	EXPECT_FLOAT_EQ(2.0f, out);
	CFloatEx::s_Instance.getBlendedValue(values, ones, 2, &out);
	EXPECT_FLOAT_EQ(6.0f, out);
	// A count of 0 writes 0 rather than leaving the earlier 6.
	CFloatEx::s_Instance.getBlendedValue(values, ones, 0, &out);
	EXPECT_FLOAT_EQ(0.0f, out);
	const s32 hiddenVisible[2] = {0, 1};
	const f32 zeroOne[2] = {0, 1};
	const f32 halves[2] = {0.5f, 0.5f};
	s32 vis = -1;
	CVisibilityEx::s_Instance.getBlendedValue(hiddenVisible, zeroOne, 2, &vis);
	EXPECT_EQ(1, vis);
	// Equal halves give the hidden first value, not the visible second.
	CVisibilityEx::s_Instance.getBlendedValue(hiddenVisible, halves, 2, &vis);
	EXPECT_EQ(0, vis);
	const video::SColorf colours[2] = {video::SColorf(0, 0, 0, 0), video::SColorf(1, 1, 1, 1)};
	const f32 oneThree[2] = {1, 3};
	const f32 oneMinusTwo[2] = {1, -2};
	video::SColorf c;
	// Colours are normalised: 1×0 + 3×1 over 4 gives 0.75.
	CLightColorEx::s_Instance.getBlendedValue(colours, oneThree, 2, &c);
	EXPECT_FLOAT_EQ(0.75f, c.r);
	CLightColorEx::s_Instance.getBlendedValue(colours, oneMinusTwo, 2, &c);
	EXPECT_FLOAT_EQ(1.0f, c.g);
}

TEST_F(ColladaTracks, VisibilityLightColourAndImageList)
{
	scene::CEmptySceneNode* const node = new scene::CEmptySceneNode(-1);
	struct Case
	{
		s32 time;
		bool visible;
	};
	// The case at 100 ms comes last, so the node is visible when its value is read back below.
	for (const Case& c : {Case{0, false}, Case{150, true}, Case{250, false}, Case{100, true}})
	{
		CVisibilityEx::s_Instance.applyValue(anim("vis"), c.time, node, true);
		EXPECT_EQ(c.visible, node->isVisible()) << c.time;
	}
	s32 value = -1;
	CVisibilityEx::s_Instance.retrieveValue(node, &value);
	EXPECT_EQ(1, value);
	node->drop();
	video::SColorf colour(0, 0, 0, 0.5f);
	// The light colour keys hold bytes, so 128 becomes 128/255; the output's alpha of 0.5 is kept.
	CLightColorEx::s_Instance.getValue(anim("light"), 0, &colour, true);
	EXPECT_FLOAT_EQ(1.0f, colour.r);
	EXPECT_NEAR(128.0f / 255.0f, colour.g, 1e-6f);
	EXPECT_FLOAT_EQ(0.0f, colour.b);
	EXPECT_FLOAT_EQ(0.5f, colour.a);
	// Image list: keys at 0, 100, 200 ms, loop length 200.
	CAnimationTrack* const list = db->constructAnimation(db->getImage("flip").list().animation());
	ASSERT_NE(nullptr, list);
	// Image lists have no shared sampler; the track samples its own keys.
	EXPECT_EQ(nullptr, list->getAnimationTrackEx());
	EXPECT_EQ(200, static_cast<CImageFileList*>(list)->getLoopLength());
	video::ITexture* texture = nullptr;
	s32 key = -1;
	// The time wraps by the loop length: 250 mod 200 = 50 gives key 0, and 300 mod 200 = 100 gives
	// key 1, the list's second texture.
	list->getValue(250, &texture, key, true);
	EXPECT_EQ(0, key);
	EXPECT_EQ(db->getResFile()->getTexture(1, 0), texture);
	list->getValue(300, &texture, key, true);
	EXPECT_EQ(1, key);
	EXPECT_EQ(db->getResFile()->getTexture(1, 1), texture);
	ASSERT_NE(nullptr, texture);
	list->drop();
	// One key: the loop length is 0 and the looping sample runs without the modulo.
	CAnimationTrack* const still = db->constructAnimation(db->getImage("still").list().animation());
	ASSERT_NE(nullptr, still);
	EXPECT_EQ(0, static_cast<CImageFileList*>(still)->getLoopLength());
	still->getValue(250, &texture, key, true);
	EXPECT_EQ(0, key);
	EXPECT_EQ(db->getResFile()->getTexture(2, 0), texture);
	still->drop();
}

TEST_F(ColladaTracks, SamplersByChannelType)
{
	struct Case
	{
		u32 type;
		IAnimationTrackEx* sampler;
	};
	// Types 1, 10, 33, 5, 9, 14 and 28 map to the shared instances; the other listed types have no
	// sampler.
	const Case cases[] = {{1, &CPositionEx::s_Instance},   {10, &CVector3dEx::s_Instance},
						  {11, nullptr},					  {12, nullptr},
						  {15, nullptr},					  {5, &CQuaternionEx::s_Instance},
						  {9, &CQuaternionAngleEx::s_Instance}, {14, &CWeightEx::s_Instance},
						  {28, &CFloatEx::s_Instance},		  {33, &CVector3dEx::s_Instance},
						  {6, nullptr},						  {27, nullptr},
						  {62, nullptr},					  {262, nullptr}};
	for (const Case& c : cases)
		EXPECT_EQ(c.sampler, CColladaDatabase::getAnimationTrackEx(c.type)) << c.type;
	// Type 21 yields a sampler that is the same object on each call and a different one from type
	// 22.
	EXPECT_NE(nullptr, CColladaDatabase::getAnimationTrackEx(21));
	EXPECT_EQ(CColladaDatabase::getAnimationTrackEx(21), CColladaDatabase::getAnimationTrackEx(21));
	EXPECT_NE(CColladaDatabase::getAnimationTrackEx(21), CColladaDatabase::getAnimationTrackEx(22));
	// The file's animations were bound to their samplers at load.
	EXPECT_EQ(&CPositionEx::s_Instance, db->getResFile()->getBoundSampler(0));
}
