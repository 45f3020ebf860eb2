#pragma once
// The bookkeeping of a built Collada scene: the database it came from and the objects its
// construction registers (cameras, lights, morphs, skinned meshes, particle systems), plus the
// shared image objects and materials it owns.
#include "IObject.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{
class CColladaSkinnedMesh;
}
namespace collada
{
class CCameraSceneNode;
class CLightSceneNode;
class CColladaMorphingMesh;
class CParticleSystemSceneNode;
class CImage;
class CMaterial;

class IRootSceneNode : public IObject
{
public:
	explicit IRootSceneNode(const CColladaDatabase& database) : IObject(database) {}
	virtual ~IRootSceneNode();

	virtual void addSkinnedMesh(scene::CColladaSkinnedMesh* mesh) { SkinnedMeshes.push_back(mesh); }

	//! The image object with that id, built (and kept) on first use; null for a null record.
	CImage* getImage(const SImage& image);
	//! The scene's material for the record (the first of the list with its id), built by the
	//! database and appended on first use; null for a null record.
	CMaterial* getSceneMaterial(const SMaterial& record, const CColladaDatabase& database);

	core::array<CParticleSystemSceneNode*> ParticleSystems;
	core::array<scene::CColladaSkinnedMesh*> SkinnedMeshes;
	core::array<CColladaMorphingMesh*> Morphs;
	core::array<CCameraSceneNode*> Cameras;
	//! One reference held per entry.
	core::array<CMaterial*> Materials;
	//! One reference held per entry.
	core::array<CImage*> Images;
	core::array<CLightSceneNode*> Lights;
};

} // namespace collada
} // namespace zad
