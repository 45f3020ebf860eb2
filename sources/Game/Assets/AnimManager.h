#pragma once
// Placeholder until the asset cache lands: an empty registry of animation sets, and the
// node description of the debug console (the asset issue completes both).
#include <string>

namespace zad
{
namespace scene
{
class ISceneNode;
}
} // namespace zad

class AnimManager
{
public:
	AnimManager() {}
	virtual ~AnimManager() {}
};

//! "Node Info : " and the node's identifier.
std::string DBG_GetDetailedNodeName(zad::scene::ISceneNode* node);
