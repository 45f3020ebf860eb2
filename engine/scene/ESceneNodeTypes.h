#pragma once
// Node kinds: four characters packed into 32 bits, the first character in the low byte.
#include "zadTypes.h"

namespace zad
{
namespace scene
{

#define ZAD_MAKE_NODE_TYPE(c0, c1, c2, c3)                                                   \
	(static_cast<u32>(static_cast<u8>(c0)) | (static_cast<u32>(static_cast<u8>(c1)) << 8) |    \
	 (static_cast<u32>(static_cast<u8>(c2)) << 16) | (static_cast<u32>(static_cast<u8>(c3)) << 24))

enum ESCENE_NODE_TYPE : u32
{
	ESNT_CUBE = ZAD_MAKE_NODE_TYPE('c', 'u', 'b', 'e'),
	ESNT_SPHERE = ZAD_MAKE_NODE_TYPE('s', 'p', 'h', 'r'),
	ESNT_TEXT = ZAD_MAKE_NODE_TYPE('t', 'e', 'x', 't'),
	ESNT_WATER_SURFACE = ZAD_MAKE_NODE_TYPE('w', 'a', 't', 'r'),
	ESNT_TERRAIN = ZAD_MAKE_NODE_TYPE('t', 'e', 'r', 'r'),
	ESNT_SKY_BOX = ZAD_MAKE_NODE_TYPE('s', 'k', 'y', '_'),
	ESNT_SHADOW_VOLUME = ZAD_MAKE_NODE_TYPE('s', 'h', 'd', 'w'),
	ESNT_OCT_TREE = ZAD_MAKE_NODE_TYPE('o', 'c', 't', 't'),
	ESNT_MESH = ZAD_MAKE_NODE_TYPE('m', 'e', 's', 'h'),
	ESNT_LIGHT = ZAD_MAKE_NODE_TYPE('l', 'g', 'h', 't'),
	ESNT_EMPTY = ZAD_MAKE_NODE_TYPE('e', 'm', 't', 'y'),
	ESNT_DUMMY_TRANSFORMATION = ZAD_MAKE_NODE_TYPE('d', 'm', 'm', 'y'),
	ESNT_CAMERA = ZAD_MAKE_NODE_TYPE('c', 'a', 'm', '_'),
	ESNT_BILLBOARD = ZAD_MAKE_NODE_TYPE('b', 'i', 'l', 'l'),
	ESNT_ANIMATED_MESH = ZAD_MAKE_NODE_TYPE('a', 'm', 's', 'h'),
	ESNT_PARTICLE_SYSTEM = ZAD_MAKE_NODE_TYPE('p', 't', 'c', 'l'),
	ESNT_CAMERA_MAYA = ZAD_MAKE_NODE_TYPE('c', 'a', 'm', 'M'),
	ESNT_CAMERA_FPS = ZAD_MAKE_NODE_TYPE('c', 'a', 'm', 'F'),
	ESNT_SCENE_MANAGER = ZAD_MAKE_NODE_TYPE('s', 'm', 'g', 'r'),
	ESNT_UNKNOWN = ZAD_MAKE_NODE_TYPE('u', 'n', 'k', 'n'),
	//! Matches every node in type searches.
	ESNT_ANY = ZAD_MAKE_NODE_TYPE('a', 'n', 'y', '_')
};

//! Bits of the node flags word that an animator sets for the channels it writes directly.
enum ESCENE_NODE_ANIMATION_FLAG
{
	ESNAF_SCALE = 1,
	ESNAF_ROTATION = 2,
	ESNAF_POSITION = 4
};

//! Bits of the node's option flags.
enum E_OPTION_FLAG
{
	//! The node's transformation is baked: animation skips its subtree.
	EOF_STATIC = 0x1
};

//! Culling modes of a node (how each culls: the scene manager's isCulled).
enum E_CULLING_TYPE
{
	EAC_OFF = 0,
	EAC_BOX = 1,
	EAC_FRUSTUM_BOX = 2,
	EAC_FRUSTUM_SPHERE = 3,
	EAC_FRUSTUM_BOX_3 = 8
};

//! Attribute literals of the culling modes, in index order, ended by null.
extern const c8* const AutomaticCullingNames[];

//! Animator kinds; 9 is the count of the named ones, 10 any other animator.
enum ESCENE_NODE_ANIMATOR_TYPE
{
	ESNAT_FLY_CIRCLE = 0,
	ESNAT_FLY_STRAIGHT = 1,
	ESNAT_FOLLOW_SPLINE = 2,
	ESNAT_ROTATION = 3,
	ESNAT_TEXTURE = 4,
	ESNAT_DELETION = 5,
	ESNAT_COLLISION_RESPONSE = 6,
	ESNAT_CAMERA_FPS = 7,
	ESNAT_CAMERA_MAYA = 8,
	ESNAT_COUNT = 9,
	ESNAT_UNKNOWN = 10
};

//! The render passes a node registers in.
enum E_SCENE_NODE_RENDER_PASS
{
	ESNRP_CAMERA = 0,
	ESNRP_LIGHT = 1,
	ESNRP_SKY_BOX = 2,
	ESNRP_AUTOMATIC = 3,
	ESNRP_SOLID = 4,
	ESNRP_SHADOW = 5,
	ESNRP_TRANSPARENT = 6,
	ESNRP_NONE = 7
};

} // namespace scene
} // namespace zad
