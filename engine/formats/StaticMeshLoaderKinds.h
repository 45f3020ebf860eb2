#pragma once
// Registers the static and light-mapped mesh loaders of this layer in their stock slots.

namespace zad
{
namespace scene
{
//! Slots already filled (by a test, say) are left as they are.
void registerStaticMeshLoaderKinds();
} // namespace scene
} // namespace zad
