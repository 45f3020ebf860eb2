#pragma once
// The render state every mesh buffer, node and 2D call carries. Besides the state itself a
// material caches a 32-bit sort key and a mask of its stale parts; setters only mark, and the
// key is rebuilt lazily by the comparisons (and the driver's and scene manager's refresh).
#include "EMaterialFlags.h"
#include "EMaterialTypes.h"
#include "SColor.h"
#include "SMaterialLayer.h"

namespace zad
{
namespace video
{

const u32 MATERIAL_MAX_TEXTURES = 4;

//! Bits of SMaterial::ChangeMask: the stale parts of the sort key.
enum E_MATERIAL_CHANGE
{
	EMC_TYPE_AND_FLAGS = 1,
	EMC_TEXTURES = 2,
	EMC_STATE = 4,
	//! Set by setDiffuseColor; read by nothing.
	EMC_DIFFUSE = 8
};

class SMaterial
{
public:
	SMaterial();

	// Copies carry the cached key and the mask, so a copy compares exactly as its source.
	SMaterial(const SMaterial& other) = default;
	SMaterial& operator=(const SMaterial& other) = default;

	ITexture* getTexture(u32 layer) const { return layer < MATERIAL_MAX_TEXTURES ? TextureLayer[layer].Texture : nullptr; }
	//! Ignored for a layer above 3 or the texture already there.
	void setTexture(u32 layer, ITexture* texture);

	void setFlag(E_MATERIAL_FLAG flag, bool value) { setFlag(static_cast<u32>(flag), value); }
	//! A mask of several flags counts as set when any of its bits is set.
	void setFlag(u32 mask, bool value);
	bool getFlag(E_MATERIAL_FLAG flag) const { return getFlag(static_cast<u32>(flag)); }
	bool getFlag(u32 mask) const;

	void setMaterialType(s32 type);
	void setAmbientColor(SColor color);
	void setDiffuseColor(SColor color);
	void setEmissiveColor(SColor color);
	void setSpecularColor(SColor color);
	void setShininess(f32 value);
	void setMaterialTypeParam(f32 value);
	void setMaterialTypeParam2(f32 value);
	//! Keeps the word's bits above the low three.
	void setZBufferFunc(u32 code);

	//! Re-derives the diffuse-batchable bit for callers that changed colours or lighting directly.
	void checkIfDiffuseIsBatchable();

	//! Rebuilds the stale parts of SortKey and clears mask bits 1, 2 and 4. Const: it only
	//! updates the cache.
	void refreshSortKey() const;

	bool operator<(const SMaterial& other) const;
	bool operator==(const SMaterial& other) const;
	bool operator!=(const SMaterial& other) const { return !(*this == other); }

	//! Bits 28-31 type part, 24-27 flags, 12-23 texture hash, 1-11 state hash, 0 the flag
	//! EMF_VERTEX_COLOR_DIFFUSE.
	mutable u32 SortKey;
	s32 MaterialType;
	SMaterialLayer TextureLayer[MATERIAL_MAX_TEXTURES];
	// From Flags to ChangeMask the fields are one run of four-byte values: the state hash and
	// the last tie-break of the ordering read them in this order.
	u32 Flags;
	u32 ZBufferFunc;
	SColor AmbientColor;
	SColor EmissiveColor;
	SColor SpecularColor;
	f32 Shininess;
	//! Point size and line width.
	f32 Thickness;
	f32 MaterialTypeParam;
	f32 MaterialTypeParam2;
	//! Carried, compared and hashed; read by no renderer.
	f32 MaterialTypeParam3;
	f32 MaterialTypeParam4;
	//! Last among the colours: the state hash leaves it out.
	SColor DiffuseColor;
	mutable u32 ChangeMask;
};

} // namespace video
} // namespace zad
