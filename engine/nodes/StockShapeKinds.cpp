/*
 * Fills the scene's kind registries with makers for nine stock node kinds, two generated meshes
 * and two camera animators. Each maker in the anonymous namespace unpacks an argument record into
 * one constructor or geometry call, clamping or defaulting only the few fields that need it.
 * registerStockShapeKinds is the one entry point. Every registration is skipped when that kind
 * already has a maker, so makers registered earlier keep their place and a second call changes
 * nothing.
 */
#include "StockShapeKinds.h"

#include "CBillboardTextSceneNode.h"
#include "CCubeSceneNode.h"
#include "CDummyTransformationSceneNode.h"
#include "CGeometryCreator.h"
#include "CSceneNodeAnimatorCameraFPS.h"
#include "CameraAnimatorScreen.h"
#include "CSceneNodeAnimatorCameraMaya.h"
#include "IVideoDriver.h"
#include "CSkyBoxSceneNode.h"
#include "CSkyDomeSceneNode.h"
#include "CSphereSceneNode.h"
#include "CTextSceneNode.h"
#include "CVolumeLightSceneNode.h"
#include "CWaterSurfaceSceneNode.h"
#include "SceneKindRegistry.h"

namespace zad
{
namespace scene
{

namespace
{
ISceneNode* makeCube(const SSceneNodeArgs& a) { return new CCubeSceneNode(a.Size, a.Id, a.Position, a.Rotation, a.Scale); }

ISceneNode* makeSphere(const SSceneNodeArgs& a)
{
	// A zero or negative PolyCount becomes 0, and the same count is passed for both tessellation
	// arguments, so PolyCount -5 gives 0 and 0.
	const u32 count = a.PolyCount > 0 ? static_cast<u32>(a.PolyCount) : 0u;
	return new CSphereSceneNode(a.Size, count, count, a.Id, a.Position, a.Rotation, a.Scale);
}

ISceneNode* makeDummy(const SSceneNodeArgs& a) { return new CDummyTransformationSceneNode(a.Id); }

ISceneNode* makeSkyBox(const SSceneNodeArgs& a)
{
	// Textures[0] to Textures[5] are read in order, so the args must hold six entries.
	return new CSkyBoxSceneNode(a.Textures[0], a.Textures[1], a.Textures[2], a.Textures[3], a.Textures[4],
								a.Textures[5], a.Id);
}

ISceneNode* makeSkyDome(const SSceneNodeArgs& a)
{
	return new CSkyDomeSceneNode(a.Textures[0], a.HoriRes, a.VertRes, a.TexturePercentage, a.SpherePercentage, a.Id);
}

ISceneNode* makeVolumeLight(const SSceneNodeArgs& a)
{
	return new CVolumeLightSceneNode(a.Id, a.SubdivU, a.SubdivV, a.ColorBottom, a.ColorTop, a.Position, a.Rotation,
									 a.Scale);
}

ISceneNode* makeWaterSurface(const SSceneNodeArgs& a)
{
	// Without a mesh no water node is built, and the caller receives null.
	if (!a.Mesh)
		return nullptr;
	return new CWaterSurfaceSceneNode(a.WaveHeight, a.WaveSpeed, a.WaveLength, a.Mesh, a.Parent, a.Manager, a.Id,
									  a.Position, a.Rotation, a.Scale);
}

ISceneNode* makeText(const SSceneNodeArgs& a)
{
	return new CTextSceneNode(a.Id, a.Font, a.CollisionManager, a.Position, a.Text, a.Color);
}

ISceneNode* makeBillboardText(const SSceneNodeArgs& a)
{
	return new CBillboardTextSceneNode(a.Id, a.Font, a.Text, a.Position, a.Size2D, a.ColorTop, a.ColorBottom);
}

IMesh* makeHillPlane(const SGeometryArgs& a)
{
	return CGeometryCreator::createHillPlaneMesh(a.TileSize, a.TileCount, a.Material, a.HillHeight, a.CountHills,
												 a.TextureRepeatCount);
}

// Clamps an unsigned side into s32: 0x80000000 gives 0x7FFFFFFF and 256 stays 256, so a huge side
// never wraps to a negative size.
s32 blockSide(u32 side) { return side > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<s32>(side); }

IMesh* makeTerrain(const SGeometryArgs& a)
{
	const core::dimension2d<s32> block(blockSide(a.VertexBlockSize.Width), blockSide(a.VertexBlockSize.Height));
	return CGeometryCreator::createTerrainMesh(a.Texture, a.HeightMap, a.StretchSize, a.MaxHeight, a.Driver, block,
											   false);
}

//! The screen the mouse-event coordinates are measured on, before the first frame tells.
core::dimension2d<s32> screenOf(const SAnimatorArgs& a)
{
	// A missing manager or driver yields a 0 by 0 size, which is passed to usableScreen like any
	// other size.
	video::IVideoDriver* driver = a.Manager ? a.Manager->getVideoDriver() : nullptr;
	return usableScreen(driver ? driver->getScreenSize() : core::dimension2d<s32>(0, 0));
}

ISceneNodeAnimator* makeCameraFPS(const SAnimatorArgs& a)
{
	// The key count is 0 whenever the map is null or KeyMapSize is not positive, so the animator
	// never gets a non-zero count without keys to read.
	const u32 keys = a.KeyMap && a.KeyMapSize > 0 ? static_cast<u32>(a.KeyMapSize) : 0u;
	return new CSceneNodeAnimatorCameraFPS(a.CursorControl, a.RotateSpeed, a.MoveSpeed, a.JumpSpeed, a.KeyMap, keys,
										   a.NoVerticalMovement, screenOf(a));
}

ISceneNodeAnimator* makeCameraMaya(const SAnimatorArgs& a)
{
	return new CSceneNodeAnimatorCameraMaya(a.CursorControl, a.RotateSpeed, a.ZoomSpeed, a.TranslationSpeed,
											screenOf(a));
}

void registerNode(E_STOCK_SCENE_NODE kind, SceneNodeMaker maker)
{
	// Only a kind with no maker yet is registered, and an existing maker is left in place.
	if (!getSceneNodeMaker(kind))
		registerSceneNodeKind(kind, maker);
}

void registerGeometry(E_STOCK_GEOMETRY kind, GeometryMaker maker)
{
	if (!getGeometryMaker(kind))
		registerGeometryKind(kind, maker);
}
} // namespace

void registerStockShapeKinds()
{
	registerNode(ESSN_CUBE, makeCube);
	registerNode(ESSN_SPHERE, makeSphere);
	registerNode(ESSN_DUMMY_TRANSFORMATION, makeDummy);
	registerNode(ESSN_SKY_BOX, makeSkyBox);
	registerNode(ESSN_SKY_DOME, makeSkyDome);
	registerNode(ESSN_VOLUME_LIGHT, makeVolumeLight);
	registerNode(ESSN_WATER_SURFACE, makeWaterSurface);
	registerNode(ESSN_TEXT, makeText);
	registerNode(ESSN_BILLBOARD_TEXT, makeBillboardText);
	registerGeometry(ESG_HILL_PLANE, makeHillPlane);
	registerGeometry(ESG_TERRAIN, makeTerrain);
	// Animators follow the same first-maker-stays rule as nodes and geometry, with the check
	// written inline.
	if (!getAnimatorMaker(ESA_CAMERA_FPS))
		registerAnimatorKind(ESA_CAMERA_FPS, makeCameraFPS);
	if (!getAnimatorMaker(ESA_CAMERA_MAYA))
		registerAnimatorKind(ESA_CAMERA_MAYA, makeCameraMaya);
}

} // namespace scene
} // namespace zad
