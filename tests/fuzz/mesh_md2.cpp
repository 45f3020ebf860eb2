// Fuzzes the ".md2" mesh loader, then animates what it loaded.
#include "CMD2MeshFileLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::fuzzOwnedMeshLoader(new zad::scene::CMD2MeshFileLoader(), data, size, "fuzz.md2");
}
