#pragma once
// The body of every mesh loader fuzz target: a scene manager over a null driver (textures named
// by a file are simply not found), the load of the input under the loader's file name, then a
// walk of every buffer that aborts when an index names no vertex: no loader may hand out a
// buffer that would make the driver read past its vertices.
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "EngineFuzzSupport.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "IMeshBuffer.h"
#include "IMeshLoader.h"
#include "os.h"

#include <cstdlib>

namespace fuzz
{
struct MeshServices
{
	MeshServices()
	{
		zad::os::Printer::Logger = nullptr;
		fs = zad::io::createFileSystem();
		driver = new zad::video::CNullDriver(fs, zad::core::dimension2d<zad::s32>(320, 480));
		manager = new zad::scene::CSceneManager(driver, fs, nullptr);
	}
	zad::io::IFileSystem* fs;
	zad::video::CNullDriver* driver;
	zad::scene::CSceneManager* manager;
};

inline void checkMesh(zad::scene::IAnimatedMesh* mesh)
{
	using namespace zad;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const u16* indices = static_cast<const u16*>(buffer->getIndices());
		for (u32 i = 0; i < buffer->getIndexCount(); ++i)
			if (indices[i] >= buffer->getVertexCount())
				std::abort();
		buffer->getBoundingBox();
	}
	mesh->getBoundingBox();
}

inline int fuzzMeshLoader(zad::scene::IMeshLoader* loader, const uint8_t* data, size_t size, const char* name)
{
	zad::io::IReadFile* file = memoryReadFile(data, size, name);
	if (file)
	{
		if (zad::scene::IAnimatedMesh* mesh = loader->createMesh(file))
		{
			checkMesh(mesh);
			mesh->drop();
		}
		file->drop();
	}
	return 0;
}
} // namespace fuzz
