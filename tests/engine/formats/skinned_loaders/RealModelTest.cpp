// Real models (openarena-085-data's MD3s and mm3d's MS3D and MD2 conversions) against what
// assimp reads from the same files: triangle counts, and the boxes of the vertices after each
// format's axis map.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "CAnimatedMeshMD3.h"
#include "CMD2MeshFileLoader.h"
#include "CMD3MeshFileLoader.h"
#include "CMS3DMeshFileLoader.h"
#include "SkinnedLoaderSupport.h"
#include "TestFiles.h"

using namespace zad;
using namespace skinnedtest;

namespace
{
// One model line of expect.txt: the file name, assimp's face count and assimp's box.
struct RealModel
{
	std::string name;
	u32 faces;
	f32 box[6]; // assimp's minimum x, y, z, maximum x, y, z
};

//! The models of expect.txt, or the reason they are missing.
bool readExpectations(std::vector<RealModel>& models, std::string& skipReason)
{
	// Returns false with a reason when expect.txt is missing, or when a "skip" line appears, even
	// after some models have been read. Lines of any other kind are ignored.
	std::ifstream in(std::string(ZAD_REAL_MODELS) + "/expect.txt");
	if (!in)
	{
		skipReason = "expect.txt was not written";
		return false;
	}
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		std::string kind;
		words >> kind;
		if (kind == "skip")
		{
			// The reason is whatever follows "skip ", which is five characters.
			skipReason = line.substr(5);
			return false;
		}
		if (kind != "model")
			continue;
		RealModel m;
		words >> m.name >> m.faces;
		for (f32& f : m.box)
			words >> f;
		models.push_back(m);
	}
	return true;
}

//! Engine axis k is assimp axis from[k] times sign[k]: MD3 and MD2 swap the file's y and z;
//! MS3D negates z.
struct AxisMap
{
	int from[3];
	f32 sign[3];
};

// Engine y takes assimp's z and engine z takes assimp's y, with no sign change. MS3D keeps the
// axes and only negates z.
const AxisMap QUAKE_AXES = {{0, 2, 1}, {1, 1, 1}};
const AxisMap MS3D_AXES = {{0, 1, 2}, {1, 1, -1}};

// A negated axis swaps its ends, so fmin and fmax put them back in order. For example, assimp z
// from -1 to 3 becomes 1 and -3, giving lo = -3 and hi = 1.
void mappedBox(const RealModel& m, const AxisMap& map, core::aabbox3df& out)
{
	f32 lo[3], hi[3];
	for (int k = 0; k < 3; ++k)
	{
		const f32 a = m.box[map.from[k]] * map.sign[k];
		const f32 b = m.box[3 + map.from[k]] * map.sign[k];
		lo[k] = std::fmin(a, b);
		hi[k] = std::fmax(a, b);
	}
	out = core::aabbox3df(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

// Sums index count divided by 3 over all buffers. The first vertex resets the box, so the box's
// starting value never counts as a vertex. A mesh with no vertices leaves the box as it was.
void vertexBox(const scene::IMesh* mesh, core::aabbox3df& box, u32& triangles)
{
	bool first = true;
	triangles = 0;
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const scene::IMeshBuffer* b = mesh->getMeshBuffer(i);
		triangles += b->getIndexCount() / 3;
		for (u32 v = 0; v < b->getVertexCount(); ++v)
		{
			if (first)
				box.reset(b->getPosition(v));
			else
				box.addInternalPoint(b->getPosition(v));
			first = false;
		}
	}
}
} // namespace

// Skips the whole test when the real models are absent, but fails if expect.txt lists none. At
// least three models must be checked.
TEST(RealModels, TrianglesAndBoxesMatchAssimp)
{
	std::vector<RealModel> models;
	std::string reason;
	if (!readExpectations(models, reason))
		GTEST_SKIP() << "real models not available: " << reason;
	ASSERT_FALSE(models.empty());
	u32 checked = 0;
	for (const RealModel& m : models)
	{
		const std::vector<u8> bytes = zadtest::readWholeFile(std::string(ZAD_REAL_MODELS) + "/" + m.name);
		ASSERT_FALSE(bytes.empty()) << m.name;
		io::IReadFile* file = memoryFile(bytes, m.name);
		scene::IAnimatedMesh* animated = nullptr;
		const scene::IMesh* frame0 = nullptr;
		AxisMap map = QUAKE_AXES;
		if (m.name.find(".md3") != std::string::npos)
		{
			scene::CMD3MeshFileLoader loader;
			animated = loader.createMesh(file);
			// Key frame 0 of each format's animated mesh. The MS3D mesh is measured unposed.
			frame0 = animated ? animated->getMesh(0, 255, 0, -1) : nullptr;
		}
		else if (m.name.find(".md2") != std::string::npos)
		{
			scene::CMD2MeshFileLoader loader;
			animated = loader.createMesh(file);
			frame0 = animated ? animated->getMesh(0, 255, 0, 0) : nullptr;
		}
		else
		{
			scene::CMS3DMeshFileLoader loader(nullptr);
			animated = loader.createMesh(file);
			// The bind pose, as assimp exports it.
			frame0 = animated;
			map = MS3D_AXES;
		}
		file->drop();
		ASSERT_NE(nullptr, animated) << m.name;
		ASSERT_NE(nullptr, frame0) << m.name;
		core::aabbox3df ours;
		u32 triangles = 0;
		vertexBox(frame0, ours, triangles);
		EXPECT_EQ(m.faces, triangles) << m.name;
		core::aabbox3df theirs;
		mappedBox(m, map, theirs);
		// The tolerance grows with the box diagonal: a diagonal of 100 allows 0.101 on each edge.
		const f32 tolerance = 1e-3f * (1.0f + theirs.getExtent().getLength());
		for (int k = 0; k < 3; ++k)
		{
			const f32 ourMin[3] = {ours.MinEdge.X, ours.MinEdge.Y, ours.MinEdge.Z};
			const f32 ourMax[3] = {ours.MaxEdge.X, ours.MaxEdge.Y, ours.MaxEdge.Z};
			const f32 theirMin[3] = {theirs.MinEdge.X, theirs.MinEdge.Y, theirs.MinEdge.Z};
			const f32 theirMax[3] = {theirs.MaxEdge.X, theirs.MaxEdge.Y, theirs.MaxEdge.Z};
			EXPECT_NEAR(theirMin[k], ourMin[k], tolerance) << m.name << " axis " << k;
			EXPECT_NEAR(theirMax[k], ourMax[k], tolerance) << m.name << " axis " << k;
		}
		animated->drop();
		++checked;
	}
	EXPECT_GE(checked, 3u);
}

TEST(RealModels, MarineUpperBodyCarriesHeadAndWeaponTags)
{
	const std::vector<u8> bytes = zadtest::readWholeFile(std::string(ZAD_REAL_MODELS) + "/smarine_upper.md3");
	if (bytes.empty())
		GTEST_SKIP() << "openarena-085-data is not installed";
	scene::CMD3MeshFileLoader loader;
	io::IReadFile* file = memoryFile(bytes, "smarine_upper.md3");
	scene::CAnimatedMeshMD3* mesh = static_cast<scene::CAnimatedMeshMD3*>(loader.createMesh(file));
	file->drop();
	ASSERT_NE(nullptr, mesh);
	EXPECT_GT(mesh->getFrameCount(), 1u);
	bool head = false, weapon = false;
	const scene::SMD3QuaterionTagList* tags = mesh->getTagList(0, 255, 0, -1);
	for (u32 i = 0; i < tags->size(); ++i)
	{
		head = head || (*tags)[i].Name == "tag_head";
		weapon = weapon || (*tags)[i].Name == "tag_weapon";
		// A rotation read from a tag must be a unit quaternion.
		EXPECT_NEAR(1.0f, std::sqrt((*tags)[i].rotation.dotProduct((*tags)[i].rotation)), 1e-4f);
	}
	EXPECT_TRUE(head);
	EXPECT_TRUE(weapon);
	// The last frame of the whole file, blended towards the first in loop mode, stays finite.
	mesh->setInterpolationShift(2, 1);
	const scene::IMesh* last = mesh->getMesh(static_cast<s32>(mesh->getFrameCount()) - 1, 255, 0, -1);
	EXPECT_TRUE(std::isfinite(last->getBoundingBox().MaxEdge.X));
	mesh->drop();
}
