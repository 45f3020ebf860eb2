#pragma once
// Registers the octree node, the terrain node and the terrain triangle selector with the scene
// kind registry. Called by registerNodeStockKinds; repeated calls change nothing.
namespace zad
{
namespace scene
{

void registerNodeSpecialKinds();

} // namespace scene
} // namespace zad
