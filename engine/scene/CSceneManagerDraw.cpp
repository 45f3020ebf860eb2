// The per-frame work of the scene manager: registration into the render passes, drawing them in
// order, culling, animation and the deletion queue.
#include "CSceneManager.h"

#include "ICameraSceneNode.h"
#include "IMaterialRenderer.h"
#include "IVideoDriver.h"
#include "os.h"

namespace zad
{
namespace scene
{

CSceneManager::SStats CSceneManager::Stats = {0, 0};

namespace
{
//! The clock stands in for the frame time when update is given this exact value.
const f32 kReadClock = -123456.0f;

//! How many entries ahead drawList asks for the node's memory.
const s32 kPrefetchDistance = 4;

//! True when node is ancestor or lies below it.
bool isInSubtreeOf(const ISceneNode* node, const ISceneNode* ancestor)
{
	for (; node; node = node->getParent())
		if (node == ancestor)
			return true;
	return false;
}

//! The box corner that minimises n·p lies outside when n·p + d > 0 there.
bool isBoxOutsidePlane(const core::aabbox3df& box, const core::plane3df& plane)
{
	const core::vector3df& n = plane.Normal;
	const core::vector3df p(n.X >= 0.0f ? box.MinEdge.X : box.MaxEdge.X, n.Y >= 0.0f ? box.MinEdge.Y : box.MaxEdge.Y,
							n.Z >= 0.0f ? box.MinEdge.Z : box.MaxEdge.Z);
	return n.dotProduct(p) + plane.D > 0.0f;
}

bool boxesOverlap(const core::aabbox3df& a, const core::aabbox3df& b)
{
	return a.MinEdge.X <= b.MaxEdge.X && a.MinEdge.Y <= b.MaxEdge.Y && a.MinEdge.Z <= b.MaxEdge.Z &&
		   a.MaxEdge.X >= b.MinEdge.X && a.MaxEdge.Y >= b.MinEdge.Y && a.MaxEdge.Z >= b.MinEdge.Z;
}

bool isCulledBy(const core::aabbox3df& box, s32 type, const SViewVolume& frustum)
{
	static const s32 kSixPlanes[] = {0, 1, 2, 3, 4, 5};
	static const s32 kThreePlanes[] = {2, 3, 0};
	const s32* planes;
	s32 planeCount;
	switch (type)
	{
	case EAC_BOX:
		return !boxesOverlap(box, frustum.boundingBox);
	case EAC_FRUSTUM_BOX:
		planes = kSixPlanes;
		planeCount = 6;
		break;
	case EAC_FRUSTUM_BOX_3:
		planes = kThreePlanes;
		planeCount = 3;
		break;
	default:
		return false;
	}
	if (!boxesOverlap(box, frustum.boundingBox))
		return true;
	for (s32 i = 0; i < planeCount; ++i)
		if (isBoxOutsidePlane(box, frustum.planes[planes[i]]))
			return true;
	return false;
}
} // namespace

CSceneManager::STransparentNodeEntry::STransparentNodeEntry(ISceneNode* node, const core::vector3df& cameraPosition,
															 const video::SMaterial* material, void* value,
															 const core::vector3df* position, s32 layer)
	: Node(node), Value(value), Material(material),
	  Layer(layer == NODE_RENDERING_LAYER ? node->getRenderingLayer() : layer)
{
	const core::vector3df p = position ? *position : node->getAbsoluteTransformation().getTranslation();
	Distance = (p - cameraPosition).getLengthSQ() + node->getCameraOffset();
}

bool CSceneManager::isTransparentMaterial(const video::SMaterial* material)
{
	if (!material || !Driver || material->MaterialType < 0)
		return false;
	video::IMaterialRenderer* renderer = Driver->getMaterialRenderer(static_cast<u32>(material->MaterialType));
	return renderer && renderer->isTransparent();
}

bool CSceneManager::registerNodeForRendering(ISceneNode* node, const video::SMaterial* material, void* value,
											 E_SCENE_NODE_RENDER_PASS pass, const core::vector3df* position,
											 s32 layer)
{
	++Stats.Calls;
	bool accepted = true;
	const s32 entryLayer = layer == NODE_RENDERING_LAYER ? node->getRenderingLayer() : layer;
	switch (pass)
	{
	case ESNRP_LIGHT:
	{
		const core::vector3df t = node->getAbsoluteTransformation().getTranslation();
		const f32 toCamera = (t - CamWorldPos).getLengthSQ();
		const f32 extent = node->getBoundingBox().getExtent().getLengthSQ();
		const SDistanceNodeEntry entry = {node, value, static_cast<f64>(toCamera) + static_cast<f64>(extent) * -0.5};
		LightList.push_back(entry);
		break;
	}
	case ESNRP_SKY_BOX:
	{
		const SUnsortedNodeEntry entry = {node, value};
		SkyBoxList.append(entry);
		break;
	}
	case ESNRP_AUTOMATIC:
	case ESNRP_SOLID:
	case ESNRP_SHADOW:
	case ESNRP_TRANSPARENT:
	{
		if (isCulled(node))
		{
			accepted = false;
			break;
		}
		bool transparent = pass == ESNRP_TRANSPARENT && !TransparentAsSolid;
		if (pass == ESNRP_AUTOMATIC)
			transparent = !TransparentAsSolid && isTransparentMaterial(material);
		if (pass == ESNRP_SHADOW)
		{
			const SUnsortedNodeEntry entry = {node, value};
			ShadowNodeList.append(entry);
		}
		else if (transparent)
			TransparentNodeList.push_back(STransparentNodeEntry(node, CamWorldPos, material, value, position, layer));
		else
		{
			const SDefaultNodeEntry entry = {node, value, material, entryLayer};
			SolidNodeList.push_back(entry);
		}
		break;
	}
	case ESNRP_NONE:
		accepted = false;
		break;
	default:
	{
		// The camera pass, and any value outside the known passes.
		for (s32 i = 0; i < CameraList.size(); ++i)
			if (CameraList.at(i).Node == node)
			{
				accepted = false;
				break;
			}
		if (accepted)
		{
			const SUnsortedNodeEntry entry = {node, value};
			CameraList.append(entry);
		}
		break;
	}
	}
	if (!accepted)
		++Stats.Culled;
	return accepted;
}

template <class T>
CSceneManager::SRenderedEntry CSceneManager::renderedEntryOf(const T& entry)
{
	const SRenderedEntry rendered = {entry.Node, entry.Value, 0};
	return rendered;
}

template <>
CSceneManager::SRenderedEntry CSceneManager::renderedEntryOf(const SDefaultNodeEntry& entry)
{
	const SRenderedEntry rendered = {entry.Node, entry.Value, entry.Layer};
	return rendered;
}

template <>
CSceneManager::SRenderedEntry CSceneManager::renderedEntryOf(const STransparentNodeEntry& entry)
{
	const SRenderedEntry rendered = {entry.Node, entry.Value, entry.Layer};
	return rendered;
}

template <class T>
void CSceneManager::drawList(CRenderPassList<T>& list, E_SCENE_NODE_RENDER_PASS pass)
{
	CurrentRendertime = pass;
	const s32 count = list.size();
	// An all-zero end marker, so that the entry after the last real one has a null node.
	if (!list.full())
		list.append(T());
	for (s32 i = 0; i < count; ++i)
	{
		// Sorted passes visit the nodes out of memory order: ask for a later node's first line
		// (its virtual table) while this one draws.
		__builtin_prefetch(list.at(i + kPrefetchDistance).Node);
		CurrentRendered = renderedEntryOf(list.at(i));
		NextRendered = renderedEntryOf(list.at(i + 1));
		CurrentRendered.Node->render(CurrentRendered.Value);
	}
	list.reset();
}

void CSceneManager::drawAll(ISceneNode* start)
{
	if (!Driver)
		return;
	Parameters.setAttribute("drawn", 0);
	Driver->setOption(video::EDO_TRANSPARENT_ZWRITE, Parameters.getAttributeAsBool("Allow_ZWrite_On_Transparent"));

	// The active camera registers first, so that its view volume is current when the other
	// nodes are culled against it. A visible camera also registers its children (the game hangs
	// billboards there); the walk from the root then passes over the camera, so that every node
	// is registered at most once per frame.
	CamWorldPos = core::vector3df(0, 0, 0);
	ICameraSceneNode* const camera = ActiveCamera;
	const bool cameraRegistersChildren = camera && camera->isVisible();
	if (camera)
	{
		camera->OnRegisterSceneNode();
		CamWorldPos = camera->getAbsolutePosition();
	}
	ISceneNode* const root = start ? start : static_cast<ISceneNode*>(this);
	if (!cameraRegistersChildren)
		root->OnRegisterSceneNode();
	else if (!isInSubtreeOf(root, camera))
	{
		// Hidden for the walk: an invisible node is passed over with its children.
		camera->setVisible(false);
		root->OnRegisterSceneNode();
		camera->setVisible(true);
	}

	drawList(CameraList, ESNRP_CAMERA);

	Driver->deleteAllDynamicLights();
	Driver->setAmbientLight(AmbientLight);
	const u32 maxLights = Driver->getMaximalDynamicLightAmount();
	const u32 lightCount = static_cast<u32>(LightList.size());
	LightList.truncate(static_cast<s32>(maxLights < lightCount ? maxLights : lightCount));
	drawList(LightList, ESNRP_LIGHT);

	drawList(SkyBoxList, ESNRP_SKY_BOX);

	Driver->setOption(video::EDO_KEEP_BATCH_ON_UNBATCHABLE, true);
	drawList(SolidNodeList, ESNRP_SOLID);
	Driver->setOption(video::EDO_KEEP_BATCH_ON_UNBATCHABLE, false);

	const bool shadowsDrawn = ShadowNodeList.size() > 0;
	drawList(ShadowNodeList, ESNRP_SHADOW);
	if (shadowsDrawn)
		Driver->drawStencilShadow(true, ShadowColor, ShadowColor, ShadowColor, ShadowColor);

	drawList(TransparentNodeList, ESNRP_TRANSPARENT);
	NextRendered.Node = nullptr;
	NextRendered.Value = nullptr;
	NextRendered.Layer = 0;

	clearDeletionList();

	CurrentRendertime = ESNRP_NONE;
	Parameters.setAttribute("calls", static_cast<s32>(Stats.Calls));
	Parameters.setAttribute("culled", static_cast<s32>(Stats.Culled));
	Stats.Calls = 0;
	Stats.Culled = 0;
}

void CSceneManager::update(f32 elapsedMs, bool timeOnly)
{
	if (elapsedMs == kReadClock)
		SceneTime = static_cast<f32>(os::Timer::getTime());
	else
		SceneTime += elapsedMs;
	const u32 t = static_cast<u32>(SceneTime);
	if (timeOnly)
		OnUpdateTime(t);
	else
		OnAnimate(t);
}

bool CSceneManager::isCulled(ISceneNode* node)
{
	if (!CullingEnabled || !ActiveCamera)
		return false;
	const SViewVolume* frustum = ActiveCamera->getViewFrustum();
	if (!frustum)
		return false;
	return isCulledBy(node->getTransformedBoundingBox(), node->getAutomaticCulling(), *frustum);
}

bool CSceneManager::isCulled(const core::aabbox3df& box, E_CULLING_TYPE type)
{
	if (!ActiveCamera || (type != EAC_BOX && type != EAC_FRUSTUM_BOX))
		return false;
	const SViewVolume* frustum = ActiveCamera->getViewFrustum();
	return frustum ? isCulledBy(box, type, *frustum) : false;
}

ISceneNode* CSceneManager::getCurrentRenderedNode(void** value, s32* layer)
{
	if (value)
		*value = CurrentRendered.Value;
	if (layer)
		*layer = CurrentRendered.Layer;
	return CurrentRendered.Node;
}

ISceneNode* CSceneManager::getNextRenderedNode(void** value, s32* layer)
{
	if (value)
		*value = NextRendered.Value;
	if (layer)
		*layer = NextRendered.Layer;
	return NextRendered.Node;
}

E_SCENE_NODE_RENDER_PASS CSceneManager::setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass)
{
	const E_SCENE_NODE_RENDER_PASS previous = CurrentRendertime;
	CurrentRendertime = pass;
	return previous;
}

void CSceneManager::addToDeletionQueue(ISceneNode* node)
{
	if (!node)
		return;
	node->addReference();
	DeletionList.push_back(node);
}

void CSceneManager::clearDeletionList()
{
	if (DeletionList.empty())
		return;
	for (u32 i = 0; i < DeletionList.size(); ++i)
	{
		DeletionList[i]->remove();
		DeletionList[i]->drop();
	}
	DeletionList.clear();
}

} // namespace scene
} // namespace zad
