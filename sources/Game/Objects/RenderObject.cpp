/*
 * Connects a game object to its scene graph node, copying position, rotation and scale from the
 * owner, switching visibility, playing animations and changing material settings. Most calls need
 * a node and return at once without one. Scene lookups go through a scene manager given directly
 * or taken from the object host. ColladaRenderObject builds its node through a replaceable loader,
 * adds it under the scene root, and remembers the last modular skinned mesh in its hierarchy for
 * choosing skin modules. The animation root node is found by name, cached, and cleared whenever a
 * clip starts.
 */
#include "RenderObject.h"

#include "AnimManager.h"
#include "CColladaDatabase.h"
#include "ColladaDeformableMeshes.h"
#include "ColladaSceneNodeAnimator.h"
#include "GameObject.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "ITimelineController.h"
#include "ObjectHost.h"
#include "SMaterial.h"
#include "quaternion.h"

#include <algorithm>
#include <cstring>

// When set it overrides the host's scene manager for every render object.
zad::scene::ISceneManager* RenderObject::s_sceneManager = nullptr;

namespace
{
using zad::scene::ISceneNode;

//! The names the animation root of a character scene bears.
const char* const k_animRootNames[] = {"root_character", "Root_Vavozi"};

// Walks the whole subtree, so every descendant gets the same visibility.
void setVisibleRecursive(ISceneNode* node, bool visible)
{
	node->setVisible(visible);
	for (ISceneNode* child : node->getChildren())
		setVisibleRecursive(child, visible);
}

// Depth first, the node before its children, first match returned; names compare by strcmp.
ISceneNode* findByName(ISceneNode* node, const char* name)
{
	if (std::strcmp(node->getName(), name) == 0)
		return node;
	for (ISceneNode* child : node->getChildren())
	{
		ISceneNode* found = findByName(child, name);
		if (found)
			return found;
	}
	return nullptr;
}

// Each name is searched over the whole subtree before the next is tried, so the first name
// anywhere in the tree wins over the second.
ISceneNode* findAnimRoot(ISceneNode* node)
{
	if (!node)
		return nullptr;
	for (const char* name : k_animRootNames)
	{
		ISceneNode* found = findByName(node, name);
		if (found)
			return found;
	}
	return nullptr;
}

// The whole file, or the one node of that id, built by the Collada scene database.
ISceneNode* loadThroughColladaDatabase(const char* fileName, const char* nodeName)
{
	if (!fileName)
		return nullptr;
	// A node name loads just that node; without one the whole scene of the file is built.
	if (nodeName)
		return zad::collada::CColladaDatabase::constructNode(fileName, nodeName);
	return zad::collada::CColladaDatabase::constructScene(fileName);
}

Point3D<float> toPoint(const zad::core::vector3df& v)
{
	return Point3D<float>(v.X, v.Y, v.Z);
}

zad::core::vector3df toVector(const Point3D<float>& p)
{
	return zad::core::vector3df(p.x, p.y, p.z);
}
} // namespace

// Called by every ColladaRenderObject constructor; swapping it changes how later nodes are built.
ColladaRenderObject::SceneLoader ColladaRenderObject::s_loader = &loadThroughColladaDatabase;

zad::scene::ISceneManager* RenderObject::GetSceneManager()
{
	if (s_sceneManager)
		return s_sceneManager;
	// Without an object host there is no scene manager and callers get null.
	IObjectHost* host = GetObjectHost();
	return host ? host->GetSceneManager() : nullptr;
}

RenderObject::RenderObject(GameObject* owner)
	: m_owner(owner), m_node(nullptr), m_animRoot(nullptr), m_animSetId(-1), m_underlay(false)
{
}

RenderObject::~RenderObject()
{
	if (!m_node)
		return;
	// Hides the node first, through the underlay host or the scene root, before it is released.
	SetVisible(false);
	// An underlay node leaves the scene too: hidden nodes must not pile up under the root.
	zad::scene::ISceneManager* manager = GetSceneManager();
	// Only an underlay node still parented to the root is removed from it here.
	if (m_underlay && manager && m_node->getParent() == manager->getRootSceneNode())
		m_node->remove();
	m_node->removeAnimators();
	// Releases this object's reference to the node; the pointer is cleared after.
	m_node->drop();
	m_node = nullptr;
}

void RenderObject::_takeNode(ISceneNode* node)
{
	m_node = node;
}

void RenderObject::GetPosition(Point3D<float>& out) const
{
	if (m_node)
		out = toPoint(m_node->getAbsolutePosition());
}

void RenderObject::SetPosition(const Point3D<float>& position)
{
	if (!m_node)
		return;
	m_node->setPosition(toVector(position));
	// Refreshes the absolute position at once, so GetPosition reads the new value without waiting
	// for a scene update.
	m_node->updateAbsolutePosition(false);
}

void RenderObject::SetScaling(const Point3D<float>& scale)
{
	if (m_node)
		m_node->setScale(toVector(scale));
}

// The engine's Euler rule with the game's axes: (Y, -X, -Z) for moving objects.
void RenderObject::SetOrientation(const Point3D<float>& rotation)
{
	// Game x and y swap roles and x and z change sign: a rotation (1, 2, 3) is handed over as (2,
	// -1, -3).
	if (m_node)
		m_node->setRotation(zad::core::quaternion(rotation.y, -rotation.x, -rotation.z));
}

void RenderObject::Update()
{
	// Copies from the owner in this order: position, orientation, scale.
	UpdatePosition();
	UpdateOrientation();
	UpdateScaling();
}

void RenderObject::UpdatePosition()
{
	if (m_node && m_owner)
		SetPosition(m_owner->GetPosition());
}

void RenderObject::UpdateOrientation()
{
	if (m_node && m_owner)
		SetOrientation(m_owner->GetRotation());
}

void RenderObject::UpdateAnimOrientation()
{
	if (m_node && m_owner)
		SetOrientation(m_owner->GetRotation());
}

void RenderObject::UpdateScaling()
{
	// Applies the scale straight to the node, as SetScaling does.
	if (m_node && m_owner)
		m_node->setScale(toVector(m_owner->GetScale()));
}

bool RenderObject::IsVisible() const
{
	return m_node && m_node->isVisible();
}

void RenderObject::SetVisible(bool visible)
{
	if (!m_node)
		return;
	// Underlay nodes are shown and hidden only through the host; neither the node's visibility
	// flags nor the root are touched here.
	if (m_underlay)
	{
		IObjectHost* host = GetObjectHost();
		if (!host)
			return;
		if (visible)
			host->AddUnderlayNode(m_node);
		else
			host->RemoveUnderlayNode(m_node);
		return;
	}
	setVisibleRecursive(m_node, visible);
	zad::scene::ISceneManager* manager = GetSceneManager();
	ISceneNode* root = manager ? manager->getRootSceneNode() : nullptr;
	if (!root)
		return;
	// A visible node is attached to the root when it hangs elsewhere, and a hidden one is detached
	// only when the root is its parent.
	if (visible && m_node->getParent() != root)
		root->addChild(m_node);
	else if (!visible && m_node->getParent() == root)
		root->removeChild(m_node);
}

// Without a node the search starts at the scene root.
ISceneNode* RenderObject::GetSpecificNode(zad::scene::ESCENE_NODE_TYPE type) const
{
	// The first node of that type at or under this node.
	if (m_node)
		return m_node->getSceneNodeFromType(type);
	zad::scene::ISceneManager* manager = GetSceneManager();
	return manager ? manager->getSceneNodeFromType(type, nullptr) : nullptr;
}

ISceneNode* RenderObject::GetSpecificNode(const char* name) const
{
	if (!name)
		return nullptr;
	// Searches only this object's subtree; without a node the whole scene is searched by the
	// manager.
	if (m_node)
		return findByName(m_node, name);
	zad::scene::ISceneManager* manager = GetSceneManager();
	return manager ? manager->getSceneNodeFromName(name, nullptr) : nullptr;
}

ISceneNode* RenderObject::GetAnimNode() const
{
	// Searched again on every call; the cached result is what PlayBuiltinAnim and the clip players
	// clear.
	m_animRoot = findAnimRoot(m_node);
	return m_animRoot;
}

void RenderObject::GetAnimPosition(Point3D<float>& out) const
{
	ISceneNode* root = GetAnimNode();
	// Without an animation root the output is left as it was.
	if (root)
		out = toPoint(root->getAbsolutePosition());
}

Point3D<float> RenderObject::GetAnimPosition() const
{
	Point3D<float> p;
	// Without an animation root this gives the origin.
	GetAnimPosition(p);
	return p;
}

bool RenderObject::PlayBuiltinAnim(int clip, bool loop)
{
	if (!m_node)
		return false;
	for (zad::scene::ISceneNodeAnimator* animator : m_node->getAnimators())
	{
		zad::scene::ITimelineController* timeline = animator->getTimelineCtrl();
		// A negative clip, or one past this animator's clip count, skips to the next animator.
		if (!timeline || timeline->getClipCount() <= clip || clip < 0)
			continue;
		timeline->setLoop(loop);
		// A new clip starts, so the cached animation root is cleared.
		m_animRoot = nullptr;
		animator->setAnimationClip(clip);
		// Only the first animator that accepts the clip is changed.
		return true;
	}
	return false;
}

bool RenderObject::PlayBuiltinAnim(const char* clip, bool loop)
{
	if (!m_node || !clip)
		return false;
	for (zad::scene::ISceneNodeAnimator* animator : m_node->getAnimators())
	{
		const zad::scene::ITimelineController* timeline = animator->getTimelineCtrl();
		if (!timeline || timeline->getClipCount() < 1)
			continue;
		// -1 means this animator has no clip of that name.
		const int index = animator->getAnimationClipIndex(clip);
		if (index != -1)
			return PlayBuiltinAnim(index, loop);
	}
	return false;
}

void RenderObject::SetCallback(TimelineCallback timeline, void* timelineData, EventCallback event, void* eventData)
{
	if (!m_node)
		return;
	for (zad::scene::ISceneNodeAnimator* animator : m_node->getAnimators())
	{
		zad::scene::ITimelineController* controller = animator->getTimelineCtrl();
		// A null timeline callback leaves the existing ones in place.
		if (timeline && controller)
		{
			controller->Callback = timeline;
			controller->CallbackUserData = timelineData;
		}
		// Only the Collada animators deliver clip events; the stock ones have nowhere to put them.
		zad::collada::ISceneNodeAnimator* clipAnimator = dynamic_cast<zad::collada::ISceneNodeAnimator*>(animator);
		if (!event || !clipAnimator)
			continue;
		// The event callback goes both to the animator and, when it has one, to its events
		// manager.
		clipAnimator->setEventsCallback(event, eventData);
		if (zad::collada::CEventsManager* events = clipAnimator->getEventsManager())
		{
			events->Callback = event;
			events->UserData = eventData;
		}
	}
}

// Animation sets belong to the animation manager; only the set id is kept here.
void RenderObject::AddAnim(int row)
{
	AnimManager* manager = AnimManager::GetCurrent();
	if (!manager)
		return;
	// The first row creates a set and keeps its id; later rows add to that set.
	if (m_animSetId != -1)
		manager->addToSet(m_animSetId, row);
	else
		m_animSetId = manager->addToSet(row);
}

void RenderObject::LoadAnim(TimelineCallback timeline, void* timelineData, EventCallback event, void* eventData)
{
	AnimManager* manager = AnimManager::GetCurrent();
	if (!m_node || !manager)
		return;
	// Compiles the set before loading it onto the node.
	manager->compileSet(m_animSetId);
	manager->loadSet(m_animSetId, m_node, timeline, timelineData, event, eventData);
}

void RenderObject::SetAnim(int setId, TimelineCallback timeline, void* timelineData, EventCallback event, void* eventData)
{
	AnimManager* manager = AnimManager::GetCurrent();
	// Takes a set only when this object has none yet and the manager knows the id.
	if (m_animSetId != -1 || !manager || !m_node || !manager->hasSet(setId))
		return;
	m_animSetId = setId;
	manager->loadSet(m_animSetId, m_node, timeline, timelineData, event, eventData);
}

void RenderObject::PlayAnimClip(int clip)
{
	if (!m_node)
		return;
	m_animRoot = nullptr;
	AnimManager::playAnimClip(m_node, clip);
}

void RenderObject::PlayAnimClipFromFile(int row)
{
	AnimManager* manager = AnimManager::GetCurrent();
	// Maps the set's row to a clip id; no manager, or no clip for the row, gives -1 and nothing
	// plays.
	const int clip = manager ? manager->getClipId(m_animSetId, row) : -1;
	if (clip == -1)
		return;
	m_animRoot = nullptr;
	if (m_node)
		AnimManager::playAnimClip(m_node, clip);
}

void RenderObject::SetAnimSpeed(float speed)
{
	if (m_node)
		AnimManager::setAnimScale(m_node, speed);
}

void RenderObject::StopAnimClip()
{
	AnimManager::stopAnimClip(m_node);
}

void RenderObject::_materialNodes(void (*visit)(ISceneNode*, void*), void* context, bool firstOnly) const
{
	if (!m_node)
		return;
	zad::core::array<ISceneNode*> nodes;
	// Collada mesh nodes come first; plain mesh nodes are used only when there are none.
	m_node->getSceneNodesFromType(NodeTypes::k_colladaMesh, nodes);
	if (nodes.size() == 0)
		m_node->getSceneNodesFromType(NodeTypes::k_mesh, nodes);
	for (zad::u32 i = 0; i < nodes.size(); ++i)
	{
		visit(nodes[i], context);
		// With firstOnly only the first node found is visited.
		if (firstOnly)
			return;
	}
}

void RenderObject::SetAlpha(float alpha)
{
	// The low 8 bits of the truncated product: 1.0 gives 255, 0.5 gives 127.
	const zad::u32 a = static_cast<zad::u32>(static_cast<int>(alpha * 255.0f)) & 0xFF;
	_materialNodes(
		[](ISceneNode* node, void* context) {
			const zad::u32 value = *static_cast<const zad::u32*>(context);
			for (zad::u32 m = 0; m < node->getMaterialCount(); ++m)
			{
				zad::video::SMaterial& material = node->getMaterial(m);
				zad::video::SColor colour = material.DiffuseColor;
				// Only alpha changes; red, green and blue stay as they were.
				colour.Alpha = static_cast<zad::u8>(value);
				material.setDiffuseColor(colour);
			}
		},
		const_cast<zad::u32*>(&a), false);
}

void RenderObject::EnableFog(bool enable)
{
	_materialNodes(
		[](ISceneNode* node, void* context) {
			const bool on = *static_cast<const bool*>(context);
			for (zad::u32 m = 0; m < node->getMaterialCount(); ++m)
			{
				zad::video::SMaterial& material = node->getMaterial(m);
				// Additive transparent materials keep their fog setting.
				if (material.MaterialType != zad::video::EMT_TRANSPARENT_ADD_COLOR)
					material.setFlag(zad::video::EMF_FOG_ENABLE, on);
			}
		},
		&enable, false);
}

void RenderObject::SetDiffuse(unsigned char red, unsigned char green, unsigned char blue, int materialType)
{
	struct Tint
	{
		unsigned char r, g, b;
		int type;
	} tint{red, green, blue, materialType};
	_materialNodes(
		[](ISceneNode* node, void* context) {
			const Tint& t = *static_cast<const Tint*>(context);
			for (zad::u32 m = 0; m < node->getMaterialCount(); ++m)
			{
				zad::video::SMaterial& material = node->getMaterial(m);
				// A materialType of -1 tints every material; any other value tints only materials
				// of that type.
				if (t.type != -1 && material.MaterialType != t.type)
					continue;
				if (material.getFlag(zad::video::EMF_LIGHTING))
					material.setFlag(zad::video::EMF_LIGHTING, false);
				zad::video::SColor colour = material.DiffuseColor;
				colour.Red = t.r;
				colour.Green = t.g;
				colour.Blue = t.b;
				material.setDiffuseColor(colour);
			}
		},
		&tint, false);
}

void RenderObject::ChangeAlphaBlendingToTest()
{
	_materialNodes(
		[](ISceneNode* node, void*) {
			for (zad::u32 m = 0; m < node->getMaterialCount(); ++m)
			{
				zad::video::SMaterial& material = node->getMaterial(m);
				// Only the first mesh node found has its alpha-channel materials switched to the
				// reference-test type.
				if (material.MaterialType == zad::video::EMT_TRANSPARENT_ALPHA_CHANNEL)
					material.setMaterialType(zad::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
			}
		},
		nullptr, true);
}

namespace
{
// The box over the nodes' local boxes, always holding the origin; node transformations ignored.
void meshBox(ISceneNode* start, zad::scene::ESCENE_NODE_TYPE type, aabb<float>& out)
{
	// The box starts as a point at the origin, so the origin is always inside: one local box from
	// 1 to 3 on x gives 0 to 3.
	out = aabb<float>();
	if (!start)
	{
		zad::scene::ISceneManager* manager = RenderObject::GetSceneManager();
		// Without a start node the whole scene under the root is measured.
		start = manager ? manager->getRootSceneNode() : nullptr;
	}
	if (!start)
		return;
	zad::core::array<ISceneNode*> nodes;
	start->getSceneNodesFromType(type, nodes);
	for (zad::u32 i = 0; i < nodes.size(); ++i)
	{
		const zad::core::aabbox3df& b = nodes[i]->getBoundingBox();
		out.minEdge.x = std::min(out.minEdge.x, b.MinEdge.X);
		out.minEdge.y = std::min(out.minEdge.y, b.MinEdge.Y);
		out.minEdge.z = std::min(out.minEdge.z, b.MinEdge.Z);
		out.maxEdge.x = std::max(out.maxEdge.x, b.MaxEdge.X);
		out.maxEdge.y = std::max(out.maxEdge.y, b.MaxEdge.Y);
		out.maxEdge.z = std::max(out.maxEdge.z, b.MaxEdge.Z);
	}
}
} // namespace

void RenderObject::GetMeshBox(aabb<float>& out) const
{
	// Plain mesh nodes here; the Collada subclass measures its Collada mesh nodes instead.
	meshBox(m_node, NodeTypes::k_mesh, out);
}

ColladaRenderObject::ColladaRenderObject(GameObject* owner, const std::string& fileName, const std::string& nodeName)
	: RenderObject(owner), m_modularNode(nullptr), m_refusedParts(0)
{
	// The engine builds what it can of a damaged file and leaves the rest empty: only its
	// count of refused parts tells a whole node from one that may draw nothing.
	const zad::u32 refusedBefore = zad::collada::CColladaDatabase::getRefusedPartCount();
	// An empty node name loads the whole file; with no loader the object stays without a node.
	_takeNode(s_loader ? s_loader(fileName.c_str(), nodeName.empty() ? nullptr : nodeName.c_str()) : nullptr);
	// Parts refused while this node was built: 0 means nothing was refused during the load.
	m_refusedParts = zad::collada::CColladaDatabase::getRefusedPartCount() - refusedBefore;
	if (m_node)
	{
		// Finds and caches the animation root, when it has one, once the node exists.
		GetAnimNode();
		if (m_owner && m_owner->IsStatic() && !m_owner->IsAnimated())
		{
			// Static objects are placed once, with the static Euler rule (-X, -Y, -Z).
			const Point3D<float>& r = m_owner->GetRotation();
			m_node->setPosition(toVector(m_owner->GetPosition()));
			m_node->setRotation(zad::core::quaternion(-r.x, -r.y, -r.z));
			m_node->setScale(toVector(m_owner->GetScale()));
			// Updates the absolute positions of the node and its children, so the static placement
			// holds at once.
			m_node->updateAbsolutePosition(true);
		}
		zad::scene::ISceneManager* manager = GetSceneManager();
		// Every loaded node goes under the scene root, static or not.
		if (manager && manager->getRootSceneNode())
			manager->getRootSceneNode()->addChild(m_node);
	}
	// Runs even without a node, in which case it returns at once.
	FindModularSkinMesh();
}

void ColladaRenderObject::GetMeshBox(aabb<float>& out) const
{
	meshBox(m_node, NodeTypes::k_colladaMesh, out);
}

// The last modular node of the hierarchy; with none the previous choice stays.
void ColladaRenderObject::FindModularSkinMesh()
{
	if (!m_node)
		return;
	zad::core::array<ISceneNode*> nodes;
	m_node->getSceneNodesFromType(NodeTypes::k_modularMesh, nodes);
	// Walks backwards, so the last matching node in the list wins.
	for (zad::u32 i = nodes.size(); i > 0; --i)
	{
		// Only the engine's modular node class answers the module queries.
		if (auto* modular = dynamic_cast<zad::collada::CModularSkinnedMeshSceneNode*>(nodes[i - 1]))
		{
			m_modularNode = modular;
			return;
		}
	}
}

int ColladaRenderObject::GetModularCategoryCount() const
{
	return m_modularNode ? m_modularNode->getCategoryCount() : 0;
}

int ColladaRenderObject::GetModularModuleCount(int category) const
{
	// Without a modular mesh every category reads as having 0 modules.
	return m_modularNode ? m_modularNode->getCategoryModuleCount(category) : 0;
}

// A category or module the mesh does not have reads "???" too, so callers never get null.
const char* ColladaRenderObject::GetModularModuleName(int category, int module) const
{
	const char* name = m_modularNode ? m_modularNode->getModuleName(category, module) : nullptr;
	return name ? name : "???";
}

int ColladaRenderObject::GetModularCategoryId(const char* name) const
{
	// -1 without a modular mesh or without a name.
	return m_modularNode && name ? m_modularNode->getCategoryId(name) : -1;
}

// Modules are named after their skin controller: "#", the mesh name, "-mesh-skin". The
// category is not needed: the first module of that name in any category answers.
int ColladaRenderObject::GetModularModuleId(int /*category*/, const char* module) const
{
	if (!m_modularNode || !module)
		return -1;
	// Example: module "arm" is looked up as "#arm-mesh-skin".
	const std::string url = std::string("#") + module + "-mesh-skin";
	return m_modularNode->getModuleId(url.c_str());
}

void ColladaRenderObject::SetModularSkin(int category, int module)
{
	// A category of -1 is ignored; the module index is passed through unchecked.
	if (m_modularNode && category != -1)
		m_modularNode->setCategoryModule(category, module);
}
