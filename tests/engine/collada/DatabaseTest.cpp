// Database access: records by index and id, the search over several kinds, node search, the
// animation of a target and rest values, all read from fixture files.
#include <cstring>

#include <gtest/gtest.h>

#include "CColladaDatabase.h"
#include "ColladaTestSupport.h"

using namespace zad;
using namespace colladatest;
using collada::CColladaDatabase;

// Each test opens full.bdae through the fixture's manager and reads its records through db; no
// scene is built.
class ColladaDatabaseTest : public ColladaFixture
{
protected:
	void SetUp() override
	{
		ColladaFixture::SetUp();
		// Auto-unload is switched off first, so the file stays in the manager's cache when db is
		// deleted.
		manager->setAutoUnload(false);
		db = new CColladaDatabase("full.bdae");
		// A fatal failure here stops the test body from running, so the tests can use db without
		// checking it.
		ASSERT_TRUE(db->isValid());
	}
	void TearDown() override
	{
		// db is deleted before the base tear-down drops the manager, driver and file system the
		// file was loaded through.
		delete db;
		ColladaFixture::TearDown();
	}
	CColladaDatabase* db = nullptr;
};

TEST_F(ColladaDatabaseTest, RecordsByIndexAndId)
{
	EXPECT_STREQ("0,0,0,324", db->getVersion());
	EXPECT_STREQ("tex", db->getImage(0).id());
	EXPECT_STREQ("tex.png", db->getImage("tex").fileName());
	EXPECT_STREQ("plain", db->getEffect(1).id());
	EXPECT_STREQ("cam", db->getCamera("cam").id());
	EXPECT_FLOAT_EQ(1.5f, db->getCamera("cam").aspect());
	EXPECT_STREQ("#target", db->getCamera("cam").target());
	EXPECT_EQ(1u, db->getLight("lamp").kind());
	EXPECT_STREQ("skin", db->getController("skin").id());
	EXPECT_STREQ("walk", db->getAnimationClip(0).name());
	EXPECT_EQ(200, db->getAnimationClip("walk").end());
	EXPECT_STREQ("second", db->getVisualScene(1).id());
	// Look-ups that miss give a record that tests false: an index past the end, an unknown id and
	// a null id pointer alike.
	EXPECT_FALSE(db->getImage(99));
	EXPECT_FALSE(db->getGeometry("absent"));
	// The cast sends the null pointer to the overload taking a character pointer.
	EXPECT_FALSE(db->getGeometry(static_cast<const c8*>(nullptr)));
}

TEST_F(ColladaDatabaseTest, FirstRecordOfAnIdWins)
{
	// Two materials share the id "dup"; the look-up by id gives the record at index 2, the first
	// of them, whose effect is index 1.
	const collada::SMaterial dup = db->getMaterial("dup");
	EXPECT_EQ(db->getMaterial(2), dup);
	EXPECT_EQ(1, dup.effect());
}

TEST_F(ColladaDatabaseTest, FindPrefersTheLowestKindBit)
{
	// All eight low kind bits are asked for; both 16 and 32 hold a record "mat", and find reports
	// the lower bit by rewriting kinds.
	u32 kinds = 0xff;
	const res::Record found = db->find("mat", kinds);
	EXPECT_EQ(16u, kinds);
	EXPECT_EQ(db->getMaterial("mat"), found);
	kinds = 32;
	EXPECT_EQ(db->getGeometry("mat"), db->find("mat", kinds));
	EXPECT_EQ(32u, kinds);
	kinds = 0x3 | 0x100;
	// With no match, find gives a false record and leaves the mask as it was passed, 0x103.
	EXPECT_FALSE(db->find("mat", kinds));
	EXPECT_EQ(0x103u, kinds);
	kinds = 64;
	EXPECT_EQ(db->getController(0), db->find("skin", kinds));
}

TEST_F(ColladaDatabaseTest, NodeSearchCoversOnlyTheFirstVisualScene)
{
	// The id "target" finds the node whose name is "Target"; id and name are separate fields of
	// the record.
	EXPECT_STREQ("Target", db->getNode("target").name());
	EXPECT_STREQ("j2n", db->getNode("j2n").id());
	// "deep2" lives only in the second visual scene, so the default search misses it; passing that
	// scene's first node as the place to start finds it, and an empty node finds nothing.
	EXPECT_FALSE(db->getNode("deep2"));
	const collada::SNode only2 = db->getVisualScene(1).nodes()[0];
	EXPECT_STREQ("deep2", db->getNode("deep2", only2).id());
	EXPECT_FALSE(db->getNode("target", collada::SNode()));
}

TEST_F(ColladaDatabaseTest, AnimationOfATarget)
{
	struct Case
	{
		const char* target;
		u32 type;
		u8 sub;
		const char* expected;
	};
	// Each case is a target id, a channel type and a sub-index, with the expected animation id or
	// null for none; for type 20 the sub-index must equal the stored one, so 255 finds "vis" and 0
	// finds nothing.
	const Case cases[] = {
		{"target", 3, 7, "pos"},  // any position kind matches position
		{"target", 1, 0, "pos"},
		{"target", 5, 255, nullptr},
		{"target", 20, 255, "vis"},
		{"target", 20, 0, nullptr},  // other types compare the sub-index
		{"morph", 14, 1, "mw"},
		{"eff", 21, 255, "dif"},
		{"eff", 21, 0, nullptr},
		{"eff", 256, 0, "tt"},  // any texture-transform kind
		{"nobody", 1, 0, nullptr},
	};
	for (const Case& c : cases)
	{
		const collada::SAnimation a = db->getAnimation(c.target, c.type, c.sub);
		if (c.expected)
			EXPECT_STREQ(c.expected, a.id()) << c.target << " " << c.type;
		else
			EXPECT_FALSE(a) << c.target << " " << c.type;
	}
	// A blendable look-up of "pos" gives "pos" itself, and an empty animation gives a false one.
	EXPECT_EQ(db->getAnimation("pos"), db->getBlendableAnimation(db->getAnimation("pos")));
	EXPECT_FALSE(db->getBlendableAnimation(collada::SAnimation()));
}

TEST_F(ColladaDatabaseTest, RestValues)
{
	const void* value = nullptr;
	// getDefaultValue points value at the stored rest data, here three floats, and returns false
	// when the target has none for that type and sub-index.
	ASSERT_TRUE(db->getDefaultValue("target", 2, &value, 0));
	const f32* const position = static_cast<const f32*>(value);
	EXPECT_FLOAT_EQ(1.0f, position[0]);
	EXPECT_FLOAT_EQ(3.0f, position[2]);
	ASSERT_TRUE(db->getDefaultValue("target", 12, &value, 0));
	EXPECT_FLOAT_EQ(2.0f, static_cast<const f32*>(value)[1]);
	ASSERT_TRUE(db->getDefaultValue("target", 20, &value, 0));
	EXPECT_FLOAT_EQ(1.0f, *static_cast<const f32*>(value));
	ASSERT_TRUE(db->getDefaultValue("morph", 14, &value, 1));
	EXPECT_FLOAT_EQ(0.75f, *static_cast<const f32*>(value));
	// The morph has a rest weight at sub-index 1 (0.75) but none at sub-index 5.
	EXPECT_FALSE(db->getDefaultValue("morph", 14, &value, 5));
	ASSERT_TRUE(db->getDefaultValue("lamp", 16, &value, 0));
	// Colour rest values are compared as four raw bytes.
	EXPECT_EQ(0, std::memcmp("\xff\x80\x00\xff", value, 4));
	ASSERT_TRUE(db->getDefaultValue("plain", 22, &value, 0));
	EXPECT_EQ(0, std::memcmp("\x01\x02\x03\x04", value, 4));
	EXPECT_FALSE(db->getDefaultValue("eff", 21, &value, 0));  // the diffuse slot holds a texture
	ASSERT_TRUE(db->getDefaultValue("eff", 48, &value, 0));
	EXPECT_EQ(0, std::memcmp("\x0a\x14\x1e\x28", value, 4));
	ASSERT_TRUE(db->getDefaultValue("plain", 53, &value, 0));
	EXPECT_EQ(0, std::memcmp("\x05\x06\x07\x08", value, 4));
	ASSERT_TRUE(db->getDefaultValue("eff", 26, &value, 0));
	EXPECT_FLOAT_EQ(0.75f, *static_cast<const f32*>(value));
	ASSERT_TRUE(db->getDefaultValue("eff", 259, &value, 0));
	const f32 transform[5] = {0.25f, 0.5f, 0.1f, 2.0f, 3.0f};
	for (int i = 0; i < 5; ++i)
		EXPECT_FLOAT_EQ(transform[i], static_cast<const f32*>(value)[i]);
	// Without an effect (or without a texture) the static default, all five values of it.
	ASSERT_TRUE(db->getDefaultValue("noeffect", 257, &value, 0));
	// The pointer itself is the address of the class's static default, not of a copy.
	EXPECT_EQ(CColladaDatabase::defaultVOffset, value);
	ASSERT_TRUE(db->getDefaultValue("plain", 261, &value, 0));
	EXPECT_FLOAT_EQ(1.0f, static_cast<const f32*>(value)[4]);
	// None of these types has a rest value for "eff"; the failing type is printed with the
	// failure.
	for (u32 type : {0u, 6u, 15u, 17u, 27u, 57u, 61u, 300u})
		EXPECT_FALSE(db->getDefaultValue("eff", type, &value, 0)) << type;
	EXPECT_FALSE(db->getDefaultValue("nobody", 1, &value, 0));
}
