/*
 * Implements the Collada mesh node. It holds one reference on its mesh and one on each bound
 * shared material, which prepareMaterial resolves. After notifyMaterialChanged, it recomputes each
 * buffer's pass lazily at the next registration. It registers each buffer separately under an
 * opaque value of index plus one, which render and getRenderVertexCount turn back into the index.
 * For deforming meshes, registration probes each buffer with EPBS_REGISTER. Drawing prepares with
 * EPBS_DRAW and gives the process buffer back right afterwards, unless the mesh already holds one.
 */
#include "CColladaMeshSceneNode.h"

#include "CMaterial.h"
#include "CSceneNode.h"
#include "IMaterialRenderer.h"
#include "IRootSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
//! Buffers are queued with this priority (the largest signed 32-bit value).
const s32 k_bufferPriority = 0x7FFFFFFF;

// Undoes the plus one used at registration, which keeps the value non-null; for example, value 1
// gives buffer 0.
u32 bufferOf(void* value) { return static_cast<u32>(reinterpret_cast<uintptr_t>(value)) - 1; }

// No driver, or no renderer for the type, counts as opaque.
bool transparentType(video::IVideoDriver* driver, u32 type)
{
	video::IMaterialRenderer* const renderer = driver ? driver->getMaterialRenderer(type) : nullptr;
	return renderer && renderer->isTransparent();
}
} // namespace

CColladaMeshSceneNode::CColladaMeshSceneNode(IColladaMesh* mesh, collada::IRootSceneNode* root,
											 const collada::SNode& node, s32 id, const core::vector3df& position,
											 const core::quaternion& rotation, const core::vector3df& scale)
	: IMeshSceneNode(id, position, rotation, scale), Mesh(mesh), Node(node), Root(root), ReadOnlyMaterials(false),
	  MaterialsChanged(true)
{
	if (Mesh)
		Mesh->addReference();
}

CColladaMeshSceneNode::~CColladaMeshSceneNode()
{
	if (Mesh)
		Mesh->drop();
	dropMaterials();
}

ESCENE_NODE_TYPE CColladaMeshSceneNode::getType() const { return collada::ESNT_COLLADA_MESH; }

const c8* CColladaMeshSceneNode::getUID() const
{
	if (Node && Node.id())
		return Node.id();
	return Mesh ? Mesh->getUID() : "";
}

void CColladaMeshSceneNode::dropMaterials()
{
	for (u32 i = 0; i < Materials.size(); ++i)
		if (Materials[i])
		{
			Materials[i]->drop();
			Materials[i] = nullptr;
		}
	Materials.clear();
}

void CColladaMeshSceneNode::prepareMaterial()
{
	// Drops the earlier references first and flags the pass table stale, so the next registration
	// recomputes it.
	dropMaterials();
	notifyMaterialChanged();
	if (!Mesh)
		return;
	const u32 n = Mesh->getMeshBufferCount();
	Materials.reallocate(n);
	for (u32 i = 0; i < n; ++i)
	{
		collada::CMaterial* material = nullptr;
		// A buffer no binding reached keeps its own material (null entry).
		if (i < Mesh->MaterialBindings.size() && Root)
		{
			const SMaterialBinding& binding = Mesh->MaterialBindings[i];
			// A binding from another file uses its own database; otherwise the mesh's database is
			// used.
			material = Root->getSceneMaterial(binding.Material,
											  binding.Owner.isValid() ? binding.Owner : Mesh->getDatabase());
		}
		// The node holds its own reference, which dropMaterials gives back.
		if (material)
			material->addReference();
		// Null entries are kept too, so Materials stays indexed by buffer.
		Materials.push_back(material);
	}
}

video::SMaterial& CColladaMeshSceneNode::getMaterial(u32 i)
{
	collada::CMaterial* const material = getColladaMaterial(i);
	if (material)
	{
		// Each call refreshes the animated texture before the video material is handed out.
		material->refreshAnimatedTexture();
		return material->getMaterial();
	}
	if (Mesh && i < Mesh->getMeshBufferCount())
		return Mesh->getMeshBuffer(i)->getMaterial();
	// For an index past the mesh's buffers, the base class answer is used.
	return ISceneNode::getMaterial(i);
}

video::SMaterial& CColladaMeshSceneNode::drawMaterial(u32 i)
{
	if (ReadOnlyMaterials && Mesh && i < Mesh->getMeshBufferCount())
		return Mesh->getMeshBuffer(i)->getMaterial();
	return getMaterial(i);
}

const core::aabbox3df& CColladaMeshSceneNode::getBoundingBox() const
{
	static const core::aabbox3df empty(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
	// Without a mesh the node reports a zero box at the origin. It is static, so the returned
	// reference stays valid.
	return Mesh ? Mesh->getBoundingBox() : empty;
}

s32 CColladaMeshSceneNode::getRenderVertexCount(void* value)
{
	IMeshBuffer* const buffer = getMeshBuffer(bufferOf(value));
	// -1 marks a value that names no buffer.
	return buffer ? static_cast<s32>(buffer->getVertexCount()) : -1;
}

void CColladaMeshSceneNode::onMaterialChanged()
{
	if (!Mesh)
		return;
	video::IVideoDriver* const driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	const u32 n = Mesh->getMeshBufferCount();
	Transparent.set_used(n);
	for (u32 i = 0; i < n; ++i)
	{
		IMeshBuffer* const buffer = Mesh->getMeshBuffer(i);
		// The pass follows the material actually drawn: the buffer's own when materials are
		// read-only or none is bound, and otherwise the Collada material, whose animated texture
		// getMaterial also refreshes.
		if (ReadOnlyMaterials || !getColladaMaterial(i))
			Transparent[i] = buffer && transparentType(driver, buffer->getMaterial().MaterialType) ? 1 : 0;
		else
			Transparent[i] = transparentType(driver, getMaterial(i).MaterialType) ? 1 : 0;
	}
}

void CColladaMeshSceneNode::OnAnimate(u32 timeMs)
{
	// An invisible node runs neither its animators nor its mesh's animation.
	if (!isVisible())
		return;
	ISceneNode::OnAnimate(timeMs);
	if (Mesh)
		Mesh->onAnimate(timeMs);
}

void CColladaMeshSceneNode::OnRegisterSceneNode()
{
	if (!isVisible() || !Mesh)
		return;
	// Transparency is recomputed here at most once per material change.
	if (MaterialsChanged)
	{
		onMaterialChanged();
		MaterialsChanged = false;
	}
	video::IVideoDriver* const driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	if (!SceneManager->isCulled(this))
	{
		// One culling test for the whole node: the manager must not test it again per buffer.
		const u32 culling = getAutomaticCulling();
		setAutomaticCulling(0);
		for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
		{
			IMeshBuffer* const buffer = Mesh->getMeshBuffer(i);
			if (!buffer)
				continue;
			video::SMaterial& material = drawMaterial(i);
			// Only EPBR_ASSIGNED and EPBR_REFUSED register the buffer. EPBR_REFUSED is the default
			// result, so static meshes register every buffer.
			const u32 r = Mesh->onPrepareBufferForRendering(IColladaMesh::EPBS_REGISTER, driver, i);
			if (r == video::EPBR_ASSIGNED || r == video::EPBR_REFUSED)
				SceneManager->registerNodeForRendering(this, &material, reinterpret_cast<void*>(uintptr_t(i) + 1),
													   isBufferTransparent(i) ? ESNRP_TRANSPARENT : ESNRP_SOLID,
													   nullptr, k_bufferPriority);
			else if (r == video::EPBR_ASSIGNED_COMPILED)
				Mesh->getBoundingBox();
		}
		// Restores the culling mode saved before the loop.
		setAutomaticCulling(culling);
	}
	ISceneNode::OnRegisterSceneNode();
}

void CColladaMeshSceneNode::render(void* value)
{
	video::IVideoDriver* const driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver || !Mesh)
		return;
	// The world transform is set for every buffer drawn.
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	const u32 i = bufferOf(value);
	IMeshBuffer* const buffer = Mesh->getMeshBuffer(i);
	if (!buffer)
		return;
	bool release = false;
	// A mesh that already holds a process buffer supplies its deformed vertices itself. Otherwise
	// the buffer is released only when the EPBR_ASSIGNED bit came back.
	if (!Mesh->isProcessBufferHeld())
		release = (Mesh->onPrepareBufferForRendering(IColladaMesh::EPBS_DRAW, driver, i) & video::EPBR_ASSIGNED) != 0;
	driver->setMaterial(drawMaterial(i));
	driver->drawMeshBuffer(buffer);
	if (release)
		Mesh->releaseProcessBuffer(driver, i);
}

} // namespace scene
} // namespace zad
