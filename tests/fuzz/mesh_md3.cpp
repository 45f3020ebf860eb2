// Fuzzes the ".md3" mesh loader, then animates what it loaded.
#include "CMD3MeshFileLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::fuzzOwnedMeshLoader(new zad::scene::CMD3MeshFileLoader(), data, size, "fuzz.md3");
}
