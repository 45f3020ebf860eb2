// A two-bone bar skinned by the mesh, compared with the same skin computed in numpy, and drawn
// on the real GL ES context: the pixels show where the turned child carried its vertices.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CSkinnedMesh.h"
#include "CZadDeviceSDL.h"
#include "GLPixels.h"
#include "IVideoDriver.h"

using namespace zad;
using namespace zadtest;
using scene::CSkinnedMesh;
using scene::ISkinnedMesh;

namespace
{
// The two-bone bar read from the fixture: vertex positions with each vertex's child share,
// triangle indices, joint translations, root position keys, child rotation keys, and per-frame
// expected positions.
struct Bar
{
	std::vector<core::vector3df> vertices;
	std::vector<f32> childShare;
	std::vector<u16> indices;
	core::vector3df root;
	core::vector3df child;
	std::vector<std::pair<f32, core::vector3df> > rootKeys;
	std::vector<std::pair<f32, core::quaternion> > childKeys;
	std::map<int, std::vector<core::vector3df> > expected;
};

// Reads whitespace-separated sections, each started by a keyword; any word that is not a keyword
// is skipped. Success needs vertices, indices and exactly two expected frames.
bool readBar(const char* path, Bar& bar)
{
	std::ifstream in(path);
	std::string word;
	while (in >> word)
	{
		if (word == "vertices")
		{
			size_t n = 0;
			in >> n;
			for (size_t i = 0; i < n; ++i)
			{
				core::vector3df p;
				f32 share = 0;
				in >> p.X >> p.Y >> p.Z >> share;
				bar.vertices.push_back(p);
				bar.childShare.push_back(share);
			}
		}
		else if (word == "indices")
		{
			size_t n = 0;
			in >> n;
			for (size_t i = 0; i < n; ++i)
			{
				u32 index = 0;
				in >> index;
				// Narrowed to u16 to match the buffer's index type.
				bar.indices.push_back(static_cast<u16>(index));
			}
		}
		else if (word == "root")
			in >> bar.root.X >> bar.root.Y >> bar.root.Z;
		else if (word == "child")
			in >> bar.child.X >> bar.child.Y >> bar.child.Z;
		else if (word == "rootkey")
		{
			f32 frame = 0;
			core::vector3df p;
			in >> frame >> p.X >> p.Y >> p.Z;
			bar.rootKeys.push_back(std::make_pair(frame, p));
		}
		else if (word == "childkey")
		{
			f32 frame = 0;
			core::quaternion q;
			in >> frame >> q.X >> q.Y >> q.Z >> q.W;
			bar.childKeys.push_back(std::make_pair(frame, q));
		}
		else if (word == "expected")
		{
			int frame = 0;
			size_t n = 0;
			in >> frame >> n;
			// Repeating an expected frame appends to that frame's list rather than replacing it.
			std::vector<core::vector3df>& list = bar.expected[frame];
			for (size_t i = 0; i < n; ++i)
			{
				core::vector3df p;
				in >> p.X >> p.Y >> p.Z;
				list.push_back(p);
			}
		}
	}
	return !bar.vertices.empty() && !bar.indices.empty() && bar.expected.size() == 2;
}

//! The bar as a loader would build it: one buffer, two joints, keys and one or two weights per
//! vertex.
CSkinnedMesh* buildMesh(const Bar& bar)
{
	// Lighting and back-face culling are turned off below, so every covered pixel shows the vertex
	// colour white whichever way a triangle faces.
	CSkinnedMesh* mesh = new CSkinnedMesh();
	scene::SSkinMeshBuffer* buffer = mesh->createBuffer();
	for (const core::vector3df& p : bar.vertices)
		buffer->standardVertices.push_back(
			video::S3DVertex(p, core::vector3df(0, 0, 1), video::SColor(255, 255, 255, 255), core::vector2df()));
	for (u16 i : bar.indices)
		buffer->indices.push_back(i);
	buffer->material.setFlag(video::EMF_LIGHTING, false);
	buffer->material.setFlag(video::EMF_BACK_FACE_CULLING, false);

	ISkinnedMesh::SJoint* root = mesh->createJoint();
	root->localTransform.setTranslation(bar.root);
	ISkinnedMesh::SJoint* child = mesh->createJoint(root);
	child->localTransform.setTranslation(bar.child);
	// A loader presets the pose: the child has no position keys of its own.
	child->posePosition = bar.child;
	for (const auto& k : bar.rootKeys)
	{
		ISkinnedMesh::SPositionKey* key = mesh->createPositionKey(root);
		key->frame = k.first;
		key->position = k.second;
	}
	for (const auto& k : bar.childKeys)
	{
		ISkinnedMesh::SRotationKey* key = mesh->createRotationKey(child);
		key->frame = k.first;
		key->rotation = k.second;
	}
	// A share of 0 gives the vertex only a root weight, 1 only a child weight, and anything in
	// between both, summing to one.
	for (u32 v = 0; v < bar.vertices.size(); ++v)
	{
		const f32 share = bar.childShare[v];
		if (share < 1.0f)
		{
			scene::SSkinWeight* w = mesh->createWeight(root);
			w->vertexIndex = v;
			w->influence = 1.0f - share;
		}
		if (share > 0.0f)
		{
			scene::SSkinWeight* w = mesh->createWeight(child);
			w->vertexIndex = v;
			w->influence = share;
		}
	}
	mesh->finalize();
	return mesh;
}

class SkinnedBar : public testing::Test
{
protected:
	// ZAD_TWO_BONE_BAR is the fixture path; a failed read stops each test before it builds a mesh.
	void SetUp() override { ASSERT_TRUE(readBar(ZAD_TWO_BONE_BAR, bar)) << ZAD_TWO_BONE_BAR; }
	Bar bar;
};
} // namespace

TEST_F(SkinnedBar, SkinnedPositionsMatchNumpy)
{
	CSkinnedMesh* mesh = buildMesh(bar);
	// Frames come in ascending order from the map, and each one is sampled and skinned before its
	// buffer is read.
	for (const auto& frame : bar.expected)
	{
		mesh->getMesh(frame.first);
		const scene::IMeshBuffer* b = mesh->getMeshBuffer(0u);
		ASSERT_EQ(frame.second.size(), b->getVertexCount());
		for (u32 v = 0; v < b->getVertexCount(); ++v)
		{
			// Only x and y are compared, the two axes the drawing test uses.
			EXPECT_NEAR(frame.second[v].X, b->getPosition(v).X, 1e-5f) << "frame " << frame.first << " vertex " << v;
			EXPECT_NEAR(frame.second[v].Y, b->getPosition(v).Y, 1e-5f) << "frame " << frame.first << " vertex " << v;
		}
	}
	mesh->drop();
}

TEST_F(SkinnedBar, DrawnBarCoversTheNumpyTrianglesOnly)
{
	DozazeviDevice* device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(kWindowWidth, kWindowHeight), 16, false,
									 false, false, nullptr);
	// Without a GL ES 1.1 context the pixel test is skipped, not failed.
	if (!device)
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	video::IVideoDriver* driver = device->getVideoDriver();
	CSkinnedMesh* mesh = buildMesh(bar);
	mesh->getMesh(10);

	driver->setClearColor(video::SColor(255, 0, 0, 0));
	driver->beginScene();
	driver->clearBuffers(3);
	// With identity projection, view and world, skinned positions are used as clip coordinates, so
	// clipToPixel maps the expected positions straight to screen pixels.
	driver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);
	driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->setMaterial(mesh->getMeshBuffer(0u)->getMaterial());
	driver->drawMeshBuffer(mesh->getMeshBuffer(0u));

	const std::vector<core::vector3df>& expected = bar.expected[10];
	// The centroid of each expected triangle at frame 10 must be white, which shows the drawn skin
	// matches the numpy result there.
	for (size_t t = 0; t + 2 < bar.indices.size(); t += 3)
	{
		const core::vector3df c =
			(expected[bar.indices[t]] + expected[bar.indices[t + 1]] + expected[bar.indices[t + 2]]) / 3.0f;
		s32 px = 0, py = 0;
		clipToPixel(c.X, c.Y, px, py);
		const video::SColor pixel = readPixel(px, py);
		EXPECT_TRUE(nearRgb(pixel, 255, 255, 255)) << "triangle " << t / 3 << " at " << px << "," << py << " "
												   << rgbText(pixel);
	}
	// Where the unbent bar lay: its far end rose with the child, its root end with the root.
	const f32 empty[3][2] = {{0.7f, 0.0f}, {0.5f, -0.05f}, {-0.7f, -0.05f}};
	for (const auto& point : empty)
	{
		s32 px = 0, py = 0;
		clipToPixel(point[0], point[1], px, py);
		const video::SColor pixel = readPixel(px, py);
		// These points must stay at the black clear colour.
		EXPECT_TRUE(nearRgb(pixel, 0, 0, 0)) << point[0] << "," << point[1] << " " << rgbText(pixel);
	}
	driver->endScene();
	mesh->drop();
	device->drop();
}
