// Fuzzes the 3ds mesh loader: arbitrary bytes as a ".3ds" file.
#include "C3DSMeshFileLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzz::MeshServices* services = new fuzz::MeshServices();
	static zad::scene::C3DSMeshFileLoader* loader = new zad::scene::C3DSMeshFileLoader(services->manager, services->fs);
	return fuzz::fuzzMeshLoader(loader, data, size, "fuzz.3ds");
}
