/*
 * Prunes, freezes, searches, recolours and counts subtrees of the engine's scene graph, and
 * converts between screen and world positions for the active camera. The screen/world conversions
 * read the scene manager stored by SetSceneNodeUtilsSceneManager; until it is set, they return
 * without writing their output. Functions that remove or re-parent nodes while recursing first
 * copy the child list with childrenOf, so the live list can change during the walk. The
 * polygon-statistics trace collects its results in the global s_dbg_statDataHack.
 */
#include "SceneNodeUtils.h"

#include "IMesh.h"
#include "IMeshBuffer.h"
#include "IMeshSceneNode.h"
#include "GameShell.h"
#include "ILightSceneNode.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "SMaterial.h"
#include "line3d.h"
#include "matrix4.h"
#include "quaternion.h"

#include <cmath>
#include <cstring>

using zad::scene::ISceneNode;

// Cleared only by a call of DBG_TraceSceneNodePolyStats with depth 0, so a walk started at another
// depth appends to the previous results.
std::vector<std::pair<std::string, zad::u32>> s_dbg_statDataHack;

namespace
{
// Null until SetSceneNodeUtilsSceneManager is called.
zad::scene::ISceneManager* s_sceneManager = nullptr;

//! The child list as it is now: the callers re-parent or remove children while they walk.
std::vector<ISceneNode*> childrenOf(const ISceneNode* node)
{
	std::vector<ISceneNode*> out;
	for (ISceneNode* child : node->getChildren())
		out.push_back(child);
	return out;
}

bool contains(const char* text, const char* part)
{
	return std::strstr(text, part) != nullptr;
}

// "_PIVOT", "Nub" and "Toe0" match anywhere in the name, but "Bone_" only as a prefix. For
// example, "L_Toe0" counts as auxiliary only when keepToes is false.
bool isAuxiliaryLeafName(const char* name, bool keepToes)
{
	return contains(name, "_PIVOT") || contains(name, "Nub") || (!keepToes && contains(name, "Toe0")) ||
		   std::strncmp(name, "Bone_", 5) == 0;
}

//! The engine's ambient light type, beside point 0, spot 1 and directional 2.
const zad::u32 k_ambientLight = 3;

//! Gives the node the placement of a matrix made of translation, rotation and scale. The
//! scale is divided out before the rotation is read: a rotation read from a scaled block is
//! not a rotation.
void setPlacement(ISceneNode* node, const zad::core::matrix4& m)
{
	// An identity matrix has no scale to divide out.
	if (m.getDefinitelyIdentityMatrix())
	{
		node->setRelativeTransformation(m);
		return;
	}
	const zad::core::vector3df scale = m.getScale();
	zad::core::matrix4 unscaled = m;
	const float s[3] = {scale.X, scale.Y, scale.Z};
	// Each of the first three groups of four entries is divided by its axis scale; a zero scale is
	// skipped to avoid dividing by zero. For example, a group (0, 2, 0) with scale 2 becomes (0,
	// 1, 0).
	for (int column = 0; column < 3; ++column)
	{
		if (s[column] == 0.0f)
			continue;
		for (int row = 0; row < 3; ++row)
			unscaled[column * 4 + row] /= s[column];
	}
	node->setRelativeTransformation(unscaled);
	node->setScale(scale);
}

//! Moves the children of a nameless group to its parent, each keeping its world placement,
//! then removes the group.
void foldGroup(ISceneNode* group)
{
	// The group's parent must exist; OptimizeHierarchy checks this before calling.
	ISceneNode* parent = group->getParent();
	const zad::core::matrix4 m = group->getRelativeTransformation();
	for (ISceneNode* child : childrenOf(group))
	{
		// The matrix product takes the identity shortcuts of either side.
		setPlacement(child, m * child->getRelativeTransformation());
		// The group's matrix times the child's is the child's placement relative to the group's
		// parent, so its world placement does not change when it moves up.
		parent->addChild(child);
	}
	// The group is removed only after all its children have moved out.
	group->remove();
}

//! Rotation part of a matrix by the trace method, normalised unless already of unit length.
zad::core::quaternion rotationOf(const zad::core::matrix4& m)
{
	float x, y, z, w;
	// With a positive trace, w carries the root. For the identity matrix, t = 3, s = 2, w = 1 and
	// x = y = z = 0. The other branches build on the largest diagonal entry, which keeps s away
	// from zero.
	const float t = m[0] + m[5] + m[10];
	if (t > 0.0f)
	{
		const float s = std::sqrt(t + 1.0f);
		const float r = 0.5f / s;
		w = 0.5f * s;
		x = (m[9] - m[6]) * r;
		y = (m[2] - m[8]) * r;
		z = (m[4] - m[1]) * r;
	}
	else if (m[0] > m[5] && m[0] > m[10])
	{
		const float s = std::sqrt(1.0f + m[0] - m[5] - m[10]);
		const float r = 0.5f / s;
		x = 0.5f * s;
		y = (m[1] + m[4]) * r;
		z = (m[8] + m[2]) * r;
		w = (m[9] - m[6]) * r;
	}
	else if (m[5] > m[10])
	{
		const float s = std::sqrt(1.0f + m[5] - m[0] - m[10]);
		const float r = 0.5f / s;
		x = (m[1] + m[4]) * r;
		y = 0.5f * s;
		z = (m[6] + m[9]) * r;
		w = (m[2] - m[8]) * r;
	}
	else
	{
		const float s = std::sqrt(1.0f + m[10] - m[0] - m[5]);
		const float r = 0.5f / s;
		x = (m[2] + m[8]) * r;
		y = (m[6] + m[9]) * r;
		z = 0.5f * s;
		w = (m[4] - m[1]) * r;
	}
	const float n = x * x + y * y + z * z + w * w;
	// The exact compare skips the square root only when the length is exactly 1.
	if (n != 1.0f)
	{
		const float len = std::sqrt(n);
		x /= len;
		y /= len;
		z /= len;
		w /= len;
	}
	return zad::core::quaternion(x, y, z, w);
}

void freezeNode(ISceneNode* node)
{
	node->updateAbsolutePosition(false);
	// The world position and rotation become the node's relative placement; the scale is not
	// copied.
	node->setPosition(node->getAbsolutePosition());
	node->setRotation(rotationOf(node->getAbsoluteTransformation()));
	node->SetOption(zad::scene::EOF_STATIC, true);
}

void setMaterialTypeOfNodes(zad::core::array<ISceneNode*>& nodes, bool onlyFrom, zad::video::E_MATERIAL_TYPE from,
							zad::video::E_MATERIAL_TYPE to)
{
	for (zad::u32 i = 0; i < nodes.size(); ++i)
	{
		ISceneNode* n = nodes[i];
		// When onlyFrom is false, every material is set to `to`, and `from` is ignored.
		for (zad::u32 m = 0; m < n->getMaterialCount(); ++m)
		{
			zad::video::SMaterial& material = n->getMaterial(m);
			if (onlyFrom && material.MaterialType != from)
				continue;
			// The setter marks the material changed.
			if (material.MaterialType != to)
				material.setMaterialType(to);
		}
	}
}

//! Collada mesh nodes from the node down, else the plain mesh nodes.
void materialNodes(ISceneNode* node, zad::core::array<ISceneNode*>& out)
{
	node->getSceneNodesFromType(SceneNodeType::k_staticMesh, out);
	// The fallback runs only when the first search found nothing; out is expected to be empty on
	// entry.
	if (out.size() == 0)
		node->getSceneNodesFromType(SceneNodeType::k_mesh, out);
}

//! File-name part of a path, extension kept.
std::string baseName(const char* path)
{
	const char* start = path;
	// The start moves past the last separator of either kind. For example, "a/b\c.dae" gives
	// "c.dae", and a path with no separator is returned whole.
	for (const char* p = path; *p; ++p)
	{
		if (*p == '/' || *p == '\\')
			start = p + 1;
	}
	return start;
}

// On success, path holds the ancestors from the start node down to the found node's parent, not
// the found node itself. Each failed branch pops itself again.
ISceneNode* findWithPath(ISceneNode* node, const char* name, std::vector<ISceneNode*>& path)
{
	if (std::strcmp(node->getName(), name) == 0)
		return node;
	path.push_back(node);
	for (ISceneNode* child : node->getChildren())
	{
		ISceneNode* found = findWithPath(child, name, path);
		if (found)
			return found;
	}
	path.pop_back();
	return nullptr;
}
} // namespace

zad::scene::ISceneManager* GetSceneNodeUtilsSceneManager()
{
	return s_sceneManager;
}

void SetSceneNodeUtilsSceneManager(zad::scene::ISceneManager* manager)
{
	s_sceneManager = manager;
}

int OptimizeHierarchy(ISceneNode* node, bool keepToes)
{
	if (!node)
		return 0;
	int count = 0;
	// Children go first, so a named group whose children were all removed counts as a leaf by the
	// time it is checked.
	for (ISceneNode* child : childrenOf(node))
		count += OptimizeHierarchy(child, keepToes);

	const zad::scene::ESCENE_NODE_TYPE type = node->getType();
	if (type == SceneNodeType::k_group)
	{
		const char* name = node->getName();
		// A named group is removed only when it is childless and its name is auxiliary; a nameless
		// group is folded into its parent.
		if (name && name[0])
		{
			if (!node->getChildren().empty() || !isAuxiliaryLeafName(name, keepToes))
				return count;
			node->remove();
			return count + 1;
		}
		// A nameless root has no parent to fold into and is kept.
		if (!node->getParent())
			return count;
		foldGroup(node);
		return count + 1;
	}
	if (type == SceneNodeType::k_staticMesh)
	{
		const char* uid = node->getUID();
		// A static mesh whose UID begins with "Box" is removed.
		if (uid && std::strncmp(uid, "Box", 3) == 0)
		{
			node->remove();
			return count + 1;
		}
		return count;
	}
	if (type == SceneNodeType::k_light)
	{
		const zad::scene::ILightSceneNode* light = dynamic_cast<zad::scene::ILightSceneNode*>(node);
		if (light && light->getLightData().Type == k_ambientLight)
		{
			node->remove();
			return count + 1;
		}
	}
	return count;
}

void OptimizeStatic(ISceneNode* node)
{
	if (!node)
		return;
	// Pre-order: each parent is frozen before its children.
	freezeNode(node);
	for (ISceneNode* child : childrenOf(node))
		OptimizeStatic(child);
}

ISceneNode* findSceneNodeRef(ISceneNode* node, const char* name)
{
	if (!node || !name)
		return nullptr;
	if (std::strcmp(node->getName(), name) == 0)
		return node;
	for (ISceneNode* child : node->getChildren())
	{
		ISceneNode* found = findSceneNodeRef(child, name);
		if (found)
			return found;
	}
	return nullptr;
}

ISceneNode* findSceneNode(ISceneNode* node, const char* name)
{
	if (!node || !name)
		return nullptr;
	std::vector<ISceneNode*> path;
	ISceneNode* found = findWithPath(node, name, path);
	if (!found)
		return nullptr;
	// Walking the path in reverse clones the nearest ancestor's animators first.
	for (auto it = path.rbegin(); it != path.rend(); ++it)
	{
		for (zad::scene::ISceneNodeAnimator* animator : (*it)->getAnimators())
		{
			zad::scene::ISceneNodeAnimator* clone = animator->createClone();
			if (!clone)
				continue;
			found->addAnimator(clone);
			// The reference returned by createClone is dropped once the clone is added to the
			// node.
			clone->drop();
		}
	}
	return found;
}

void SetNodeVisibleRecur(ISceneNode* node, bool visible)
{
	if (!node)
		return;
	node->setVisible(visible);
	for (ISceneNode* child : node->getChildren())
		SetNodeVisibleRecur(child, visible);
}

void disableCullingMode(ISceneNode* node)
{
	if (!node)
		return;
	node->setAutomaticCulling(0);
	for (ISceneNode* child : node->getChildren())
		disableCullingMode(child);
}

void SetNodeToSelfIlluminated(ISceneNode* node)
{
	if (!node)
		return;
	const zad::video::SColor white(255, 255, 255, 255);
	for (zad::u32 i = 0; i < node->getMaterialCount(); ++i)
	{
		zad::video::SMaterial& material = node->getMaterial(i);
		// Only materials that are not already opaque white go through the setter.
		if (material.EmissiveColor != white)
			material.setEmissiveColor(white);
	}
	for (ISceneNode* child : node->getChildren())
		SetNodeToSelfIlluminated(child);
}

void ChangeMaterials(ISceneNode* node, zad::video::E_MATERIAL_TYPE type)
{
	if (!node)
		return;
	zad::core::array<ISceneNode*> nodes;
	materialNodes(node, nodes);
	setMaterialTypeOfNodes(nodes, false, type, type);
}

void ChangeMaterials(ISceneNode* node, zad::video::E_MATERIAL_TYPE from, zad::video::E_MATERIAL_TYPE to)
{
	if (!node)
		return;
	zad::core::array<ISceneNode*> nodes;
	materialNodes(node, nodes);
	setMaterialTypeOfNodes(nodes, true, from, to);
}

void GetScreenPosFromWorldPos(const zad::core::vector3df& world, zad::core::position2d<int>& screen)
{
	// Without a manager or a collision manager, screen keeps its previous value.
	if (!s_sceneManager || !s_sceneManager->getSceneCollisionManager())
		return;
	screen = s_sceneManager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
		world, s_sceneManager->getActiveCamera());
}

void GetWorldPosFromScreenPos(const Point2D<float>& screen, zad::core::vector3df& world, float)
{
	if (!s_sceneManager || !s_sceneManager->getSceneCollisionManager())
		return;
	const zad::core::position2di pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
	const zad::core::line3df ray = s_sceneManager->getSceneCollisionManager()->getRayFromScreenCoordinates(
		pixel, s_sceneManager->getActiveCamera());
	zad::core::vector3df d = ray.end - ray.start;
	const float length = d.getLength();
	// A zero-length ray leaves d at zero, which then falls into the parallel case below.
	if (length != 0.0f)
		d /= length;
	// Walk back along the ray to the plane z = 0; a ray parallel to the plane has no such point.
	if (d.Z == 0.0f)
	{
		world = zad::core::vector3df(ray.start.X, ray.start.Y, 0.0f);
		return;
	}
	// k is measured from the ray start along d. For example, start (0, 0, 10) with d (0, 0, -1)
	// gives k = -10, and world = (0, 0, 0).
	const float k = ray.start.Z / d.Z;
	world = ray.start - d * k;
	// Z is forced to exactly 0, dropping rounding error.
	world.Z = 0.0f;
}

void SetLodBiasOnAllTextures(float)
{
	IGameShell* shell = GetGameShell();
	zad::video::IVideoDriver* driver = shell ? shell->GetVideoDriver() : nullptr;
	if (!driver)
		return;
	// Each texture is fetched and discarded.
	for (zad::u32 i = 0; i < driver->getTextureCount(); ++i)
		(void)driver->getTextureByIndex(i);
}

int RecursiveCount(ISceneNode* node)
{
	if (!node)
		return 0;
	// The node counts itself.
	int count = 1;
	for (ISceneNode* child : node->getChildren())
		count += RecursiveCount(child);
	return count;
}

bool IsNodeMesh(ISceneNode* node)
{
	// node must not be null.
	const zad::scene::ESCENE_NODE_TYPE type = node->getType();
	return type == SceneNodeType::k_staticMesh || type == SceneNodeType::k_skinnedMesh;
}

bool IsNodeVisible(ISceneNode* node)
{
	return node->isVisible();
}

bool IsVisibleMeshNode(ISceneNode* node)
{
	return node->isVisible() && IsNodeMesh(node);
}

bool PrintNodeProperties(ISceneNode*, bool, int)
{
	// Returns true without producing any output.
	return true;
}

void CleanNode(ISceneNode* node)
{
	for (ISceneNode* child : childrenOf(node))
		CleanNode(child);
	// Runs after the children are cleaned, so a pivot whose children were all childless pivots is
	// removed too.
	if (contains(node->getName(), "_PIVOT") && node->getChildren().empty())
		node->remove();
}

void AddToSceneMgr(ISceneNode* node, ISceneNode* target)
{
	for (ISceneNode* child : childrenOf(node))
		AddToSceneMgr(child, target);
	const zad::scene::ESCENE_NODE_TYPE type = node->getType();
	// Only octree and mesh nodes move; all other nodes stay where they are.
	if (type != SceneNodeType::k_octTree && type != SceneNodeType::k_mesh)
		return;
	// Freezing happens before re-parenting, so the world placement is read through the old parent
	// chain.
	freezeNode(node);
	target->addChild(node);
	// The node's children were already handled by the recursion above, and removeAll drops
	// whatever is still attached.
	node->removeAll();
}

void NodeRemoveAllChildren(ISceneNode* node)
{
	for (ISceneNode* child : childrenOf(node))
		node->removeChild(child);
}

zad::u32 GetNodePolyCount(ISceneNode* node, bool recurse)
{
	zad::u32 count = 0;
	if (IsNodeMesh(node))
	{
		zad::scene::IMeshSceneNode* meshNode = dynamic_cast<zad::scene::IMeshSceneNode*>(node);
		const zad::scene::IMesh* mesh = meshNode ? meshNode->getMesh() : nullptr;
		for (zad::u32 i = 0; mesh && i < mesh->getMeshBufferCount(); ++i)
			count += mesh->getMeshBuffer(i)->getIndexCount() / 3;
	}
	if (recurse)
	{
		for (ISceneNode* child : node->getChildren())
			count += GetNodePolyCount(child, true);
	}
	return count;
}

void DBG_TraceSceneNode(ISceneNode* node, int depth, bool (*filter)(ISceneNode*))
{
	// The count is discarded; depth is only passed down.
	if (!filter || filter(node))
		(void)GetNodePolyCount(node, true);
	for (ISceneNode* child : node->getChildren())
		DBG_TraceSceneNode(child, depth + 1, filter);
}

void DBG_TraceSceneNodePolyStats(ISceneNode* node, int depth, bool (*filter)(ISceneNode*))
{
	if (depth == 0)
		s_dbg_statDataHack.clear();
	if (!filter || filter(node))
		s_dbg_statDataHack.emplace_back(node->getName(), GetNodePolyCount(node, true));
	for (ISceneNode* child : node->getChildren())
		DBG_TraceSceneNodePolyStats(child, depth + 1, filter);
}

std::string DBG_GetDetailedNodeName(ISceneNode* node)
{
	std::string text = "Node Info : ";
	if (!node)
		return text;
	text += "File: ";
	text += baseName(node->getUID());
	text += "\n";
	if (node->getChildren().empty())
		return text;
	// Only the first child is described, and for textures only that child's first child.
	ISceneNode* object = *node->getChildren().begin();
	text += "Object: ";
	text += object->getName();
	text += "\n";
	if (object->getChildren().empty())
		return text;
	ISceneNode* first = *object->getChildren().begin();
	text += "Textures: ";
	for (zad::u32 i = 0; i < first->getMaterialCount(); ++i)
	{
		// Only texture layer 0 of each material is listed, each name followed by ", ", including
		// the last.
		const zad::video::ITexture* texture = first->getMaterial(i).getTexture(0);
		if (!texture)
			continue;
		text += baseName(texture->getName().c_str());
		text += ", ";
	}
	return text;
}
