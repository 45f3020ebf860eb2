#pragma once
// Lets the caller of saveScene and loadScene carry data of its own with each node.
#include "zadTypes.h"

namespace zad
{
namespace io
{
class IAttributes;
}
namespace scene
{
class ISceneNode;

class ISceneUserDataSerializer
{
public:
	virtual ~ISceneUserDataSerializer() {}
	//! A node's element was read completely.
	virtual void OnCreateNode(ISceneNode* node) = 0;
	//! One attribute set of the node's "userData" block.
	virtual void OnReadUserData(ISceneNode* forSceneNode, io::IAttributes* userData) = 0;
	//! The set to write for the node, or null; the writer drops it.
	virtual io::IAttributes* createUserData(ISceneNode* forSceneNode) = 0;
};

} // namespace scene
} // namespace zad
