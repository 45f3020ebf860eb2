// Animated mesh nodes drawn by the real GL ES driver and read back: an MD2 file from the
// project's format writer at two times, its silhouette against the shapes a Python model
// computes from the file's bytes; and a skinned bar whose upper half a bone node turns.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "CAnimatedMeshSceneNode.h"
#include "CMD2MeshFileLoader.h"
#include "CSkinnedMesh.h"
#include "CZadDeviceSDL.h"
#include "GLPixels.h"
#include "NodePixelFixture.h"
#include "ICameraSceneNode.h"
#include "IReadFile.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "TestFiles.h"
#include "os.h"

using namespace zad;
using namespace zadtest;

namespace
{
//! Drawn white on black.
bool isLit(video::SColor c)
{
	return c.getRed() + c.getGreen() + c.getBlue() > 384;
}

struct Md2Expectation
{
	std::string file;
	std::vector<u32> indices;
	struct Shape
	{
		u32 time;
		s32 frame;
		std::vector<core::vector3df> vertices;
	};
	std::vector<Shape> shapes;
};

bool readExpectation(const char* path, Md2Expectation& e)
{
	std::ifstream in(path);
	std::string word;
	while (in >> word)
	{
		if (word == "file")
			in >> e.file;
		else if (word == "triangles")
		{
			u32 n = 0;
			in >> n;
			for (u32 i = 0; i < 3 * n; ++i)
			{
				u32 v = 0;
				in >> v;
				e.indices.push_back(v);
			}
		}
		else if (word == "time")
		{
			Md2Expectation::Shape s;
			std::string w1, w2;
			u32 n = 0;
			in >> s.time >> w1 >> s.frame >> w2 >> n;
			for (u32 i = 0; i < n; ++i)
			{
				core::vector3df p;
				in >> p.X >> p.Y >> p.Z;
				s.vertices.push_back(p);
			}
			e.shapes.push_back(s);
		}
	}
	return !e.file.empty() && !e.indices.empty() && e.shapes.size() == 2;
}

//! Signed distance of p from the edge a→b (positive on the left), in pixels.
f32 edgeDistance(const core::vector2df& a, const core::vector2df& b, const core::vector2df& p)
{
	const core::vector2df d = b - a;
	const f32 len = std::sqrt(d.X * d.X + d.Y * d.Y);
	if (len == 0.0f)
		return 0.0f;
	return (d.X * (p.Y - a.Y) - d.Y * (p.X - a.X)) / len;
}

//! Where p lies against the projected triangles: 1 inside one, 0 outside all, -1 within
//! `margin` pixels of an edge (not judged: rasterisation rules decide there).
s32 classify(const std::vector<core::vector2df>& screen, const std::vector<u32>& indices, const core::vector2df& p,
			 f32 margin)
{
	bool nearEdge = false;
	for (size_t t = 0; t + 2 < indices.size(); t += 3)
	{
		const core::vector2df& a = screen[indices[t]];
		const core::vector2df& b = screen[indices[t + 1]];
		const core::vector2df& c = screen[indices[t + 2]];
		f32 d0 = edgeDistance(a, b, p), d1 = edgeDistance(b, c, p), d2 = edgeDistance(c, a, p);
		// Either winding.
		if (d0 < 0 && d1 < 0 && d2 < 0)
		{
			d0 = -d0;
			d1 = -d1;
			d2 = -d2;
		}
		const f32 m = std::fmin(d0, std::fmin(d1, d2));
		if (m > margin)
			return 1;
		if (m > -margin)
			nearEdge = true;
	}
	return nearEdge ? -1 : 0;
}

class AnimatedNodePixels : public nodepixels::NodePixelScene
{
protected:
	void SetUp() override
	{
		NodePixelScene::SetUp();
		if (smgr)
			smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -20), core::vector3df(0, 0, 0));
	}

	core::vector2df project(const core::vector3df& p)
	{
		const core::position2di s = smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p);
		return core::vector2df(static_cast<f32>(s.X), static_cast<f32>(s.Y));
	}
};

TEST_F(AnimatedNodePixels, Md2SilhouetteFollowsTheFramesOfTheFile)
{
	Md2Expectation e;
	ASSERT_TRUE(readExpectation(ZAD_MD2_FRAMES, e)) << ZAD_MD2_FRAMES;
	const std::vector<unsigned char> bytes = readWholeFile(e.file);
	ASSERT_FALSE(bytes.empty()) << e.file;
	c8* copy = new c8[bytes.size()];
	for (size_t i = 0; i < bytes.size(); ++i)
		copy[i] = static_cast<c8>(bytes[i]);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), "widening.md2", true);
	scene::CMD2MeshFileLoader loader;
	scene::IAnimatedMesh* mesh = loader.createMesh(file);
	file->drop();
	ASSERT_NE(nullptr, mesh);

	const u32 start = 20000;
	os::Timer::setTime(start);
	scene::IAnimatedMeshSceneNode* node =
		static_cast<scene::IAnimatedMeshSceneNode*>(smgr->addAnimatedMeshSceneNode(mesh));
	mesh->drop();
	ASSERT_NE(nullptr, node);
	node->setMaterialFlag(video::EMF_LIGHTING, false);
	node->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
	node->setAnimationSpeed(10.0f);
	ASSERT_EQ(0, node->getStartFrame());
	ASSERT_EQ(11, node->getEndFrame());

	s32 litCounts[2] = {0, 0};
	for (size_t s = 0; s < e.shapes.size(); ++s)
	{
		const Md2Expectation::Shape& shape = e.shapes[s];
		node->OnAnimate(start + shape.time);
		ASSERT_EQ(shape.frame, static_cast<s32>(node->getFrameNr())) << "time " << shape.time;
		drawFrame();
		std::vector<core::vector2df> screen;
		for (const core::vector3df& v : shape.vertices)
			screen.push_back(project(v));
		s32 wrong = 0, judged = 0;
		for (s32 y = 0; y < kWindowHeight; y += 2)
			for (s32 x = 0; x < kWindowWidth; x += 2)
			{
				const s32 inside = classify(screen, e.indices, core::vector2df(x + 0.5f, y + 0.5f), 1.5f);
				if (inside < 0)
					continue;
				++judged;
				const bool lit = isLit(readPixel(x, y));
				litCounts[s] += lit ? 1 : 0;
				if (lit != (inside == 1))
					++wrong;
			}
		EXPECT_EQ(0, wrong) << "time " << shape.time << " of " << judged << " pixels";
		EXPECT_GT(litCounts[s], 100) << "time " << shape.time;
	}
	// The two times show different shapes, so the check above could tell them apart.
	EXPECT_GT(std::abs(litCounts[0] - litCounts[1]), 100);
}

TEST_F(AnimatedNodePixels, BoneNodeTurnsTheUpperHalfOfASkinnedBar)
{
	// A bar 1 wide from y = 0 to y = 6; the child joint sits at y = 3 and carries the upper
	// half (the middle and top vertices), the root the bottom.
	scene::CSkinnedMesh* mesh = new scene::CSkinnedMesh();
	scene::SSkinMeshBuffer* b = mesh->createBuffer();
	const f32 ys[3] = {0.0f, 3.0f, 6.0f};
	for (f32 y : ys)
		for (f32 x : {-0.5f, 0.5f})
			b->standardVertices.push_back(video::S3DVertex(core::vector3df(x, y, 0), core::vector3df(0, 0, -1),
														   video::SColor(0xFFFFFFFFu), core::vector2df()));
	const u16 quads[2][4] = {{0, 1, 3, 2}, {2, 3, 5, 4}};
	for (const auto& q : quads)
		for (u16 i : {q[0], q[1], q[2], q[0], q[2], q[3]})
			b->indices.push_back(i);
	b->material.setFlag(video::EMF_LIGHTING, false);
	b->material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	scene::ISkinnedMesh::SJoint* root = mesh->createJoint();
	root->name = "root";
	scene::ISkinnedMesh::SJoint* child = mesh->createJoint(root);
	child->name = "upper";
	child->localTransform.setTranslation(core::vector3df(0, 3, 0));
	for (u32 v = 0; v < 6; ++v)
	{
		scene::SSkinWeight* w = mesh->createWeight(v < 2 ? root : child);
		w->vertexIndex = v;
		w->influence = 1.0f;
	}
	// One key keeps the skeleton animated rather than static.
	scene::ISkinnedMesh::SPositionKey* k = mesh->createPositionKey(child);
	k->frame = 0;
	k->position = core::vector3df(0, 3, 0);
	mesh->finalize();

	scene::IAnimatedMeshSceneNode* node =
		static_cast<scene::IAnimatedMeshSceneNode*>(smgr->addAnimatedMeshSceneNode(mesh, nullptr, -1,
																					core::vector3df(0, -3, 0)));
	mesh->drop();
	ASSERT_NE(nullptr, node);
	node->setJointMode(scene::EJUOR_CONTROL);
	scene::IBoneSceneNode* upper = node->getJointNode("upper");
	ASSERT_NE(nullptr, upper);
	upper->setPosition(core::vector3df(0, 3, 0));
	upper->setRotation(core::quaternion(0.0f, 0.0f, core::PI / 2.0f));
	node->updateAbsolutePosition(true);
	upper->updateAbsolutePositionOfAllChildren();
	drawFrame();

	// Half-way along the turned upper half, as the bone node places it, is drawn; where the
	// upper half stood unturned is not; the bottom half stays.
	core::vector3df turnedMiddle(0, 1.5f, 0);
	upper->getAbsoluteTransformation().transformVect(turnedMiddle);
	EXPECT_NEAR(0.0f, turnedMiddle.Y, 1e-4f);
	EXPECT_NEAR(1.5f, std::fabs(turnedMiddle.X), 1e-4f);
	const core::vector2df turned = project(turnedMiddle);
	const core::vector2df unturned = project(core::vector3df(0, 1.5f, 0));
	const core::vector2df bottom = project(core::vector3df(0, -1.5f, 0));
	const core::vector2df mirrored = project(core::vector3df(-turnedMiddle.X, 0, 0));
	EXPECT_TRUE(isLit(readPixel(static_cast<s32>(turned.X), static_cast<s32>(turned.Y))))
		<< rgbText(readPixel(static_cast<s32>(turned.X), static_cast<s32>(turned.Y)));
	EXPECT_FALSE(isLit(readPixel(static_cast<s32>(unturned.X), static_cast<s32>(unturned.Y))));
	EXPECT_FALSE(isLit(readPixel(static_cast<s32>(mirrored.X), static_cast<s32>(mirrored.Y))));
	EXPECT_TRUE(isLit(readPixel(static_cast<s32>(bottom.X), static_cast<s32>(bottom.Y))));
}
} // namespace
