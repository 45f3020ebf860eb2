// Fuzzes the xml mesh loader: arbitrary bytes as a ".xml" file.
#include "CZadMeshFileLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzz::MeshServices* services = new fuzz::MeshServices();
	static zad::scene::CZadMeshFileLoader* loader = new zad::scene::CZadMeshFileLoader(services->manager, services->fs);
	return fuzz::fuzzMeshLoader(loader, data, size, "fuzz.xml");
}
