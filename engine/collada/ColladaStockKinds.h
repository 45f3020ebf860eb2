#pragma once
// Registers the ".bdae" loader with the scene kind registry (the scene manager cannot name this
// layer's classes). The resource-file manager calls it when it is created, before the device
// builds its scene manager; repeated calls change nothing.
namespace zad
{
namespace collada
{

void registerColladaStockKinds();

} // namespace collada
} // namespace zad
