/*
 * Each record kind of the image gets a handle struct whose accessors read fields at fixed byte
 * offsets through res::Record. Repeated children come back as res::vector handles, and linked
 * records come back as further typed handles. SCollada is the root: its libraries lead to
 * animations, resources, geometry, controllers, particles and the scene graph. Every offset and
 * Size must match the image byte for byte, so moving a field changes the format these handles
 * read.
 */
#pragma once
// Typed handles over the records of a Collada database image (little-endian, fixed sizes,
// offsets from the start of each record). Each handle is a position in the image; an empty
// handle is a null record. Index fields stay indices in the image: the resource-file manager
// checks them once after loading and the handles resolve them through the root's libraries.
#include "ResRecord.h"
#include "SColor.h"
#include "aabbox3d.h"

namespace zad
{
namespace collada
{

// Each record gets a Size enum holding its byte size, a default constructor that gives the empty
// handle, and a conversion from a plain res::Record to BASE; SMesh::source uses SSource::Size as
// its stride.
#define ZAD_RECORD_FROM(NAME, BASE, SIZE)                                                                            \
	enum                                                                                                             \
	{                                                                                                                \
		Size = SIZE                                                                                                  \
	};                                                                                                               \
	NAME() {}                                                                                                        \
	NAME(const res::Record& r) : BASE(r) {}
// Records that extend no other record derive straight from res::Record.
#define ZAD_RECORD(NAME, SIZE) ZAD_RECORD_FROM(NAME, res::Record, SIZE)

//! The id a URL names: the text behind its first character ("#id"); empty for null or "".
inline const c8* skipUrlHash(const c8* url) { return url && url[0] ? url + 1 : ""; }

//! Four colour bytes red, green, blue, alpha as an engine colour.
inline video::SColor readColorBytes(const res::Record& r, u32 field)
{
	// SColor takes alpha first, so the byte at field + 3 is passed first; bytes 10 20 30 40 give
	// Red 10, Green 20, Blue 30, Alpha 40.
	return video::SColor(r.readU8(field + 3), r.readU8(field), r.readU8(field + 1), r.readU8(field + 2));
}

inline core::aabbox3df readBox(const res::Record& r, u32 field)
{
	// The maximum corner starts 12 bytes after the minimum corner, which makes a stored box 24
	// bytes.
	return core::aabbox3df(r.readVector(field), r.readVector(field + 12));
}

// -- animation ---------------------------------------------------------------------------------

struct SSource : res::Record
{
	// Describes a typed array elsewhere in the image: field 0 is the element type, field 4 the
	// element count, and field 8 leads to the data.
	ZAD_RECORD(SSource, 12)
	u32 componentType() const { return readU32(0); }
	s32 count() const { return readS32(4); }
	res::Record data() const { return pointer(8); }
	//! True when count elements of elementSize bytes lie inside the image.
	bool holds(u64 elementSize) const
	{
		const res::Record d = data();
		const s32 n = count();
		// A count of zero passes even when data() is empty; a negative count always fails.
		if (n == 0)
			return true;
		// The sum is done in 64 bits: data at offset 100 with 5 elements of 12 bytes ends at 160,
		// which must not exceed imageSize().
		return n > 0 && d && d.offset() + elementSize * static_cast<u64>(n) <= d.imageSize();
	}
};

struct SSampler : res::Record
{
	// Every field is a signed index, not a handle.
	ZAD_RECORD(SSampler, 20)
	s32 interpolation() const { return readS32(0); }
	s32 input() const { return readS32(4); }
	s32 output() const { return readS32(8); }
	s32 inTangent() const { return readS32(12); }
	s32 outTangent() const { return readS32(16); }
};

struct SChannel : res::Record
{
	// type() is compared with the Type codes and subIndex() is one byte.
	ZAD_RECORD(SChannel, 16)
	//! Channel type codes.
	enum Type
	{
		// These values are stored codes read by type(), and the gaps between them are part of the
		// format, so renumbering breaks existing images.
		ENone = 0,
		EPosition = 1,
		EPositionX = 2,
		EPositionY = 3,
		EPositionZ = 4,
		ERotation = 5,
		ERotationAngle = 9,
		EScale = 10,
		EScaleX = 11,
		EScaleY = 12,
		EScaleZ = 13,
		EMorphWeight = 14,
		EImageList = 15,
		ELightColor = 16,
		EVisibility = 20,
		EDiffuse = 21,
		EDiffuseAlpha = 25,
		ETransparency = 26,
		EAmbient = 47,
		ESpecular = 52,
		EEmissive = 57,
		ETextureTransform = 256,
		ETextureOffsetU = 257,
		ETextureScaleV = 261
	};
	const c8* target() const { return text(4); }
	u32 type() const { return readU32(8); }
	u8 subIndex() const { return readU8(12); }
};

struct SAnimation : res::Record
{
	ZAD_RECORD(SAnimation, 36)
	const c8* id() const { return text(0); }
	// The vector headers sit 8 bytes apart, at 4, 12 and 20.
	res::vector<SSource> sources() const { return res::vector<SSource>(advanced(4)); }
	res::vector<SSampler> samplers() const { return res::vector<SSampler>(advanced(12)); }
	res::vector<SChannel> channels() const { return res::vector<SChannel>(advanced(20)); }
	// Index 0 of channels().
	SChannel firstChannel() const { return channels()[0]; }
	//! The source a sampler index names, or an empty handle.
	SSource source(s32 index) const { return sources()[index]; }
	res::Record defaultValue() const { return pointer(32); }
};

struct SAnimationClip : res::Record
{
	ZAD_RECORD(SAnimationClip, 12)
	const c8* name() const { return text(0); }
	// id() reads the same field as name(), so both always return the same text.
	const c8* id() const { return text(0); }
	s32 start() const { return readS32(4); }
	s32 end() const { return readS32(8); }
};

struct SLibraryAnimationClips : res::Record
{
	// The whole 8-byte record is itself the header of the clip vector.
	ZAD_RECORD(SLibraryAnimationClips, 8)
	res::vector<SAnimationClip> clips() const { return res::vector<SAnimationClip>(*this); }
};

struct STriggeredEvents : res::Record
{
	ZAD_RECORD(STriggeredEvents, 20)
	s32 keyCount() const { return readS32(4); }
	//! Key time i, milliseconds.
	s32 time(s32 i) const { return pointer(8).readS32(4 * static_cast<u32>(i)); }
	res::vector<res::String> events(s32 i) const
	{
		// Each key has an 8-byte string-vector header in the block that field 16 leads to: i = 2
		// starts at byte 16. The product is 64-bit.
		return res::vector<res::String>(pointer(16).advanced(8ull * static_cast<u32>(i)));
	}
};

// -- resources -----------------------------------------------------------------------------------

struct SImageList : res::Record
{
	// The animation is embedded at byte 4 rather than reached through a link.
	ZAD_RECORD(SImageList, 40)
	SAnimation animation() const { return SAnimation(advanced(4)); }
};

struct SImage : res::Record
{
	ZAD_RECORD(SImage, 20)
	const c8* id() const { return text(0); }
	const c8* fileName() const { return text(8); }
	bool isList() const { return readU32(12) != 0; }
	// Field 16 is followed only when the flag at 12 is nonzero; otherwise the handle is empty.
	SImageList list() const { return isList() ? SImageList(pointer(16)) : SImageList(); }
};

struct STexture : res::Record
{
	ZAD_RECORD(STexture, 28)
	s32 surface() const { return readS32(0); }
	f32 offsetU() const { return readF32(8); }
	f32 offsetV() const { return readF32(12); }
	f32 rotation() const { return readF32(16); }
	f32 scaleU() const { return readF32(20); }
	f32 scaleV() const { return readF32(24); }
};

struct SColorOrTexture : res::Record
{
	ZAD_RECORD(SColorOrTexture, 8)
	bool isTexture() const { return readU8(0) == 1; }
	//! The four colour bytes (kind 0), or an empty handle.
	res::Record colorBytes() const
	{
		const res::Record c = isTexture() ? res::Record() : pointer(4);
		// A colour block with fewer than 4 bytes at its start gives an empty handle, so readers
		// never go past it.
		return c.has(0, 4) ? c : res::Record();
	}
	res::vector<STexture> textures() const
	{
		return isTexture() ? res::vector<STexture>(pointer(4)) : res::vector<STexture>();
	}
};

struct SEffect : res::Record
{
	ZAD_RECORD(SEffect, 92)
	enum ESlot
	{
		// These are byte offsets of embedded 8-byte SColorOrTexture records. The scalars fill the
		// gaps: shininess at 40 after emission, reflectivity at 52 after reflective, transparency
		// at 64 after transparent.
		EAmbientSlot = 8,
		EDiffuseSlot = 16,
		ESpecularSlot = 24,
		EEmissionSlot = 32,
		EReflectiveSlot = 44,
		ETransparentSlot = 56
	};
	const c8* id() const { return text(0); }
	SColorOrTexture slot(ESlot s) const { return SColorOrTexture(advanced(s)); }
	f32 shininess() const { return readF32(40); }
	f32 reflectivity() const { return readF32(52); }
	f32 transparency() const { return readF32(64); }
	bool doubleSided() const { return readU32(72) != 0; }
	res::vector<res::Word> surfaces() const { return res::vector<res::Word>(advanced(76)); }
	// This vector header ends at 92, the record's Size.
	res::vector<res::Word> images() const { return res::vector<res::Word>(advanced(84)); }
};

struct SMaterial : res::Record
{
	ZAD_RECORD(SMaterial, 64)
	const c8* id() const { return text(0); }
	// effect, image and reflectionImage are indices into the root's libraries, not handles.
	s32 effect() const { return readS32(24); }
	bool additive() const { return readU32(28) != 0; }
	// Four colour bytes at 32, read by readColorBytes.
	video::SColor color() const { return readColorBytes(*this, 32); }
	s32 image() const { return readS32(36); }
	s32 reflectionImage() const { return readS32(40); }
	f32 reflection() const { return readF32(44); }
	bool transparent() const { return readU32(48) != 0; }
	bool backfaceCulling() const { return readU32(56) != 0; }
	bool frontfaceCulling() const { return readU32(60) != 0; }
};

struct SCamera : res::Record
{
	ZAD_RECORD(SCamera, 28)
	const c8* id() const { return text(0); }
	bool orthographic() const { return readU32(4) != 0; }
	f32 xfov() const { return readF32(8); }
	f32 aspect() const { return readF32(12); }
	const c8* target() const { return text(24); }
};

struct SLight : res::Record
{
	ZAD_RECORD(SLight, 24)
	const c8* id() const { return text(0); }
	u32 kind() const { return readU32(8); }
	video::SColor color() const { return readColorBytes(*this, 12); }
	f32 intensity() const { return readF32(16); }
	res::Record parameters() const { return pointer(20); }
};

// -- geometry and controllers --------------------------------------------------------------------

struct SVertexBlock : res::Record
{
	ZAD_RECORD(SVertexBlock, 32)
	u32 stride() const { return readU32(0); }
	// streamOffset and componentType read 4-byte entry k from the tables that fields 8 and 16 lead
	// to; decode follows entry k of the link table at field 24.
	u32 streamOffset(s32 k) const { return pointer(8).readU32(4 * static_cast<u32>(k)); }
	u32 componentType(s32 k) const { return pointer(16).readU32(4 * static_cast<u32>(k)); }
	res::Record decode(s32 k) const { return pointer(24).pointer(4 * static_cast<u32>(k)); }
	res::Record data() const { return pointer(28); }
};

struct SMeshBuffer : res::Record
{
	ZAD_RECORD(SMeshBuffer, 60)
	u32 primitive() const { return readU32(0); }
	// The stream slots are single signed bytes at uneven offsets; keep the offsets exactly as they
	// are.
	s8 positionStream() const { return readS8(12); }
	s8 normalStream() const { return readS8(13); }
	s8 texCoord0Stream() const { return readS8(16); }
	s8 texCoord1Stream() const { return readS8(19); }
	s8 colorStream() const { return readS8(22); }
	u32 indexCount() const { return readU32(24); }
	res::Record indices() const { return pointer(28); }
	// The vertex range is signed 16-bit.
	s16 firstVertex() const { return readS16(32); }
	s16 lastVertex() const { return readS16(34); }
	// The 24-byte box at 36 ends at 60, the record's Size.
	core::aabbox3df box() const { return readBox(*this, 36); }
};

struct SMesh : res::Record
{
	ZAD_RECORD(SMesh, 44)
	bool interleaved() const { return readU32(0) != 0; }
	u32 vertexCount() const { return readU32(4); }
	res::Record streams() const { return pointer(8); }
	// Treats the field-8 target as an array of 12-byte SSource records: k = 2 starts at byte 24.
	SSource source(s32 k) const { return SSource(streams().advanced(static_cast<u64>(k) * SSource::Size)); }
	// Reads the same field 8 as source(), laid out as a vertex block instead of as per-stream
	// sources.
	SVertexBlock block() const { return SVertexBlock(pointer(8)); }
	res::vector<SMeshBuffer> buffers() const { return res::vector<SMeshBuffer>(advanced(12)); }
	//! The box of the whole mesh (stored after the buffers).
	core::aabbox3df box() const { return readBox(*this, 20); }
};

struct SGeometry : res::Record
{
	ZAD_RECORD(SGeometry, 16)
	const c8* id() const { return text(0); }
	bool deformed() const { return readU32(8) != 0; }
	SMesh mesh() const { return SMesh(pointer(12)); }
};

struct SSkin : res::Record
{
	ZAD_RECORD(SSkin, 116)
	const c8* source() const { return text(0); }
	// The joint-name vector header is embedded at 68. The remaining fields lead to per-skin
	// blocks, and jointBoxCount counts the entries behind jointBoxes.
	res::vector<res::String> joints() const { return res::vector<res::String>(advanced(68)); }
	res::Record inverseBindMatrices() const { return pointer(80); }
	res::Record weights() const { return pointer(88); }
	res::Record influenceCounts() const { return pointer(96); }
	res::Record influences() const { return pointer(104); }
	s32 jointBoxCount() const { return readS32(108); }
	res::Record jointBoxes() const { return pointer(112); }
};

struct SMorph : res::Record
{
	ZAD_RECORD(SMorph, 32)
	const c8* source() const { return text(0); }
	res::vector<res::Word> targets() const { return res::vector<res::Word>(advanced(16)); }
	res::vector<res::Word> weights() const { return res::vector<res::Word>(advanced(24)); }
};

struct SController : res::Record
{
	ZAD_RECORD(SController, 12)
	enum { ESkin = 0, EMorph = 1 };
	// kind() decides which layout field 8 leads to.
	u32 kind() const { return readU32(0); }
	const c8* id() const { return text(4); }
	// Asking for the other kind's record gives an empty handle instead of misreading field 8.
	SSkin skin() const { return kind() == ESkin ? SSkin(pointer(8)) : SSkin(); }
	SMorph morph() const { return kind() == EMorph ? SMorph(pointer(8)) : SMorph(); }
};

// -- particles ---------------------------------------------------------------------------------

struct SEmitter : res::Record
{
	ZAD_RECORD(SEmitter, 144)
	const c8* id() const { return text(0); }
	u32 emitterType() const { return readU32(8); }
	res::Record shape() const { return pointer(12); }
	u32 maxParticles() const { return readU32(24); }
	u32 directionKind() const { return readU32(72); }
	res::Record direction() const { return pointer(76); }
};

struct SForce : res::Record
{
	ZAD_RECORD(SForce, 16)
	enum { EGravity = 0, EWind = 1, EDeflector = 2 };
	const c8* id() const { return text(0); }
	u32 kind() const { return readU32(8); }
	//! Parameter word i of the kind's block (0 when absent).
	f32 parameter(u32 i) const { return pointer(12).readF32(4 * i); }
	// Reads the same 4-byte slot as parameter(), as raw bits instead of a float.
	u32 parameterWord(u32 i) const { return pointer(12).readU32(4 * i); }
};

// -- scene graph ---------------------------------------------------------------------------------

struct SInstanceMaterial : res::Record
{
	ZAD_RECORD(SInstanceMaterial, 20)
	const c8* externalFile() const { return text(0); }
	const c8* url() const { return text(4); }
	s32 materialIndex() const { return readS32(8); }
};

//! Head shared by every instance record: external file, URL.
struct SInstance : res::Record
{
	// This 8-byte head starts every instance record, so the derived layouts keep it at bytes 0 to
	// 8.
	ZAD_RECORD(SInstance, 8)
	const c8* externalFile() const { return text(0); }
	const c8* url() const { return text(4); }
};

struct SInstanceGeometry : SInstance
{
	// Adds the material vector at 12 and the rendering layer at 20, for 24 bytes in all.
	ZAD_RECORD_FROM(SInstanceGeometry, SInstance, 24)
	res::vector<SInstanceMaterial> materials() const { return res::vector<SInstanceMaterial>(advanced(12)); }
	s32 renderingLayer() const { return readS32(20); }
};
// Controller instances share the geometry layout; camera, light and force instances are only the
// head.
typedef SInstanceGeometry SInstanceController;
typedef SInstance SInstanceCamera;
typedef SInstance SInstanceLight;
typedef SInstance SInstanceForce;

struct SInstanceEmitter : SInstanceGeometry
{
	// Appends the force-name vector at 24 to the geometry layout, for 32 bytes in all.
	ZAD_RECORD_FROM(SInstanceEmitter, SInstanceGeometry, 32)
	res::vector<res::String> forces() const { return res::vector<res::String>(advanced(24)); }
};

struct SInstanceModularSkin : res::Record
{
	ZAD_RECORD(SInstanceModularSkin, 24)
	s32 categoryCount() const { return readS32(0); }
	res::Record categories() const { return pointer(4); }
	s32 extraCount() const { return readS32(8); }
	s32 renderingLayer() const { return readS32(20); }
};

struct SInstanceEntry : res::Record
{
	ZAD_RECORD(SInstanceEntry, 8)
	enum
	{
		// Stored codes that choose the layout of the record instance() leads to; the gaps belong
		// to the format.
		ECamera = 1,
		EController = 2,
		EGeometry = 3,
		ELight = 4,
		EVisualScene = 6,
		EEmitter = 9,
		EForce = 10,
		EModularSkin = 11
	};
	u32 kind() const { return readU32(0); }
	res::Record instance() const { return pointer(4); }
};

struct SNode : res::Record
{
	ZAD_RECORD(SNode, 80)
	const c8* id() const { return text(0); }
	const c8* name() const { return text(4); }
	const c8* scopeId() const { return text(8); }
	core::vector3df position() const { return readVector(12); }
	core::quaternion rotation() const { return readQuaternion(24); }
	core::vector3df scale() const { return readVector(40); }
	// The visibility data is embedded at 52 rather than reached through a link.
	res::Record visibility() const { return advanced(52); }
	res::vector<SNode> children() const { return res::vector<SNode>(advanced(56)); }
	res::vector<SInstanceEntry> instances() const { return res::vector<SInstanceEntry>(advanced(64)); }
	const c8* userProperty() const { return text(72); }
	// billboard() and billboardBlock() both read field 76: the first tests it for nonzero and the
	// second follows it.
	bool billboard() const { return readU32(76) != 0; }
	//! The 32-byte billboard block (constraint, facing, front, up), or null.
	res::Record billboardBlock() const { return pointer(76); }
};

struct SVisualScene : res::Record
{
	ZAD_RECORD(SVisualScene, 16)
	const c8* id() const { return text(0); }
	const c8* name() const { return text(4); }
	res::vector<SNode> nodes() const { return res::vector<SNode>(advanced(8)); }
};

//! The root record.
struct SCollada : res::Record
{
	ZAD_RECORD(SCollada, 124)
	const c8* version() const { return text(0); }
	u32 upAxis() const { return readU32(4); }
	u32 processed() const { return readU32(8); }
	bool animatorFlag() const { return readU32(12) != 0; }
	res::vector<SAnimation> animations() const { return res::vector<SAnimation>(advanced(16)); }
	// The events are reached through the link at 24, while the clip library is embedded as an
	// 8-byte vector header at 28.
	STriggeredEvents triggeredEvents() const { return STriggeredEvents(pointer(24)); }
	SLibraryAnimationClips clipLibrary() const { return SLibraryAnimationClips(advanced(28)); }
	res::vector<SCamera> cameras() const { return res::vector<SCamera>(advanced(36)); }
	res::vector<SLight> lights() const { return res::vector<SLight>(advanced(44)); }
	res::vector<SImage> images() const { return res::vector<SImage>(advanced(52)); }
	res::vector<SEffect> effects() const { return res::vector<SEffect>(advanced(60)); }
	res::vector<SMaterial> materials() const { return res::vector<SMaterial>(advanced(68)); }
	res::vector<SGeometry> geometries() const { return res::vector<SGeometry>(advanced(76)); }
	res::vector<SController> controllers() const { return res::vector<SController>(advanced(84)); }
	res::vector<SEmitter> emitters() const { return res::vector<SEmitter>(advanced(92)); }
	res::vector<SForce> forces() const { return res::vector<SForce>(advanced(100)); }
	res::vector<SVisualScene> visualScenes() const { return res::vector<SVisualScene>(advanced(108)); }
	// The libraries lie 8 bytes apart from 36 on; the scene's instance list at 116 ends at 124,
	// the Size.
	res::vector<SInstanceEntry> scene() const { return res::vector<SInstanceEntry>(advanced(116)); }
};

#undef ZAD_RECORD
#undef ZAD_RECORD_FROM

} // namespace collada
} // namespace zad
