// Writing a 100,000-triangle mesh as binary STL.
//
// BinarySTL100k_Engine: the mesh writer, normals computed, facets gathered in chunks and written.
// BinarySTL100k_Reference: a bare loop that copies the same corners (read through the buffers'
// indices) and the same normals (computed beforehand) into 50-byte records, gathered in chunks of
// the same size and written with fwrite. Target: engine / reference at most 1.3.
// BinarySTL100k_Fwrite: the finished file's bytes written in one call, for information.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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

//! The bytes the writer makes of the mesh.
std::vector<unsigned char> writtenBytes(scene::SMesh* mesh)
{
	scene::CSTLMeshWriter writer(nullptr);
	StdioWriteFile prepared;
	writer.writeMesh(&prepared, mesh, 2);
	std::vector<unsigned char> bytes(static_cast<size_t>(prepared.getPos()));
	prepared.rewind();
	if (std::fread(bytes.data(), 1, bytes.size(), prepared.File) != bytes.size())
		bytes.clear();
	return bytes;
}

void BinarySTL100k_Reference(benchmark::State& state)
{
	scene::SMesh* mesh = makeMesh();
	const std::vector<unsigned char> written = writtenBytes(mesh);
	const size_t k_header = 84, k_record = 50, k_chunk = 4096;
	if (written.size() != k_header + k_record * k_triangles)
	{
		state.SkipWithError("the writer's file has not one record per triangle");
		mesh->drop();
		return;
	}
	// The normals, as the writer computed them.
	std::vector<f32> normals(3 * static_cast<size_t>(k_triangles));
	for (size_t t = 0; t < k_triangles; ++t)
		std::memcpy(&normals[3 * t], &written[k_header + t * k_record], 12);
	std::vector<unsigned char> chunk(k_record * k_chunk);
	StdioWriteFile file;
	for (auto _ : state)
	{
		file.rewind();
		std::fwrite(written.data(), 1, k_header, file.File);
		size_t facet = 0, used = 0;
		for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		{
			const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
			const video::S3DVertex* vertices = static_cast<const video::S3DVertex*>(buffer->getVertices());
			const u16* indices = static_cast<const u16*>(buffer->getIndices());
			for (u32 i = 0; i + 2 < buffer->getIndexCount(); i += 3, ++facet)
			{
				unsigned char* record = &chunk[used * k_record];
				std::memcpy(record, &normals[3 * facet], 12);
				std::memcpy(record + 12, &vertices[indices[i]].Pos, 12);
				std::memcpy(record + 24, &vertices[indices[i + 1]].Pos, 12);
				std::memcpy(record + 36, &vertices[indices[i + 2]].Pos, 12);
				record[48] = record[49] = 0;
				if (++used == k_chunk)
				{
					std::fwrite(chunk.data(), 1, used * k_record, file.File);
					used = 0;
				}
			}
		}
		std::fwrite(chunk.data(), 1, used * k_record, file.File);
		benchmark::ClobberMemory();
	}
	mesh->drop();
}
BENCHMARK(BinarySTL100k_Reference)->Unit(benchmark::kMillisecond);

void BinarySTL100k_Fwrite(benchmark::State& state)
{
	scene::SMesh* mesh = makeMesh();
	const std::vector<unsigned char> bytes = writtenBytes(mesh);
	mesh->drop();
	if (bytes.empty())
	{
		state.SkipWithError("could not read the prepared file back");
		return;
	}
	StdioWriteFile file;
	for (auto _ : state)
	{
		file.rewind();
		benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file.File));
	}
}
BENCHMARK(BinarySTL100k_Fwrite)->Unit(benchmark::kMillisecond);
} // namespace
