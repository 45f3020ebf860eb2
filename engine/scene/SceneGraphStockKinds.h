#pragma once
// Registers the node and animator kinds of this layer (cameras, billboard, stock motion and
// collision animators) with the scene kind registry. Kinds that another maker already fills are
// left to it. Called by the scene manager's constructor; repeated calls change nothing.
namespace zad
{
namespace scene
{

void registerSceneGraphStockKinds();

} // namespace scene
} // namespace zad
