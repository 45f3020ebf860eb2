#pragma once
// One load through a mesh loader over the fuzzer's bytes; a mesh that loads is asked for a few
// frames (sampling, skinning, key-frame blending) before it is dropped.
#include "EngineFuzzSupport.h"
#include "IAnimatedMesh.h"
#include "IMeshLoader.h"

inline int fuzzMeshLoader(zad::scene::IMeshLoader* loader, const uint8_t* data, size_t size, const char* name)
{
	zad::io::IReadFile* file = fuzz::memoryReadFile(data, size, name);
	if (file)
	{
		zad::scene::IAnimatedMesh* mesh = loader->createMesh(file);
		file->drop();
		if (mesh)
		{
			const zad::u32 count = mesh->getFrameCount();
			const zad::s32 last = count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<zad::s32>(count);
			const zad::s32 frames[] = {0, 1, 7, last, -2};
			for (zad::s32 frame : frames)
				mesh->getMesh(frame, 255, 0, last > 0 ? last - 1 : 0);
			mesh->drop();
		}
	}
	loader->drop();
	return 0;
}
