// Writing a 100,000-triangle mesh as binary STL, against fwrite of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "CMeshBuffer.h"
#include "CSTLMeshWriter.h"
#include "IWriteFile.h"
#include "SMesh.h"

using namespace zad;

namespace
{
const u32 k_triangles = 100000;

//! A plain stdio file, so both sides pay the same system calls.
class StdioWriteFile : public io::IWriteFile
{
public:
	StdioWriteFile() : File(std::tmpfile()) {}
	~StdioWriteFile() override { std::fclose(File); }
	s32 write(const void* buffer, u32 count) override
	{
		return static_cast<s32>(std::fwrite(buffer, 1, count, File));
	}
	bool seek(s32 position, bool relative) override { return std::fseek(File, position, relative ? SEEK_CUR : SEEK_SET) == 0; }
	s32 getPos() const override { return static_cast<s32>(std::ftell(File)); }
	const c8* getFileName() const override { return "bench.stl"; }
	void rewind() { std::rewind(File); }

	FILE* File;
};

//! Strips of 2,000 triangles in buffers of at most 65,536 vertices.
scene::SMesh* makeMesh()
{
	scene::SMesh* mesh = new scene::SMesh();
	u32 left = k_triangles;
	while (left)
	{
		scene::CMeshBuffer<video::S3DVertex>* buffer = new scene::CMeshBuffer<video::S3DVertex>();
		const u32 triangles = left < 20000 ? left : 20000;
		for (u32 i = 0; i < triangles + 2; ++i)
		{
			video::S3DVertex v;
			v.Pos = core::vector3df(static_cast<f32>(i / 2), static_cast<f32>(i % 2), static_cast<f32>(i % 7) * 0.1f);
			buffer->Vertices.push_back(v);
		}
		for (u32 t = 0; t < triangles; ++t)
			for (const u32 corner : {t, t + 1, t + 2})
				buffer->Indices.push_back(static_cast<u16>(corner));
		mesh->addMeshBuffer(buffer);
		buffer->drop();
		left -= triangles;
	}
	return mesh;
}

void BinarySTL100k_Engine(benchmark::State& state)
{
	scene::SMesh* mesh = makeMesh();
	scene::CSTLMeshWriter writer(nullptr);
	StdioWriteFile file;
	for (auto _ : state)
	{
		file.rewind();
		benchmark::DoNotOptimize(writer.writeMesh(&file, mesh, 2));
	}
	mesh->drop();
}
BENCHMARK(BinarySTL100k_Engine)->Unit(benchmark::kMillisecond);

void BinarySTL100k_Reference(benchmark::State& state)
{
	// The same bytes, prepared once and written in one call.
	scene::SMesh* mesh = makeMesh();
	scene::CSTLMeshWriter writer(nullptr);
	StdioWriteFile prepared;
	writer.writeMesh(&prepared, mesh, 2);
	std::vector<unsigned char> bytes(static_cast<size_t>(prepared.getPos()));
	prepared.rewind();
	if (std::fread(bytes.data(), 1, bytes.size(), prepared.File) != bytes.size())
		state.SkipWithError("could not read the prepared file back");
	mesh->drop();

	StdioWriteFile file;
	for (auto _ : state)
	{
		file.rewind();
		benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file.File));
	}
}
BENCHMARK(BinarySTL100k_Reference)->Unit(benchmark::kMillisecond);
} // namespace
