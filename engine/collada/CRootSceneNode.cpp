/*
 * Keeps a built scene's root: it caches the scene's image and material objects by id and finishes
 * the scene once loading is done. onPostLoad computes the bounding box, attaches skinned meshes
 * and particle systems, resolves camera targets and marks the scene loaded. Skinned meshes added
 * later attach at once. On destruction, every camera in the subtree first lets go of its target.
 */
#include "CRootSceneNode.h"

#include "ColladaDeformableMeshes.h"
#include "CMaterial.h"
#include "ColladaImage.h"
#include "ColladaParticleNodes.h"
#include "ColladaSpecialNodes.h"
#include "CResFileManager.h"
#include "IAttributes.h"

#include <cstring>

namespace zad
{
namespace collada
{

IRootSceneNode::~IRootSceneNode()
{
	// Each cached object carries one reference held by these arrays.
	for (u32 i = 0; i < Materials.size(); ++i)
		Materials[i]->drop();
	for (u32 i = 0; i < Images.size(); ++i)
		Images[i]->drop();
}

CImage* IRootSceneNode::getImage(const SImage& image)
{
	if (!image)
		return nullptr;
	// A record without an id is looked up as "". Cached objects with a null UID never match.
	const c8* const id = image.id() ? image.id() : "";
	for (u32 i = 0; i < Images.size(); ++i)
		if (Images[i]->getUID() && std::strcmp(Images[i]->getUID(), id) == 0)
			return Images[i];
	// A new object enters the cache only when the database could build one; a failed build gives
	// null and is retried on the next request.
	CImage* const created = Database.constructImage(image);
	if (created)
		Images.push_back(created);
	return created;
}

CMaterial* IRootSceneNode::getSceneMaterial(const SMaterial& record, const CColladaDatabase& database)
{
	if (!record)
		return nullptr;
	const c8* const id = record.id() ? record.id() : "";
	for (u32 i = 0; i < Materials.size(); ++i)
		if (Materials[i]->getUID() && std::strcmp(Materials[i]->getUID(), id) == 0)
			return Materials[i];
	// The root is passed on so that the material can fetch its image objects through getImage.
	CMaterial* const created = database.constructMaterial(record, this);
	if (created)
		Materials.push_back(created);
	return created;
}

CRootSceneNode::CRootSceneNode(const CColladaDatabase& database)
	: IRootSceneNode(database), CSceneNode(database, SNode()), Loaded(false), Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f)
{
	setAutomaticCulling(2);
}

CRootSceneNode::~CRootSceneNode()
{
	// Cameras of the scene that aim at each other's branches hold those branches in a ring
	// that dropping the children would not free: the scene's cameras let their targets go
	// first. The children are walked, not the camera list, whose cameras may be gone already.
	core::array<CCameraSceneNode*> cameras;
	core::array<scene::ISceneNode*> stack;
	stack.push_back(this);
	while (!stack.empty())
	{
		scene::ISceneNode* const node = stack[stack.size() - 1];
		stack.erase(stack.size() - 1);
		// The walk includes the root and every descendant, so cameras at any depth are found.
		if (CCameraSceneNode* const camera = dynamic_cast<CCameraSceneNode*>(node))
			cameras.push_back(camera);
		for (core::list<scene::ISceneNode*>::ConstIterator it = node->getChildren().begin();
			 it != node->getChildren().end(); ++it)
			stack.push_back(*it);
	}
	for (u32 i = 0; i < cameras.size(); ++i)
		cameras[i]->setTargetNode(nullptr);
}

const c8* CRootSceneNode::getUID() const
{
	// Gives null when the database is invalid, and serializeAttributes then writes an empty
	// "Source".
	return IRootSceneNode::Database.isValid() ? IRootSceneNode::Database.getFileName() : nullptr;
}

void CRootSceneNode::addSkinnedMesh(scene::CColladaSkinnedMesh* mesh)
{
	IRootSceneNode::addSkinnedMesh(mesh);
	// Before the scene is loaded, the mesh only waits in the list; onPostLoad attaches it.
	if (Loaded && mesh)
		mesh->attach(this);
}

void CRootSceneNode::onPostLoad()
{
	// The absolute transforms must be current before the boxes below are transformed by them.
	updateAbsolutePosition(true);
	// The box of the subtree, in the root's space.
	bool first = true;
	core::array<scene::ISceneNode*> stack;
	// The walk starts at the children, so the root's own box never feeds into itself; without
	// children Box keeps its default.
	for (core::list<scene::ISceneNode*>::ConstIterator it = getChildren().begin(); it != getChildren().end(); ++it)
		stack.push_back(*it);
	while (!stack.empty())
	{
		scene::ISceneNode* const node = stack[stack.size() - 1];
		stack.erase(stack.size() - 1);
		core::aabbox3df box = node->getBoundingBox();
		node->getAbsoluteTransformation().transformBoxEx(box);
		if (first)
			Box = box;
		else
			Box.addInternalBox(box);
		first = false;
		for (core::list<scene::ISceneNode*>::ConstIterator it = node->getChildren().begin(); it != node->getChildren().end(); ++it)
			stack.push_back(*it);
	}
	for (u32 i = 0; i < SkinnedMeshes.size(); ++i)
		SkinnedMeshes[i]->attach(this);
	for (u32 i = 0; i < Cameras.size(); ++i)
	{
		if (!Cameras[i])
			continue;
		const c8* const url = Cameras[i]->getCameraRecord().target();
		// The target URL has its hash skipped and is resolved to a node of this scene; an empty or
		// missing URL clears the target.
		Cameras[i]->setTargetNode(url && url[0] ? getSceneNodeFromUID(skipUrlHash(url)) : nullptr);
	}
	for (u32 i = 0; i < ParticleSystems.size(); ++i)
		ParticleSystems[i]->attach(this);
	// Loaded is set last, so skinned meshes added from now on attach immediately.
	Loaded = true;
}

void CRootSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	CSceneNode::serializeAttributes(out, options);
	if (out)
		out->addString("Source", getUID() ? getUID() : "", false);
}

} // namespace collada
} // namespace zad
