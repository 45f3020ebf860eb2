/*
 * Keeps one registered bone-node maker; a later registration replaces it, and until the first it
 * is null.
 */
#include "IBoneSceneNode.h"

namespace zad
{
namespace scene
{

namespace
{
BoneSceneNodeMaker g_boneSceneNodeMaker = nullptr;
}

void registerBoneSceneNodeMaker(BoneSceneNodeMaker maker)
{
	g_boneSceneNodeMaker = maker;
}

BoneSceneNodeMaker getBoneSceneNodeMaker()
{
	return g_boneSceneNodeMaker;
}

} // namespace scene
} // namespace zad
