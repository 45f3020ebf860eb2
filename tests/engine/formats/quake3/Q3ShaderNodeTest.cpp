// The shader node: construction from a level buffer, per-frame animation of its lines, the
// materials its stages are drawn with (recorded), and its pixels on GL ES.
#include "Q3TestSupport.h"

#include "CBSPMeshFileLoader.h"
#include "CNullDriver.h"
#include "CQuake3ShaderSceneNode.h"
#include "CSceneManager.h"
#include "GLPixels.h"
#include "ICameraSceneNode.h"
#include "SViewVolume.h"
#include "TestFiles.h"

#include <cmath>

using namespace zad;
using namespace zad::scene;
using namespace q3test;

namespace
{
//! A quad of the level's vertex format from (x0, y0) to (x1, y1) at z, texture 0..1.
SMeshBufferLightMap* makeQuad(f32 x0, f32 y0, f32 x1, f32 y1, f32 z = 0.0f)
{
	// Each row of corners is x, y, u, v, so v runs from 1 at y0 to 0 at y1, and the second
	// coordinate set is half the first; red grows 10 per vertex (vertex 3 gets 30, 20, 30), which
	// lets colour tests tell vertices apart.
	SMeshBufferLightMap* buffer = new SMeshBufferLightMap();
	const f32 corners[4][4] = {{x0, y0, 0, 1}, {x1, y0, 1, 1}, {x1, y1, 1, 0}, {x0, y1, 0, 0}};
	for (u32 i = 0; i < 4; ++i)
	{
		video::S3DVertex2TCoords v;
		v.Pos = core::vector3df(corners[i][0], corners[i][1], z);
		v.Normal = core::vector3df(0, 0, -1);
		v.Color = video::SColor(255, 10 * i, 20, 30);
		v.TCoords = core::vector2df(corners[i][2], corners[i][3]);
		v.TCoords2 = core::vector2df(corners[i][2] * 0.5f, corners[i][3] * 0.5f);
		buffer->Vertices.push_back(v);
	}
	// Two triangles, 0-1-2 and 0-2-3, cover the quad with a shared diagonal.
	for (u16 index : {0, 1, 2, 0, 2, 3})
		buffer->Indices.push_back(index);
	// The box is recomputed after the pushes so that it spans exactly the four corners; the caller
	// owns the returned reference.
	buffer->recalculateBoundingBox();
	return buffer;
}

//! Records the material of every mesh-buffer draw.
class MaterialRecorder : public video::CNullDriver
{
public:
	// The null driver gets a 320 by 480 screen, and nothing is drawn for real; each call below is
	// only recorded.
	explicit MaterialRecorder(io::IFileSystem* fs) : video::CNullDriver(fs, core::dimension2d<s32>(320, 480)) {}
	// The material is kept before it is passed on, so the base driver's own state still follows
	// every material change.
	void setMaterial(const video::SMaterial& material) override
	{
		m_last = material;
		video::CNullDriver::setMaterial(material);
	}
	// Each draw stores a copy of the material set last, so draws[i] is the material in force at
	// the i-th draw.
	void drawMeshBuffer(const IMeshBuffer*) override { draws.push_back(m_last); }
	// A debug box and its colour go to the same index in the two lists below.
	void draw3DBox(const core::aabbox3df& box, video::SColor color) override
	{
		boxes.push_back(box);
		boxColours.push_back(color);
	}

	// One entry per drawMeshBuffer call, in call order; tests clear it when several nodes are
	// drawn one after another.
	std::vector<video::SMaterial> draws;
	std::vector<core::aabbox3df> boxes;
	std::vector<video::SColor> boxColours;

private:
	video::SMaterial m_last;
};

class Q3ShaderNode : public testing::Test
{
protected:
	// Stock kinds are registered before any script is parsed, and the scene manager is built on
	// the recorder, so every draw of drawAll lands in its lists.
	void SetUp() override
	{
		registerQuake3StockKinds();
		fs = io::createFileSystem();
		driver = new MaterialRecorder(fs);
		smgr = new CSceneManager(driver, fs, nullptr);
	}
	// Parsed scripts are dropped first, then the scene manager, driver and file system in the
	// reverse order of their creation.
	void TearDown() override
	{
		for (CQ3LevelMesh* s : scripts)
			s->drop();
		smgr->drop();
		driver->drop();
		fs->drop();
	}

	//! Calls through the interface, which carries the default arguments.
	ISceneManager* api() { return smgr; }

	//! The first shader of the script text.
	const quake3::SShader* shader(const std::string& text)
	{
		// Each script gets its own level mesh, kept alive in scripts until TearDown; entry 0 of
		// its list is the placeholder, so the first parsed shader sits at index 1, and a script
		// that yields none gives null.
		scripts.push_back(parseScript(text));
		return scripts.back()->getShaderList().size() > 1 ? &scripts.back()->getShaderList()[1] : nullptr;
	}

	CQuake3ShaderSceneNode* node(const std::string& text, SMeshBufferLightMap* buffer = nullptr)
	{
		// By default the quad spans x 10..12 and y 0..2 at z 4, so a node made from it sits at
		// (11, 1, 4).
		SMeshBufferLightMap* quad = buffer ? buffer : makeQuad(10, 0, 12, 2, 4);
		ISceneNode* made = api()->addQuake3SceneNode(quad, shader(text));
		// The buffer is dropped after the add, so a buffer passed in is consumed too; callers hand
		// over a fresh makeQuad result.
		quad->drop();
		// A refused node stays null through the cast.
		return static_cast<CQuake3ShaderSceneNode*>(made);
	}

	//! Group k animated at the time; the texture matrix it leaves.
	core::matrix4 animated(CQuake3ShaderSceneNode* n, u32 k, u32 ms)
	{
		// The time is set first, then group k is processed into m. In these scripts group 1 holds
		// the shader's own lines and groups 2 onward its stages in order, as the tests' indices
		// show.
		n->OnAnimate(ms);
		core::matrix4 m;
		n->animate(k, m);
		return m;
	}

	io::IFileSystem* fs;
	MaterialRecorder* driver;
	CSceneManager* smgr;
	std::vector<CQ3LevelMesh*> scripts;
};

// Wraps the lines in shader "s" with a single stage, which is therefore group 2.
std::string stage(const std::string& lines) { return "s\n{\n{\n" + lines + "\n}\n}\n"; }

TEST_F(Q3ShaderNode, CopiesAndCentresItsBuffer)
{
	CQuake3ShaderSceneNode* n = node("Test/Name\n{\n{\nmap a\n}\n{\nmap b\n}\n}\n");
	ASSERT_NE(nullptr, n);
	// The name comes out lower-cased.
	EXPECT_STREQ("test/name", n->getName());
	// The node sits at the centre of the default quad, and the buffer is stored around it, so the
	// box becomes -1..1 in x and y and flat at z 0.
	EXPECT_EQ(core::vector3df(11, 1, 4), n->getPosition());
	EXPECT_EQ(core::aabbox3df(-1, -1, 0, 1, 1, 0), n->getBoundingBox());
	for (u32 i = 0; i < 4; ++i)
		EXPECT_EQ(video::SColor(255, 255, 255, 255), n->getDrawBuffer()->Vertices[i].Color);
	// Two stages plus the two leading groups make four materials.
	EXPECT_EQ(4u, n->getMaterialCount());
	EXPECT_TRUE(n->getStageTextures()[0].Frames.empty());
	EXPECT_TRUE(n->getStageTextures()[1].Frames.empty());
	EXPECT_EQ(1u, n->getStageTextures()[2].Frames.size());
	// A plain stage reports no layer-0 texture; an index past the count is answered safely.
	EXPECT_EQ(nullptr, n->getMaterial(2).getTexture(0));
	EXPECT_EQ(nullptr, n->getMaterial(99).getTexture(0));
}

TEST_F(Q3ShaderNode, StagesTakeMapThenAnimmapThenClampmap)
{
	// Five stages, groups 2 to 6: map with animmap, map with clampmap, animmap at rate 0, animmap
	// with a rate and no names, and clampmap alone.
	CQuake3ShaderSceneNode* n = node(
		"s\n{\n{\nmap a\nanimmap 2 b c\n}\n{\nmap a\nclampmap b\n}\n{\nanimmap 0 a b\n}\n{\nanimmap 10\n}\n{\nclampmap x y\n}\n}\n");
	ASSERT_NE(nullptr, n);
	const core::array<CQuake3ShaderSceneNode::SQ3Texture>& t = n->getStageTextures();
	// With map and animmap in one stage, map wins: one frame and rate 0.
	EXPECT_EQ(1u, t[2].Frames.size());
	EXPECT_EQ(0.0f, t[2].FrameRate);
	// Map also wins over clampmap, so the stage keeps clamp mode 0.
	EXPECT_EQ(0, t[3].ClampMode);
	EXPECT_EQ(2u, t[4].Frames.size());
	// A rate of 0 becomes a small positive rate, and both frames stay.
	EXPECT_FLOAT_EQ(0.0001f, t[4].FrameRate);
	// An animmap without names still has one frame, at its given rate.
	EXPECT_EQ(1u, t[5].Frames.size());
	EXPECT_EQ(10.0f, t[5].FrameRate);
	EXPECT_EQ(1, t[6].ClampMode);
	EXPECT_EQ(2u, t[6].Frames.size());
}

TEST_F(Q3ShaderNode, RefusesBuffersAndShadersItCannotDraw)
{
	// A buffer without the level's two-coordinate vertex layout is refused.
	SMeshBuffer* plain = new SMeshBuffer();
	EXPECT_EQ(nullptr, api()->addQuake3SceneNode(plain, shader(stage("map a"))));
	plain->drop();
	SMeshBufferLightMap* quad = makeQuad(0, 0, 1, 1);
	// A copy of a parsed shader whose group list is replaced by a single empty group, and which is
	// refused for that reason.
	quake3::SShader nameOnly = *shader(stage("map a"));
	quake3::SVarGroupList* one = new quake3::SVarGroupList();
	one->Groups.push_back(quake3::SVarGroup());
	nameOnly.GroupList = one;
	EXPECT_EQ(nullptr, api()->addQuake3SceneNode(quad, &nameOnly));
	EXPECT_EQ(nullptr, api()->addQuake3SceneNode(quad, nullptr));
	one->drop();
	quad->drop();
}

TEST_F(Q3ShaderNode, TcmodLinesBuildTheTextureMatrix)
{
	// Scrolling 0.5 per second for 2000 ms gives a u offset of 1.0 in m[8]; at 0 ms the matrix
	// stays identity.
	CQuake3ShaderSceneNode* n = node(stage("tcmod scroll 0.5 0"));
	core::matrix4 m = animated(n, 2, 2000);
	EXPECT_FLOAT_EQ(1.0f, m[8]);
	EXPECT_FLOAT_EQ(0.0f, m[9]);
	EXPECT_TRUE(animated(n, 2, 0).getDefinitelyIdentityMatrix());

	n = node(stage("tcmod rotate 90"));
	// At 90 degrees per second for 1000 ms the angle is 90 degrees. The offset (1, 0) is what
	// keeps the centre (0.5, 0.5) in place, because rotating the centre gives (-0.5, 0.5).
	m = animated(n, 2, 1000);
	EXPECT_NEAR(0.0f, m[0], 1e-6);
	EXPECT_NEAR(1.0f, m[1], 1e-6);
	EXPECT_NEAR(-1.0f, m[4], 1e-6);
	EXPECT_NEAR(1.0f, m[8], 1e-6);
	EXPECT_NEAR(0.0f, m[9], 1e-6);

	core::matrix4 scale;
	scale[0] = 2;
	scale[5] = 2;
	core::matrix4 scroll;
	scroll[8] = 1;
	// The tcmod lines multiply in script order, so swapping them swaps the product, and the two
	// products differ.
	n = node(stage("tcmod scale 2 2\ntcmod scroll 0.5 0"));
	EXPECT_EQ(scale * scroll, animated(n, 2, 2000));
	n = node(stage("tcmod scroll 0.5 0\ntcmod scale 2 2"));
	EXPECT_EQ(scroll * scale, animated(n, 2, 2000));

	// Amplitude 0 leaves the turbulence at identity at any time.
	n = node(stage("tcmod turb 0 0.5 0 1"));
	EXPECT_TRUE(animated(n, 2, 1234).getDefinitelyIdentityMatrix());
	// A stretch whose wave passes through 0 leaves the texture unscaled that frame.
	n = node(stage("tcmod stretch sin 0 1 0 1"));
	m = animated(n, 2, 0);
	EXPECT_TRUE(m.getDefinitelyIdentityMatrix());
	EXPECT_TRUE(std::isfinite(static_cast<const core::matrix4&>(m)[0]));
	// At 125 ms, with frequency 1, the wave is sin(0.25 pi), about 0.707, so u is scaled by about
	// 1.414.
	m = animated(n, 2, 125);
	EXPECT_NEAR(1.0f / std::sin(0.25f * 3.14159265f), m[0], 1e-4);
}

TEST_F(Q3ShaderNode, TransformtexClampsInModeZeroAndTheNextFrameRestoresTheCoordinates)
{
	CQuake3ShaderSceneNode* n = node(stage("map a"));
	// A first frame is animated so that the final check compares against a frame built afresh.
	animated(n, 2, 0);
	core::matrix4 twice;
	twice[0] = 2;
	twice[5] = 2;
	twice[8] = -0.25f;
	// The matrix maps u to 2u - 0.25 and v to 2v. In mode 0, vertex 0 goes from (0, 1) to (-0.25,
	// 2) and is clamped to (0, 1).
	n->transformtex(twice, 0);
	EXPECT_EQ(core::vector2df(0, 1), n->getDrawBuffer()->Vertices[0].TCoords);
	EXPECT_EQ(core::vector2df(1, 1), n->getDrawBuffer()->Vertices[1].TCoords);
	// Mode 1 leaves the result unclamped: (1, 1) becomes (1.75, 2).
	n->transformtex(twice, 1);
	EXPECT_EQ(core::vector2df(1.75f, 2), n->getDrawBuffer()->Vertices[1].TCoords);
	animated(n, 2, 0);
	EXPECT_EQ(core::vector2df(1, 1), n->getDrawBuffer()->Vertices[1].TCoords);
}

TEST_F(Q3ShaderNode, AnimatedMapsStepThroughTheirFrames)
{
	CQuake3ShaderSceneNode* n = node(stage("animmap 2 a b c"));
	// At 2 frames per second, 2600 ms is frame 5.2; 5 wraps to 5 mod 3 = 2.
	animated(n, 2, 2600);
	EXPECT_EQ(2u, n->getStageTextures()[2].FrameIndex);
}

TEST_F(Q3ShaderNode, ColourLinesSetTheVertexColours)
{
	CQuake3ShaderSceneNode* n = node("s\n{\n{\nmap a\nrgbgen wave sin 0.5 0.5 0 1\n}\n{\nmap b\nrgbgen vertex\n}\n{\nmap c\n}\n}\n");
	// At time 0 the wave is 0.5 + 0.5 * sin 0 = 0.5, which gives 127 in every channel, alpha
	// included.
	animated(n, 2, 0);
	EXPECT_EQ(video::SColor(127, 127, 127, 127), n->getDrawBuffer()->Vertices[0].Color);
	// rgbgen vertex takes the colours of the source buffer; vertex 3 of makeQuad has red 30.
	animated(n, 3, 0);
	EXPECT_EQ(video::SColor(255, 30, 20, 30), n->getDrawBuffer()->Vertices[3].Color);
	// A stage without a colour line keeps the last colours.
	animated(n, 4, 0);
	EXPECT_EQ(video::SColor(255, 30, 20, 30), n->getDrawBuffer()->Vertices[3].Color);
}

TEST_F(Q3ShaderNode, HugeRatesAndAmplitudesStayInRange)
{
	// A script's numbers can be far past any integer: colours saturate, frames wrap.
	CQuake3ShaderSceneNode* n = node("s\n{\n{\nmap a\nrgbgen wave sin 0 1000000000000 0.25 1\n}\n"
									 "{\nmap b\nrgbgen wave sin 0 -1000000000000 0.25 1\n}\n"
									 "{\nanimmap 100000000000000000000 a b c\n}\n}\n");
	// With phase 0.25 the sine is 1 at time 0, so the colour is 1e12 and saturates to 255; the
	// negated amplitude saturates to 0.
	animated(n, 2, 0);
	EXPECT_EQ(video::SColor(255, 255, 255, 255), n->getDrawBuffer()->Vertices[0].Color);
	animated(n, 3, 0);
	EXPECT_EQ(video::SColor(0, 0, 0, 0), n->getDrawBuffer()->Vertices[0].Color);
	ASSERT_EQ(3u, n->getStageTextures()[4].Frames.size());
	// A rate of 1e20 frames per second still leaves an index below the frame count.
	animated(n, 4, 7777);
	EXPECT_LT(n->getStageTextures()[4].FrameIndex, 3u);
}

TEST_F(Q3ShaderNode, DeformationsStayFiniteWithZeroDivisors)
{
	// The first argument of each line is 0, and the positions must still come out finite.
	for (const char* line : {"deformvertexes wave 0 sin 0 1 0 1", "deformvertexes bulge 0 1 1"})
	{
		CQuake3ShaderSceneNode* n = node(std::string("s\n{\n") + line + "\n{\nmap a\n}\n}\n");
		animated(n, 1, 300);
		for (u32 i = 0; i < 4; ++i)
		{
			const core::vector3df& p = n->getDrawBuffer()->Vertices[i].Pos;
			EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z)) << line;
		}
	}
	// A spread of 1 moves each vertex along its normal by the wave at its own phase.
	CQuake3ShaderSceneNode* n = node("s\n{\ndeformvertexes wave 1 square 2 1 0 1\n{\nmap a\n}\n}\n");
	// Vertex 0 sits at local (-1, -1, 0) with normal (0, 0, -1). Base 2 plus amplitude 1 times a
	// square value of 1 moves it by 3, to z -3, while x is unchanged.
	animated(n, 1, 0);
	const video::S3DVertex& v = n->getDrawBuffer()->Vertices[0];
	EXPECT_NEAR(-1.0f, v.Pos.X, 1e-5);
	EXPECT_NEAR(-3.0f, v.Pos.Z, 1e-5);
}

TEST_F(Q3ShaderNode, AutospritesFaceTheCameraSizedByTheirWiderSide)
{
	// The camera is animated and registered so that its view is current before the node animates
	// against it.
	ICameraSceneNode* camera = api()->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
	ASSERT_NE(nullptr, camera);
	camera->OnAnimate(0);
	camera->OnRegisterSceneNode();
	// A quad of width 4 along x and height 2, flat in z: its width comes from x.
	CQuake3ShaderSceneNode* n = node(stage("deformvertexes autosprite"), makeQuad(0, 0, 4, 2));
	animated(n, 2, 0);
	core::aabbox3df box(n->getDrawBuffer()->Vertices[0].Pos);
	for (u32 i = 1; i < 4; ++i)
		box.addInternalPoint(n->getDrawBuffer()->Vertices[i].Pos);
	EXPECT_NEAR(4.0f, box.MaxEdge.X - box.MinEdge.X, 1e-4);
	EXPECT_NEAR(2.0f, box.MaxEdge.Y - box.MinEdge.Y, 1e-4);
}

// Environment coordinates come from where the vertices are in the world, not in the node.
TEST_F(Q3ShaderNode, EnvironmentMappingUsesWorldPositions)
{
	// A camera at the origin looks along +z toward a quad at z 10.
	ICameraSceneNode* camera = api()->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
	ASSERT_NE(nullptr, camera);
	camera->OnAnimate(0);
	camera->OnRegisterSceneNode();
	CQuake3ShaderSceneNode* n = node(stage("tcgen environment"), makeQuad(-1, -1, 1, 1, 10));
	n->OnAnimate(0);
	core::matrix4 m;
	n->animate(2, m);

	const SViewVolume* frustum = camera->getViewFrustum();
	const core::matrix4& view = frustum->Matrices[0];
	const core::matrix4& inverse = frustum->Matrices[4];
	core::vector3df a, b;
	// a and b are the camera's x and y axes taken through the inverse view matrix and normalised.
	inverse.transformVect(a, core::vector3df(1, 0, 0));
	inverse.transformVect(b, core::vector3df(0, 1, 0));
	a.normalize();
	b.normalize();
	for (u32 i = 0; i < 4; ++i)
	{
		// The node has no rotation or scale, so adding its position gives the vertex's world
		// position.
		core::vector3df world = n->getDrawBuffer()->Vertices[i].Pos + n->getPosition();
		core::vector3df d;
		view.transformVect(d, world);
		d.normalize();
		const video::S3DVertex& v = n->getDrawBuffer()->Vertices[i];
		// Expected u is 0.5 + 0.5 (d.a) and v is 0.5 - 0.5 (d.b); a direction orthogonal to both
		// axes maps to (0.5, 0.5).
		EXPECT_NEAR(d.dotProduct(a) * 0.5f + 0.5f, v.TCoords.X, 1e-4) << i;
		EXPECT_NEAR((d.dotProduct(b) * -0.5f - 0.5f) + 1.0f, v.TCoords.Y, 1e-4) << i;
	}
}

// -------------------------------------------------------------------------------------------
// Drawing, recorded

TEST_F(Q3ShaderNode, TheDebugBoxIsWhiteWithZeroAlphaAroundTheUndeformedGeometry)
{
	// The wave moves the vertices, but the debug box recorded is the node's box, still -1..1 in x
	// and y and flat.
	CQuake3ShaderSceneNode* n = node("s\n{\ndeformvertexes wave 1 sin 5 1 0 1\n{\nmap a\n}\n}\n");
	n->setDebugDataVisible(1);
	n->OnAnimate(300);
	smgr->drawAll();
	ASSERT_EQ(1u, driver->boxes.size());
	EXPECT_EQ(n->getBoundingBox(), driver->boxes[0]);
	EXPECT_EQ(core::aabbox3df(-1, -1, 0, 1, 1, 0), driver->boxes[0]);
	EXPECT_EQ(video::SColor(0, 255, 255, 255), driver->boxColours[0]);
}

// types and depthWrites hold one entry per recorded draw, in stage order; what labels failure
// messages.
struct DrawCase
{
	const char* what;
	const char* script;
	bool transparent;
	std::vector<s32> types;
	std::vector<bool> depthWrites;
};

class Q3ShaderNodeDraws : public Q3ShaderNode, public testing::WithParamInterface<DrawCase>
{
};

TEST_P(Q3ShaderNodeDraws, StagesWithTheirBlendAndDepthWriting)
{
	CQuake3ShaderSceneNode* n = node(GetParam().script);
	ASSERT_NE(nullptr, n) << GetParam().what;
	EXPECT_EQ(GetParam().transparent, n->isTransparent()) << GetParam().what;
	smgr->drawAll();
	// One draw is expected per textured stage, so a shader without any draws nothing.
	ASSERT_EQ(GetParam().types.size(), driver->draws.size()) << GetParam().what;
	for (size_t i = 0; i < driver->draws.size(); ++i)
	{
		EXPECT_EQ(GetParam().types[i], driver->draws[i].MaterialType) << GetParam().what << " stage " << i;
		EXPECT_EQ(GetParam().depthWrites[i], driver->draws[i].getFlag(video::EMF_ZWRITE_ENABLE))
			<< GetParam().what << " stage " << i;
		// Lighting is expected off for every drawn stage.
		EXPECT_FALSE(driver->draws[i].getFlag(video::EMF_LIGHTING));
	}
}

INSTANTIATE_TEST_SUITE_P(
	Shaders, Q3ShaderNodeDraws,
	testing::Values(
		DrawCase{"add", "s\n{\n{\nmap a\nblendfunc add\n}\n}\n", true, {13}, {false}},
		DrawCase{"two opaque stages", "s\n{\n{\nmap a\n}\n{\nmap b\n}\n}\n", false, {0, 0}, {true, false}},
		DrawCase{"depthwrite", "s\n{\n{\nmap a\n}\n{\nmap b\ndepthwrite\n}\n}\n", false, {0, 0}, {true, true}},
		DrawCase{"alphafunc over blendfunc", "s\n{\n{\nmap a\nblendfunc gl_one gl_zero\nalphafunc ge128\n}\n}\n",
				 true, {15}, {false}},
		DrawCase{"trans surface", "s\n{\nsurfaceparm trans\n{\nmap a\n}\n}\n", true, {0}, {false}},
		DrawCase{"trans in a stage counts for nothing", "s\n{\n{\nmap a\nsurfaceparm trans\n}\n}\n", false, {0}, {true}},
		DrawCase{"only the first textured stage decides", "s\n{\n{\nmap a\n}\n{\nmap b\nblendfunc add\n}\n}\n", false,
				 {0, 13}, {true, false}},
		DrawCase{"no textured stage", "s\n{\n{\nrgbgen identity\n}\n}\n", false, {}, {}}));

TEST_F(Q3ShaderNode, CullAndDepthKeywords)
{
	struct Case
	{
		const char* general;
		const char* stageLine;
		bool culling;
		u32 depth;
	} cases[] = {{"cull none", "", false, 3},      {"cull disable", "", false, 3},
				 {"cull back", "", true, 3},       {"cull twosided", "", true, 3},
				 {"", "depthfunc equal", true, 2}, {"", "depthfunc lequal", true, 3}};
	for (const Case& c : cases)
	{
		// Each case starts with an empty record, and its node is removed at the end, so every
		// drawAll sees exactly one node.
		driver->draws.clear();
		CQuake3ShaderSceneNode* n = node(std::string("s\n{\n") + c.general + "\n{\nmap a\n" + c.stageLine + "\n}\n}\n");
		smgr->drawAll();
		ASSERT_EQ(1u, driver->draws.size()) << c.general << c.stageLine;
		EXPECT_EQ(c.culling, driver->draws[0].getFlag(video::EMF_BACK_FACE_CULLING)) << c.general;
		EXPECT_EQ(c.depth, driver->draws[0].ZBufferFunc & 7u) << c.stageLine;
		n->remove();
	}
}

// -------------------------------------------------------------------------------------------
// Pixels on GL ES

class Q3ShaderPixels : public testing::Test
{
protected:
	void SetUp() override
	{
		// Both skips happen before any set-up, so a machine without a GL ES context or the convert
		// program runs nothing.
		if (!dev.makesTextures())
			GTEST_SKIP() << "no GL ES 1.1 context on this machine";
		if (!zadtest::haveProgram("convert"))
			GTEST_SKIP() << "ImageMagick is not installed";
		registerQuake3StockKinds();
	}
	void TearDown() override
	{
		for (CQ3LevelMesh* s : scripts)
			s->drop();
	}

	//! A full-window quad drawn by a node of the shader, at scene time ms.
	void drawShader(const std::string& text, u32 ms, video::SColor clear)
	{
		scripts.push_back(parseScript(text));
		// Two entries means the placeholder plus exactly one parsed shader.
		ASSERT_EQ(2u, scripts.back()->getShaderList().size());
		// With identity view and projection, a quad from -1 to 1 fills the whole window.
		SMeshBufferLightMap* quad = makeQuad(-1, -1, 1, 1, 0.5f);
		ISceneNode* made = dev.smgr()->addQuake3SceneNode(quad, &scripts.back()->getShaderList()[1]);
		quad->drop();
		ASSERT_NE(nullptr, made);
		made->OnAnimate(ms);
		video::IVideoDriver* driver = dev.driver();
		driver->setClearColor(clear);
		driver->beginScene();
		driver->clearBuffers(3);
		driver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);
		driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
		// The scene is left open so the caller can read pixels; each test ends it after its
		// checks.
		dev.smgr()->drawAll();
	}

	// Members initialise in declaration order: dir must exist before folder takes its path, and
	// both before the device.
	zadtest::TempDir dir;
	AppFolder folder{dir.path()};
	NullDevice dev;
	std::vector<CQ3LevelMesh*> scripts;
};

TEST_F(Q3ShaderPixels, AddingAQuarterGreyOverHalfGivesThreeQuarters)
{
	ASSERT_EQ(0, zadtest::runCommand("convert -size 4x4 xc:'rgb(64,64,64)' -type TrueColor " + dir.file("grey.tga")));
	// The texture adds 64 over a clear grey of 128, giving 192 in each channel.
	drawShader("s\n{\ncull none\n{\nmap grey.tga\nblendfunc add\n}\n}\n", 0, video::SColor(255, 128, 128, 128));
	const video::SColor c = zadtest::readPixel(160, 240);
	EXPECT_TRUE(zadtest::nearRgb(c, 192, 192, 192)) << zadtest::rgbText(c);
	dev.driver()->endScene();
}

TEST_F(Q3ShaderPixels, ScrollingShiftsTheTextureByHalfAtTwoSeconds)
{
	ASSERT_EQ(0, zadtest::runCommand("convert -size 1x1 xc:red -size 1x1 xc:blue +append " + dir.file("two.tga")));
	// At 0.25 per second for 2000 ms the texture, red on the left half and blue on the right,
	// shifts by half, so the left shows blue and the right shows red.
	drawShader("s\n{\ncull none\n{\nmap two.tga\ntcmod scroll 0.25 0\n}\n}\n", 2000, video::SColor(255, 0, 0, 0));
	const video::SColor left = zadtest::readPixel(80, 240);
	const video::SColor right = zadtest::readPixel(240, 240);
	EXPECT_TRUE(zadtest::nearRgb(left, 0, 0, 255)) << zadtest::rgbText(left);
	EXPECT_TRUE(zadtest::nearRgb(right, 255, 0, 0)) << zadtest::rgbText(right);
	dev.driver()->endScene();
}

} // namespace
