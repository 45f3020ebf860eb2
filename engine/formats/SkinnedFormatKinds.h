#pragma once
// Registers the MS3D, B3D, MD2 and MD3 loaders in their slots of the scene kind registry (the
// scene manager cannot name this layer's classes). Called before a scene manager is built;
// repeated calls change nothing.
namespace zad
{
namespace scene
{

void registerSkinnedFormatKinds();

} // namespace scene
} // namespace zad
