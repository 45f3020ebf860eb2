#pragma once
// A node that draws a large static mesh through an octree: each drawing call carries the
// camera's view frustum into object space, gathers the triangles of the octree nodes it
// touches and draws them one material at a time, in the pass that material belongs to.
#include "ISceneNode.h"
#include "OctTree.h"
#include "S3DVertex.h"

namespace zad
{
namespace video
{
class IVideoDriver;
}
namespace scene
{
class IMesh;
class IMeshBuffer;

class COctTreeSceneNode : public ISceneNode
{
public:
	COctTreeSceneNode(s32 id, s32 minimalPolysPerNode);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	~COctTreeSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return Materials.size(); }
	ESCENE_NODE_TYPE getType() const override { return ESNT_OCT_TREE; }

	bool createTree(IMesh* mesh);
	void deleteTree();

	s32 getVertexType() const { return VertexType; }
	u32 getNodeCount() const;

private:
	template <class T>
	u32 buildTree(IMesh* mesh, core::array<typename OctTree<T>::SMeshChunk>& chunks, OctTree<T>*& tree,
				  u32& polyCount);
	template <class T>
	void drawVisible(video::IVideoDriver* driver, OctTree<T>* tree, const core::array<typename OctTree<T>::SMeshChunk>& chunks,
					 bool transparentPass, const SViewVolume& frustum);
	bool isTransparent(video::IVideoDriver* driver, const video::SMaterial& material) const;
	void drawDebugData(video::IVideoDriver* driver, const SViewVolume& frustum);

	core::aabbox3df Box;
	OctTree<video::S3DVertex>* StandardTree;
	core::array<OctTree<video::S3DVertex>::SMeshChunk> StandardChunks;
	OctTree<video::S3DVertex2TCoords>* TwoTCoordsTree;
	core::array<OctTree<video::S3DVertex2TCoords>::SMeshChunk> TwoTCoordsChunks;
	OctTree<video::S3DVertexTangents>* TangentsTree;
	core::array<OctTree<video::S3DVertexTangents>::SMeshChunk> TangentsChunks;
	s32 VertexType;
	core::array<video::SMaterial> Materials;
	core::stringc MeshName;
	s32 MinimalPolysPerNode;
	s32 PassCount;
};

} // namespace scene
} // namespace zad
