#pragma once
// The Collada tests' set-up with the track fixture "tracks.bdae" open (resources kept loaded),
// for the tests of animation tracks over its animations.
#include <gtest/gtest.h>

#include "CColladaDatabase.h"
#include "ColladaTestSupport.h"

namespace colladatest
{
class TracksFixture : public ColladaFixture
{
protected:
	void SetUp() override
	{
		ColladaFixture::SetUp();
		manager->setAutoUnload(false);
		db = new collada::CColladaDatabase("tracks.bdae");
		ASSERT_TRUE(db->isValid());
	}
	void TearDown() override
	{
		delete db;
		ColladaFixture::TearDown();
	}
	collada::SAnimation anim(const char* id) { return db->getAnimation(id); }
	collada::CColladaDatabase* db = nullptr;
};
} // namespace colladatest
