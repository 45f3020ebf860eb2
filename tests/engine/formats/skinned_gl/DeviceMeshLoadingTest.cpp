// The device's scene manager has the MS3D, B3D, MD2 and MD3 loaders in its loader slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CZadDeviceSDL.h"
#include "IAnimatedMesh.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "TestFiles.h"

using namespace zad;

TEST(DeviceMeshLoading, GetMeshLoadsEachSkinnedFormat)
{
	// A null video driver is enough, because the test exercises only the scene manager's loaders.
	DozazeviDevice* device =
		createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
	ASSERT_NE(nullptr, device);
	scene::ISceneManager* smgr = device->getSceneManager();
	const struct
	{
		const char* fixture;
		scene::E_ANIMATED_MESH_TYPE type;
	} cases[] = {{"bar_v3.ms3d", scene::EAMT_SKINNED},
				 {"bar.b3d", scene::EAMT_SKINNED},
				 {"stand_run.md2", scene::EAMT_MD2},
				 {"ten_frames.md3", scene::EAMT_MD3}};
	for (const auto& c : cases)
	{
		// ZAD_SKINNED_FIXTURES supplies the directory; an empty read fails the case before any
		// file is built.
		const std::vector<unsigned char> bytes = zadtest::readWholeFile(std::string(ZAD_SKINNED_FIXTURES) + "/" + c.fixture);
		ASSERT_FALSE(bytes.empty()) << c.fixture;
		// The bytes go into a new array handed to the memory file with the final flag set; the
		// test does not delete that array itself.
		c8* copy = new c8[bytes.size()];
		std::copy(bytes.begin(), bytes.end(), copy);
		io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), c.fixture, true);
		scene::IAnimatedMesh* mesh = smgr->getMesh(file);
		file->drop();
		ASSERT_NE(nullptr, mesh) << c.fixture;
		// The mesh type tells a skinned result from the MD2 and MD3 ones, so each fixture must
		// reach its own loader.
		EXPECT_EQ(c.type, mesh->getMeshType()) << c.fixture;
	}
	device->drop();
}
