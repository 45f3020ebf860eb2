/*
 * Default factory: each create method builds, with new, the engine object that matches its record
 * around the database and returns it, so a subclass can replace one kind of object while the
 * database still decides when each is built. A few methods finish setup before returning: a
 * material is prepared against the root, and a particle system is initialised. The three mesh-node
 * makers build nodes tied to no file node, at the origin with unit scale. createAnimation builds
 * nothing.
 */
#include "CColladaFactory.h"

#include "CColladaDatabase.h"
#include "CColladaMesh.h"
#include "CMaterial.h"
#include "ColladaSceneNodeAnimator.h"
#include "CRootSceneNode.h"
#include "ColladaDeformableMeshes.h"
#include "ColladaParticleNodes.h"
#include "ColladaSpecialNodes.h"

namespace zad
{
namespace collada
{

// Returns null whatever the database holds.
void* CColladaFactory::createAnimation(const CColladaDatabase&) { return nullptr; }

CSceneNodeAnimator* CColladaFactory::createAnimator(const CColladaDatabase& database, SLibraryAnimationClips clips)
{
	return new CSceneNodeAnimator(database, clips);
}

CLightSceneNode* CColladaFactory::createLight(const CColladaDatabase& database, SLight light)
{
	return new CLightSceneNode(database, light);
}

// prepareMaterial runs here, so constructMaterial hands back a material already prepared against
// the root.
CMaterial* CColladaFactory::createMaterial(const CColladaDatabase& database, SMaterial material, IRootSceneNode* root)
{
	CMaterial* const built = new CMaterial(database, material);
	built->prepareMaterial(root);
	return built;
}

scene::IColladaMesh* CColladaFactory::createGeometry(const CColladaDatabase& database, SGeometry geometry)
{
	return new scene::CColladaMesh(database, geometry);
}

CColladaMorphingMesh* CColladaFactory::createMorph(const CColladaDatabase& database, SController controller)
{
	return new CColladaMorphingMesh(database, controller, true, nullptr);
}

CSceneNode* CColladaFactory::createNode(const CColladaDatabase& database, SNode node)
{
	return new CSceneNode(database, node);
}

CSceneNode* CColladaFactory::createBillboard(const CColladaDatabase& database, SNode node)
{
	return new CBillboardSceneNode(database, node);
}

CCameraSceneNode* CColladaFactory::createCameraNode(const CColladaDatabase& database, SCamera camera)
{
	return new CCameraSceneNode(database, camera);
}

namespace
{
// The three mesh-node makers share these as position and scale, and a default-constructed
// quaternion gives the rotation.
const core::vector3df k_origin(0.0f, 0.0f, 0.0f);
const core::vector3df k_unit(1.0f, 1.0f, 1.0f);
} // namespace

// The trailing pointer is ignored and the node gets an empty SNode, so its placement comes from
// these constants and not from any record in the file.
scene::ISceneNode* CColladaFactory::createMeshNode(const CColladaDatabase&, scene::IColladaMesh* mesh,
												   IRootSceneNode* root, const void*)
{
	return new scene::CColladaMeshSceneNode(mesh, root, SNode(), -1, k_origin, core::quaternion(), k_unit);
}

// Built the same way as the plain mesh node; only the node class differs.
scene::ISceneNode* CColladaFactory::createSkinNode(const CColladaDatabase&, scene::IColladaMesh* mesh,
												   IRootSceneNode* root, const void*)
{
	return new CSkinnedMeshSceneNode(mesh, root, SNode(), -1, k_origin, core::quaternion(), k_unit);
}

scene::ISceneNode* CColladaFactory::createModularSkinNode(const CColladaDatabase&, scene::IColladaMesh* mesh,
														  IRootSceneNode* root, const void*)
{
	return new CModularSkinnedMeshSceneNode(mesh, root, SNode(), -1, k_origin, core::quaternion(), k_unit);
}

CRootSceneNode* CColladaFactory::createScene(const CColladaDatabase& database) { return new CRootSceneNode(database); }

scene::CColladaSkinnedMesh* CColladaFactory::createSkin(const CColladaDatabase& database, SController controller,
														const res::vector<res::String>* materials, IRootSceneNode* root)
{
	// The materials list and the root are passed through as the caller gave them.
	return new scene::CColladaSkinnedMesh(database, controller, materials, root, true, nullptr);
}

scene::CColladaModularSkinnedMesh* CColladaFactory::createModularSkin(const CColladaDatabase& database,
																	  SInstanceModularSkin instance, IRootSceneNode* root)
{
	return new scene::CColladaModularSkinnedMesh(database, instance, root, -1, true, nullptr);
}

CParticleSystemSceneNode* CColladaFactory::createParticleSystem(const CColladaDatabase& database, SEmitter emitter,
																const res::vector<res::String>* forces,
																IRootSceneNode* root)
{
	// initParticleSystem runs right after construction so that the node is returned ready, and an
	// override of this method has to do the same.
	CParticleSystemSceneNode* const node = new CParticleSystemSceneNode(database, emitter, forces, root);
	node->initParticleSystem();
	return node;
}

// The database chooses among these three makers by the force's kind, and a kind none of them
// serves gets no node.
particle_system::CForceSceneNode* CColladaFactory::createParticleSystemGravityForce(const CColladaDatabase& database,
																					SForce force)
{
	return new particle_system::CGravityForceSceneNode(database, force);
}

particle_system::CForceSceneNode* CColladaFactory::createParticleSystemWindForce(const CColladaDatabase& database,
																				 SForce force)
{
	return new particle_system::CWindForceSceneNode(database, force);
}

particle_system::CForceSceneNode* CColladaFactory::createParticleSystemDeflectorForce(const CColladaDatabase& database,
																					  SForce force)
{
	return new particle_system::CDeflectorForceSceneNode(database, force);
}

} // namespace collada
} // namespace zad
