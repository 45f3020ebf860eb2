/*
 * Declares the overridable hooks a CColladaDatabase calls to build engine objects from its
 * records. Each hook takes the database by const reference and one record by value. The mesh node
 * hooks take a mesh that one of the mesh hooks (createGeometry, createMorph, createSkin or
 * createModularSkin) has already built, so a mesh is created before its node. The material, skin,
 * mesh node and particle system hooks also receive the scene's root node.
 */
#pragma once
// The one place where a database turns records into objects: every node, mesh, material,
// animator and force built from a ".bdae" file comes from one of these operations. A game
// derives its own factory to substitute classes; the default builds the engine's own.
#include "SColladaRecords.h"

namespace zad
{
namespace scene
{
class ISceneNode;
class IColladaMesh;
class CColladaSkinnedMesh;
class CColladaModularSkinnedMesh;
} // namespace scene
namespace collada
{
class CColladaDatabase;
class IRootSceneNode;
class CRootSceneNode;
class CSceneNode;
class CCameraSceneNode;
class CLightSceneNode;
class CParticleSystemSceneNode;
class CSceneNodeAnimator;
class CMaterial;
class CColladaMorphingMesh;
namespace particle_system
{
class CForceSceneNode;
}

class CColladaFactory
{
public:
	virtual ~CColladaFactory() {}
	//! Null: nothing of the system asks for it.
	virtual void* createAnimation(const CColladaDatabase& database);
	virtual CSceneNodeAnimator* createAnimator(const CColladaDatabase& database, SLibraryAnimationClips clips);
	virtual CLightSceneNode* createLight(const CColladaDatabase& database, SLight light);
	virtual CMaterial* createMaterial(const CColladaDatabase& database, SMaterial material, IRootSceneNode* root);
	virtual scene::IColladaMesh* createGeometry(const CColladaDatabase& database, SGeometry geometry);
	virtual CColladaMorphingMesh* createMorph(const CColladaDatabase& database, SController controller);
	virtual CSceneNode* createNode(const CColladaDatabase& database, SNode node);
	// Takes the same SNode record type as createNode.
	virtual CSceneNode* createBillboard(const CColladaDatabase& database, SNode node);
	virtual CCameraSceneNode* createCameraNode(const CColladaDatabase& database, SCamera camera);
	// The static, skinned and modular skinned node hooks share one signature; which one runs is
	// chosen by the caller.
	virtual scene::ISceneNode* createMeshNode(const CColladaDatabase& database, scene::IColladaMesh* mesh,
											  IRootSceneNode* root, const void* userProperty);
	virtual scene::ISceneNode* createSkinNode(const CColladaDatabase& database, scene::IColladaMesh* mesh,
											  IRootSceneNode* root, const void* userProperty);
	virtual scene::ISceneNode* createModularSkinNode(const CColladaDatabase& database, scene::IColladaMesh* mesh,
													 IRootSceneNode* root, const void* userProperty);
	virtual CRootSceneNode* createScene(const CColladaDatabase& database);
	virtual scene::CColladaSkinnedMesh* createSkin(const CColladaDatabase& database, SController controller,
												   const res::vector<res::String>* materials, IRootSceneNode* root);
	virtual scene::CColladaModularSkinnedMesh* createModularSkin(const CColladaDatabase& database,
																 SInstanceModularSkin instance, IRootSceneNode* root);
	// The emitter's forces arrive as a pointer to a vector of names rather than as built force
	// nodes.
	virtual CParticleSystemSceneNode* createParticleSystem(const CColladaDatabase& database, SEmitter emitter,
														   const res::vector<res::String>* forces, IRootSceneNode* root);
	// Each force hook takes the same SForce record type and returns the common CForceSceneNode
	// type.
	virtual particle_system::CForceSceneNode* createParticleSystemGravityForce(const CColladaDatabase& database,
																			   SForce force);
	virtual particle_system::CForceSceneNode* createParticleSystemWindForce(const CColladaDatabase& database,
																			SForce force);
	virtual particle_system::CForceSceneNode* createParticleSystemDeflectorForce(const CColladaDatabase& database,
																				 SForce force);
};

} // namespace collada
} // namespace zad
