/*
 * Checks how vertex memory is described and counted. It covers the byte layout of the fixed vertex
 * structs, the offsets and strides that `detail::getStrides` and `detail::assignPointers` derive
 * from a component mask, and how `S3DVertexComponentArrays` is filled from each vertex type. It
 * also covers the typed accessors it hands out and the index arithmetic of each primitive kind.
 * Offsets are measured as byte differences from a base, so a wrong layout shows up as a plain
 * number.
 */
#include "EPrimitiveTypes.h"
#include "S3DVertexComponentArrays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace zad;
using namespace zad::video;

namespace
{
// Turns a pointer into its address number; `getStrides` run without a block leaves pointers that
// these expectations read as bare byte offsets from zero.
u32 offsetOf(const void* p)
{
	return static_cast<u32>(reinterpret_cast<uintptr_t>(p));
}

const u8* bytes(const void* p)
{
	return static_cast<const u8*>(p);
}
} // namespace

// 36 is 12 for position, 12 for normal, 4 for colour and 8 for one texture set. The second set
// adds 8 (44), and the tangent and binormal add 12 each (60). The offset checks also prove that no
// padding sits between members.
TEST(VertexFormat, FixedLayoutsHaveTheirPackedSizes)
{
	EXPECT_EQ(36u, sizeof(S3DVertex));
	EXPECT_EQ(44u, sizeof(S3DVertex2TCoords));
	EXPECT_EQ(60u, sizeof(S3DVertexTangents));
	S3DVertexTangents v;
	const u8* base = bytes(&v);
	EXPECT_EQ(12, bytes(&v.Normal) - base);
	EXPECT_EQ(24, bytes(&v.Color) - base);
	EXPECT_EQ(28, bytes(&v.TCoords) - base);
	EXPECT_EQ(36, bytes(&v.Tangent) - base);
	EXPECT_EQ(48, bytes(&v.Binormal) - base);
	S3DVertex2TCoords t;
	EXPECT_EQ(36, bytes(&t.TCoords2) - bytes(&t));
}

// One mask with its expected stride and component offsets; -1 means the pointer must stay null.
struct StrideCase
{
	u32 mask;
	u32 stride;
	s32 normal;   // offset, -1 absent
	s32 color;
	s32 tex0;
	s32 tex1;
};

TEST(VertexFormat, InterleavedLayoutFollowsTheComponentMask)
{
	// Each row's offsets add component sizes in turn, so the stride is the sum. For example, the
	// stride-36 row is 12 + 12 + 4 + 8, with colour at 24 and set 0 at 28.
	const StrideCase cases[] = {
		{0x15, 24, -1, 12, 16, -1}, {0x16, 24, 0, 12, 16, -1}, {0x35, 32, -1, 12, 16, 24},
		{0x17, 36, 12, 24, 28, -1}, {0x20, 8, -1, -1, -1, 0},  {0x04, 4, -1, 0, -1, -1},
	};
	for (const StrideCase& c : cases)
	{
		S3DVertexComponentArrays arrays;
		const u32 stride = detail::getStrides(c.mask, arrays);
		EXPECT_EQ(c.stride, stride) << std::hex << c.mask;

		// 64 bytes covers the largest stride in the table (36); only the addresses are compared,
		// never the contents.
		u8 block[64];
		detail::assignPointers(block, stride, c.mask, arrays);
		const s32 found[4] = {
			arrays.Normal.Pointer ? static_cast<s32>(bytes(arrays.Normal.Pointer) - block) : -1,
			arrays.Color0.Pointer ? static_cast<s32>(bytes(arrays.Color0.Pointer) - block) : -1,
			arrays.TexCoord[0].Pointer ? static_cast<s32>(bytes(arrays.TexCoord[0].Pointer) - block) : -1,
			arrays.TexCoord[1].Pointer ? static_cast<s32>(bytes(arrays.TexCoord[1].Pointer) - block) : -1};
		EXPECT_EQ(c.normal, found[0]) << std::hex << c.mask;
		EXPECT_EQ(c.color, found[1]) << std::hex << c.mask;
		EXPECT_EQ(c.tex0, found[2]) << std::hex << c.mask;
		EXPECT_EQ(c.tex1, found[3]) << std::hex << c.mask;
		if (c.mask & EVCM_POSITION)
		{
			EXPECT_EQ(block, arrays.Position.Pointer);
			EXPECT_EQ(stride, arrays.Position.Stride);
		}
		else
		{
			EXPECT_EQ(nullptr, arrays.Position.Pointer); // untouched
		}
		if (c.mask & EVCM_COLOR)
		{
			EXPECT_EQ(stride, arrays.Color0.Stride);
		}
	}
}

// Position alone is 12 bytes, and with a normal it is 24, with no padding between them. Every
// present component gets the full vertex stride, not its own size.
TEST(VertexFormat, PositionOnlyAndPositionNormalMasksArePacked)
{
	S3DVertexComponentArrays arrays;
	EXPECT_EQ(12u, detail::getStrides(EVCM_POSITION, arrays));
	EXPECT_EQ(12u, arrays.Position.Stride);

	S3DVertexComponentArrays both;
	EXPECT_EQ(24u, detail::getStrides(EVCM_POSITION | EVCM_NORMAL, both));
	EXPECT_EQ(24u, both.Position.Stride);
	EXPECT_EQ(24u, both.Normal.Stride);
	u8 block[48];
	detail::assignPointers(block, 24, EVCM_POSITION | EVCM_NORMAL, both);
	EXPECT_EQ(block, both.Position.Pointer);
	EXPECT_EQ(block + 12, both.Normal.Pointer);
}

TEST(VertexFormat, MaskOffsetsStayInsideTheTwoTextureSets)
{
	// Texture bits beyond the two sets of the description are not laid out.
	S3DVertexComponentArrays arrays;
	// 28 is 12 for position plus two 8-byte sets, so set 0 lands at 12 and set 1 at 20.
	EXPECT_EQ(28u, detail::getStrides(0xF1, arrays));
	EXPECT_EQ(12u, offsetOf(arrays.TexCoord[0].Pointer));
	EXPECT_EQ(20u, offsetOf(arrays.TexCoord[1].Pointer));
}

// Assigning a plain S3DVertex array fills the description from the fixed 36-byte layout. Set 1 is
// pointed at set 0's bytes so that readers of a second set still get data, while the second colour
// stays null.
TEST(VertexFormat, DescribingStandardVerticesRepeatsTheFirstTextureSet)
{
	S3DVertex vertices[2];
	S3DVertexComponentArrays arrays;
	arrays = vertices;
	const u8* base = bytes(vertices);
	EXPECT_EQ(base, arrays.Position.Pointer);
	EXPECT_EQ(base + 12, arrays.Normal.Pointer);
	EXPECT_EQ(base + 24, arrays.Color0.Pointer);
	EXPECT_EQ(base + 28, arrays.TexCoord[0].Pointer);
	EXPECT_EQ(base + 28, arrays.TexCoord[1].Pointer);
	EXPECT_EQ(nullptr, arrays.Color1.Pointer);
	EXPECT_EQ(36u, arrays.TexCoord[1].Stride);
	EXPECT_EQ(static_cast<u32>(EVCT_UNSIGNED_BYTE), arrays.Color0.Type);
	EXPECT_EQ(static_cast<u32>(EVCT_FLOAT), arrays.Position.Type);

	S3DVertex2TCoords two[1];
	// With two sets, set 1 moves to its own bytes at 36 and every stride becomes 44.
	arrays.assign(two, EVT_2TCOORDS);
	EXPECT_EQ(bytes(two) + 36, arrays.TexCoord[1].Pointer);
	EXPECT_EQ(44u, arrays.Position.Stride);

	S3DVertexTangents tangents[1];
	// The tangent layout has no second set, so its pointer is cleared rather than kept from the
	// previous assignment.
	arrays.assign(tangents, EVT_TANGENTS);
	EXPECT_EQ(nullptr, arrays.TexCoord[1].Pointer);
	EXPECT_EQ(60u, arrays.Normal.Stride);
}

// A component-array source is copied whole, including scales, offsets and component types, not
// just pointers.
TEST(VertexFormat, AssignCopiesComponentArraysAndIgnoresUnknownTypes)
{
	S3DVertexComponentArrays source;
	source.PositionScale[0] = 0.5f;
	source.TexCoord[1].Offset[1] = 3.0f;
	source.Position.Type = EVCT_SHORT;
	S3DVertexComponentArrays target;
	target.assign(&source, EVT_COMPONENT_ARRAYS);
	EXPECT_EQ(0.5f, target.PositionScale[0]);
	EXPECT_EQ(3.0f, target.TexCoord[1].Offset[1]);
	EXPECT_EQ(static_cast<u32>(EVCT_SHORT), target.Position.Type);

	S3DVertex vertices[1];
	S3DVertexComponentArrays unchanged;
	// Type values the code does not handle leave the target as constructed: null pointer, zero
	// stride.
	unchanged.assign(vertices, static_cast<E_VERTEX_TYPE>(4));
	unchanged.assign(vertices, static_cast<E_VERTEX_TYPE>(-1));
	EXPECT_EQ(nullptr, unchanged.Position.Pointer);
	EXPECT_EQ(0u, unchanged.Position.Stride);
}

// An accessor is filled only when its element type matches the stored component type. On a
// mismatch the call returns -1 and leaves the accessor as it was, as the untouched 777 shows.
TEST(VertexFormat, AccessorsRefuseMissingStreamsAndOtherTypes)
{
	S3DVertex vertices[2];
	vertices[1].Pos = core::vector3df(1.0f, 2.0f, 3.0f);
	S3DVertexComponentArrays arrays;
	arrays = vertices;

	SAccessorEx<core::vector3d<f32>, f32> position;
	ASSERT_EQ(0, arrays.getPositionAccessor(position));
	EXPECT_EQ(36u, position.Stride);
	EXPECT_EQ(2.0f, position[1].Y);
	// Float positions get a unit scale by default.
	EXPECT_EQ(1.0f, position.Scale.X);

	SAccessorEx<core::vector3d<s16>, s16> shortPosition;
	shortPosition.Stride = 777;
	EXPECT_EQ(-1, arrays.getPositionAccessor(shortPosition));
	EXPECT_EQ(777u, shortPosition.Stride);

	SAccessor color;
	EXPECT_EQ(0, arrays.getColor0Accessor(color));
	EXPECT_EQ(-1, arrays.getColor1Accessor(color));

	SAccessorEx<core::vector2d<f32>, f32> tex;
	EXPECT_EQ(0, arrays.getTexCoordAccessor(1, tex));
	// Only sets 0 and 1 exist, so index 2 is refused.
	EXPECT_EQ(-1, arrays.getTexCoordAccessor(2, tex));
}

// With stride 6, entry 1 starts at the fourth short and reads {4, 5, 6}, so Y is 5. Scale and
// offset are passed through to the accessor, not applied to the stored values.
TEST(VertexFormat, ShortPositionsCarryTheArraysScaleAndOffset)
{
	s16 positions[6] = {1, 2, 3, 4, 5, 6};
	S3DVertexComponentArrays arrays;
	arrays.Position.Type = EVCT_SHORT;
	arrays.Position.Pointer = positions;
	arrays.Position.Stride = 6;
	arrays.PositionScale[2] = 0.25f;
	arrays.PositionOffset[0] = 10.0f;
	SAccessorEx<core::vector3d<s16>, s16> accessor;
	ASSERT_EQ(0, arrays.getPositionAccessor(accessor));
	EXPECT_EQ(0.25f, accessor.Scale.Z);
	EXPECT_EQ(10.0f, accessor.Offset.X);
	EXPECT_EQ(5, accessor[1].Y);
}

// Leftover indices that do not complete a primitive are dropped. For example, a line strip gives
// n−1, a triangle strip n−2, lines n/2 (7→3), triangles n/3 (7→2), a quad strip (n−2)/2 (8→3) and
// quads n/4 (9→2). Short inputs give 0 instead of wrapping.
TEST(VertexFormat, PrimitiveCountsFollowEachPrimitiveKind)
{
	struct Case
	{
		scene::E_PRIMITIVE_TYPE type;
		u32 indices;
		u32 primitives;
	};
	const Case cases[] = {
		{scene::EPT_POINTS, 7, 7},         {scene::EPT_LINE_STRIP, 7, 6},     {scene::EPT_LINE_STRIP, 0, 0},
		{scene::EPT_LINE_LOOP, 7, 7},      {scene::EPT_LINES, 7, 3},          {scene::EPT_TRIANGLE_STRIP, 7, 5},
		{scene::EPT_TRIANGLE_STRIP, 2, 0}, {scene::EPT_TRIANGLE_FAN, 6, 4},   {scene::EPT_TRIANGLES, 7, 2},
		{scene::EPT_QUAD_STRIP, 8, 3},     {scene::EPT_QUAD_STRIP, 3, 0},     {scene::EPT_QUADS, 9, 2},
		{scene::EPT_POLYGON, 5, 5},        {scene::EPT_POINT_SPRITES, 4, 4},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.primitives, scene::getPrimitiveCountFromIndexCount(c.type, c.indices)) << c.type;
		if (c.primitives)
		{
			// The inverse cannot exceed the input count because of those dropped leftovers.
			EXPECT_LE(scene::getIndexCountFromPrimitiveCount(c.type, c.primitives), c.indices) << c.type;
		}
	}
	EXPECT_EQ(0u, scene::getPrimitiveCountFromIndexCount(static_cast<scene::E_PRIMITIVE_TYPE>(11), 9));
	// 3 × 0xFFFFFFFF does not fit in 32 bits, so this passes only if the result type is wider.
	EXPECT_EQ(3ull * 0xFFFFFFFFull,
			  scene::getIndexCountFromPrimitiveCount(scene::EPT_TRIANGLES, 0xFFFFFFFFu));
}
