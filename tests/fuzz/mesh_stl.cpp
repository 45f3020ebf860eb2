// Fuzzes the stl mesh loader: arbitrary bytes as a ".stl" file.
#include "CSTLMeshFileLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static zad::scene::CSTLMeshFileLoader* loader = new zad::scene::CSTLMeshFileLoader();
	return fuzz::fuzzMeshLoader(loader, data, size, "fuzz.stl");
}
