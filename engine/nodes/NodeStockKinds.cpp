/*
 * Supplies the registry with makers that forward the fields of SSceneNodeArgs or SGeometryArgs to
 * each stock node constructor or geometry creator, registering each only where no maker is yet
 * present, then registers the special and shape kinds the same way.
 */
#include "NodeStockKinds.h"

#include "CAnimatedMeshSceneNode.h"
#include "CBoneSceneNode.h"
#include "CGeometryCreator.h"
#include "CMeshSceneNode.h"
#include "CParticleSystemSceneNode.h"
#include "NodeSpecialKinds.h"
#include "SceneKindRegistry.h"
#include "StockShapeKinds.h"

namespace zad
{
namespace scene
{

namespace
{
ISceneNode* makeMeshNode(const SSceneNodeArgs& a)
{
	return new CMeshSceneNode(a.Mesh, a.Id, a.Position, a.Rotation, a.Scale);
}

ISceneNode* makeAnimatedMeshNode(const SSceneNodeArgs& a)
{
	return new CAnimatedMeshSceneNode(a.AnimatedMesh, a.Id, a.Position, a.Rotation, a.Scale);
}

ISceneNode* makeParticleSystem(const SSceneNodeArgs& a)
{
	// The particle system takes the Euler rotation, where the mesh nodes take the quaternion.
	return new CParticleSystemSceneNode(a.WithDefaultEmitter, a.Id, a.Position, a.RotationEuler, a.Scale);
}

IMesh* makeArrow(const SGeometryArgs& a)
{
	return CGeometryCreator::createArrowMesh(a.TesselationCylinder, a.TesselationCone, a.Height, a.CylinderHeight,
											 a.Width0, a.Width1, a.Color0, a.Color1);
}

IMesh* makeSphere(const SGeometryArgs& a)
{
	return CGeometryCreator::createSphereMesh(a.Radius, a.PolyCountX, a.PolyCountY);
}
} // namespace

void registerNodeStockKinds()
{
	// The stock nodes get no second step after making, unlike the octree and terrain kinds.
	if (!getSceneNodeMaker(ESSN_MESH))
		registerSceneNodeKind(ESSN_MESH, makeMeshNode);
	if (!getSceneNodeMaker(ESSN_ANIMATED_MESH))
		registerSceneNodeKind(ESSN_ANIMATED_MESH, makeAnimatedMeshNode);
	if (!getSceneNodeMaker(ESSN_PARTICLE_SYSTEM))
		registerSceneNodeKind(ESSN_PARTICLE_SYSTEM, makeParticleSystem);
	// Bone nodes have a registry slot of their own, separate from the node kinds.
	if (!getBoneSceneNodeMaker())
		registerBoneSceneNodeMaker(makeBoneSceneNode);
	if (!getGeometryMaker(ESG_ARROW))
		registerGeometryKind(ESG_ARROW, makeArrow);
	if (!getGeometryMaker(ESG_SPHERE))
		registerGeometryKind(ESG_SPHERE, makeSphere);
	registerNodeSpecialKinds();
	registerStockShapeKinds();
}

} // namespace scene
} // namespace zad
