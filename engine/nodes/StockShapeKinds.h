#pragma once
// Registers the makers of the sky box, sky dome, cube, sphere, dummy transformation, water,
// text and volume-light nodes, the ground meshes and the camera animators.
namespace zad
{
namespace scene
{
void registerStockShapeKinds();
}
} // namespace zad
