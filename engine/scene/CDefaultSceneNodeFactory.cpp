/*
 * Creates the stock scene nodes by type code or by name, each through the matching scene manager
 * add operation with fixed defaults, such as a 10-unit cube at the origin. The constructor copies
 * the static name table into a member list. Every lookup, whether by index, by code or by name,
 * reads that list, so the table's order sets the index order callers enumerate.
 */
#include "CDefaultSceneNodeFactory.h"

#include "IBillboardSceneNode.h"
#include "ICameraSceneNode.h"
#include "ILightSceneNode.h"
#include "ISceneManager.h"

namespace zad
{
namespace scene
{

namespace
{
// One row of the stock table: a type code and its scene-file name.
struct SStockType
{
	ESCENE_NODE_TYPE Type;
	const c8* Name;
};

const SStockType kStockTypes[] = {{ESNT_CUBE, "cube"},
								  {ESNT_SPHERE, "sphere"},
								  {ESNT_TEXT, "text"},
								  {ESNT_WATER_SURFACE, "waterSurface"},
								  {ESNT_TERRAIN, "terrain"},
								  {ESNT_SKY_BOX, "skyBox"},
								  {ESNT_SHADOW_VOLUME, "shadowVolume"},
								  {ESNT_OCT_TREE, "octTree"},
								  {ESNT_MESH, "mesh"},
								  {ESNT_LIGHT, "light"},
								  {ESNT_EMPTY, "empty"},
								  {ESNT_DUMMY_TRANSFORMATION, "dummyTransformation"},
								  {ESNT_CAMERA, "camera"},
								  {ESNT_BILLBOARD, "billBoard"},
								  {ESNT_ANIMATED_MESH, "animatedMesh"},
								  {ESNT_PARTICLE_SYSTEM, "particleSystem"},
								  {ESNT_CAMERA_MAYA, "cameraMaya"},
								  {ESNT_CAMERA_FPS, "cameraFPS"}};

// Shared position, rotation and scale defaults for the added nodes; the zero vector serves as both
// position and rotation.
const core::vector3df kOrigin(0, 0, 0);
const core::vector3df kUnitScale(1, 1, 1);
const video::SColor kWhite(255, 255, 255, 255);
} // namespace

CDefaultSceneNodeFactory::CDefaultSceneNodeFactory(ISceneManager* mgr) : Manager(mgr)
{
	// The count comes from the array's size, so a row added to the table is listed without other
	// changes.
	for (u32 i = 0; i < sizeof(kStockTypes) / sizeof(kStockTypes[0]); ++i)
		SceneNodeTypes.push_back(SSceneNodeTypePair(kStockTypes[i].Type, kStockTypes[i].Name));
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent)
{
	if (!Manager)
		return nullptr;
	// Every created node gets -1 as its id, and each case except text passes the given parent.
	switch (type)
	{
	case ESNT_CUBE:
		return Manager->addCubeSceneNode(10, parent, -1, kOrigin, kOrigin, kUnitScale);
	case ESNT_SPHERE:
		return Manager->addSphereSceneNode(5, 16, parent, -1, kOrigin, kOrigin, kUnitScale);
	case ESNT_TEXT:
		// Made without a font and always under the root: the scene manager answers null.
		return Manager->addTextSceneNode(nullptr, L"example", video::SColor(100, 255, 255, 255), nullptr, kOrigin, -1);
	case ESNT_WATER_SURFACE:
		return Manager->addWaterSurfaceSceneNode(nullptr, 2.0f, 300.0f, 10.0f, parent, -1, kOrigin, kOrigin,
												 kUnitScale);
	case ESNT_TERRAIN:
		// The cast picks the add operation's file-name overload for the null argument.
		return Manager->addTerrainSceneNode(static_cast<const c8*>(nullptr), parent, -1, kOrigin, kOrigin, kUnitScale,
											kWhite, 4, 17, 0, true);
	case ESNT_SKY_BOX:
		return Manager->addSkyBoxSceneNode(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, parent, -1);
	// Listed in the table yet never created, so a "shadowVolume" request yields null.
	case ESNT_SHADOW_VOLUME:
		return nullptr;
	case ESNT_OCT_TREE:
		// The cast picks the mesh overload of the oct-tree add for the null argument.
		return Manager->addOctTreeSceneNode(static_cast<IMesh*>(nullptr), parent, -1, 128, true);
	case ESNT_MESH:
		return Manager->addMeshSceneNode(nullptr, parent, -1, kOrigin, kOrigin, kUnitScale, true);
	case ESNT_LIGHT:
		return Manager->addLightSceneNode(parent, kOrigin, video::SColorf(1.0f, 1.0f, 1.0f, 1.0f), 100.0f, -1);
	case ESNT_EMPTY:
		return Manager->addEmptySceneNode(parent, -1);
	case ESNT_DUMMY_TRANSFORMATION:
		return Manager->addDummyTransformationSceneNode(parent, -1);
	case ESNT_CAMERA:
		// Placed at the origin and aimed 100 units along +z.
		return Manager->addCameraSceneNode(parent, kOrigin, core::vector3df(0, 0, 100), -1);
	case ESNT_BILLBOARD:
		return Manager->addBillboardSceneNode(parent, core::dimension2df(10.0f, 10.0f), kOrigin, -1, kWhite, kWhite);
	case ESNT_ANIMATED_MESH:
		return Manager->addAnimatedMeshSceneNode(nullptr, parent, -1, kOrigin, kOrigin, kUnitScale, true);
	case ESNT_PARTICLE_SYSTEM:
		return Manager->addParticleSystemSceneNode(true, parent, -1, kOrigin, kOrigin, kUnitScale);
	case ESNT_CAMERA_MAYA:
		// The same rotate, zoom and translation speeds the animator factory gives its Maya camera
		// animator.
		return Manager->addCameraSceneNodeMaya(parent, -1500.0f, 200.0f, 1500.0f, -1);
	case ESNT_CAMERA_FPS:
		// The same rotate and move speeds as the animator factory's FPS camera, with no key map
		// and vertical movement allowed.
		return Manager->addCameraSceneNodeFPS(parent, 100.0f, 500.0f, -1, nullptr, 0, false, 0.0f);
	default:
		return nullptr;
	}
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(const c8* typeName, ISceneNode* parent)
{
	// Through the virtual table, so that a derived factory's version runs.
	return addSceneNode(getTypeFromName(typeName), parent);
}

ESCENE_NODE_TYPE CDefaultSceneNodeFactory::getCreateableSceneNodeType(u32 idx) const
{
	// Index order is the table's order.
	return idx < SceneNodeTypes.size() ? SceneNodeTypes[idx].Type : ESNT_UNKNOWN;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(u32 idx) const
{
	return idx < SceneNodeTypes.size() ? SceneNodeTypes[idx].TypeName.c_str() : nullptr;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const
{
	// The first row with the code wins; codes the table lacks give null.
	for (u32 i = 0; i < SceneNodeTypes.size(); ++i)
		if (SceneNodeTypes[i].Type == type)
			return SceneNodeTypes[i].TypeName.c_str();
	return nullptr;
}

ESCENE_NODE_TYPE CDefaultSceneNodeFactory::getTypeFromName(const c8* name) const
{
	if (!name)
		return ESNT_UNKNOWN;
	// Exact, case-sensitive match through the string's comparison with the raw name.
	for (u32 i = 0; i < SceneNodeTypes.size(); ++i)
		if (SceneNodeTypes[i].TypeName == name)
			return SceneNodeTypes[i].Type;
	return ESNT_UNKNOWN;
}

} // namespace scene
} // namespace zad
