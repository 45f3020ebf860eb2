#include "ITextureReferences.h"

#include <atomic>

namespace zad
{
namespace io
{
namespace
{
// Textures may be made on a loading thread while attributes are read on another.
std::atomic<ITextureReferences*> g_textureReferences{nullptr};
} // namespace

ITextureReferences* ITextureReferences::installed()
{
	return g_textureReferences.load(std::memory_order_acquire);
}

void ITextureReferences::install(ITextureReferences* references)
{
	g_textureReferences.store(references, std::memory_order_release);
}
} // namespace io
} // namespace zad
