// Fuzzes the CSM mesh loader: arbitrary bytes as a ".csm" file.
#include "CCSMLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzz::MeshServices* services = new fuzz::MeshServices();
	static zad::scene::CCSMLoader* loader = new zad::scene::CCSMLoader(services->manager, services->fs);
	return fuzz::fuzzMeshLoader(loader, data, size, "fuzz.csm");
}
