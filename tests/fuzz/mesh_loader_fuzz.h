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
			const zad::s32 frames[] = {0, 1, 7, static_cast<zad::s32>(mesh->getFrameCount()), -2};
			for (zad::s32 frame : frames)
				mesh->getMesh(frame, 255, 0, static_cast<zad::s32>(mesh->getFrameCount()) - 1);
			mesh->drop();
		}
	}
	loader->drop();
	return 0;
}
