// Arbitrary bytes as the chunks of an octree: a minimal number, then per chunk a vertex count,
// that many positions (any float, NaN and infinities included), an index count and that many
// 16-bit indices. The tree is built and queried with a few frusta; every index it hands out
// must name a vertex of its chunk and no list may outgrow its capacity.
#include "EngineFuzzSupport.h"
#include "OctTree.h"
#include "S3DVertex.h"
#include "os.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

namespace
{
using namespace zad;
typedef OctTree<video::S3DVertex> Tree;

struct Reader
{
	const uint8_t* data;
	size_t size;
	template <class T>
	T take()
	{
		T value = T();
		if (size >= sizeof(T))
		{
			memcpy(&value, data, sizeof(T));
			data += sizeof(T);
			size -= sizeof(T);
		}
		else
		{
			size = 0;
		}
		return value;
	}
};

scene::SViewVolume frustum(f32 offset)
{
	scene::SViewVolume v;
	const core::vector3df normals[6] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
	for (u32 i = 0; i < 6; ++i)
		v.planes[i] = core::plane3df(normals[i] * offset, normals[i]);
	v.boundingBox = core::aabbox3df(-offset, -offset, -offset, offset, offset, offset);
	return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	fuzz::logToBoundedBuffer();
	Reader in{data, size};
	const s32 minimal = in.take<s16>();
	const u32 chunkCount = in.take<u8>() % 4;
	core::array<Tree::SMeshChunk> chunks;
	for (u32 c = 0; c < chunkCount; ++c)
	{
		Tree::SMeshChunk chunk;
		chunk.MaterialId = static_cast<s32>(c);
		const u32 vertices = in.take<u16>() % 512;
		for (u32 v = 0; v < vertices && in.size; ++v)
		{
			video::S3DVertex vertex;
			vertex.Pos.X = in.take<f32>();
			vertex.Pos.Y = in.take<f32>();
			vertex.Pos.Z = in.take<f32>();
			chunk.Vertices.push_back(vertex);
		}
		const u32 indices = in.take<u16>() % 2048;
		for (u32 i = 0; i < indices && in.size; ++i)
			chunk.Indices.push_back(in.take<u16>());
		chunks.push_back(chunk);
	}
	Tree tree(chunks, minimal);
	for (const f32 offset : {1.0f, 100.0f, 1e30f})
	{
		tree.calculateVisibleIndices(frustum(offset));
		for (u32 c = 0; c < tree.getIndexCount(); ++c)
		{
			const Tree::SVisibleIndices& list = tree.getIndices()[c];
			if (list.Count > list.Capacity || list.Count % 3)
				std::abort();
			for (s32 i = 0; i < list.Count; ++i)
				if (list.Indices[i] >= chunks[c].Vertices.size())
					std::abort();
		}
	}
	core::array<const core::aabbox3df*> boxes;
	tree.getBoundingBoxes(core::aabbox3df(-10, -10, -10, 10, 10, 10), boxes);
	return 0;
}
