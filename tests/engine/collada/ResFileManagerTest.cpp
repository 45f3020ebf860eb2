// The resource-file manager: one cached file per path, unload codes, auto-unload, the version
// check, refusal of invalid or inconsistent files, and the texture look-up of image records.
#include <gtest/gtest.h>

#include "CColladaDatabase.h"
#include "CMemoryReadFile.h"
#include "ColladaTestSupport.h"
#include "IReadFile.h"
#include "ITexture.h"

using namespace zad;
using namespace colladatest;
using collada::CColladaDatabase;
using collada::CResFile;

// The fixture alone is enough: each test works on its manager, driver and fixture folder.
typedef ColladaFixture ColladaResFileManager;

TEST_F(ColladaResFileManager, SameNameGivesTheSameFileWithoutAReference)
{
	// With true, get loads a file not yet cached; with false it only looks in the cache, so
	// world.bdae, never loaded in this test, gives null.
	CResFile* const first = manager->get("full.bdae", true);
	ASSERT_NE(nullptr, first);
	// The count of 1 is the cache's own reference; get and load hand out no extra one, so callers
	// do not drop what they return.
	EXPECT_EQ(1, first->getReferenceCount());
	EXPECT_EQ(first, manager->get("full.bdae", true));
	EXPECT_EQ(first, manager->load("full.bdae"));
	EXPECT_EQ(1, first->getReferenceCount());
	EXPECT_EQ(1u, manager->getFileCount());
	EXPECT_EQ(nullptr, manager->get("world.bdae", false));
}

TEST_F(ColladaResFileManager, UnloadCodes)
{
	CResFile* const file = manager->get("full.bdae", true);
	ASSERT_NE(nullptr, file);
	manager->setAutoUnload(false);
	{
		CColladaDatabase db("full.bdae");
		// While a handle holds the file an unforced unload answers 2 and keeps it cached; forced
		// it answers 1 and drops it from the cache; a name or root not cached answers 3, and an
		// unheld cached file 0.
		EXPECT_EQ(2, manager->unload("full.bdae"));
		EXPECT_EQ(1u, manager->getFileCount());
		// Forced: out of the cache, alive while the handle holds it.
		EXPECT_EQ(1, manager->unload("full.bdae", true));
		EXPECT_EQ(0u, manager->getFileCount());
		// The handle's own reference keeps the file readable after the forced unload.
		EXPECT_STREQ("0,0,0,324", db.getVersion());
	}
	EXPECT_EQ(3, manager->unload("full.bdae"));
	ASSERT_NE(nullptr, manager->get("world.bdae", true));
	// unload also accepts the root record of a cached file.
	EXPECT_EQ(0, manager->unload(manager->get("world.bdae", false)->getRoot()));
	EXPECT_EQ(3, manager->unload(collada::SCollada()));
}

TEST_F(ColladaResFileManager, UnloadAllLeavesHeldFiles)
{
	ASSERT_NE(nullptr, manager->get("world.bdae", true));
	ASSERT_NE(nullptr, manager->get("other.bdae", true));
	manager->setAutoUnload(false);
	CColladaDatabase held("full.bdae");
	// The two files no handle holds are unloaded and counted; full.bdae, held by "held", stays.
	EXPECT_EQ(2, manager->unloadAll());
	EXPECT_EQ(1u, manager->getFileCount());
}

TEST_F(ColladaResFileManager, LastHandleUnloadsWhileAutoUnloadIsOn)
{
	{
		CColladaDatabase db("world.bdae");
		ASSERT_TRUE(db.isValid());
		// A handle adds one reference to the cache's, and its copy adds another: 2, then 3.
		EXPECT_EQ(2, db.getResFile()->getReferenceCount());
		CColladaDatabase copy(db);
		EXPECT_EQ(3, db.getResFile()->getReferenceCount());
	}
	// With auto-unload on, the last handle going away takes the file out of the cache; with it off
	// the file stays.
	EXPECT_EQ(0u, manager->getFileCount());
	manager->setAutoUnload(false);
	{
		CColladaDatabase db("world.bdae");
	}
	EXPECT_EQ(1u, manager->getFileCount());
}

TEST_F(ColladaResFileManager, MissingFilePrintsAndGivesNull)
{
	// The not-found banner goes to standard output rather than the log, so stdout is captured to
	// check it.
	testing::internal::CaptureStdout();
	EXPECT_EQ(nullptr, manager->get("absent.bdae", true));
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, out.find("- Error - File not found   -\nabsent.bdae\n----------------------------"));
	// A database over a missing file is invalid and builds no scene.
	EXPECT_FALSE(CColladaDatabase("absent.bdae").isValid());
	EXPECT_EQ(nullptr, CColladaDatabase("absent.bdae").constructScene());
}

TEST_F(ColladaResFileManager, VersionMismatchWarnsAndLoads)
{
	LogCapture log;
	ASSERT_NE(nullptr, manager->get("version.bdae", true));
	// With the default behaviour the mismatch is logged as seven warning lines in this order and
	// the file still loads.
	ASSERT_EQ(7u, log.countAt(ELL_WARNING));
	const char* const expected[] = {"- Error - Collada binary version check failed -----", "- Expected versions : 0,0,0,324",
									"version.bdae", "0,0,0,300", "- The file will be loaded\t\t\t\t\t\t\t -",
									"- see CColladaDatabase::setVersionCheckBehavior(...) -",
									"------------------------------------------------------"};
	for (u32 i = 0; i < 7; ++i)
		EXPECT_EQ(expected[i], log.lines[i].first);
}

TEST_F(ColladaResFileManager, VersionMismatchRefusedWhenAsked)
{
	LogCapture log;
	// Behaviour 1 refuses the file; it is set back to 0 at once since the setting is static and
	// shared by later tests.
	CColladaDatabase::VersionCheckBehavior = 1;
	EXPECT_EQ(nullptr, manager->get("version.bdae", true));
	CColladaDatabase::VersionCheckBehavior = 0;
	EXPECT_EQ(0u, manager->getFileCount());
	EXPECT_EQ(3u, log.countAt(ELL_ERROR));
	EXPECT_TRUE(log.contains("- The file won't be loaded"));
}

TEST_F(ColladaResFileManager, InvalidContainerIsNotCached)
{
	LogCapture log;
	EXPECT_EQ(nullptr, manager->get("c_badmagic.bres", true));
	EXPECT_EQ(0u, manager->getFileCount());
	EXPECT_TRUE(log.contains("Not a valid BRES resource file"));
}

TEST_F(ColladaResFileManager, IndicesOutOfRangeRefuseTheFile)
{
	struct Case
	{
		const char* file;
		const char* log;
	};
	const Case cases[] = {{"bad_effect_index.bdae", "material effect index out of range"},
						  {"bad_image_index.bdae", "material image index out of range"},
						  {"bad_surface_reference.bdae", "texture surface reference out of range"},
						  {"bad_surface_index.bdae", "effect surface index out of range"},
						  {"bad_morph_target.bdae", "morph target index out of range"},
						  {"bad_sampler.bdae", "sampler source index out of range"},
						  {"list_count_mismatch.bdae", "image list counts do not match"}};
	for (const Case& c : cases)
	{
		// A capture per case means each check looks only at that file's lines; every one of these
		// files is refused and none is cached.
		LogCapture log;
		EXPECT_EQ(nullptr, manager->get(c.file, true)) << c.file;
		EXPECT_TRUE(log.contains(c.log)) << c.file;
		EXPECT_EQ(0u, manager->getFileCount()) << c.file;
	}
}

TEST_F(ColladaResFileManager, TexturesAreFoundNextToTheFile)
{
	CResFile* const file = manager->get("full.bdae", true);
	ASSERT_NE(nullptr, file);
	video::ITexture* const tex = file->getTexture(0);
	ASSERT_NE(nullptr, tex);
	EXPECT_EQ(nullptr, file->getTexture(1));
	// The list image holds one texture per key and none of its own.
	EXPECT_NE(nullptr, file->getTexture(2, 0));
	EXPECT_NE(nullptr, file->getTexture(2, 1));
	EXPECT_EQ(file->getTexture(2, 0), file->getTexture(2, 2));
	EXPECT_NE(file->getTexture(2, 0), file->getTexture(2, 1));
	// Held by the driver's cache and by the file.
	EXPECT_EQ(2, tex->getReferenceCount());
	EXPECT_EQ(1u, file->getRoot().processed());
	// Unloading the last user leaves three fewer textures: that of image 0 and the two distinct
	// list textures.
	const u32 textures = driver->getTextureCount();
	EXPECT_EQ(0, manager->unload("full.bdae"));
	// The last user removes the textures that only the driver still holds.
	EXPECT_EQ(textures - 3, driver->getTextureCount());
}

TEST_F(ColladaResFileManager, InPlaceReloadOnlyRefreshesTextures)
{
	std::vector<unsigned char> bytes = fixtureBytes("full.bdae");
	io::IReadFile* const memory = new io::CMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "mem.bdae", false);
	// The third argument makes the file use the memory block in place; bytes owns that memory for
	// the whole test.
	CResFile* file = manager->get(memory, true, true);
	ASSERT_NE(nullptr, file);
	// The database is the memory block itself.
	EXPECT_EQ(bytes.data(), file->getContainer().Image);
	EXPECT_EQ(1u, file->getRoot().processed());
	EXPECT_EQ(0, manager->unload("mem.bdae"));
	// Loading the same memory file again after its unload gives a file whose textures are found
	// again.
	file = manager->get(memory, true, true);
	ASSERT_NE(nullptr, file);
	EXPECT_NE(nullptr, file->getTexture(0));
	EXPECT_EQ(0, manager->unload("mem.bdae"));
	memory->drop();
}

TEST_F(ColladaResFileManager, AsynchronousLoadsAnswerNull)
{
	// An asynchronous load answers null and has cached nothing when it returns.
	EXPECT_EQ(nullptr, manager->load("full.bdae", true));
	EXPECT_EQ(0u, manager->getFileCount());
}
