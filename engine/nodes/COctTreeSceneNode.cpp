/*
 * Splits a mesh into per-buffer chunks of one vertex type and builds an OctTree over them, so each
 * pass draws only the indices the tree finds inside the camera frustum. Buffer 0's vertex type,
 * kept in VertexType, decides which of the three trees and chunk arrays is used. Materials, the
 * chunks and the tree's visible-index lists share positions. createTree must run before anything
 * is drawn. Registration picks the passes from Materials, and render carries the frustum into
 * object space once per pass.
 */
#include "COctTreeSceneNode.h"

#include <cstdio>

#include "IAnimatedMesh.h"
#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "IMaterialRenderer.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
core::vector3df frustumCorner(const SViewVolume& v, SViewVolume::E_PLANES second, SViewVolume::E_PLANES third)
{
	// A corner that does not exist counts as the origin.
	core::vector3df corner(0, 0, 0);
	// The far plane cut by two side planes gives one far corner of the frustum.
	v.planes[SViewVolume::VF_FAR_PLANE].getIntersectionWithPlanes(v.planes[second], v.planes[third], corner);
	return corner;
}

//! The camera's frustum carried into the space of a node with the given absolute matrix.
SViewVolume objectSpaceFrustum(const SViewVolume& world, const core::matrix4& absolute)
{
	SViewVolume frustum = world;
	core::matrix4 inverse = absolute;
	// The world-space planes are mapped by the inverse of the node's matrix into the node's own
	// space; an identity matrix needs no inversion.
	if (!absolute.getDefinitelyIdentityMatrix())
		inverse.makeInverse();
	for (u32 i = 0; i < SViewVolume::VF_PLANE_COUNT; ++i)
		inverse.transformPlane(frustum.planes[i]);
	inverse.transformVect(frustum.cameraPosition);
	// The box around the camera and the four far corners is what the debug view queries boxes
	// against.
	frustum.boundingBox.reset(frustum.cameraPosition);
	frustum.boundingBox.addInternalPoint(frustumCorner(frustum, SViewVolume::VF_TOP_PLANE, SViewVolume::VF_RIGHT_PLANE));
	frustum.boundingBox.addInternalPoint(frustumCorner(frustum, SViewVolume::VF_TOP_PLANE, SViewVolume::VF_LEFT_PLANE));
	frustum.boundingBox.addInternalPoint(
		frustumCorner(frustum, SViewVolume::VF_BOTTOM_PLANE, SViewVolume::VF_RIGHT_PLANE));
	frustum.boundingBox.addInternalPoint(frustumCorner(frustum, SViewVolume::VF_BOTTOM_PLANE, SViewVolume::VF_LEFT_PLANE));
	return frustum;
}

//! Index i of a buffer of either index type.
u32 indexAt(const IMeshBuffer* mb, u32 i)
{
	if (mb->getIndexType() == video::EIT_32BIT)
		return static_cast<const u32*>(mb->getIndices())[i];
	return static_cast<const u16*>(mb->getIndices())[i];
}
} // namespace

// A VertexType of -1 means no tree has been built.
COctTreeSceneNode::COctTreeSceneNode(s32 id, s32 minimalPolysPerNode)
	: ISceneNode(id, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1)),
	  Box(-1, -1, -1, 1, 1, 1), StandardTree(nullptr), TwoTCoordsTree(nullptr), TangentsTree(nullptr), VertexType(-1),
	  MinimalPolysPerNode(minimalPolysPerNode), PassCount(0)
{
}

COctTreeSceneNode::~COctTreeSceneNode() { deleteTree(); }

void COctTreeSceneNode::deleteTree()
{
	delete StandardTree;
	StandardTree = nullptr;
	delete TwoTCoordsTree;
	TwoTCoordsTree = nullptr;
	delete TangentsTree;
	TangentsTree = nullptr;
	StandardChunks.clear();
	TwoTCoordsChunks.clear();
	TangentsChunks.clear();
	// Materials are cleared with the chunks, so material i keeps matching chunk i.
	Materials.clear();
}

u32 COctTreeSceneNode::getNodeCount() const
{
	// A build creates only one tree, so the first non-null one is it.
	if (StandardTree)
		return StandardTree->getNodeCount();
	if (TwoTCoordsTree)
		return TwoTCoordsTree->getNodeCount();
	return TangentsTree ? TangentsTree->getNodeCount() : 0;
}

video::SMaterial& COctTreeSceneNode::getMaterial(u32 i)
{
	if (i < Materials.size())
		return Materials[i];
	return ISceneNode::getMaterial(i);
}

bool COctTreeSceneNode::createTree(IMesh* mesh)
{
	if (!mesh)
		return false;
	const c8* name = (SceneManager && SceneManager->getMeshCache()) ? SceneManager->getMeshCache()->getMeshFilename(mesh)
																	: nullptr;
	MeshName = name ? name : "";
	// The old tree goes before the build. A buffer 0 that is null or of another vertex type builds
	// nothing, yet true is still returned.
	deleteTree();
	const u32 start = os::Timer::getRealTime();
	Box = mesh->getBoundingBox();
	u32 nodeCount = 0;
	u32 polyCount = 0;
	if (mesh->getMeshBufferCount() > 0)
	{
		const IMeshBuffer* first = mesh->getMeshBuffer(0);
		VertexType = first ? static_cast<s32>(first->getVertexType()) : -1;
		switch (VertexType)
		{
		case video::EVT_STANDARD:
			nodeCount = buildTree<video::S3DVertex>(mesh, StandardChunks, StandardTree, polyCount);
			break;
		case video::EVT_2TCOORDS:
			nodeCount = buildTree<video::S3DVertex2TCoords>(mesh, TwoTCoordsChunks, TwoTCoordsTree, polyCount);
			break;
		case video::EVT_TANGENTS:
			nodeCount = buildTree<video::S3DVertexTangents>(mesh, TangentsChunks, TangentsTree, polyCount);
			break;
		default:
			break;
		}
	}
	const u32 end = os::Timer::getRealTime();
	c8 line[160];
	// polyCount counts indices, so dividing by 3 gives triangles.
	snprintf(line, sizeof(line), "Needed %ums to create OctTree SceneNode.(%u nodes, %u polys)", end - start, nodeCount,
			 polyCount / 3);
	os::Printer::log(line, ELL_INFORMATION);
	return true;
}

// Buffers of another vertex type than buffer 0 would be read with the wrong stride, and 32-bit
// indices past 65535 cannot be held by the tree: such buffers are left out with a log line.
template <class T>
u32 COctTreeSceneNode::buildTree(IMesh* mesh, core::array<typename OctTree<T>::SMeshChunk>& chunks,
								 OctTree<T>*& tree, u32& polyCount)
{
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const IMeshBuffer* mb = mesh->getMeshBuffer(b);
		if (!mb || mb->getVertexCount() == 0 || mb->getIndexCount() == 0)
			continue;
		if (static_cast<s32>(mb->getVertexType()) != VertexType)
		{
			os::Printer::log("OctTree: left out a mesh buffer of another vertex type", ELL_WARNING);
			continue;
		}
		if (mb->getIndexType() == video::EIT_32BIT && mb->getVertexCount() > 65536)
		{
			os::Printer::log("OctTree: left out a mesh buffer of more than 65536 vertices", ELL_WARNING);
			continue;
		}
		Materials.push_back(mb->getMaterial());
		chunks.push_back(typename OctTree<T>::SMeshChunk());
		typename OctTree<T>::SMeshChunk& chunk = chunks.getLast();
		// The chunk records its position in Materials, which drawVisible relies on.
		chunk.MaterialId = static_cast<s32>(Materials.size()) - 1;
		const T* vertices = static_cast<const T*>(mb->getVertices());
		chunk.Vertices.reallocate(mb->getVertexCount());
		for (u32 v = 0; v < mb->getVertexCount(); ++v)
			chunk.Vertices.push_back(vertices[v]);
		polyCount += mb->getIndexCount();
		chunk.Indices.reallocate(mb->getIndexCount());
		for (u32 i = 0; i < mb->getIndexCount(); ++i)
		{
			// An index past 65535 is past the vertices too: the tree leaves its triangle out.
			const u32 index = indexAt(mb, i);
			chunk.Indices.push_back(static_cast<u16>(index > 0xFFFF ? 0xFFFF : index));
		}
	}
	// A tree is built even when every buffer was left out.
	tree = new OctTree<T>(chunks, MinimalPolysPerNode);
	return tree->getNodeCount();
}

bool COctTreeSceneNode::isTransparent(video::IVideoDriver* driver, const video::SMaterial& material) const
{
	video::IMaterialRenderer* renderer = driver->getMaterialRenderer(static_cast<u32>(material.MaterialType));
	// A material type with no renderer counts as solid.
	return renderer && renderer->isTransparent();
}

void COctTreeSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	PassCount = 0;
	// With no materials the node registers for no pass.
	if (driver && !Materials.empty())
	{
		s32 solid = 0;
		s32 transparent = 0;
		for (u32 i = 0; i < Materials.size() && !(solid && transparent); ++i)
		{
			if (isTransparent(driver, Materials[i]))
				++transparent;
			else
				++solid;
		}
		if (solid)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SOLID);
		if (transparent)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT);
	}
	ISceneNode::OnRegisterSceneNode();
}

void COctTreeSceneNode::render(void* value)
{
	(void)value;
	fputs("=COctTreeSceneNode::render-a \n", stdout);
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	// The tree, not the vertex type, says whether there is anything to draw: an empty build
	// or deleteTree keeps the type of the previous build.
	if (VertexType == -1 || !driver || !camera || !(StandardTree || TwoTCoordsTree || TangentsTree))
		return;
	const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
	++PassCount;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	// The camera's frustum is in world space while the tree is in node space, so it is transformed
	// once per pass.
	const SViewVolume frustum = objectSpaceFrustum(*camera->getViewFrustum(), AbsoluteTransformation);
	switch (VertexType)
	{
	case video::EVT_STANDARD:
		drawVisible(driver, StandardTree, StandardChunks, transparentPass, frustum);
		break;
	case video::EVT_2TCOORDS:
		drawVisible(driver, TwoTCoordsTree, TwoTCoordsChunks, transparentPass, frustum);
		break;
	case video::EVT_TANGENTS:
		drawVisible(driver, TangentsTree, TangentsChunks, transparentPass, frustum);
		break;
	default:
		return;
	}
	if (DebugDataVisible && !Materials.empty() && PassCount == 1)
		drawDebugData(driver, frustum);
}

template <class T>
void COctTreeSceneNode::drawVisible(video::IVideoDriver* driver, OctTree<T>* tree,
									const core::array<typename OctTree<T>::SMeshChunk>& chunks, bool transparentPass,
									const SViewVolume& frustum)
{
	if (!tree)
		return;
	// This fills one visible-index list per chunk for this frustum.
	tree->calculateVisibleIndices(frustum);
	const typename OctTree<T>::SVisibleIndices* visible = tree->getIndices();
	// The smaller count keeps i within both Materials and the tree's lists.
	const u32 count = core::min_(Materials.size(), tree->getIndexCount());
	for (u32 i = 0; i < count; ++i)
	{
		if (visible[i].Count == 0 || isTransparent(driver, Materials[i]) != transparentPass)
			continue;
		driver->setMaterial(Materials[i]);
		// The whole chunk vertex range is passed, with Count / 3 triangles read from 16-bit
		// indices.
		driver->drawVertexPrimitiveList(chunks[i].Vertices.const_pointer(), visible[i].Indices, 0,
										chunks[i].Vertices.size(), static_cast<u32>(visible[i].Count) / 3,
										static_cast<video::E_VERTEX_TYPE>(VertexType), EPT_TRIANGLES,
										video::EIT_16BIT, nullptr);
	}
}

void COctTreeSceneNode::drawDebugData(video::IVideoDriver* driver, const SViewVolume& frustum)
{
	video::SMaterial debug;
	debug.setFlag(video::EMF_LIGHTING, false);
	driver->setMaterial(debug);
	if (DebugDataVisible & 32)
	{
		core::array<const core::aabbox3df*> boxes;
		// Only the tree built last is queried, for the boxes that meet the frustum's box.
		if (StandardTree)
			StandardTree->getBoundingBoxes(frustum.boundingBox, boxes);
		else if (TwoTCoordsTree)
			TwoTCoordsTree->getBoundingBoxes(frustum.boundingBox, boxes);
		else if (TangentsTree)
			TangentsTree->getBoundingBoxes(frustum.boundingBox, boxes);
		for (u32 i = 0; i < boxes.size(); ++i)
			driver->draw3DBox(*boxes[i], video::SColor(255, 255, 255, 255));
	}
	if (DebugDataVisible & 1)
		driver->draw3DBox(Box, video::SColor(0, 0, 0, 255));
}

void COctTreeSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addInt("MinimalPolysPerNode", MinimalPolysPerNode, false);
	out->addString("Mesh", MeshName.c_str(), false);
}

void COctTreeSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	const s32 oldMinimal = MinimalPolysPerNode;
	MinimalPolysPerNode = in->getAttributeAsInt("MinimalPolysPerNode");
	core::stringc newName = in->getAttributeAsString("Mesh");
	// An empty name keeps the current mesh name.
	if (newName.size() == 0)
		newName = MeshName;
	IAnimatedMesh* animated = (SceneManager && newName.size()) ? SceneManager->getMesh(newName.c_str()) : nullptr;
	if (animated)
	{
		IMesh* frame = animated->getMesh(0, 255, -1, -1);
		// The tree is rebuilt only when the name or the minimum count has changed.
		if (frame && (newName != MeshName || MinimalPolysPerNode != oldMinimal))
			createTree(frame);
	}
	ISceneNode::deserializeAttributes(in, options);
}

} // namespace scene
} // namespace zad
