// Fuzzes the DMF mesh loader: arbitrary bytes as a ".dmf" file.
#include "CDMFLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzz::MeshServices* services = new fuzz::MeshServices();
	static zad::scene::CDMFLoader* loader = new zad::scene::CDMFLoader(services->manager, services->fs);
	return fuzz::fuzzMeshLoader(loader, data, size, "fuzz.dmf");
}
