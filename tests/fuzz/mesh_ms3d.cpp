// Fuzzes the ".ms3d" mesh loader, then animates what it loaded.
#include "CMS3DMeshFileLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzz::fuzzOwnedMeshLoader(new zad::scene::CMS3DMeshFileLoader(nullptr), data, size, "fuzz.ms3d");
}
