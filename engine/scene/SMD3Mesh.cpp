/*
 * Zeroes the MD3 header on construction and drops every held buffer on destruction.
 */
#include "IAnimatedMeshMD3.h"

#include <cstring>

namespace zad
{
namespace scene
{

SMD3Mesh::SMD3Mesh()
{
	std::memset(&MD3Header, 0, sizeof(MD3Header));
}

SMD3Mesh::~SMD3Mesh()
{
	for (u32 i = 0; i < Buffer.size(); ++i)
		Buffer[i]->drop();
}

} // namespace scene
} // namespace zad
