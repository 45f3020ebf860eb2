/*
 * Tests SMaterial's layout, defaults and sort key. The key is refreshed lazily: setters compare
 * the new value, write it and mark the stale part in ChangeMask, and refreshSortKey recomputes
 * only the marked parts. The key holds the type in bits 28-31, flags in 24-27, a texture hash in
 * 12-23, a state hash in 1-11 and vertex-colour-diffuse in bit 0. Equality and ordering use the
 * key and then the fields, and copies grab textures and hold their own texture matrices. The
 * helpers recompute the two hashes from raw memory so they can be checked independently.
 */
#include "SMaterial.h"
#include "VideoTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace zad;
using namespace zad::video;
using videotest::FakeTexture;

namespace
{
// The sort-key hashes computed straight from the material's memory: the fields from Flags on
// are one run of four-byte values in memory order, which is what the key must be built from.
u32 feed(u32 hash, const u8* bytes, size_t count)
{
	// Multiplies by 13 and adds each byte in order; both helpers start from 1973.
	for (size_t i = 0; i < count; ++i)
		hash = hash * 13 + bytes[i];
	return hash;
}

u32 expectedStateBits(const SMaterial& m)
{
	u8 run[44];
	// DiffuseColor at offset 44 lies past these 44 bytes, so it never reaches the state hash.
	std::memcpy(run, &m.Flags, sizeof(run)); // Flags to MaterialTypeParam4
	// Flag bits 0-4 belong to the flag part, so they are cleared before hashing.
	run[0] &= ~0x1F;
	// Keeps hash bits 9-19 as key bits 1-11; key bit 0 is not part of the state hash.
	return (feed(1973, run, sizeof(run)) >> 8) & 0xFFE;
}

u32 expectedTextureBits(const SMaterial& m)
{
	u32 hash = 1973;
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
	{
		// Only the low 32 bits of each pointer are hashed, low byte first, and null layers are
		// hashed too.
		const u32 low = static_cast<u32>(reinterpret_cast<uintptr_t>(m.TextureLayer[i].Texture));
		const u8 bytes[4] = {static_cast<u8>(low), static_cast<u8>(low >> 8), static_cast<u8>(low >> 16),
							 static_cast<u8>(low >> 24)};
		hash = feed(hash, bytes, 4);
	}
	// Hash bits 8-19 move to key bits 12-23.
	return ((hash >> 8) & 0xFFF) << 12;
}
} // namespace

TEST(Material, FieldsFromFlagsToChangeMaskAreOneRunOfWords)
{
	SMaterial m;
	const u8* base = reinterpret_cast<const u8*>(&m.Flags);
	// Flags and ZBufferFunc take four bytes each, and the three colours fill bytes 8-19 before
	// Shininess.
	EXPECT_EQ(4, reinterpret_cast<const u8*>(&m.ZBufferFunc) - base);
	EXPECT_EQ(8, reinterpret_cast<const u8*>(&m.AmbientColor) - base);
	EXPECT_EQ(20, reinterpret_cast<const u8*>(&m.Shininess) - base);
	EXPECT_EQ(44, reinterpret_cast<const u8*>(&m.DiffuseColor) - base);
	EXPECT_EQ(48, reinterpret_cast<const u8*>(&m.ChangeMask) - base);
}

TEST(Material, DefaultsAreTheNeutralRenderState)
{
	const SMaterial m;
	EXPECT_EQ(1u, m.SortKey);
	EXPECT_EQ(0, m.MaterialType);
	EXPECT_EQ(0x387u, m.Flags);
	EXPECT_EQ(3u, m.ZBufferFunc);
	EXPECT_EQ(0xFFFFFFFFu, m.AmbientColor.getWord());
	EXPECT_EQ(0u, m.EmissiveColor.getWord());
	EXPECT_EQ(0xFFFFFFFFu, m.SpecularColor.getWord());
	EXPECT_EQ(0xFFFFFFFFu, m.DiffuseColor.getWord());
	EXPECT_EQ(1.0f, m.Thickness);
	EXPECT_EQ(0xFCu, m.ChangeMask);
	EXPECT_TRUE(m.getFlag(EMF_VERTEX_COLOR_DIFFUSE));
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
	{
		EXPECT_EQ(nullptr, m.TextureLayer[i].Texture);
		EXPECT_EQ(nullptr, m.TextureLayer[i].TextureMatrix);
	}
}

TEST(Material, FreshKeyHoldsOnlyTheStatePart)
{
	const SMaterial m;
	// Callable on a const material, so the key and mask can be refreshed through a const
	// reference.
	m.refreshSortKey();
	// Only the state part was stale: the type, flag and texture parts stay 0.
	EXPECT_EQ(0u, m.SortKey & 0xFFFFF000u);
	EXPECT_EQ(expectedStateBits(m), m.SortKey & 0xFFEu);
	EXPECT_EQ(1u, m.SortKey & 1u);
	// 0xFC becomes 0xF8: only the state part's mark, bit 2, is cleared.
	EXPECT_EQ(0xF8u, m.ChangeMask);
}

TEST(Material, TypePartIsFourteenTimesTypeModSixteen)
{
	for (s32 type = 0; type < 40; ++type)
	{
		SMaterial m;
		m.MaterialType = type;
		m.ChangeMask |= EMC_TYPE_AND_FLAGS; // a direct write marks its part itself
		m.refreshSortKey();
		// Types 0 and 8 both give 0; type 3 gives 42 mod 16 = 10.
		EXPECT_EQ(static_cast<u32>((14 * type) % 16), m.SortKey >> 28) << type;
		// Lighting and the diffuse-batchable bit of the default flags.
		EXPECT_EQ(0x3u, (m.SortKey >> 24) & 0xF) << type;
	}
}

TEST(Material, FlagPartPutsLightingLowestAndFogHighest)
{
	SMaterial m;
	m.setFlag(EMF_LIGHTING, false); // diffuse-batchable stays set: lighting is off
	m.setFlag(EMF_FOG_ENABLE, true);
	m.setFlag(EMF_NORMALIZE_NORMALS, true);
	m.refreshSortKey();
	// 0xE is fog (bit 3), normalize normals (bit 2) and diffuse-batchable (bit 1), with lighting
	// (bit 0) clear.
	EXPECT_EQ(0xEu, (m.SortKey >> 24) & 0xF);
}

TEST(Material, TextureHashFeedsTheFourPointersLowByteFirst)
{
	FakeTexture a("a");
	FakeTexture b("b");
	SMaterial m;
	m.setTexture(0, &a);
	m.setTexture(3, &b);
	EXPECT_TRUE(m.ChangeMask & EMC_TEXTURES);
	m.refreshSortKey();
	// Only the texture part changed, so only bits 12-23 are checked against the raw-memory hash.
	EXPECT_EQ(expectedTextureBits(m), m.SortKey & 0x00FFF000u);
	// The material releases its references before the test ends.
	m.setTexture(0, nullptr);
	m.setTexture(3, nullptr);
}

TEST(Material, SetTextureIgnoresHighLayersAndTheSameTexture)
{
	FakeTexture t("t");
	SMaterial m;
	m.refreshSortKey();
	// Layers 4 and 100 lie past the material's layers, so there is no grab and no mark.
	m.setTexture(4, &t);
	m.setTexture(100, &t);
	// 1 is the texture's own starting reference.
	EXPECT_EQ(1, t.getReferenceCount());
	EXPECT_EQ(0u, m.ChangeMask & EMC_TEXTURES);

	m.setTexture(1, &t);
	EXPECT_EQ(2, t.getReferenceCount());
	m.refreshSortKey();
	// Setting the texture a layer already holds neither grabs it again nor marks the texture part.
	m.setTexture(1, &t);
	EXPECT_EQ(2, t.getReferenceCount());
	EXPECT_EQ(0u, m.ChangeMask & EMC_TEXTURES);
	m.setTexture(1, nullptr);
	EXPECT_EQ(1, t.getReferenceCount());
}

TEST(Material, LightingOffMakesDiffuseBatchableAndOnAgainClearsIt)
{
	SMaterial m;
	m.setFlag(EMF_VERTEX_COLOR_DIFFUSE, false);
	m.setDiffuseColor(SColor(255, 10, 20, 30)); // differs from ambient: no longer batchable
	EXPECT_EQ(0u, m.Flags & EMF_DIFFUSE_BATCHABLE_BIT);
	m.refreshSortKey();

	// Turning lighting off sets the batchable bit whatever the colours, and it marks the flag
	// part.
	m.setFlag(EMF_LIGHTING, false);
	EXPECT_NE(0u, m.Flags & EMF_DIFFUSE_BATCHABLE_BIT);
	EXPECT_TRUE(m.ChangeMask & EMC_TYPE_AND_FLAGS);

	// The colours still differ, so turning lighting back on clears the bit again.
	m.setFlag(EMF_LIGHTING, true);
	EXPECT_EQ(0u, m.Flags & EMF_DIFFUSE_BATCHABLE_BIT);
}

TEST(Material, MaskOfSeveralFlagsCountsAsSetWhenAnyIs)
{
	SMaterial m;
	m.refreshSortKey();
	// Both bits are already set, so nothing changes and nothing is marked.
	m.setFlag(EMF_GOURAUD_SHADING | EMF_LIGHTING, true);
	EXPECT_EQ(0x387u, m.Flags);
	EXPECT_EQ(0xF8u, m.ChangeMask);

	// Clearing a mask clears every bit in it.
	m.setFlag(EMF_GOURAUD_SHADING | EMF_LIGHTING, false);
	EXPECT_EQ(0u, m.Flags & 0x3u);
	EXPECT_TRUE(m.ChangeMask & EMC_TYPE_AND_FLAGS);

	// Flags above 0x1F mark the state part instead.
	m.refreshSortKey();
	m.setFlag(EMF_WIREFRAME, true);
	EXPECT_EQ(EMC_STATE, m.ChangeMask & 7u);
	EXPECT_TRUE(m.getFlag(EMF_WIREFRAME));
}

TEST(Material, ClearingVertexColorDiffuseKeepsBatchableWhenColoursMatch)
{
	SMaterial m;
	m.setFlag(EMF_VERTEX_COLOR_DIFFUSE, false);
	// The key's bit 0 follows the flag at once, without a refresh.
	EXPECT_EQ(0u, m.SortKey & 1u);
	EXPECT_FALSE(m.getFlag(EMF_VERTEX_COLOR_DIFFUSE));
	// Ambient and diffuse both default to 0xFFFFFFFF, so the material stays batchable.
	EXPECT_NE(0u, m.Flags & EMF_DIFFUSE_BATCHABLE_BIT);
}

TEST(Material, SettersMarkOnlyChangedValues)
{
	SMaterial m;
	m.refreshSortKey();
	m.setMaterialType(0);
	m.setShininess(0.0f);
	m.setAmbientColor(SColor(0xFFFFFFFFu));
	m.setZBufferFunc(3);
	// Every value equals the current one, so the mask stays as the refresh left it.
	EXPECT_EQ(0xF8u, m.ChangeMask);

	m.setZBufferFunc(5);
	EXPECT_EQ(5u, m.ZBufferFunc);
	EXPECT_EQ(EMC_STATE, m.ChangeMask & 7u);
	m.ZBufferFunc |= 0x40; // bits above the code survive the setter
	m.setZBufferFunc(1);
	// The setter replaces only the code in the low three bits: 0x45 becomes 0x41.
	EXPECT_EQ(0x41u, m.ZBufferFunc);

	m.setDiffuseColor(SColor(1, 2, 3, 4));
	EXPECT_TRUE(m.ChangeMask & EMC_DIFFUSE);
}

TEST(Material, EqualityFollowsTheKeyAndTheFields)
{
	SMaterial a;
	SMaterial b;
	EXPECT_TRUE(a == b);

	SMaterial copy(a);
	// Setting the current type marks nothing, so the copy's key stays like the original's.
	copy.setMaterialType(0);
	EXPECT_TRUE(a == copy);

	// Switching lighting off and on marks the flag part: bits 24-27 become 0x3, unlike a fresh key.
	SMaterial toggled;
	toggled.setFlag(EMF_LIGHTING, false);
	toggled.setFlag(EMF_LIGHTING, true);
	EXPECT_FALSE(toggled == b);
	EXPECT_TRUE(toggled != b);

	SMaterial thicker;
	thicker.Thickness = 2.0f; // hashed only when marked, but compared always
	EXPECT_FALSE(thicker == b);
}

TEST(Material, MatricesCompareEqualWhenEitherIsMissing)
{
	SMaterial a;
	SMaterial b;
	core::matrix4 scaled;
	scaled[0] = 2.0f;
	a.TextureLayer[0].setTextureMatrix(scaled);
	// Only a has a matrix, and a missing matrix compares equal to any matrix.
	EXPECT_TRUE(a == b);

	b.TextureLayer[0].setTextureMatrix(scaled);
	EXPECT_TRUE(a == b);
	b.TextureLayer[0].getTextureMatrix()[5] = 3.0f;
	// Once both hold matrices, their values are compared.
	EXPECT_FALSE(a == b);
}

TEST(Material, TypesEightApartAreOrderedByTheTieBreak)
{
	SMaterial zero;
	SMaterial eight;
	zero.setMaterialType(8);
	zero.setMaterialType(0); // both keys get their type part refreshed
	eight.setMaterialType(8);
	zero.refreshSortKey();
	eight.refreshSortKey();
	// 14 × 8 mod 16 is 0, the same type part as type 0, so the keys tie.
	EXPECT_EQ(zero.SortKey, eight.SortKey);
	EXPECT_TRUE(zero < eight);
	EXPECT_FALSE(eight < zero);
}

TEST(Material, LastTieBreakComparesFieldBytesInMemoryOrder)
{
	SMaterial a;
	SMaterial b;
	a.setDiffuseColor(SColor(255, 1, 200, 200)); // not hashed: keys stay equal
	b.setDiffuseColor(SColor(0, 2, 0, 0));
	a.refreshSortKey();
	b.refreshSortKey();
	ASSERT_EQ(a.SortKey, b.SortKey);
	// Alpha 255 against 0 would put b first, but red 1 against 2 decides before alpha is reached.
	EXPECT_TRUE(a < b); // red is the first byte of the colour
	EXPECT_FALSE(b < a);
	EXPECT_FALSE(a < a);
}

TEST(Material, CopiesGrabTexturesAndOwnTheirMatrices)
{
	FakeTexture t("t");
	{
		SMaterial a;
		a.setTexture(0, &t);
		a.TextureLayer[0].getTextureMatrix()[12] = 4.0f;
		SMaterial b(a);
		// Three references: the texture's own, a's and b's.
		EXPECT_EQ(3, t.getReferenceCount());
		EXPECT_TRUE(b == a);
		ASSERT_NE(nullptr, b.TextureLayer[0].TextureMatrix);
		// The copy made its own matrix holding the same values.
		EXPECT_NE(a.TextureLayer[0].TextureMatrix, b.TextureLayer[0].TextureMatrix);
		EXPECT_EQ(4.0f, (*b.TextureLayer[0].TextureMatrix)[12]);
		EXPECT_EQ(a.SortKey, b.SortKey);
		EXPECT_EQ(a.ChangeMask, b.ChangeMask);

		// A target that has a matrix already takes the source's values into its own storage.
		SMaterial d;
		core::matrix4* const own = &d.TextureLayer[0].getTextureMatrix();
		d = a;
		EXPECT_EQ(own, d.TextureLayer[0].TextureMatrix);
		EXPECT_EQ(4.0f, (*own)[12]);

		SMaterial c;
		c.TextureLayer[0].getTextureMatrix();
		c = SMaterial(); // a source without a matrix frees the target's
		EXPECT_EQ(nullptr, c.TextureLayer[0].TextureMatrix);
	}
	// Every material dropped what it grabbed, leaving only the texture's own reference.
	EXPECT_EQ(1, t.getReferenceCount());
}

TEST(Material, SelfAssignmentKeepsTexturesAndMatrices)
{
	FakeTexture t("t");
	SMaterial m;
	m.setTexture(2, &t);
	m.TextureLayer[2].getTextureMatrix()[13] = 7.0f;
	core::matrix4* const matrix = m.TextureLayer[2].TextureMatrix;
	SMaterial& self = m;
	m = self;
	EXPECT_EQ(&t, m.TextureLayer[2].Texture);
	// Self-assignment neither drops nor grabs again: the texture's own reference plus m's.
	EXPECT_EQ(2, t.getReferenceCount());
	EXPECT_EQ(matrix, m.TextureLayer[2].TextureMatrix);
	EXPECT_EQ(7.0f, (*m.TextureLayer[2].TextureMatrix)[13]);
	m.setTexture(2, nullptr);
}

TEST(Material, BuiltInTypeNamesEndWithNull)
{
	EXPECT_STREQ("solid", sBuiltInMaterialTypeNames[EMT_SOLID]);
	EXPECT_STREQ("trans_add", sBuiltInMaterialTypeNames[13]);
	EXPECT_STREQ("2d_alpha", sBuiltInMaterialTypeNames[26]);
	// The 27 built-in names end in a null entry at index 27.
	EXPECT_EQ(nullptr, sBuiltInMaterialTypeNames[27]);
}
