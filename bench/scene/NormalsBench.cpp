// recalculateNormals (smooth) on a 100,000-triangle grid against a plain loop that sums face
// normals straight on the vertex array.
#include <benchmark/benchmark.h>

#include <cmath>

#include "CMeshBuffer.h"
#include "CMeshManipulator.h"

using namespace zad;

namespace
{
//! 224 x 224 quads: 100,352 triangles over 50,625 vertices, with a little relief.
scene::SMeshBuffer* makeGrid()
{
	// 225 vertices per side give 224 x 224 quads; the largest index, 50,624, still fits the u16
	// index buffer.
	const u32 side = 225;
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	buffer->Vertices.reallocate(side * side);
	for (u32 z = 0; z < side; ++z)
		for (u32 x = 0; x < side; ++x)
			buffer->Vertices.push_back(video::S3DVertex(
				core::vector3df(static_cast<f32>(x), std::sin(x * 0.3f) * std::cos(z * 0.2f), static_cast<f32>(z)),
				core::vector3df(0, 1, 0), video::SColor(0xFFFFFFFF), core::vector2df(0, 0)));
	buffer->Indices.reallocate((side - 1) * (side - 1) * 6);
	for (u32 z = 0; z + 1 < side; ++z)
		for (u32 x = 0; x + 1 < side; ++x)
		{
			const u16 a = static_cast<u16>(z * side + x), b = static_cast<u16>(a + 1), c = static_cast<u16>(a + side),
					  d = static_cast<u16>(c + 1);
			// Each quad is split along its b-c diagonal into the triangles a,c,b and b,c,d.
			const u16 quad[6] = {a, c, b, b, c, d};
			for (u16 i : quad)
				buffer->Indices.push_back(i);
		}
	return buffer;
}

void Normals_Engine(benchmark::State& state)
{
	scene::SMeshBuffer* buffer = makeGrid();
	scene::CMeshManipulator manipulator;
	for (auto _ : state)
	{
		manipulator.recalculateNormals(buffer, true, false);
		benchmark::DoNotOptimize(buffer->Vertices[0].Normal);
	}
	state.counters["triangles"] = buffer->getIndexCount() / 3;
	buffer->drop();
}

void Normals_Reference(benchmark::State& state)
{
	scene::SMeshBuffer* buffer = makeGrid();
	video::S3DVertex* v = buffer->Vertices.pointer();
	const u16* idx = buffer->Indices.const_pointer();
	const u32 vertexCount = buffer->Vertices.size();
	const u32 indexCount = buffer->Indices.size();
	for (auto _ : state)
	{
		// The normals are cleared first because the face loop adds into them.
		for (u32 i = 0; i < vertexCount; ++i)
			v[i].Normal = core::vector3df(0, 0, 0);
		for (u32 i = 0; i < indexCount; i += 3)
		{
			const core::vector3df& p0 = v[idx[i]].Pos;
			// The face normal is the cross product of the edges p0 to p2 and p0 to p1. It is made
			// unit length before it is added, so every face counts the same whatever its area; a
			// zero-area face stays zero and adds nothing.
			core::vector3df n = (v[idx[i + 2]].Pos - p0).crossProduct(v[idx[i + 1]].Pos - p0);
			const f32 l = n.getLengthSQ();
			if (l != 0.0f)
				n *= 1.0f / std::sqrt(l);
			v[idx[i]].Normal += n;
			v[idx[i + 1]].Normal += n;
			v[idx[i + 2]].Normal += n;
		}
		// The final normalisation turns each sum into its average direction; a vertex whose sum is
		// zero keeps (0,0,0).
		for (u32 i = 0; i < vertexCount; ++i)
		{
			const f32 l = v[i].Normal.getLengthSQ();
			if (l != 0.0f)
				v[i].Normal *= 1.0f / std::sqrt(l);
		}
		benchmark::DoNotOptimize(v[0].Normal);
	}
	// Reports 100,352 triangles, the same count as the engine run.
	state.counters["triangles"] = indexCount / 3;
	buffer->drop();
}
} // namespace

BENCHMARK(Normals_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(Normals_Reference)->Unit(benchmark::kMillisecond);
