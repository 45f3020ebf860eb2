/*
 * Keeps a material's sort key and change mask in step with its state, and orders and compares
 * materials with them. Setters return at once on an unchanged value; otherwise they store it and
 * set the ChangeMask bit of the key part it feeds, while colour and lighting changes re-derive the
 * diffuse-batchable flag. refreshSortKey rebuilds only the marked parts: type and flags, a hash of
 * the texture pointers, and a hash of the state run. operator< and operator== refresh both sides
 * before reading keys, then fall back to field comparisons.
 */
#include "SMaterial.h"

#include <cstdint>
#include <cstring>

namespace zad
{
namespace video
{

// Indexed by built-in material type code; a null entry ends the list.
const c8* const sBuiltInMaterialTypeNames[EMT_BUILT_IN_COUNT + 1] = {
	"solid",
	"solid_2layer",
	"solid_2layer_decal",
	"lightmap",
	"lightmap_add",
	"lightmap_m2",
	"lightmap_m4",
	"lightmap_light",
	"lightmap_light_m2",
	"lightmap_light_m4",
	"detail_map",
	"sphere_map",
	"reflection_2layer",
	"trans_add",
	"trans_alphach",
	"trans_alphach_ref",
	"trans_vertex_alpha",
	"trans_reflection_2layer",
	"normalmap_solid",
	"normalmap_trans_add",
	"normalmap_trans_vertexalpha",
	"parallaxmap_solid",
	"parallaxmap_trans_add",
	"parallaxmap_trans_vertexalpha",
	"onetexture_blend",
	"trans_texture_vertex_alpha",
	"2d_alpha",
	nullptr,
};

namespace
{
const u32 HashSeed = 1973;
// Flags bits of value 2, 4, 8, 16 (lighting, diffuse-batchable, normalize normals, fog).
const u32 KeyedFlagBits = 0x1E;
// Number of four-byte fields from Flags to DiffuseColor; ChangeMask follows them.
const u32 StateRunFields = 12;

// Copies the bit pattern, so 0.0 and -0.0 hash and order differently although operator== treats
// them as equal.
u32 floatBits(f32 value)
{
	u32 bits;
	std::memcpy(&bits, &value, sizeof(bits));
	return bits;
}

// Feeds a four-byte value least significant byte first: the byte order of the field in memory.
u32 hashWord(u32 hash, u32 word)
{
	for (u32 i = 0; i < 4; ++i)
		hash = hash * 13 + ((word >> (8 * i)) & 0xFF);
	return hash;
}

// Only the low 32 bits of a texture pointer enter the hash.
u32 pointerLow32(const void* p)
{
	return static_cast<u32>(reinterpret_cast<uintptr_t>(p));
}

// The run of fields from Flags to DiffuseColor (and ChangeMask) as four-byte values.
void stateRun(const SMaterial& m, u32 out[StateRunFields + 1])
{
	out[0] = m.Flags;
	out[1] = m.ZBufferFunc;
	out[2] = m.AmbientColor.getWord();
	out[3] = m.EmissiveColor.getWord();
	out[4] = m.SpecularColor.getWord();
	out[5] = floatBits(m.Shininess);
	out[6] = floatBits(m.Thickness);
	out[7] = floatBits(m.MaterialTypeParam);
	out[8] = floatBits(m.MaterialTypeParam2);
	out[9] = floatBits(m.MaterialTypeParam3);
	out[10] = floatBits(m.MaterialTypeParam4);
	out[11] = m.DiffuseColor.getWord();
	out[12] = m.ChangeMask;
}

// Lexicographic comparison of the fields' bytes in memory order (little-endian numbers).
s32 compareRunBytes(const u32* a, const u32* b, u32 fields)
{
	for (u32 f = 0; f < fields; ++f)
	{
		for (u32 i = 0; i < 4; ++i)
		{
			const u32 x = (a[f] >> (8 * i)) & 0xFF;
			const u32 y = (b[f] >> (8 * i)) & 0xFF;
			if (x != y)
				return x < y ? -1 : 1;
		}
	}
	return 0;
}

// The same pointer, or a null on either side, counts as equal, as do two matrices both flagged
// identity; otherwise all 16 entries must match exactly.
bool matricesEqual(const core::matrix4* a, const core::matrix4* b)
{
	if (a == b || !a || !b)
		return true;
	if (a->getDefinitelyIdentityMatrix() && b->getDefinitelyIdentityMatrix())
		return true;
	for (u32 i = 0; i < 16; ++i)
		if ((*a)[i] != (*b)[i])
			return false;
	return true;
}
} // namespace

// SortKey 1 starts with vertex-colour diffuse on. ChangeMask 0xFC marks only the state part (4)
// stale, not type-and-flags (1) or textures (2), so the first refresh rebuilds just the state
// hash, and key bits 12-31 stay 0 until a type, flag or texture change marks them.
SMaterial::SMaterial()
	: SortKey(1), MaterialType(EMT_SOLID), Flags(0x387), ZBufferFunc(ECFN_LESSEQUAL),
	  AmbientColor(0xFFFFFFFFu), EmissiveColor(0u), SpecularColor(0xFFFFFFFFu), Shininess(0.0f),
	  Thickness(1.0f), MaterialTypeParam(0.0f), MaterialTypeParam2(0.0f), MaterialTypeParam3(0.0f),
	  MaterialTypeParam4(0.0f), DiffuseColor(0xFFFFFFFFu), ChangeMask(0xFC)
{
}

void SMaterial::setTexture(u32 layer, ITexture* texture)
{
	// The material holds one reference per non-null layer; the new texture gains its reference
	// before the old one drops its own.
	if (layer >= MATERIAL_MAX_TEXTURES || TextureLayer[layer].Texture == texture)
		return;
	ChangeMask |= EMC_TEXTURES;
	if (texture)
		texture->addReference();
	if (TextureLayer[layer].Texture)
		TextureLayer[layer].Texture->drop();
	TextureLayer[layer].Texture = texture;
}

void SMaterial::setFlag(u32 mask, bool value)
{
	if (mask & EMF_VERTEX_COLOR_DIFFUSE)
	{
		// Kept in the key, not in Flags; the other bits of such a mask are not applied.
		if (((SortKey & 1) != 0) == value)
			return;
		SortKey = (SortKey & ~1u) | (value ? 1u : 0u);
		checkIfDiffuseIsBatchable();
		return;
	}
	if (((Flags & mask) != 0) == value)
		return;
	if (value)
		Flags |= mask;
	else
		Flags &= ~mask;
	// Bits below 0x20 feed the type-and-flag key part and the second step of operator<, while
	// higher bits feed only the state hash. A mask spanning both marks only the type-and-flag
	// part.
	ChangeMask |= (mask & 0x1F) ? EMC_TYPE_AND_FLAGS : EMC_STATE;
	if (mask & EMF_LIGHTING)
		checkIfDiffuseIsBatchable();
}

// Only the exact vertex-colour-diffuse mask reads the key; a mask that merely includes that bit
// reads Flags.
bool SMaterial::getFlag(u32 mask) const
{
	if (mask == EMF_VERTEX_COLOR_DIFFUSE)
		return (SortKey & 1) != 0;
	return (Flags & mask) != 0;
}

void SMaterial::setMaterialType(s32 type)
{
	if (MaterialType == type)
		return;
	MaterialType = type;
	ChangeMask |= EMC_TYPE_AND_FLAGS;
}

void SMaterial::setAmbientColor(SColor color)
{
	if (AmbientColor == color)
		return;
	AmbientColor = color;
	ChangeMask |= EMC_STATE;
	checkIfDiffuseIsBatchable();
}

void SMaterial::setDiffuseColor(SColor color)
{
	if (DiffuseColor == color)
		return;
	DiffuseColor = color;
	ChangeMask |= EMC_DIFFUSE;
	checkIfDiffuseIsBatchable();
}

void SMaterial::setEmissiveColor(SColor color)
{
	if (EmissiveColor == color)
		return;
	EmissiveColor = color;
	ChangeMask |= EMC_STATE;
}

void SMaterial::setSpecularColor(SColor color)
{
	if (SpecularColor == color)
		return;
	SpecularColor = color;
	ChangeMask |= EMC_STATE;
}

void SMaterial::setShininess(f32 value)
{
	if (Shininess == value)
		return;
	Shininess = value;
	ChangeMask |= EMC_STATE;
}

void SMaterial::setMaterialTypeParam(f32 value)
{
	if (MaterialTypeParam == value)
		return;
	MaterialTypeParam = value;
	ChangeMask |= EMC_STATE;
}

void SMaterial::setMaterialTypeParam2(f32 value)
{
	if (MaterialTypeParam2 == value)
		return;
	MaterialTypeParam2 = value;
	ChangeMask |= EMC_STATE;
}

void SMaterial::setZBufferFunc(u32 code)
{
	// Example: word 0x203 with code 1 gives 0x201.
	const u32 word = (ZBufferFunc & ~7u) | code;
	if (word == ZBufferFunc)
		return;
	ZBufferFunc = word;
	ChangeMask |= EMC_STATE;
}

void SMaterial::checkIfDiffuseIsBatchable()
{
	// Diffuse is batchable when lighting is off, the vertex colour drives diffuse, or the diffuse
	// and ambient words match. The bit flips only when that verdict changes, and it is a keyed
	// flag, so the type-and-flag part goes stale.
	const bool batchable =
		!(Flags & EMF_LIGHTING) || (SortKey & 1) != 0 || DiffuseColor.getWord() == AmbientColor.getWord();
	if (batchable == ((Flags & EMF_DIFFUSE_BATCHABLE_BIT) != 0))
		return;
	Flags ^= EMF_DIFFUSE_BATCHABLE_BIT;
	ChangeMask |= EMC_TYPE_AND_FLAGS;
}

void SMaterial::refreshSortKey() const
{
	if (!(ChangeMask & (EMC_TYPE_AND_FLAGS | EMC_TEXTURES | EMC_STATE)))
		return;

	if (ChangeMask & EMC_TYPE_AND_FLAGS)
	{
		const u32 type = static_cast<u32>(MaterialType);
		// (14 × type) mod 16: types that differ by 8 share the type part.
		const u32 typePart = (13 * (type & 15) + type) & 15;
		// Example: Flags 0x387 keeps 0x06, so the flag part is 3; type 3 gives 42 mod 16 = 10, so
		// the key's top byte becomes 0xA3.
		const u32 flagPart = (Flags & KeyedFlagBits) >> 1;
		SortKey = (SortKey & 0x00FFFFFFu) | (typePart << 28) | (flagPart << 24);
	}

	if (ChangeMask & EMC_TEXTURES)
	{
		u32 hash = HashSeed;
		for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
			hash = hashWord(hash, pointerLow32(TextureLayer[i].Texture));
		// Null layers still feed four zero bytes, so which layer holds a texture changes the hash;
		// hash bits 8-19 land in key bits 12-23.
		SortKey = (SortKey & ~0x00FFF000u) | (((hash >> 8) & 0xFFF) << 12);
	}

	if (ChangeMask & EMC_STATE)
	{
		u32 run[StateRunFields + 1];
		stateRun(*this, run);
		// Flags without its five low bits opens the hash; bits 8-19 of the result, masked by
		// 0xFFE, fill key bits 1-11 and leave bit 0 as it was.
		u32 hash = hashWord(HashSeed, Flags & ~0x1Fu);
		// ZBufferFunc to MaterialTypeParam4: the diffuse colour is not hashed.
		for (u32 i = 1; i <= 10; ++i)
			hash = hashWord(hash, run[i]);
		SortKey = (SortKey & ~0xFFEu) | ((hash >> 8) & 0xFFE);
	}

	// Only the three key-part bits are cleared; 0x8 and higher bits stay set.
	ChangeMask &= ~static_cast<u32>(EMC_TYPE_AND_FLAGS | EMC_TEXTURES | EMC_STATE);
}

bool SMaterial::operator<(const SMaterial& other) const
{
	// Order: key, then the five low flag bits with the type above them, then texture pointers,
	// then the raw state run.
	refreshSortKey();
	other.refreshSortKey();
	if (SortKey != other.SortKey)
		return SortKey < other.SortKey;

	const u32 k = (Flags & 0x1F) | (static_cast<u32>(MaterialType) << 4);
	const u32 otherK = (other.Flags & 0x1F) | (static_cast<u32>(other.MaterialType) << 4);
	if (k != otherK)
		return k < otherK;

	// Kept as it stands: a lower pointer decides, a higher one lets the next layer decide.
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		if (reinterpret_cast<uintptr_t>(TextureLayer[i].Texture) <
			reinterpret_cast<uintptr_t>(other.TextureLayer[i].Texture))
			return true;

	u32 mine[StateRunFields + 1];
	u32 theirs[StateRunFields + 1];
	stateRun(*this, mine);
	stateRun(other, theirs);
	// The change mask joins the comparison only when this material's diffuse is not batchable.
	const u32 fields = (Flags & EMF_DIFFUSE_BATCHABLE_BIT) ? StateRunFields : StateRunFields + 1;
	// Bytes compare least significant first, so Flags 0x100 sorts before 0x001.
	return compareRunBytes(mine, theirs, fields) < 0;
}

bool SMaterial::operator==(const SMaterial& other) const
{
	// Unequal keys reject most pairs quickly; ChangeMask is never compared.
	other.refreshSortKey();
	refreshSortKey();
	if (SortKey != other.SortKey)
		return false;
	if (MaterialType != other.MaterialType || AmbientColor != other.AmbientColor ||
		DiffuseColor != other.DiffuseColor || EmissiveColor != other.EmissiveColor ||
		SpecularColor != other.SpecularColor || Shininess != other.Shininess ||
		Thickness != other.Thickness || Flags != other.Flags || ZBufferFunc != other.ZBufferFunc ||
		MaterialTypeParam != other.MaterialTypeParam ||
		MaterialTypeParam2 != other.MaterialTypeParam2 ||
		MaterialTypeParam3 != other.MaterialTypeParam3 ||
		MaterialTypeParam4 != other.MaterialTypeParam4)
		return false;
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
	{
		if (TextureLayer[i].Texture != other.TextureLayer[i].Texture)
			return false;
		if (!matricesEqual(TextureLayer[i].TextureMatrix, other.TextureLayer[i].TextureMatrix))
			return false;
	}
	return true;
}

} // namespace video
} // namespace zad
