#pragma once
// Registers the node kinds and procedural meshes of this layer (mesh and animated mesh nodes, the skinned meshes' bone
// nodes, particle system, arrow and sphere meshes) with the scene kind registry, which the scene manager and the
// default node factory create them through. Called by the device before it builds its scene
// manager; repeated calls change nothing.
namespace zad
{
namespace scene
{

void registerNodeStockKinds();

} // namespace scene
} // namespace zad
