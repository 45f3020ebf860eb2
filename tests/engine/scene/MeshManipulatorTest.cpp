// The mesh manipulator on small meshes whose normals, tangents and welds are worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CMeshBuffer.h"
#include "CMeshManipulator.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "SceneTestHelpers.h"

using namespace zad;

namespace
{
// Pi to single precision, for the expected interior angles.
const f32 kPi = 3.14159265f;

// A white vertex with a zero normal and optional texture coordinates.
video::S3DVertex v3(f32 x, f32 y, f32 z, f32 u = 0, f32 v = 0)
{
	return video::S3DVertex(core::vector3df(x, y, z), core::vector3df(0, 0, 0), video::SColor(0xFFFFFFFF),
							core::vector2df(u, v));
}

//! A buffer holding exactly the given vertices and indices (no box bookkeeping).
scene::SMeshBuffer* makeBuffer(const std::vector<video::S3DVertex>& vertices, const std::vector<u16>& indices)
{
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (const video::S3DVertex& v : vertices)
		buffer->Vertices.push_back(v);
	for (u16 i : indices)
		buffer->Indices.push_back(i);
	return buffer;
}

// The caller's reference passes to the mesh: the buffer is dropped once added, so a caller that
// still needs it adds a reference first, as the copy test does.
scene::SMesh* meshOf(scene::IMeshBuffer* buffer)
{
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	return mesh;
}

// Each axis within the tolerance; 0 demands equal values.
void expectVector(const core::vector3df& expected, const core::vector3df& actual, f32 tolerance = 1e-5f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

bool isFinite(const core::vector3df& v)
{
	return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

//! A buffer that reports the component-array vertex type, which the copies cannot handle.
class ComponentArrayBuffer : public scene::SMeshBuffer
{
public:
	// The buffer still holds ordinary vertices; only the reported type makes the welded, copied
	// and unique-primitive meshes leave it out.
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
};

class MeshManipulatorTest : public testing::Test
{
protected:
	scene::CMeshManipulator manipulator;
};
} // namespace

TEST_F(MeshManipulatorTest, FlatNormalIsTheFaceNormalOfTheIndexOrder)
{
	scene::SMeshBuffer* buffer = makeBuffer({v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0)}, {0, 1, 2});
	// Both flags false: the flat case, where each corner takes its triangle's face normal.
	manipulator.recalculateNormals(buffer, false, false);
	// (p2 - p0) x (p1 - p0) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
	for (u32 i = 0; i < 3; ++i)
		expectVector(core::vector3df(0, 0, -1), buffer->getNormal(i));
	buffer->drop();
}

TEST_F(MeshManipulatorTest, FlatNormalsTakeTheLastTriangleOfEachVertex)
{
	// A(0) B(1) C(2) D(3) E(4), and F(5) in no triangle. Faces in index order: ABC gives
	// (0, 0, -1), ADB gives (0, -1, 0), BEC gives (-1, 1, 0) x (0, 1, 1) = (1, 1, -1) / sqrt 3.
	scene::SMeshBuffer* buffer = makeBuffer(
		{v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1), v3(1, 1, 1), v3(5, 5, 5)}, {0, 1, 2, 0, 3, 1, 1, 4, 2});
	// Vertex F is in no triangle; the normal set beforehand shows it is left alone.
	buffer->Vertices[5].Normal = core::vector3df(0.25f, 0.5f, 0.75f);
	manipulator.recalculateNormals(buffer, false, false);
	const f32 r = 1 / std::sqrt(3.0f);
	const core::vector3df adb(0, -1, 0), bec(r, r, -r);
	expectVector(adb, buffer->getNormal(0)); // ABC, then ADB
	expectVector(bec, buffer->getNormal(1)); // ABC, ADB, then BEC
	expectVector(bec, buffer->getNormal(2)); // ABC, then BEC
	expectVector(adb, buffer->getNormal(3));
	expectVector(bec, buffer->getNormal(4));
	expectVector(core::vector3df(0.25f, 0.5f, 0.75f), buffer->getNormal(5)); // untouched
	buffer->drop();
}

TEST_F(MeshManipulatorTest, FlatNormalsOfARandomMeshAreTheFaceNormalsOfTheLastTriangleBitForBit)
{
	// Random positions (some coincident, giving zero-length normals) and random triangles over
	// them, against the plain walk in index order that overwrites each corner.
	u32 seed = 12345;
	// A linear congruential step; the shift drops the low bits before the modulo.
	auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
	std::vector<video::S3DVertex> vertices;
	// Every 17th vertex sits at (1, 1, 1), so triangles that pick two of them have coincident
	// corners.
	for (u32 i = 0; i < 300; ++i)
		vertices.push_back(i % 17 == 0 ? v3(1, 1, 1)
									   : v3((next() % 2001) * 0.01f - 10, (next() % 2001) * 0.01f - 10,
											(next() % 2001) * 0.01f - 10));
	std::vector<u16> indices;
	for (u32 i = 0; i < 3 * 500; ++i)
		indices.push_back(static_cast<u16>(i % 3 == 2 && i % 7 == 0 ? indices.back() : next() % 280));
	scene::SMeshBuffer* buffer = makeBuffer(vertices, indices);
	// Distinct starting normals, so vertices left alone can be told apart from overwritten ones.
	for (u32 i = 0; i < buffer->getVertexCount(); ++i)
		buffer->Vertices[i].Normal = core::vector3df(static_cast<f32>(i), 2, 3);
	std::vector<core::vector3df> expected;
	for (u32 i = 0; i < buffer->getVertexCount(); ++i)
		expected.push_back(buffer->Vertices[i].Normal);
	// The reference walk: each triangle in index order writes its face normal to all three
	// corners, so the last triangle of a vertex wins.
	for (u32 i = 0; i < indices.size(); i += 3)
	{
		const core::vector3df n = scene::meshmath::faceNormal(vertices[indices[i]].Pos, vertices[indices[i + 1]].Pos,
															  vertices[indices[i + 2]].Pos);
		for (u32 k = 0; k < 3; ++k)
			expected[indices[i + k]] = n;
	}
	manipulator.recalculateNormals(buffer, false, false);
	for (u32 i = 0; i < buffer->getVertexCount(); ++i)
	{
		SCOPED_TRACE(i);
		// Exact comparison: the manipulator must produce the same floats as faceNormal.
		EXPECT_EQ(expected[i].X, buffer->getNormal(i).X);
		EXPECT_EQ(expected[i].Y, buffer->getNormal(i).Y);
		EXPECT_EQ(expected[i].Z, buffer->getNormal(i).Z);
	}
	buffer->drop();
}

TEST_F(MeshManipulatorTest, AnIndexPastTheVerticesLeavesEveryNormalAsItWas)
{
	// The bad index sits at the start, in the middle or at the end of the list; flat and smooth.
	const std::vector<std::vector<u16>> lists = {{7, 1, 2, 0, 1, 2}, {0, 1, 2, 0, 6, 1, 2, 4, 3}, {0, 1, 2, 0, 1, 5}};
	for (const std::vector<u16>& indices : lists)
		for (bool smooth : {false, true})
		{
			SCOPED_TRACE(testing::Message() << indices.size() << " indices, smooth " << smooth);
			scene::SMeshBuffer* buffer =
				makeBuffer({v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1), v3(1, 1, 1)}, indices);
			for (u32 i = 0; i < buffer->getVertexCount(); ++i)
				buffer->Vertices[i].Normal = core::vector3df(static_cast<f32>(i), 7, 9);
			manipulator.recalculateNormals(buffer, smooth, false);
			// Zero tolerance: even corners of triangles before the bad index keep their preset
			// normal.
			for (u32 i = 0; i < buffer->getVertexCount(); ++i)
				expectVector(core::vector3df(static_cast<f32>(i), 7, 9), buffer->getNormal(i), 0.0f);
			buffer->drop();
		}
}

TEST_F(MeshManipulatorTest, SmoothNormalsAverageSharedIndicesOnly)
{
	// A(0) B(1) C(2) D(3), and D'(4) at D's position but with its own index.
	scene::SMeshBuffer* buffer = makeBuffer({v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1), v3(0, 0, 1), v3(5, 5, 5)},
											{0, 1, 2, 0, 3, 1});
	// Smooth, without angle weighting.
	manipulator.recalculateNormals(buffer, true, false);
	// Faces: ABC gives (0, 0, -1); ADB gives (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
	const f32 h = std::sqrt(0.5f);
	// A is in both faces: (0, 0, -1) + (0, -1, 0) = (0, -1, -1), scaled to unit length by h = sqrt
	// 0.5.
	expectVector(core::vector3df(0, -h, -h), buffer->getNormal(0));
	expectVector(core::vector3df(0, -h, -h), buffer->getNormal(1));
	// C lies only in ABC and D only in ADB, so each takes that face's normal unchanged.
	expectVector(core::vector3df(0, 0, -1), buffer->getNormal(2));
	expectVector(core::vector3df(0, -1, 0), buffer->getNormal(3));
	// D' shares D's position but not its index, so ADB gives it nothing.
	expectVector(core::vector3df(0, 0, 0), buffer->getNormal(4)); // unused: stays zero
	expectVector(core::vector3df(0, 0, 0), buffer->getNormal(5));
	buffer->drop();
}

TEST_F(MeshManipulatorTest, AngleWeightedNormalsWeighByTheCornerAngle)
{
	// At A: 90 degrees in ABC (normal (0, 0, -1)) and 45 degrees in AEB with E = (1, 0, 1)
	// (normal (1, 0, 0) x (1, 0, 1) = (0, -1, 0)): A gets normalize(pi/2 (0,0,-1) + pi/4 (0,-1,0)).
	scene::SMeshBuffer* buffer = makeBuffer({v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(1, 0, 1)}, {0, 1, 2, 0, 3, 1});
	manipulator.recalculateNormals(buffer, true, true);
	const f32 s5 = std::sqrt(5.0f);
	// pi/2 (0,0,-1) + pi/4 (0,-1,0) = (0, -pi/4, -pi/2), proportional to (0, -1, -2), whose length
	// is sqrt 5.
	expectVector(core::vector3df(0, -1 / s5, -2 / s5), buffer->getNormal(0));
	buffer->drop();
}

TEST_F(MeshManipulatorTest, DegenerateTrianglesNeverMakeNormalsNaN)
{
	// A good triangle, one with two coincident corners (a zero-length edge) and one with three
	// collinear corners, all sharing vertex 0.
	scene::SMeshBuffer* buffer = makeBuffer(
		{v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 0), v3(0.1f, 0.1f, 0.1f), v3(0.3f, 0.3f, 0.3f), v3(0.7f, 0.7f, 0.7f)},
		{0, 1, 2, 0, 3, 1, 0, 4, 5, 4, 5, 6});
	// Smooth and angle-weighted, the mode that uses corner angles.
	manipulator.recalculateNormals(buffer, true, true);
	for (u32 i = 0; i < buffer->getVertexCount(); ++i)
		EXPECT_TRUE(isFinite(buffer->getNormal(i))) << "vertex " << i;
	// Vertex 0 ends with the good triangle's normal alone, so the two degenerate triangles add
	// nothing to it.
	expectVector(core::vector3df(0, 0, -1), buffer->getNormal(0));
	// Vertex 3 lies only in the triangle with the zero-length edge, so its normal stays zero.
	expectVector(core::vector3df(0, 0, 0), buffer->getNormal(3));
	buffer->drop();
}

TEST_F(MeshManipulatorTest, InteriorAnglesAreClampedAndZeroForCoincidentCorners)
{
	const core::vector3df a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
	// A right triangle: 90 degrees at a and 45 at b and c.
	expectVector(core::vector3df(kPi / 2, kPi / 4, kPi / 4), scene::meshmath::interiorAngles(a, b, c));
	// With a and b coincident, all three angles are zero.
	expectVector(core::vector3df(0, 0, 0), scene::meshmath::interiorAngles(a, a, c));
	// Collinear corners: cosines of +-1 up to rounding, which must not leave [-1, 1].
	for (f32 t : {0.1f, 0.3f, 1e-4f, 1234.5f})
	{
		// Points at t and 3t on one line through the origin, over small and large t.
		const core::vector3df angles = scene::meshmath::interiorAngles(a, core::vector3df(t, t, t),
																	   core::vector3df(3 * t, 3 * t, 3 * t));
		EXPECT_TRUE(isFinite(angles)) << t;
	}
}

TEST_F(MeshManipulatorTest, CalculateTangentsMatchesHandWorkedCorners)
{
	struct Case
	{
		core::vector2df tc[3];
		core::vector3df normal, tangent, binormal;
	};
	// Same positions in both cases; swapping the texture coordinates of the second and third
	// corners turns the tangent from +X to +Y and the binormal from -Y to -X, while the normal
	// stays (0, 0, -1).
	const Case cases[] = {
		{{{0, 0}, {1, 0}, {0, 1}}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
		{{{0, 0}, {0, 1}, {1, 0}}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
	};
	for (const Case& c : cases)
	{
		core::vector3df normal, tangent, binormal;
		scene::CMeshManipulator::calculateTangents(normal, tangent, binormal, core::vector3df(0, 0, 0),
												   core::vector3df(1, 0, 0), core::vector3df(0, 1, 0), c.tc[0],
												   c.tc[1], c.tc[2]);
		expectVector(c.normal, normal);
		expectVector(c.tangent, tangent);
		expectVector(c.binormal, binormal);
	}
}

TEST_F(MeshManipulatorTest, TangentMeshLaysOutOneVertexPerIndex)
{
	scene::SMesh* mesh = meshOf(makeBuffer({v3(0, 0, 0, 0, 0), v3(1, 0, 0, 1, 0), v3(0, 1, 0, 0, 1), v3(1, 1, 0, 1, 1)},
										   {0, 1, 2, 2, 1, 3}));
	for (const bool smooth : {false, true})
	{
		// Every index gets its own vertex, so two triangles give 6 vertices indexed 0 to 5, with
		// smooth on or off.
		scene::SMesh* result = manipulator.createMeshWithTangents(mesh, true, smooth, true);
		ASSERT_EQ(1u, result->getMeshBufferCount());
		scene::IMeshBuffer* buffer = result->getMeshBuffer(0);
		EXPECT_EQ(video::EVT_TANGENTS, buffer->getVertexType());
		ASSERT_EQ(6u, buffer->getVertexCount());
		const u16* idx = static_cast<const u16*>(buffer->getIndices());
		for (u16 i = 0; i < 6; ++i)
			EXPECT_EQ(i, idx[i]);
		const video::S3DVertexTangents* v = static_cast<const video::S3DVertexTangents*>(buffer->getVertices());
		// The first triangle's texture coordinates follow its positions, so its corners match the
		// first hand-worked case.
		for (u32 i = 0; i < 3; ++i)
		{
			expectVector(core::vector3df(0, 0, -1), v[i].Normal);
			expectVector(core::vector3df(1, 0, 0), v[i].Tangent);
			expectVector(core::vector3df(0, -1, 0), v[i].Binormal);
		}
		result->drop();
	}
	mesh->drop();
}

TEST_F(MeshManipulatorTest, SmoothTangentsSkipCoincidentCornersWithoutNaN)
{
	// Vertices 0 and 1 coincide, making the first triangle degenerate; the second, 0, 3, 2, is
	// whole.
	scene::SMesh* mesh = meshOf(makeBuffer({v3(0, 0, 0), v3(0, 0, 0), v3(0, 1, 0, 0, 1), v3(1, 0, 0, 1, 0)},
										   {0, 1, 2, 0, 3, 2}));
	scene::SMesh* result = manipulator.createMeshWithTangents(mesh, true, true, true);
	const video::S3DVertexTangents* v =
		static_cast<const video::S3DVertexTangents*>(result->getMeshBuffer(0)->getVertices());
	for (u32 i = 0; i < 6; ++i)
	{
		EXPECT_TRUE(isFinite(v[i].Tangent)) << i;
		EXPECT_TRUE(isFinite(v[i].Binormal)) << i;
		EXPECT_TRUE(isFinite(v[i].Normal)) << i;
	}
	// The degenerate triangle's three output vertices keep zero tangents and binormals.
	for (u32 i = 0; i < 3; ++i)
	{
		expectVector(core::vector3df(0, 0, 0), v[i].Tangent);
		expectVector(core::vector3df(0, 0, 0), v[i].Binormal);
	}
	// Output vertex 3 is vertex 0 in the whole triangle and takes its +X tangent; the degenerate
	// triangle sharing vertex 0 does not change it.
	expectVector(core::vector3df(1, 0, 0), v[3].Tangent);
	result->drop();
	mesh->drop();
}

TEST_F(MeshManipulatorTest, WeldingIsNotTransitiveAndNeedsEqualColoursAndTexCoords)
{
	// With tolerance 0.1, B is 0.08 from both A and C, while C is 0.16 from A.
	video::S3DVertex a = v3(0, 0, 0), b = v3(0.08f, 0, 0), c = v3(0.16f, 0, 0);
	video::S3DVertex alpha = v3(5, 5, 5), alphaOther = v3(5, 5, 5);
	alphaOther.Color.setAlpha(0);
	// u differs by 0.00001, far below the tolerance, yet this pair stays apart.
	video::S3DVertex uv = v3(9, 9, 9, 0, 0), uvOther = v3(9, 9, 9, 0.00001f, 0);
	scene::SMesh* mesh = meshOf(makeBuffer({a, b, c, alpha, alphaOther, uv, uvOther}, {0, 1, 2, 3, 4, 5, 6, 2, 1}));
	scene::SMesh* welded = manipulator.createMeshWelded(mesh, 0.1f);
	scene::IMeshBuffer* buffer = welded->getMeshBuffer(0);
	// A, B and C fold into A's vertex (C matches B, which joined A); the alpha pair and the
	// texture-coordinate pair stay apart.
	ASSERT_EQ(5u, buffer->getVertexCount());
	const u16* idx = static_cast<const u16*>(buffer->getIndices());
	// Output vertices are A (with B and C), the two alpha vertices and the two texture vertices;
	// the trailing 2, 1 both map to 0.
	const u16 expected[] = {0, 0, 0, 1, 2, 3, 4, 0, 0};
	for (u32 i = 0; i < 9; ++i)
		EXPECT_EQ(expected[i], idx[i]) << i;
	expectVector(core::vector3df(0, 0, 0), buffer->getPosition(0));
	welded->drop();

	scene::SMesh* exact = manipulator.createMeshWelded(mesh, 0.0f);
	// With tolerance 0 the three distinct positions stay apart, keeping all 7 vertices.
	EXPECT_EQ(7u, exact->getMeshBuffer(0)->getVertexCount());
	exact->drop();
	mesh->drop();
}

TEST_F(MeshManipulatorTest, UnsupportedVertexTypeIsLoggedAndLeftOut)
{
	scenetest::LogCapture log;
	scene::SMesh* mesh = new scene::SMesh();
	// Three buffers, with the unsupported one in the middle.
	scene::IMeshBuffer* parts[3] = {makeBuffer({v3(0, 0, 0)}, {0, 0, 0}), new ComponentArrayBuffer(),
									makeBuffer({v3(1, 0, 0)}, {0, 0, 0})};
	for (scene::IMeshBuffer* part : parts)
	{
		mesh->addMeshBuffer(part);
		part->drop();
	}
	scene::SMesh* welded = manipulator.createMeshWelded(mesh);
	EXPECT_EQ(2u, welded->getMeshBufferCount());
	// Exactly one log line from the weld; the copy and unique-primitive meshes also keep only the
	// two supported buffers.
	EXPECT_EQ(1u, log.count("Cannot create welded mesh, vertex type unsupported"));
	scene::SMesh* copy = manipulator.createMeshCopy(mesh);
	EXPECT_EQ(2u, copy->getMeshBufferCount());
	scene::SMesh* unique = manipulator.createMeshUniquePrimitives(mesh);
	EXPECT_EQ(2u, unique->getMeshBufferCount());
	welded->drop();
	copy->drop();
	unique->drop();
	mesh->drop();
}

TEST_F(MeshManipulatorTest, ConversionsLayOutOneVertexPerIndex)
{
	video::S3DVertex n = v3(1, 2, 3, 0.25f, 0.5f);
	n.Normal = core::vector3df(0, 1, 0);
	// Seven indices over four vertices, the last one a lone leftover.
	scene::SMesh* mesh = meshOf(makeBuffer({n, v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0)}, {0, 1, 2, 0, 2, 3, 1}));
	scene::SMesh* two = manipulator.createMeshWith2TCoords(mesh);
	scene::IMeshBuffer* buffer = two->getMeshBuffer(0);
	// One output vertex per index, the leftover included.
	ASSERT_EQ(7u, buffer->getVertexCount());
	const video::S3DVertex2TCoords* v = static_cast<const video::S3DVertex2TCoords*>(buffer->getVertices());
	expectVector(core::vector3df(0, 0, 0), v[0].Normal);
	// The first texture pair is copied into the second set.
	EXPECT_EQ(core::vector2df(0.25f, 0.5f), v[0].TCoords2);
	// Output vertex 3 comes from index 3, which is vertex 0 again.
	EXPECT_EQ(core::vector3df(1, 2, 3), v[3].Pos);
	two->drop();

	scene::SMesh* unique = manipulator.createMeshUniquePrimitives(mesh);
	EXPECT_EQ(6u, unique->getMeshBuffer(0)->getVertexCount()) << "the trailing index is dropped";
	EXPECT_EQ(6u, unique->getMeshBuffer(0)->getIndexCount());
	unique->drop();
	mesh->drop();
}

TEST_F(MeshManipulatorTest, CopyIsIndependentAndHasNoDriverBinding)
{
	scene::SMeshBuffer* source = makeBuffer({v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0)}, {0, 1, 2});
	source->setHardwareMappingHint(scene::EHM_STATIC);
	source->setDirty();
	// An extra reference, so source outlives meshOf's drop and can be compared with the copy.
	source->addReference();
	scene::SMesh* mesh = meshOf(source);
	scene::SMesh* copy = manipulator.createMeshCopy(mesh);
	scene::IMeshBuffer* copied = copy->getMeshBuffer(0);
	EXPECT_NE(source, copied);
	// The copy is a new buffer, referenced only by the copied mesh.
	EXPECT_EQ(1, copied->getReferenceCount());
	EXPECT_EQ(nullptr, copied->DriverBinding);
	EXPECT_EQ(scene::EHM_STATIC, copied->getHardwareMappingHint_Vertex());
	// The change ID of 2 left by setDirty carries over to the copy, like the mapping hint.
	EXPECT_EQ(2u, copied->getChangedID_Index());
	copy->drop();
	mesh->drop();
	source->drop();
}

TEST_F(MeshManipulatorTest, ScaleAndTransformTreatEmptyBuffersDifferently)
{
	scene::SMeshBuffer* empty = new scene::SMeshBuffer();
	empty->setBoundingBox(core::aabbox3df(5, 5, 5, 6, 6, 6));
	// With no vertices, an identity transform leaves the set box of 5 to 6.
	manipulator.transform(empty, core::matrix4());
	EXPECT_EQ(core::vector3df(5, 5, 5), empty->getBoundingBox().MinEdge);
	manipulator.scale(empty, core::vector3df(2, 2, 2));
	// Scaling the same empty buffer replaces its box instead, with a minimum of -1.
	EXPECT_EQ(core::vector3df(-1, -1, -1), empty->getBoundingBox().MinEdge);
	empty->drop();

	scene::SMesh noBuffers;
	noBuffers.BoundingBox = core::aabbox3df(3, 3, 3, 4, 4, 4);
	manipulator.transform(&noBuffers, core::matrix4());
	// The transform gives a mesh without buffers a box with a maximum of 1, not its old 3 to 4.
	EXPECT_EQ(core::vector3df(1, 1, 1), noBuffers.getBoundingBox().MaxEdge);
	EXPECT_EQ(0, manipulator.getPolyCount(&noBuffers));
}

TEST_F(MeshManipulatorTest, TransformMovesPositionsAndNormalizesNormals)
{
	video::S3DVertex a = v3(1, 0, 0);
	a.Normal = core::vector3df(0, 3, 0);
	scene::SMesh* mesh = meshOf(makeBuffer({a, v3(0, 2, 0)}, {}));
	core::matrix4 m;
	m.setTranslation(core::vector3df(10, 0, 0));
	// Positions are scaled by 2, then moved 10 along x: (1, 0, 0) becomes (12, 0, 0) and (0, 2, 0)
	// becomes (10, 4, 0).
	m.setScale(core::vector3df(2, 2, 2));
	manipulator.transform(mesh, m);
	scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
	EXPECT_EQ(core::vector3df(12, 0, 0), buffer->getPosition(0));
	EXPECT_EQ(core::vector3df(10, 4, 0), buffer->getPosition(1));
	// The normal (0, 3, 0) comes out at unit length.
	expectVector(core::vector3df(0, 1, 0), buffer->getNormal(0));
	// The mesh box is refitted to the moved positions.
	EXPECT_EQ(core::vector3df(10, 0, 0), mesh->getBoundingBox().MinEdge);
	EXPECT_EQ(core::vector3df(12, 4, 0), mesh->getBoundingBox().MaxEdge);
	manipulator.scale(mesh, core::vector3df(0.5f, 1, 1));
	// x of 12, halved.
	EXPECT_EQ(core::vector3df(6, 0, 0), buffer->getPosition(0));
	mesh->drop();
}

TEST_F(MeshManipulatorTest, VertexColourAlphaTakesTheLowByte)
{
	scene::SMesh* mesh = meshOf(makeBuffer({v3(0, 0, 0)}, {}));
	const struct
	{
		s32 alpha;
		u32 stored;
	} cases[] = {{300, 44}, {-1, 255}, {0, 0}};
	for (const auto& c : cases)
	{
		manipulator.setVertexColorAlpha(mesh, c.alpha);
		const video::SColor color = static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(0))->Vertices[0].Color;
		EXPECT_EQ(c.stored, color.getAlpha());
		// Red keeps the 255 of the white vertex.
		EXPECT_EQ(255u, color.getRed());
	}
	// setVertexColors replaces the whole colour, alpha included.
	manipulator.setVertexColors(mesh, video::SColor(1, 2, 3, 4));
	EXPECT_EQ(video::SColor(1, 2, 3, 4), static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(0))->Vertices[0].Color);
	mesh->drop();
}

TEST_F(MeshManipulatorTest, FlippingTwiceRestoresAndOnceReversesNormals)
{
	scene::SMesh* mesh = meshOf(makeBuffer({v3(0, 0, 0), v3(1, 0, 0), v3(0, 1, 0)}, {0, 1, 2, 2}));
	manipulator.flipSurfaces(mesh);
	scene::SMeshBuffer* buffer = static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(0));
	// Each whole triangle swaps its second and third index: 0, 1, 2 becomes 0, 2, 1.
	EXPECT_EQ(2, buffer->Indices[1]);
	EXPECT_EQ(1, buffer->Indices[2]);
	EXPECT_EQ(2, buffer->Indices[3]) << "a trailing index is left alone";
	manipulator.recalculateNormals(mesh);
	// The flipped order gives (0, 0, 1), opposite to the (0, 0, -1) that the unflipped triangle
	// gives in the first flat-normal test.
	expectVector(core::vector3df(0, 0, 1), buffer->getNormal(0));
	manipulator.flipSurfaces(mesh);
	// A second flip restores 0, 1, 2.
	EXPECT_EQ(1, buffer->Indices[1]);
	EXPECT_EQ(2, buffer->Indices[2]);
	mesh->drop();
}

TEST_F(MeshManipulatorTest, PlanarMappingFollowsTheDominantAxis)
{
	scene::SMesh* mesh = meshOf(makeBuffer({v3(2, 4, 7), v3(3, 4, 7), v3(2, 5, 7),
											v3(0, 0, 0), v3(1, -1, 0), v3(0, 0, 1)},
										   {0, 1, 2, 3, 4, 5}));
	// Resolution 0.5.
	manipulator.makePlanarTextureMapping(mesh, 0.5f);
	scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
	// The first face lies in z = 7 and is mapped from (x, y): (2, 4) * 0.5 = (1, 2).
	EXPECT_EQ(core::vector2df(1.0f, 2.0f), buffer->getTCoords(0));
	// Second face normal has |x| = |y| > |z|: the tie falls to (x, y).
	EXPECT_EQ(core::vector2df(0.5f, -0.5f), buffer->getTCoords(4));
	mesh->drop();
}

TEST_F(MeshManipulatorTest, TexCoordScalingChoosesTheSetByLevel)
{
	scene::SMeshBufferLightMap* two = new scene::SMeshBufferLightMap();
	video::S3DVertex2TCoords v;
	v.TCoords = core::vector2df(1, 1);
	v.TCoords2 = core::vector2df(1, 1);
	two->Vertices.push_back(v);
	// Level 0 scales TCoords2 and level 1 scales TCoords, as the expectations show.
	manipulator.scaleTCoords(two, core::vector2df(2, 3), 0);
	EXPECT_EQ(core::vector2df(2, 3), two->Vertices[0].TCoords2);
	EXPECT_EQ(core::vector2df(1, 1), two->Vertices[0].TCoords);
	manipulator.scaleTCoords(two, core::vector2df(2, 3), 1);
	EXPECT_EQ(core::vector2df(2, 3), two->Vertices[0].TCoords);
	two->drop();

	scene::SMeshBuffer* one = makeBuffer({v3(0, 0, 0, 1, 1)}, {});
	// A buffer with one set ignores level 2.
	manipulator.scaleTCoords(one, core::vector2df(2, 3), 2);
	EXPECT_EQ(core::vector2df(1, 1), one->Vertices[0].TCoords);
	one->drop();
}

TEST_F(MeshManipulatorTest, PolyCountAndAnimatedWrapping)
{
	scene::SMesh* mesh = meshOf(makeBuffer({v3(0, 0, 0)}, {0, 0, 0, 0, 0, 0, 0}));
	// Seven indices make two whole triangles; the leftover is not counted.
	EXPECT_EQ(2, manipulator.getPolyCount(mesh));
	EXPECT_EQ(0, manipulator.getPolyCount(static_cast<scene::IMesh*>(nullptr)));
	// The wrapper holds the mesh as its only frame and reports the same count.
	scene::SAnimatedMesh* animated = manipulator.createAnimatedMesh(mesh);
	EXPECT_EQ(1u, animated->getFrameCount());
	EXPECT_EQ(2, manipulator.getPolyCount(animated));
	animated->drop();
	// With nullptr the wrapper has no frames and a zero box.
	scene::SAnimatedMesh* empty = manipulator.createAnimatedMesh(nullptr);
	EXPECT_EQ(0u, empty->getFrameCount());
	EXPECT_EQ(core::vector3df(0, 0, 0), empty->getBoundingBox().MaxEdge);
	EXPECT_EQ(0, manipulator.getPolyCount(empty));
	empty->drop();
	// The mesh is dropped only after the wrapper that held it.
	mesh->drop();
	// A null mesh gives a null result.
	EXPECT_EQ(nullptr, manipulator.createMeshCopy(nullptr));
	EXPECT_EQ(nullptr, manipulator.createMeshWelded(nullptr));
}

TEST_F(MeshManipulatorTest, IndicesBeyondTheVerticesAreNotFollowed)
{
	// Index 900 lies far past the two vertices.
	scene::SMesh* mesh = meshOf(makeBuffer({v3(0, 0, 0), v3(1, 0, 0)}, {0, 1, 900}));
	manipulator.recalculateNormals(mesh, true, true);
	manipulator.makePlanarTextureMapping(mesh);
	scene::SMesh* tangents = manipulator.createMeshWithTangents(mesh, true, true, true);
	// The only triangle uses that index, so the tangent mesh comes out empty.
	EXPECT_EQ(0u, tangents->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(0u, tangents->getMeshBuffer(0)->getIndexCount());
	tangents->drop();
	mesh->drop();
}
