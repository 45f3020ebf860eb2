#pragma once
// The root of a built Collada scene (type "daer"): its UID is the name of the database's file;
// onPostLoad finishes the scene once every node is in place.
#include "CSceneNode.h"
#include "IRootSceneNode.h"

namespace zad
{
namespace collada
{

class CRootSceneNode : public IRootSceneNode, public CSceneNode
{
public:
	explicit CRootSceneNode(const CColladaDatabase& database);
	~CRootSceneNode() override;

	void addSkinnedMesh(scene::CColladaSkinnedMesh* mesh) override;
	//! Absolute positions, the box of the subtree, skins attached, camera targets, forces; loaded.
	void onPostLoad();
	bool isLoaded() const { return Loaded; }

	const c8* getUID() const override;
	scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_ROOT; }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;

private:
	void releaseOwned();

	bool Loaded;
	core::aabbox3df Box;
};

} // namespace collada
} // namespace zad
