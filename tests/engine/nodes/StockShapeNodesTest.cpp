// The cube, sphere, dummy transformation, sky box and sky dome nodes on the recording driver:
// geometry, registration, drawing, attributes, clones and the mended faults.
#include <gtest/gtest.h>

#include <cmath>

#include "CCubeSceneNode.h"
#include "CDummyTransformationSceneNode.h"
#include "CSkyBoxSceneNode.h"
#include "CSkyDomeSceneNode.h"
#include "CSphereSceneNode.h"
#include "ISceneNodeFactory.h"
#include "ITexture.h"
#include "ShapeTestSupport.h"

using namespace zad;
using namespace nodetest;

namespace
{
// Each component is checked on its own, so a failure names the axis that is off.
void expectVec(const core::vector3df& expected, const core::vector3df& actual, f32 tolerance = 1e-4f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

// A fake camera that reports itself as orthogonal; the sky box tests use it to get 2D images and
// the sky dome tests use it to get no draw at all.
class OrthoCamera : public scenetest::FakeCamera
{
public:
	explicit OrthoCamera(const core::vector3df& position) : scenetest::FakeCamera(position) { IsOrthogonal = true; }
};

//! A scene over the sky driver whose camera sits at (3, 4, 5).
struct SkyScene
{
	// Registers the stock node kinds so that factory calls can create them. The manager is built
	// over a ShapeDriver, so textures keep their pixels and 2D images are recorded.
	explicit SkyScene(bool orthogonal = false)
	{
		scene::registerNodeStockKinds();
		driver = new ShapeDriver();
		fileSystem = io::createFileSystem();
		smgr = new scene::CSceneManager(driver, fileSystem, nullptr);
		camera = orthogonal ? new OrthoCamera(core::vector3df(3, 4, 5)) : new scenetest::FakeCamera(core::vector3df(3, 4, 5));
		smgr->getRootSceneNode()->addChild(camera);
		smgr->setActiveCamera(camera);
		// The destructor never drops the camera, so this drop leaves the camera held by the scene
		// graph alone.
		camera->drop();
		for (u32 i = 0; i < 6; ++i)
		{
			const core::stringc name = core::stringc("face") + core::stringc(static_cast<s32>(i));
			// Texture i is 8 + i wide and 16 high, so a recorded source rectangle tells which face
			// texture was drawn; face 2 is 10 by 16.
			textures[i] = driver->addTexture(core::dimension2d<s32>(8 + i, 16), name.c_str());
		}
	}
	// The manager is dropped first, before the driver and the file system it was built on.
	~SkyScene()
	{
		smgr->drop();
		driver->drop();
		fileSystem->drop();
	}
	SkyScene(const SkyScene&) = delete;
	SkyScene& operator=(const SkyScene&) = delete;

	void draw()
	{
		// Both kinds of record are cleared first, so after each call they hold a single frame.
		driver->clearNodeRecords();
		driver->images.clear();
		smgr->getRootSceneNode()->OnAnimate(0);
		smgr->drawAll();
	}

	ShapeDriver* driver;
	io::IFileSystem* fileSystem;
	scene::ISceneManager* smgr;
	scenetest::FakeCamera* camera;
	//! top, bottom, left, right, front, back
	video::ITexture* textures[6];
};

// ---------------------------------------------------------------------------------------------
// Cube

TEST(CubeNode, SizeTenHasItsCornersUnitNormalsAndBox)
{
	NodeScene s;
	scene::CCubeSceneNode* cube = static_cast<scene::CCubeSceneNode*>(s.smgr->addCubeSceneNode(10));
	ASSERT_NE(nullptr, cube);
	EXPECT_EQ(0x65627563u, static_cast<u32>(cube->getType()));
	const scene::SMeshBuffer* mb = static_cast<const scene::SMeshBuffer*>(cube->getMesh()->getMeshBuffer(0));
	// There are 12 vertices for 8 corners, so some corners appear twice; the 36 indices make 12
	// triangles, two per face.
	ASSERT_EQ(12u, mb->getVertexCount());
	ASSERT_EQ(36u, mb->getIndexCount());
	// With size 10 the corners lie at ±5: vertex 0 is the (-5, -5, -5) corner and vertex 5 is the
	// opposite one.
	expectVec(core::vector3df(-5, -5, -5), mb->Vertices[0].Pos);
	expectVec(core::vector3df(5, 5, 5), mb->Vertices[5].Pos);
	expectVec(core::vector3df(-5, 5, 5), mb->Vertices[8].Pos);
	EXPECT_EQ(core::vector2df(0, 1), mb->Vertices[8].TCoords);
	// d = 1/√3 ≈ 0.577, which is each component of a unit vector along a diagonal such as (1, 1,
	// 1).
	const f32 d = 1.0f / std::sqrt(3.0f);
	for (u32 i = 0; i < 12; ++i)
	{
		// Unit normals along the corner diagonal, outwards from the centre.
		EXPECT_NEAR(1.0f, mb->Vertices[i].Normal.getLength(), 1e-5f) << i;
		const core::vector3df& p = mb->Vertices[i].Pos;
		expectVec(core::vector3df(p.X > 0 ? d : -d, p.Y > 0 ? d : -d, p.Z > 0 ? d : -d), mb->Vertices[i].Normal);
		EXPECT_EQ(0xFFFFFFFFu, mb->Vertices[i].Color.getWord());
	}
	// The node reports ±5 for size 10, while the mesh's own box stays at ±1.
	EXPECT_EQ(core::aabbox3df(-5, -5, -5, 5, 5, 5), cube->getBoundingBox());
	EXPECT_EQ(core::aabbox3df(-1, -1, -1, 1, 1, 1), cube->getMesh()->getBoundingBox());
	// A single material serves the whole cube, so any index, here 5, returns the same object.
	EXPECT_EQ(&cube->getMaterial(0), &cube->getMaterial(5));
	EXPECT_EQ(1u, cube->getMaterialCount());
	// Every triangle winds the same way seen from outside, so culling keeps the outer faces.
	f32 firstSide = 0.0f;
	for (u32 i = 0; i < 36; i += 3)
	{
		const core::vector3df& a = mb->Vertices[mb->Indices[i]].Pos;
		const core::vector3df& b = mb->Vertices[mb->Indices[i + 1]].Pos;
		const core::vector3df& c = mb->Vertices[mb->Indices[i + 2]].Pos;
		const core::vector3df centre = (a + b + c) / 3.0f;
		// The cross product is the triangle's normal, and the cube is centred at the origin, so
		// its centre points outwards; a positive dot product means counter-clockwise as seen from
		// outside.
		const f32 side = (b - a).crossProduct(c - a).dotProduct(centre) > 0 ? 1.0f : -1.0f;
		if (i == 0)
			firstSide = side;
		EXPECT_EQ(firstSide, side) << "triangle " << i / 3;
	}
}

TEST(CubeNode, SizeAttributeRebuildsAndClampsMissingOrBadValues)
{
	NodeScene s;
	scene::CCubeSceneNode* cube = static_cast<scene::CCubeSceneNode*>(s.smgr->addCubeSceneNode(10));
	const scene::SMeshBuffer* mb = static_cast<const scene::SMeshBuffer*>(cube->getMesh()->getMeshBuffer(0));
	// The storage pointer is kept so that each resize can be shown to rewrite the same array
	// instead of allocating a new one.
	const video::S3DVertex* storage = mb->Vertices.const_pointer();
	const f32 sizes[] = {4.0f, 0.0f, -3.0f, NAN};
	// A size of 4 passes through unchanged, while zero, negative and NaN sizes all end at 0.0001.
	const f32 expected[] = {4.0f, 0.0001f, 0.0001f, 0.0001f};
	for (u32 k = 0; k < 4; ++k)
	{
		io::CAttributes* in = new io::CAttributes();
		// Starting from the node's own attributes keeps the base ones as they are; only "Size" is
		// overwritten.
		cube->serializeAttributes(in);
		in->setAttribute("Size", sizes[k]);
		cube->deserializeAttributes(in);
		in->drop();
		EXPECT_FLOAT_EQ(expected[k], cube->getSize());
		EXPECT_EQ(12u, mb->getVertexCount());
		EXPECT_EQ(storage, mb->Vertices.const_pointer()) << "rebuilt in place";
		// For size 4 the box is ±2; for 0.0001 it is ±0.00005.
		const f32 h = expected[k] / 2;
		EXPECT_EQ(core::aabbox3df(-h, -h, -h, h, h, h), cube->getBoundingBox());
	}
	io::CAttributes* empty = new io::CAttributes();
	cube->deserializeAttributes(empty);
	empty->drop();
	EXPECT_FLOAT_EQ(0.0001f, cube->getSize());
	// "Size" follows the base attributes.
	const auto attributes = attributesOf(cube);
	ASSERT_FALSE(attributes.empty());
	EXPECT_EQ("Size", attributes.back().first);
}

TEST(CubeNode, CloneKeepsSizeTransformAndSharesTheTexture)
{
	SkyScene s;
	scene::ISceneNode* cube = s.smgr->addCubeSceneNode(3, nullptr, 7, core::vector3df(1, 2, 3),
													   core::vector3df(0, 0, 3.14159265f), core::vector3df(2, 2, 2));
	video::ITexture* texture = s.driver->addTexture(core::dimension2d<s32>(4, 4), "cubetex");
	cube->getMaterial(0).setTexture(0, texture);
	// The count is taken before cloning: the clone's material must add one reference to the shared
	// texture, and dropping the clone must give it back.
	const s32 references = texture->getReferenceCount();
	scene::CCubeSceneNode* copy = static_cast<scene::CCubeSceneNode*>(cube->clone());
	ASSERT_NE(nullptr, copy);
	// A clone starts detached, even though the original sits under the root.
	EXPECT_EQ(nullptr, copy->getParent());
	EXPECT_FLOAT_EQ(3.0f, copy->getSize());
	EXPECT_EQ(7, copy->getID());
	EXPECT_EQ(cube->getPosition(), copy->getPosition());
	EXPECT_EQ(cube->getScale(), copy->getScale());
	// The rotation reads back as a quaternion; half a turn about Z gives (0, 0, ±1, 0), so only
	// the size of Z is checked.
	EXPECT_NEAR(1.0f, std::fabs(copy->getRotation().Z), 1e-4f);
	EXPECT_EQ(texture, copy->getMaterial(0).getTexture(0));
	EXPECT_EQ(references + 1, texture->getReferenceCount());
	copy->drop();
	EXPECT_EQ(references, texture->getReferenceCount());
	// setMesh changes nothing.
	scene::SMesh* other = meshOfTypes({0});
	// A cube keeps its own generated mesh, and setMesh does not replace it.
	static_cast<scene::CCubeSceneNode*>(cube)->setMesh(other);
	EXPECT_NE(other, static_cast<scene::CCubeSceneNode*>(cube)->getMesh());
	other->drop();
}

TEST(CubeNode, RegistersOnceAutomaticallyAndDrawsOneBufferUnlessInvisible)
{
	NodeScene s;
	scene::ISceneNode* cube = s.smgr->addCubeSceneNode(10);
	// The second cube is a child of the first; both register, and they may be drawn in either
	// order.
	scene::ISceneNode* child = s.smgr->addCubeSceneNode(2, cube);
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	ASSERT_EQ(2u, s.driver->draws.size());
	const scene::IMeshBuffer* own = static_cast<scene::CCubeSceneNode*>(cube)->getMesh()->getMeshBuffer(0);
	const scene::IMeshBuffer* childs = static_cast<scene::CCubeSceneNode*>(child)->getMesh()->getMeshBuffer(0);
	EXPECT_TRUE((s.driver->draws[0].buffer == own && s.driver->draws[1].buffer == childs) ||
				(s.driver->draws[0].buffer == childs && s.driver->draws[1].buffer == own));
	// Hiding the parent hides its child as well, so no draws are left.
	cube->setVisible(false);
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	EXPECT_TRUE(s.driver->draws.empty());
}

// ---------------------------------------------------------------------------------------------
// Sphere

TEST(SphereNode, FactorySphereAndPolyCountAttribute)
{
	NodeScene s;
	// Created through the default factory with no size arguments, so the defaults apply: radius 5
	// and 16 by 16 polygons.
	scene::ISceneNode* node = s.smgr->getDefaultSceneNodeFactory()->addSceneNode(scene::ESNT_SPHERE, nullptr);
	ASSERT_NE(nullptr, node);
	scene::CSphereSceneNode* sphere = static_cast<scene::CSphereSceneNode*>(node);
	EXPECT_FLOAT_EQ(5.0f, sphere->getRadius());
	EXPECT_EQ(16u, sphere->getPolyCountX());
	EXPECT_EQ(16u, sphere->getPolyCountY());
	const auto attributes = attributesOf(sphere);
	ASSERT_GE(attributes.size(), 3u);
	// Sphere attributes end with Radius, PolyCountX, PolyCountY in that order. Only the first
	// character of the radius text is checked, which leaves its float formatting free.
	EXPECT_EQ("Radius", attributes[attributes.size() - 3].first);
	EXPECT_EQ("5", attributes[attributes.size() - 3].second.substr(0, 1));
	EXPECT_EQ("PolyCountX", attributes[attributes.size() - 2].first);
	EXPECT_EQ("16", attributes[attributes.size() - 2].second);
	EXPECT_EQ("PolyCountY", attributes.back().first);

	// Reading its own attributes back keeps the mesh object.
	scene::IMesh* before = sphere->getMesh();
	io::CAttributes* in = new io::CAttributes();
	sphere->serializeAttributes(in);
	// Reading back the same values must not rebuild the mesh, so the mesh pointer stays the same.
	sphere->deserializeAttributes(in);
	in->drop();
	EXPECT_EQ(before, sphere->getMesh());

	// "PolyCount" alone sets both counts and rebuilds.
	in = new io::CAttributes();
	in->addFloat("Radius", 5.0f);
	// A lone "PolyCount" of 8 sets both counts, and the changed mesh pointer shows that the mesh
	// was rebuilt.
	in->addInt("PolyCount", 8);
	sphere->deserializeAttributes(in);
	in->drop();
	EXPECT_EQ(8u, sphere->getPolyCountX());
	EXPECT_EQ(8u, sphere->getPolyCountY());
	EXPECT_NE(before, sphere->getMesh());

	// Zero, negative and not-a-number radii become 0.0001; negative counts read as none.
	const f32 radii[] = {0.0f, -2.0f, NAN};
	for (f32 r : radii)
	{
		in = new io::CAttributes();
		in->addFloat("Radius", r);
		in->addInt("PolyCountX", -5);
		in->addInt("PolyCountY", 3);
		sphere->deserializeAttributes(in);
		in->drop();
		EXPECT_FLOAT_EQ(0.0001f, sphere->getRadius());
		EXPECT_EQ(0u, sphere->getPolyCountX());
		// With the radius clamped to 0.0001, the box stays within 0.00011 whatever counts are
		// given.
		EXPECT_LE(sphere->getBoundingBox().MaxEdge.X, 0.00011f);
	}
}

TEST(SphereNode, MaterialsMeshAndRotation)
{
	NodeScene s;
	scene::CSphereSceneNode* sphere = static_cast<scene::CSphereSceneNode*>(s.smgr->addSphereSceneNode(
		2.0f, 8, nullptr, 3, core::vector3df(1, 0, 0), core::vector3df(0, 0, 3.14159265f)));
	ASSERT_NE(nullptr, sphere);
	EXPECT_EQ(1u, sphere->getMaterialCount());
	// Material 0 is the mesh buffer's own material object; index 1 yields a different object.
	EXPECT_EQ(&sphere->getMesh()->getMeshBuffer(0)->getMaterial(), &sphere->getMaterial(0));
	EXPECT_NE(&sphere->getMaterial(0), &sphere->getMaterial(1));
	scene::SMesh* other = meshOfTypes({0});
	scene::IMesh* own = sphere->getMesh();
	// As with the cube, setMesh leaves the sphere's mesh in place.
	sphere->setMesh(other);
	EXPECT_EQ(own, sphere->getMesh());
	other->drop();
	// Half a turn about Z: x goes to -x.
	sphere->updateAbsolutePosition(false);
	core::vector3df p(1, 0, 0);
	sphere->getRelativeTransformation().transformVect(p);
	// (1, 0, 0) turned to (-1, 0, 0), then moved by the position (1, 0, 0).
	expectVec(core::vector3df(0, 0, 0), p, 1e-4f);
	sphere->getMaterial(0).setFlag(video::EMF_WIREFRAME, true);
	// The clone copies material flags as well as the radius and the ID.
	scene::CSphereSceneNode* copy = static_cast<scene::CSphereSceneNode*>(sphere->clone());
	EXPECT_TRUE(copy->getMaterial(0).getFlag(video::EMF_WIREFRAME));
	EXPECT_FLOAT_EQ(2.0f, copy->getRadius());
	EXPECT_EQ(3, copy->getID());
	copy->drop();
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	// One frame draws exactly the sphere's single buffer.
	ASSERT_EQ(1u, s.driver->draws.size());
	EXPECT_EQ(sphere->getMesh()->getMeshBuffer(0), s.driver->draws[0].buffer);
}

// ---------------------------------------------------------------------------------------------
// Dummy transformation

struct MatrixCase
{
	// The expected parts of matrix: a position, a rotation as a quaternion, and a scale per axis.
	const char* name;
	core::matrix4 matrix;
	core::vector3df position;
	core::quaternion rotation;
	core::vector3df scale;
};

// Writes rotation column by column into elements col*4+row, multiplying each column by its axis
// scale, and puts the translation in elements 12 to 14. For example, identity with scale (2, 3, 4)
// gives 2, 3 and 4 at elements 0, 5 and 10.
core::matrix4 matrixOf(const f32 (&rotation)[9], const core::vector3df& scale, const core::vector3df& translation)
{
	core::matrix4 m;
	// Elements 3, 7, 11 and 15 keep whatever the default matrix holds; only the 3×3 part and the
	// translation are written.
	f32* e = m.pointer();
	for (u32 col = 0; col < 3; ++col)
		for (u32 row = 0; row < 3; ++row)
			e[col * 4 + row] = rotation[col * 3 + row] * (col == 0 ? scale.X : col == 1 ? scale.Y : scale.Z);
	e[12] = translation.X;
	e[13] = translation.Y;
	e[14] = translation.Z;
	return m;
}

TEST(DummyTransformationNode, SplitsMatricesIntoPositionRotationAndScale)
{
	const f32 identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
	// Half a turn about X flips y and z, which is the quaternion (1, 0, 0, 0).
	const f32 halfTurnX[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
	// A quarter turn about Y with a scale of (2, 3, 4): without dividing the scale out, the
	// trace branch and the quaternion both come out wrong.
	const f32 quarterY[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
	// s = √0.5 ≈ 0.7071, equal to sin 45° and cos 45°, the half-angle terms of a quarter-turn
	// quaternion.
	const f32 s = std::sqrt(0.5f);
	const MatrixCase cases[] = {
		{"translation", matrixOf(identity, {1, 1, 1}, {4, 5, 6}), {4, 5, 6}, {0, 0, 0, 1}, {1, 1, 1}},
		{"uniform scale", matrixOf(identity, {2, 2, 2}, {0, 0, 0}), {0, 0, 0}, {0, 0, 0, 1}, {2, 2, 2}},
		{"half turn x", matrixOf(halfTurnX, {1, 1, 1}, {0, 0, 0}), {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
		{"scaled quarter y", matrixOf(quarterY, {2, 3, 4}, {1, 0, 0}), {1, 0, 0}, {0, -s, 0, s}, {2, 3, 4}},
		{"scaled half turn x", matrixOf(halfTurnX, {0.5f, 5, 9}, {0, 0, 0}), {0, 0, 0}, {1, 0, 0, 0}, {0.5f, 5, 9}},
	};
	for (const MatrixCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Built directly with ID -1, with no manager involved.
		scene::CDummyTransformationSceneNode node(-1);
		node.setRelativeTransformationMatrix(c.matrix);
		expectVec(c.position, node.getPosition());
		expectVec(c.scale, node.getScale());
		const core::quaternion& q = node.getRotation();
		// q and -q are the same rotation.
		const f32 sign = (q.X * c.rotation.X + q.Y * c.rotation.Y + q.Z * c.rotation.Z + q.W * c.rotation.W) < 0 ? -1.0f : 1.0f;
		EXPECT_NEAR(c.rotation.X, sign * q.X, 1e-5f);
		EXPECT_NEAR(c.rotation.Y, sign * q.Y, 1e-5f);
		EXPECT_NEAR(c.rotation.Z, sign * q.Z, 1e-5f);
		EXPECT_NEAR(c.rotation.W, sign * q.W, 1e-5f);
		// The node's rebuilt transformation is the matrix given.
		const core::matrix4 rebuilt = node.getRelativeTransformation();
		// All 16 elements are compared, so a scale or rotation error shows up even where the parts
		// read back look plausible.
		for (u32 i = 0; i < 16; ++i)
			EXPECT_NEAR(c.matrix.pointer()[i], rebuilt.pointer()[i], 1e-4f) << i;
	}
}

TEST(DummyTransformationNode, DegenerateMatricesGiveAUnitRotation)
{
	// An all-zero matrix has zero scale on every axis; the second matrix puts NaN and infinity on
	// the diagonal.
	core::matrix4 zero;
	for (u32 i = 0; i < 16; ++i)
		zero.pointer()[i] = 0.0f;
	core::matrix4 broken;
	broken.pointer()[0] = NAN;
	broken.pointer()[5] = INFINITY;
	for (const core::matrix4& m : {zero, broken})
	{
		scene::CDummyTransformationSceneNode node(-1);
		node.setRelativeTransformationMatrix(m);
		const core::quaternion& q = node.getRotation();
		// Only unit length is required, not a particular rotation, and a NaN component fails the
		// check.
		EXPECT_NEAR(1.0f, q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W, 1e-5f);
	}
}

TEST(DummyTransformationNode, CarriesChildrenDrawsNothingAndClones)
{
	NodeScene s;
	scene::IDummyTransformationSceneNode* dummy =
		static_cast<scene::IDummyTransformationSceneNode*>(s.smgr->addDummyTransformationSceneNode(nullptr, 4));
	ASSERT_NE(nullptr, dummy);
	EXPECT_EQ(scene::ESNT_DUMMY_TRANSFORMATION, dummy->getType());
	EXPECT_EQ(0, dummy->getAutomaticCulling());
	// The cube under the dummy inherits its transform, so a translation of 10 in X puts the cube's
	// absolute X at 10.
	scene::ISceneNode* cube = s.smgr->addCubeSceneNode(1, dummy);
	core::matrix4 m;
	m.setTranslation(core::vector3df(10, 0, 0));
	dummy->setRelativeTransformationMatrix(m);
	// Writing through the reference moves nothing.
	dummy->getRelativeTransformationMatrix().setTranslation(core::vector3df(99, 0, 0));
	s.smgr->getRootSceneNode()->OnAnimate(0);
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->draws.size());
	EXPECT_NEAR(10.0f, cube->getAbsolutePosition().X, 1e-5f);
	scene::ISceneNode* copy = dummy->clone();
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(nullptr, copy->getParent());
	EXPECT_EQ(4, copy->getID());
	// The clone holds the 99 written through the reference, while the scene still placed the child
	// at 10.
	EXPECT_NEAR(99.0f,
				static_cast<scene::IDummyTransformationSceneNode*>(copy)->getRelativeTransformationMatrix().getTranslation().X,
				1e-5f);
	// The dummy reports a fixed box of ±1.
	EXPECT_EQ(core::aabbox3df(-1, -1, -1, 1, 1, 1), copy->getBoundingBox());
	copy->drop();
	EXPECT_NE(nullptr, s.smgr->getDefaultSceneNodeFactory()->addSceneNode(scene::ESNT_DUMMY_TRANSFORMATION, nullptr));
}

// ---------------------------------------------------------------------------------------------
// Sky box

TEST(SkyBoxNode, MaterialsFacesAndClampedTextures)
{
	SkyScene s;
	// Texture 0 starts with wrap U 0; the loop below finds 1 on every face texture, so the sky box
	// sets the wrap itself.
	s.textures[0]->setWrapU(0);
	scene::ISceneNode* box = s.smgr->addSkyBoxSceneNode(s.textures[0], s.textures[1], s.textures[2], s.textures[3],
														 s.textures[4], s.textures[5]);
	ASSERT_NE(nullptr, box);
	EXPECT_EQ(scene::ESNT_SKY_BOX, box->getType());
	EXPECT_EQ(6u, box->getMaterialCount());
	// front, left, back, right, top, bottom
	const u32 order[6] = {4, 2, 5, 3, 0, 1};
	for (u32 face = 0; face < 6; ++face)
	{
		const video::SMaterial& m = box->getMaterial(face);
		EXPECT_EQ(0x205u, m.Flags) << face;
		EXPECT_EQ(s.textures[order[face]], m.getTexture(0));
		EXPECT_EQ(1, s.textures[order[face]]->getWrapU());
		EXPECT_EQ(1, s.textures[order[face]]->getWrapV());
	}
	// Past the last face, the last face rather than memory beyond.
	EXPECT_EQ(&box->getMaterial(5), &box->getMaterial(6));
	EXPECT_EQ(&box->getMaterial(5), &box->getMaterial(0xFFFFFFFFu));
	// The sky box reports an empty box at the origin.
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), box->getBoundingBox());
}

TEST(SkyBoxNode, PerspectiveFrameDrawsEachFaceAroundTheCamera)
{
	SkyScene s;
	scene::ISceneNode* box = s.smgr->addSkyBoxSceneNode(s.textures[0], s.textures[1], s.textures[2], s.textures[3],
														 s.textures[4], s.textures[5]);
	// Scale 2 doubles the face distance from 10 to 20.
	box->setScale(core::vector3df(2, 2, 2));
	s.draw();
	ASSERT_EQ(6u, s.driver->lists.size());
	// Plane of each face in face order: the axis and the side.
	const u32 axis[6] = {2, 0, 2, 0, 1, 1};
	const f32 side[6] = {-10, 10, 10, -10, 10, -10};
	for (u32 face = 0; face < 6; ++face)
	{
		const PrimitiveListRecord& r = s.driver->lists[face];
		EXPECT_EQ(4u, r.vertexCount);
		EXPECT_EQ(2u, r.primitiveCount);
		// Each face is drawn with a world matrix translated to the camera at (3, 4, 5), so the box
		// stays centred on the viewer.
		EXPECT_EQ(core::vector3df(3, 4, 5), r.world.getTranslation());
		for (const video::S3DVertex& v : r.vertices)
		{
			const f32 c[3] = {v.Pos.X, v.Pos.Y, v.Pos.Z};
			EXPECT_EQ(side[face], c[axis[face]]);
			// The normal points into the box.
			const f32 n[3] = {v.Normal.X, v.Normal.Y, v.Normal.Z};
			EXPECT_EQ(side[face] > 0 ? -1.0f : 1.0f, n[axis[face]]);
			// U is 0 or 1 on each vertex, so each face spans its texture's full width.
			EXPECT_TRUE(v.TCoords.X == 0 || v.TCoords.X == 1);
		}
		// Scale 2: the box reaches 20 units from the camera.
		core::vector3df corner = r.vertices[0].Pos;
		// transformVect applies the scale, so a corner's x of ±10 becomes ±20 away from the
		// camera.
		r.world.transformVect(corner);
		EXPECT_NEAR(20.0f, std::fabs((corner - core::vector3df(3, 4, 5)).X), 1e-4f);
	}
}

TEST(SkyBoxNode, FacesWithoutTextureAreSkippedAndBadValuesClamp)
{
	SkyScene s;
	scene::CSkyBoxSceneNode* onlyTop = static_cast<scene::CSkyBoxSceneNode*>(
		s.smgr->addSkyBoxSceneNode(s.textures[0], nullptr, nullptr, nullptr, nullptr, nullptr));
	s.draw();
	// Only the top texture was given, so one list is drawn, and it lies on y = 10.
	ASSERT_EQ(1u, s.driver->lists.size());
	EXPECT_EQ(10.0f, s.driver->lists[0].vertices[0].Pos.Y);
	// Values past the faces draw the nearest face (6: bottom, none here; 0: front, none).
	s.driver->clearNodeRecords();
	onlyTop->render(reinterpret_cast<void*>(77));
	onlyTop->render(nullptr);
	EXPECT_TRUE(s.driver->lists.empty());
	onlyTop->remove();
	// A sky box made by the factory has no textures, so a frame draws neither lists nor images.
	s.smgr->getDefaultSceneNodeFactory()->addSceneNode(scene::ESNT_SKY_BOX, nullptr);
	s.draw();
	EXPECT_TRUE(s.driver->lists.empty());
	EXPECT_TRUE(s.driver->images.empty());
}

TEST(SkyBoxNode, OrthogonalViewShowsTheFaceOfEachLookDirection)
{
	// Look direction and the texture (top, bottom, left, right, front, back) that faces it.
	const struct
	{
		core::vector3df look;
		u32 texture;
	} cases[] = {{{0, 1, 0}, 0},  {{0, -1, 0}, 1}, {{1, 0.2f, 0}, 2}, {{-1, 0, 0.5f}, 3},
				 {{0, 0, -1}, 4}, {{0.3f, 0, 1}, 5}, {{0, 0, 0}, 3}};
	for (const auto& c : cases)
	{
		SkyScene s(true);
		s.camera->target = core::vector3df(3, 4, 5) + c.look;
		s.smgr->addSkyBoxSceneNode(s.textures[0], s.textures[1], s.textures[2], s.textures[3], s.textures[4],
								   s.textures[5]);
		s.draw();
		// Six images are recorded, though only the first is checked; under the orthogonal camera
		// nothing is drawn as a primitive list.
		ASSERT_EQ(6u, s.driver->images.size());
		const ImageRecord& r = s.driver->images[0];
		EXPECT_EQ(s.textures[c.texture], r.texture) << c.look.X << " " << c.look.Y << " " << c.look.Z;
		EXPECT_EQ(core::rect<s32>(-1, 0, 319, 480), r.dest);
		// The source rectangle is the whole texture, 8 + index wide and 16 high.
		EXPECT_EQ(core::rect<s32>(0, 0, 8 + static_cast<s32>(c.texture), 16), r.source);
		EXPECT_TRUE(s.driver->lists.empty());
	}
}

TEST(SkyBoxNode, CloneSharesTheTexturesWithoutAParent)
{
	SkyScene s;
	// Only the top texture is given, with ID 9; by the face order above the top lands in material
	// 4, where the clone is checked.
	scene::ISceneNode* box = s.smgr->addSkyBoxSceneNode(s.textures[0], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 9);
	const s32 references = s.textures[0]->getReferenceCount();
	scene::ISceneNode* copy = box->clone();
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(nullptr, copy->getParent());
	EXPECT_EQ(9, copy->getID());
	EXPECT_EQ(s.textures[0], copy->getMaterial(4).getTexture(0));
	EXPECT_EQ(references + 1, s.textures[0]->getReferenceCount());
	copy->drop();
	EXPECT_EQ(references, s.textures[0]->getReferenceCount());
}

// ---------------------------------------------------------------------------------------------
// Sky dome

scene::CSkyDomeSceneNode* addDome(SkyScene& s, u32 h, u32 v, f64 texturePercentage, f64 spherePercentage)
{
	return static_cast<scene::CSkyDomeSceneNode*>(
		s.smgr->addSkyDomeSceneNode(s.textures[0], h, v, texturePercentage, spherePercentage));
}

std::vector<u16> indicesOf(const scene::SMeshBuffer* mb)
{
	// The 16-bit indices are copied into a vector so that a whole sequence compares in one
	// expectation.
	return std::vector<u16>(mb->Indices.const_pointer(), mb->Indices.const_pointer() + mb->Indices.size());
}

TEST(SkyDomeNode, ResolutionsGiveTheirVertexAndIndexCounts)
{
	SkyScene s;
	const scene::SMeshBuffer* one = addDome(s, 1, 1, 1, 1)->getBuffer();
	// A dome of h by v has (h+1)(v+1) vertices; vertex column*(v+1)+row, and 3×2 gives 12.
	EXPECT_EQ(4u, one->getVertexCount());
	EXPECT_EQ((std::vector<u16>{3, 1, 0}), indicesOf(one));
	const scene::SMeshBuffer* small = addDome(s, 3, 2, 1, 1)->getBuffer();
	EXPECT_EQ(12u, small->getVertexCount());
	// Each column has one top triangle and two per lower row, so h(2v-1) triangles in all; 3×2
	// gives 9 and 4×3 gives 20, which is 60 indices.
	EXPECT_EQ((std::vector<u16>{4, 1, 0, 5, 2, 1, 4, 5, 1, 7, 4, 3, 8, 5, 4, 7, 8, 4, 10, 7, 6, 11, 8, 7, 10, 11, 7}),
			  indicesOf(small));
	const scene::SMeshBuffer* mid = addDome(s, 4, 3, 1, 1)->getBuffer();
	EXPECT_EQ(20u, mid->getVertexCount());
	EXPECT_EQ(60u, mid->getIndexCount());
	// Zero resolutions are raised to 1 rather than dividing by zero; too large ones stay
	// within 16-bit indices.
	const scene::SMeshBuffer* zero = addDome(s, 0, 0, 1, 1)->getBuffer();
	EXPECT_EQ(4u, zero->getVertexCount());
	EXPECT_EQ(3u, zero->getIndexCount());
	// 100000 by 300 would need far more than 65536 vertices, so the count must stay capped, every
	// index must point inside the buffer and every Y must be finite.
	const scene::SMeshBuffer* huge = addDome(s, 100000, 300, 1, 1)->getBuffer();
	EXPECT_LE(huge->getVertexCount(), 65536u);
	for (u32 i = 0; i < huge->getIndexCount(); ++i)
		ASSERT_LT(huge->Indices[i], huge->getVertexCount());
	for (u32 i = 0; i < huge->getVertexCount(); ++i)
		ASSERT_TRUE(std::isfinite(huge->Vertices[i].Pos.Y));
}

TEST(SkyDomeNode, SpherePercentagesAndTextureCoordinates)
{
	SkyScene s;
	const scene::SMeshBuffer* half = addDome(s, 4, 3, 0.5, 1)->getBuffer();
	// All four domes are 4×3 with texture percentage 0.5; sphere percentage -1 builds the same as
	// 1, and 5 the same as 2.
	const scene::SMeshBuffer* negative = addDome(s, 4, 3, 0.5, -1)->getBuffer();
	const scene::SMeshBuffer* full = addDome(s, 4, 3, 0.5, 2)->getBuffer();
	const scene::SMeshBuffer* five = addDome(s, 4, 3, 0.5, 5)->getBuffer();
	for (u32 i = 0; i < 20; ++i)
	{
		EXPECT_EQ(half->Vertices[i].Pos, negative->Vertices[i].Pos);
		EXPECT_EQ(full->Vertices[i].Pos, five->Vertices[i].Pos);
		// Every vertex on the sphere of radius 1000 around (0, 50, 0).
		EXPECT_NEAR(1000.0f, (half->Vertices[i].Pos - core::vector3df(0, 50, 0)).getLength(), 0.01f);
		EXPECT_EQ(core::vector3df(0, 0, 0), half->Vertices[i].Normal);
	}
	// Column 0 top and lowest ring.
	expectVec(core::vector3df(0, 1050, 0), half->Vertices[0].Pos, 0.01f);
	expectVec(core::vector3df(0, 50, 1000), half->Vertices[3].Pos, 0.01f);
	expectVec(core::vector3df(0, -950, 0), full->Vertices[3].Pos, 0.01f);
	// V runs from 0 at the top to the texture percentage 0.5 at the lowest ring.
	EXPECT_FLOAT_EQ(0.0f, half->Vertices[0].TCoords.Y);
	EXPECT_FLOAT_EQ(0.5f, half->Vertices[3].TCoords.Y);
	// Vertex 16 begins column 4 (4 × 4), the last column, where U is 1.
	EXPECT_FLOAT_EQ(1.0f, half->Vertices[16].TCoords.X);
	// Column 4 repeats column 0.
	expectVec(half->Vertices[3].Pos, half->Vertices[19].Pos, 0.01f);
}

TEST(SkyDomeNode, DrawsOnceAroundThePerspectiveCameraOnly)
{
	SkyScene s;
	scene::CSkyDomeSceneNode* dome = addDome(s, 8, 4, 1, 1);
	EXPECT_EQ(1u, dome->getMaterialCount());
	// A single material serves every index.
	EXPECT_EQ(&dome->getMaterial(0), &dome->getMaterial(5));
	EXPECT_EQ(0x205u, dome->getMaterial(0).Flags);
	EXPECT_EQ(s.textures[0], dome->getMaterial(0).getTexture(0));
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), dome->getBoundingBox());
	// Cloning a dome yields null.
	EXPECT_EQ(nullptr, dome->clone());
	s.draw();
	ASSERT_EQ(1u, s.driver->draws.size());
	EXPECT_EQ(dome->getBuffer(), s.driver->draws[0].buffer);
	// The world matrix used for the draw sits at the camera position (3, 4, 5).
	EXPECT_EQ(core::vector3df(3, 4, 5), s.driver->world.getTranslation());

	SkyScene ortho(true);
	addDome(ortho, 8, 4, 1, 1);
	ortho.draw();
	// Under the orthogonal camera the dome draws nothing at all.
	EXPECT_TRUE(ortho.driver->draws.empty());
}

} // namespace
