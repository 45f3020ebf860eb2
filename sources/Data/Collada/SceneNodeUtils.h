#pragma once
// Free functions over the engine's scene graph around loaded ".bdae" scenes: the clean-up of
// the modelling tool's auxiliary nodes, freezing of placed static scenery, recursive
// visibility, culling, material and counting helpers, look-ups by name and screen/world
// conversions through the scene collision manager.
#include "EMaterialTypes.h"
#include "ESceneNodeTypes.h"
#include "Point2D.h"
#include "position2d.h"
#include "vector3d.h"
#include "zadTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace zad
{
namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene
} // namespace zad

//! Scene-node type codes of the Collada scene database and the engine, four characters with
//! the first in the low byte.
namespace SceneNodeType
{
constexpr zad::scene::ESCENE_NODE_TYPE code(char a, char b, char c, char d)
{
	return static_cast<zad::scene::ESCENE_NODE_TYPE>(
		static_cast<zad::u32>(static_cast<zad::u8>(a)) | (static_cast<zad::u32>(static_cast<zad::u8>(b)) << 8) |
		(static_cast<zad::u32>(static_cast<zad::u8>(c)) << 16) | (static_cast<zad::u32>(static_cast<zad::u8>(d)) << 24));
}
constexpr zad::scene::ESCENE_NODE_TYPE k_group = code('d', 'a', 'e', 'n');
constexpr zad::scene::ESCENE_NODE_TYPE k_staticMesh = code('d', 'a', 'e', 'm');
constexpr zad::scene::ESCENE_NODE_TYPE k_skinnedMesh = code('d', 'a', 'e', 's');
constexpr zad::scene::ESCENE_NODE_TYPE k_particles = code('d', 'a', 'e', 'p');
constexpr zad::scene::ESCENE_NODE_TYPE k_light = zad::scene::ESNT_LIGHT;
constexpr zad::scene::ESCENE_NODE_TYPE k_octTree = zad::scene::ESNT_OCT_TREE;
constexpr zad::scene::ESCENE_NODE_TYPE k_mesh = zad::scene::ESNT_MESH;
} // namespace SceneNodeType

//! The scene manager the screen/world conversions, the wire-frame switch and the effects use;
//! the application sets it once its device exists.
zad::scene::ISceneManager* GetSceneNodeUtilsSceneManager();
void SetSceneNodeUtilsSceneManager(zad::scene::ISceneManager* manager);

//! Removes the modelling tool's auxiliary leaves and folds nameless groups into their parents,
//! bottom-up; returns how many nodes of the subtree were removed or folded. The toe flag keeps
//! "Toe0" leaves.
int OptimizeHierarchy(zad::scene::ISceneNode* node, bool keepToes);
//! Bakes the world placement of a placed static scene into its nodes and stops animation.
void OptimizeStatic(zad::scene::ISceneNode* node);
//! Pre-order search (the node itself first) for an exact name; null when none.
zad::scene::ISceneNode* findSceneNodeRef(zad::scene::ISceneNode* node, const char* name);
//! As findSceneNodeRef; the animators of every node on the way down are cloned onto the found
//! node, nearest ancestor first.
zad::scene::ISceneNode* findSceneNode(zad::scene::ISceneNode* node, const char* name);
void SetNodeVisibleRecur(zad::scene::ISceneNode* node, bool visible);
void disableCullingMode(zad::scene::ISceneNode* node);
void SetNodeToSelfIlluminated(zad::scene::ISceneNode* node);
void ChangeMaterials(zad::scene::ISceneNode* node, zad::video::E_MATERIAL_TYPE type);
void ChangeMaterials(zad::scene::ISceneNode* node, zad::video::E_MATERIAL_TYPE from, zad::video::E_MATERIAL_TYPE to);
void GetScreenPosFromWorldPos(const zad::core::vector3df& world, zad::core::position2d<int>& screen);
//! The point of the plane z = 0 under a screen point, for the active camera.
void GetWorldPosFromScreenPos(const Point2D<float>& screen, zad::core::vector3df& world, float unused);
//! Walks the driver's textures; the bias is applied nowhere.
void SetLodBiasOnAllTextures(float bias);
int RecursiveCount(zad::scene::ISceneNode* node);
bool IsNodeMesh(zad::scene::ISceneNode* node);
bool IsNodeVisible(zad::scene::ISceneNode* node);
bool IsVisibleMeshNode(zad::scene::ISceneNode* node);
bool PrintNodeProperties(zad::scene::ISceneNode* node, bool recurse, int depth);
//! Removes "_PIVOT" leaves, children first.
void CleanNode(zad::scene::ISceneNode* node);
//! Freezes octree and mesh nodes and moves them under target, children first.
void AddToSceneMgr(zad::scene::ISceneNode* node, zad::scene::ISceneNode* target);
void NodeRemoveAllChildren(zad::scene::ISceneNode* node);
zad::u32 GetNodePolyCount(zad::scene::ISceneNode* node, bool recurse);
void DBG_TraceSceneNode(zad::scene::ISceneNode* node, int depth, bool (*filter)(zad::scene::ISceneNode*));
void DBG_TraceSceneNodePolyStats(zad::scene::ISceneNode* node, int depth, bool (*filter)(zad::scene::ISceneNode*));
//! "Node Info : " and, for a node, its file, first object and that object's textures.
std::string DBG_GetDetailedNodeName(zad::scene::ISceneNode* node);

//! Name and polygon count of each node the last polygon trace passed.
extern std::vector<std::pair<std::string, zad::u32>> s_dbg_statDataHack;
