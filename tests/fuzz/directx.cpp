// Arbitrary bytes as a DirectX ".x" file, text or binary; what loads is animated and skinned.
#include "CXMeshFileLoader.h"
#include "ISkinnedMesh.h"
#include "mesh_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzz::MeshServices* services = new fuzz::MeshServices();
	static zad::scene::CXMeshFileLoader* loader = new zad::scene::CXMeshFileLoader(services->manager, services->fs);
	return fuzz::fuzzMeshLoader(loader, data, size, "fuzz.x");
}
