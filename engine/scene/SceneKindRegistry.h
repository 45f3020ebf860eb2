#pragma once
// Registration seam of the stock mesh loaders, mesh writers, node kinds, animator kinds and
// procedural meshes. Most of them live in layers above the scene graph (formats, nodes,
// particles, Collada), so the scene manager cannot name their classes: each kind registers one
// maker function here, through one function per family, before a scene manager is built. A
// kind without a maker answers null.
#include "ISceneManager.h"
#include "SColor.h"
#include "dimension2d.h"
#include "quaternion.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace scene
{

// ---------------------------------------------------------------------------------------------
// Mesh loaders, in the order the scene manager appends them (the last is asked first).
enum E_STOCK_MESH_LOADER
{
	ESML_ZAD_MESH = 0,
	ESML_BSP,
	ESML_MD2,
	ESML_MS3D,
	ESML_3DS,
	ESML_X,
	ESML_OCT,
	ESML_CSM,
	ESML_LMTS,
	ESML_MY3D,
	ESML_COLLADA_BINARY,
	ESML_DMF,
	ESML_OGRE,
	ESML_OBJ,
	ESML_MD3,
	ESML_B3D,
	ESML_STL,
	ESML_COUNT
};

//! Builds a loader with one reference; each takes the constructor arguments it needs.
typedef IMeshLoader* (*MeshLoaderMaker)(ISceneManager* manager, io::IFileSystem* fileSystem,
										video::IVideoDriver* driver, io::IAttributes* parameters);

void registerMeshLoaderKind(E_STOCK_MESH_LOADER kind, MeshLoaderMaker maker);
MeshLoaderMaker getMeshLoaderMaker(E_STOCK_MESH_LOADER kind);

// ---------------------------------------------------------------------------------------------
// Mesh writers
enum E_STOCK_MESH_WRITER
{
	ESMW_ZAD_MESH = 0,
	ESMW_COLLADA,
	ESMW_STL,
	ESMW_COUNT
};

typedef IMeshWriter* (*MeshWriterMaker)(ISceneManager* manager, io::IFileSystem* fileSystem,
										video::IVideoDriver* driver);

void registerMeshWriterKind(E_STOCK_MESH_WRITER kind, MeshWriterMaker maker);
MeshWriterMaker getMeshWriterMaker(E_STOCK_MESH_WRITER kind);

// ---------------------------------------------------------------------------------------------
// Node kinds created by the scene manager's add operations.
enum E_STOCK_SCENE_NODE
{
	ESSN_VOLUME_LIGHT = 0,
	ESSN_CUBE,
	ESSN_SPHERE,
	ESSN_ANIMATED_MESH,
	ESSN_MESH,
	ESSN_WATER_SURFACE,
	ESSN_OCT_TREE,
	ESSN_CAMERA,
	ESSN_CAMERA_TARGET_TRACKER,
	ESSN_BILLBOARD,
	ESSN_SKY_BOX,
	ESSN_SKY_DOME,
	ESSN_PARTICLE_SYSTEM,
	ESSN_TERRAIN,
	ESSN_QUAKE3_SHADER,
	ESSN_DUMMY_TRANSFORMATION,
	ESSN_TEXT,
	ESSN_BILLBOARD_TEXT,
	ESSN_COUNT
};

//! Everything an add operation was given; each maker reads the fields of its kind.
struct SSceneNodeArgs
{
	SSceneNodeArgs();

	ISceneManager* Manager;
	io::IFileSystem* FileSystem;
	ISceneCollisionManager* CollisionManager;
	ISceneNode* Parent;
	s32 Id;
	core::vector3df Position;
	//! Euler radians as given, and the same as a unit quaternion.
	core::vector3df RotationEuler;
	core::quaternion Rotation;
	core::vector3df Scale;
	//! Cube size or sphere radius.
	f32 Size;
	s32 PolyCount;
	IAnimatedMesh* AnimatedMesh;
	IMesh* Mesh;
	IMeshBuffer* MeshBuffer;
	const void* Shader;
	f32 WaveHeight;
	f32 WaveSpeed;
	f32 WaveLength;
	s32 MinimalPolysPerNode;
	core::vector3df LookAt;
	ISceneNode* Target;
	video::ITexture* Textures[6];
	u32 HoriRes;
	u32 VertRes;
	f64 TexturePercentage;
	f64 SpherePercentage;
	bool WithDefaultEmitter;
	io::IReadFile* HeightMap;
	video::SColor VertexColor;
	s32 MaxLOD;
	s32 PatchSize;
	s32 SmoothFactor;
	gui::IGUIFont* Font;
	const wchar_t* Text;
	video::SColor Color;
	video::SColor ColorTop;
	video::SColor ColorBottom;
	core::dimension2df Size2D;
	u32 SubdivU;
	u32 SubdivV;
};

//! Builds a node and hands over the creator's reference, which the scene manager drops once
//! the node is attached (with addChild, except for the water surface and the shader node,
//! which attach themselves to SSceneNodeArgs::Parent).
typedef ISceneNode* (*SceneNodeMaker)(const SSceneNodeArgs& args);
//! Work after the node was attached: the octree builds its tree, the terrain loads its height
//! map (false: the height map did not load).
typedef bool (*SceneNodeFinisher)(ISceneNode* node, const SSceneNodeArgs& args);

void registerSceneNodeKind(E_STOCK_SCENE_NODE kind, SceneNodeMaker maker, SceneNodeFinisher finisher = nullptr);
SceneNodeMaker getSceneNodeMaker(E_STOCK_SCENE_NODE kind);
SceneNodeFinisher getSceneNodeFinisher(E_STOCK_SCENE_NODE kind);

//! Builds the triangle selector of a terrain node at one level of detail (-1: each patch's
//! current level), with one reference for the caller; null for a node that is not a terrain.
typedef ITriangleSelector* (*TerrainSelectorMaker)(ISceneNode* node, s32 LOD);

void registerTerrainSelectorKind(TerrainSelectorMaker maker);
TerrainSelectorMaker getTerrainSelectorMaker();

// ---------------------------------------------------------------------------------------------
// Animator kinds created by the scene manager's create operations.
enum E_STOCK_ANIMATOR
{
	ESA_ROTATION = 0,
	ESA_FLY_CIRCLE,
	ESA_FLY_STRAIGHT,
	ESA_TEXTURE,
	ESA_DELETE,
	ESA_COLLISION_RESPONSE,
	ESA_FOLLOW_SPLINE,
	ESA_CAMERA_FPS,
	ESA_CAMERA_MAYA,
	ESA_COUNT
};

struct SAnimatorArgs
{
	SAnimatorArgs();

	ISceneManager* Manager;
	gui::ICursorControl* CursorControl;
	//! The virtual clock at the call, or the caller's start time.
	u32 StartTime;
	core::quaternion Rotation;
	core::vector3df Center;
	f32 Radius;
	f32 Speed;
	core::vector3df Direction;
	core::vector3df StartPoint;
	core::vector3df EndPoint;
	u32 TimeForWay;
	bool Loop;
	const core::array<video::ITexture*>* Textures;
	s32 TimePerFrame;
	//! Deletion time, the clock plus the delay.
	u32 DeleteTime;
	ITriangleSelector* World;
	ISceneNode* Node;
	core::vector3df EllipsoidRadius;
	core::vector3df Gravity;
	core::vector3df EllipsoidTranslation;
	f32 SlidingValue;
	const core::array<core::vector3df>* Points;
	f32 Tightness;
	f32 RotateSpeed;
	f32 MoveSpeed;
	f32 JumpSpeed;
	f32 ZoomSpeed;
	f32 TranslationSpeed;
	SKeyMap* KeyMap;
	s32 KeyMapSize;
	bool NoVerticalMovement;
};

//! Builds an animator with one reference for the caller.
typedef ISceneNodeAnimator* (*AnimatorMaker)(const SAnimatorArgs& args);

void registerAnimatorKind(E_STOCK_ANIMATOR kind, AnimatorMaker maker);
AnimatorMaker getAnimatorMaker(E_STOCK_ANIMATOR kind);

// ---------------------------------------------------------------------------------------------
// Procedural meshes of the geometry creator.
enum E_STOCK_GEOMETRY
{
	ESG_HILL_PLANE = 0,
	ESG_TERRAIN,
	ESG_ARROW,
	ESG_SPHERE,
	ESG_COUNT
};

struct SGeometryArgs
{
	SGeometryArgs();

	video::IVideoDriver* Driver;
	core::dimension2df TileSize;
	core::dimension2du TileCount;
	video::SMaterial* Material;
	f32 HillHeight;
	core::dimension2df CountHills;
	core::dimension2df TextureRepeatCount;
	video::IImage* Texture;
	video::IImage* HeightMap;
	core::dimension2df StretchSize;
	f32 MaxHeight;
	core::dimension2du VertexBlockSize;
	video::SColor Color0;
	video::SColor Color1;
	u32 TesselationCylinder;
	u32 TesselationCone;
	f32 Height;
	f32 CylinderHeight;
	f32 Width0;
	f32 Width1;
	f32 Radius;
	u32 PolyCountX;
	u32 PolyCountY;
};

//! Builds a mesh with one reference for the caller, or null.
typedef IMesh* (*GeometryMaker)(const SGeometryArgs& args);

void registerGeometryKind(E_STOCK_GEOMETRY kind, GeometryMaker maker);
GeometryMaker getGeometryMaker(E_STOCK_GEOMETRY kind);

} // namespace scene
} // namespace zad
