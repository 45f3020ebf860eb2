#include "ColladaParticleNodes.h"

#include "IRootSceneNode.h"

namespace zad
{
namespace collada
{

CParticleSystemSceneNode::CParticleSystemSceneNode(const CColladaDatabase& database, const SEmitter& emitter,
												   const res::vector<res::String>* forces, IRootSceneNode* root)
	: scene::CEmptySceneNode(-1), IObject(database), Emitter(emitter)
{
	setObjectId(emitter.id());
	if (forces)
		ForceUrls = *forces;
	if (root)
		root->ParticleSystems.push_back(this);
}

u32 CParticleSystemSceneNode::attach(scene::ISceneNode* root)
{
	Forces.clear();
	for (s32 i = 0; root && i < ForceUrls.size(); ++i)
	{
		scene::ISceneNode* const holder = root->getSceneNodeFromUID(skipUrlHash(ForceUrls[i].c_str()));
		if (!holder)
			continue;
		core::array<scene::ISceneNode*> found;
		holder->getSceneNodesFromType(ESNT_COLLADA_FORCE, found);
		for (u32 k = 0; k < found.size(); ++k)
			Forces.push_back(found[k]);
	}
	return Forces.size();
}

} // namespace collada
} // namespace zad
