#pragma once
// The body of every mesh loader fuzz target: a scene manager over a null driver (textures named
// by a file are simply not found), the load of the input under the loader's file name, a walk
// of every buffer that aborts when an index names no vertex (no loader may hand out a buffer
// that would make the driver read past its vertices), then a few frames asked for (sampling,
// skinning, key-frame blending) before the mesh is dropped.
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
		fuzz::logToBoundedBuffer();
		fs = zad::io::createFileSystem();
		driver = new zad::video::CNullDriver(fs, zad::core::dimension2d<zad::s32>(320, 480));
		manager = new zad::scene::CSceneManager(driver, fs, nullptr);
	}
	zad::io::IFileSystem* fs;
	zad::video::CNullDriver* driver;
	zad::scene::CSceneManager* manager;
};

inline void checkMesh(zad::scene::IMesh* mesh)
{
	using namespace zad;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const bool wide = buffer->getIndexType() == video::EIT_32BIT;
		for (u32 i = 0; i < buffer->getIndexCount(); ++i)
		{
			const u32 index = wide ? static_cast<const u32*>(buffer->getIndices())[i]
								   : static_cast<const u16*>(buffer->getIndices())[i];
			if (index >= buffer->getVertexCount())
				std::abort();
		}
		buffer->getBoundingBox();
	}
	mesh->getBoundingBox();
}

//! Loads the input with a loader the caller keeps.
inline int fuzzMeshLoader(zad::scene::IMeshLoader* loader, const uint8_t* data, size_t size, const char* name)
{
	zad::io::IReadFile* file = memoryReadFile(data, size, name);
	if (!file)
		return 0;
	zad::scene::IAnimatedMesh* mesh = loader->createMesh(file);
	file->drop();
	if (!mesh)
		return 0;
	checkMesh(mesh);
	const zad::u32 count = mesh->getFrameCount();
	const zad::scene::E_ANIMATED_MESH_TYPE type = mesh->getMeshType();
	// Key-frame and skinned meshes take any frame and loop; a plain frame list is asked only
	// for the frames it holds.
	if (type == zad::scene::EAMT_MD2 || type == zad::scene::EAMT_MD3 || type == zad::scene::EAMT_SKINNED)
	{
		const zad::s32 last = count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<zad::s32>(count);
		const zad::s32 frames[] = {0, 1, 7, last, -2};
		for (zad::s32 frame : frames)
			if (zad::scene::IMesh* framed = mesh->getMesh(frame, 255, 0, last > 0 ? last - 1 : 0))
				checkMesh(framed);
	}
	else
		for (zad::u32 frame = 0; frame < count && frame < 4; ++frame)
			if (zad::scene::IMesh* framed = mesh->getMesh(static_cast<zad::s32>(frame)))
				checkMesh(framed);
	mesh->drop();
	return 0;
}

//! Loads the input with a loader made for this input alone, and drops the loader.
inline int fuzzOwnedMeshLoader(zad::scene::IMeshLoader* loader, const uint8_t* data, size_t size, const char* name)
{
	fuzzMeshLoader(loader, data, size, name);
	loader->drop();
	return 0;
}
} // namespace fuzz
