// Fuzzes the LMTS mesh loader: arbitrary bytes as a ".lmts" file.
#include "CLMTSMeshFileLoader.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzz::MeshServices* services = new fuzz::MeshServices();
	static zad::scene::CLMTSMeshFileLoader* loader = new zad::scene::CLMTSMeshFileLoader(services->fs, services->driver, services->manager->getParameters());
	return fuzz::fuzzMeshLoader(loader, data, size, "fuzz.lmts");
}
