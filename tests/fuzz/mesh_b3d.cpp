// Fuzzes the ".b3d" mesh loader, then animates what it loaded.
#include "CB3DMeshFileLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::fuzzOwnedMeshLoader(new zad::scene::CB3DMeshFileLoader(nullptr), data, size, "fuzz.b3d");
}
