/*
 * Pairs each special node kind with a maker that builds it from SSceneNodeArgs and a second step
 * run on the made node, and registers the terrain triangle selector maker. A kind already in the
 * registry keeps its maker.
 */
#include "NodeSpecialKinds.h"

#include "COctTreeSceneNode.h"
#include "CTerrainSceneNode.h"
#include "CTerrainTriangleSelector.h"
#include "SceneKindRegistry.h"

namespace zad
{
namespace scene
{

namespace
{
ISceneNode* makeOctTree(const SSceneNodeArgs& a) { return new COctTreeSceneNode(a.Id, a.MinimalPolysPerNode); }

//! A node made without a mesh stays without a tree.
bool buildOctTree(ISceneNode* node, const SSceneNodeArgs& a)
{
	if (a.Mesh)
		static_cast<COctTreeSceneNode*>(node)->createTree(a.Mesh);
	return true;
}
ISceneNode* makeTerrain(const SSceneNodeArgs& a)
{
	// PatchSize is taken as the number of vertices along a patch side.
	return new CTerrainSceneNode(a.FileSystem, a.Id, a.MaxLOD, static_cast<E_TERRAIN_PATCH_SIZE>(a.PatchSize),
								 a.Position, a.Rotation, a.Scale);
}

bool loadTerrainHeightMap(ISceneNode* node, const SSceneNodeArgs& a)
{
	return static_cast<CTerrainSceneNode*>(node)->loadHeightMap(a.HeightMap, a.VertexColor, a.SmoothFactor);
}

ITriangleSelector* makeTerrainSelector(ISceneNode* node, s32 LOD)
{
	// Null for a missing node or one that is not terrain, so no cast is made on other kinds.
	if (!node || node->getType() != ESNT_TERRAIN)
		return nullptr;
	return new CTerrainTriangleSelector(static_cast<ITerrainSceneNode*>(node), LOD);
}
} // namespace

void registerNodeSpecialKinds()
{
	if (!getSceneNodeMaker(ESSN_OCT_TREE))
		registerSceneNodeKind(ESSN_OCT_TREE, makeOctTree, buildOctTree);
	if (!getSceneNodeMaker(ESSN_TERRAIN))
		registerSceneNodeKind(ESSN_TERRAIN, makeTerrain, loadTerrainHeightMap);
	if (!getTerrainSelectorMaker())
		registerTerrainSelectorKind(makeTerrainSelector);
}

} // namespace scene
} // namespace zad
