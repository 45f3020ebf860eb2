// Fuzzes the MY3D mesh loader: arbitrary bytes as a ".my3d" file.
#include "CMY3DMeshFileLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzz::MeshServices* services = new fuzz::MeshServices();
	static zad::scene::CMY3DMeshFileLoader* loader = new zad::scene::CMY3DMeshFileLoader(services->manager, services->fs);
	return fuzz::fuzzMeshLoader(loader, data, size, "fuzz.my3d");
}
