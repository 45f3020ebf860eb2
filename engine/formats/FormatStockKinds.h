#pragma once
// Registers every stock mesh loader, writer and node kind of this layer with the scene graph's
// kind registry; safe to call more than once. The device factory calls it before it builds a
// scene manager.
namespace zad
{
namespace scene
{
void registerFormatStockKinds();
}
} // namespace zad
