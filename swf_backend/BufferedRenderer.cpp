/*
 * Collects vertices in three parallel arrays, with 16-bit indices, until a material change, a full
 * array or an explicit flush. It then issues one indexed triangle-list draw of the range from
 * m_start to m_count. makeRoom runs before each append and may flush or regrow the arrays.
 */
#include "BufferedRenderer.h"

#include "gameswf_texture_cache.h"

#include "S3DVertexComponentArrays.h"

#include <cstring>

using namespace zad;

BufferedRenderer::BufferedRenderer() = default;

BufferedRenderer::~BufferedRenderer()
{
	freeBuffers();
}

void BufferedRenderer::freeBuffers()
{
	delete[] m_positions;
	delete[] m_texcoords;
	delete[] m_colors;
	delete[] m_indices;
	m_positions = m_texcoords = nullptr;
	m_colors = nullptr;
	m_indices = nullptr;
	m_capacity = 0;
	m_index_capacity = 0;
	m_index_count = 0;
}

void BufferedRenderer::allocateBuffers(int count)
{
	freeBuffers();
	// Allocates at least one element, so a count of 0 still yields arrays; the capacity recorded
	// is count itself.
	const size_t n = static_cast<size_t>(count > 0 ? count : 1);
	m_positions = new float[n * 3]();
	m_texcoords = new float[n * 2]();
	m_colors = new u8[n * 4]();
	m_capacity = count;
	// Shapes' meshes share about half their corners: room for two triangles a vertex.
	allocateIndices(static_cast<int>(n) * 6);
}

void BufferedRenderer::allocateIndices(int count)
{
	// Resets the index count, so queued indices are dropped; callers reallocate only after a flush
	// or a reset.
	delete[] m_indices;
	m_indices = new u16[static_cast<size_t>(count > 0 ? count : 1)]();
	m_index_capacity = count;
	m_index_count = 0;
}

void BufferedRenderer::setCapacity(int count)
{
	if (count > MaxVertices)
		count = MaxVertices;
	if (m_capacity < count)
	{
		// Queued vertices are discarded without drawing, because the arrays are replaced.
		m_start = m_count = 0;
		allocateBuffers(count);
	}
}

void BufferedRenderer::makeRoom(int n, int index_count)
{
	if (m_count + n > m_capacity || m_index_count + index_count > m_index_capacity)
		flush();
	// Example in buffer mode 1: capacity 100, count 90, n 20. The flush moves m_start to 90, so
	// 110 still exceeds 100, and the arrays are reallocated at max(20, 100) = 100 starting from
	// vertex 0.
	if (m_capacity < m_count + n)
	{
		// The arrays only grow; what they held was drawn by the flush above.
		m_start = m_count = 0;
		allocateBuffers(n > m_capacity ? n : m_capacity);
	}
	if (m_index_capacity < m_index_count + index_count)
		allocateIndices(index_count);
}

u16 BufferedRenderer::appendVertices(const float* positions, const float* texcoords, const u8* colors, int n)
{
	const size_t at = static_cast<size_t>(m_count), count = static_cast<size_t>(n);
	std::memcpy(m_positions + at * 3, positions, count * 12);
	std::memcpy(m_texcoords + at * 2, texcoords, count * 8);
	std::memcpy(m_colors + at * 4, colors, count * 4);
	// The index is relative to m_start because flush hands the driver pointers that begin there;
	// for example, m_start 90 and m_count 95 give 5.
	const u16 first = static_cast<u16>(m_count - m_start);
	m_count += n;
	return first;
}

void BufferedRenderer::queueBuffer(const float* positions, const float* texcoords, const u8* colors, int n,
								   int /*unused*/, scene::E_PRIMITIVE_TYPE primitive)
{
	// Any primitive other than EPT_TRIANGLES is indexed as a strip; fewer than 3 vertices draw
	// nothing.
	const bool list = primitive == scene::EPT_TRIANGLES;
	if (n < 3)
		return;
	// Lists split on whole triangles; strips overlap by two vertices, an even offset, so every
	// piece keeps the strip's winding.
	const int piece = list ? MaxVertices - MaxVertices % 3 : MaxVertices - MaxVertices % 2;
	// Example: a strip of 70000 vertices gives a piece of 65534 vertices (65532 triangles), then
	// from vertex 65532 a piece of 4468 (4466 triangles), 69998 in all, which is n - 2.
	const int step = list ? piece : piece - 2;
	for (int first = 0; first < n; first += step)
	{
		const int count = n - first < piece ? n - first : piece;
		if (count < 3)
			break;
		const int triangles = list ? count / 3 : count - 2;
		makeRoom(count, triangles * 3);
		const u16 base = appendVertices(positions + first * 3, texcoords + first * 2, colors + first * 4, count);
		// Taken after makeRoom, which may flush or reallocate the index array.
		u16* out = m_indices + m_index_count;
		for (int t = 0; t < triangles; ++t, out += 3)
		{
			const int a = list ? t * 3 : t;
			// Every other triangle of a strip turns the other way round; the list keeps its turn.
			const bool swap = !list && (t & 1);
			out[0] = static_cast<u16>(base + (swap ? a + 1 : a));
			out[1] = static_cast<u16>(base + (swap ? a : a + 1));
			out[2] = static_cast<u16>(base + a + 2);
		}
		m_index_count += triangles * 3;
		if (first + count >= n)
			break;
	}
}

void BufferedRenderer::queueIndexed(const float* positions, const float* texcoords, const u8* colors, int n,
									const u16* indices, int index_count)
{
	// Trims to whole triangles, so 8 indices become 6; a mesh over MaxVertices is skipped rather
	// than split.
	index_count -= index_count % 3;
	if (n <= 0 || n > MaxVertices || index_count <= 0)
		return;
	makeRoom(n, index_count);
	const u16 base = appendVertices(positions, texcoords, colors, n);
	u16* out = m_indices + m_index_count;
	for (int k = 0; k < index_count; ++k)
		out[k] = static_cast<u16>(base + indices[k]);
	m_index_count += index_count;
}

void BufferedRenderer::setMaterial(video::SMaterial& material)
{
	// Culling is cleared on the caller's material before the comparison, so culling flags alone
	// never split a batch.
	material.setFlag(video::EMF_FRONT_FACE_CULLING, false);
	material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	if (material != m_material)
		flush();
	m_material = material;
}

void BufferedRenderer::flush()
{
	// Nothing is drawn without a driver or without vertices since m_start; the bookkeeping below
	// still runs.
	if (m_count > m_start && m_driver)
	{
		// Glyph pictures written into the context's atlases since the last draw reach the GPU
		// before anything of this batch is drawn from them.
		gameswf::texture_cache::unlock_all(m_context);
		const int range = m_count - m_start;
		const u32 primitives = static_cast<u32>(m_index_count / 3);
		// These wireframe overrides stay in m_material until the next setMaterial replaces it.
		if (m_wireframe)
		{
			m_driver->setColorMask(true, true, true, true);
			m_material.setMaterialType(video::EMT_SOLID);
			m_material.setFlag(video::EMF_ZBUFFER, false);
			m_material.setTexture(0, nullptr);
			m_material.setFlag(video::EMF_WIREFRAME, true);
		}
		if (primitives > 0)
		{
			video::S3DVertexComponentArrays arrays;
			arrays.Position.Type = video::EVCT_FLOAT;
			arrays.Position.Pointer = m_positions + m_start * 3;
			arrays.Position.Stride = 12;
			arrays.TexCoord[0].Type = video::EVCT_FLOAT;
			arrays.TexCoord[0].Pointer = m_texcoords + m_start * 2;
			arrays.TexCoord[0].Stride = 8;
			arrays.Color0.Type = video::EVCT_UNSIGNED_BYTE;
			arrays.Color0.Pointer = m_colors + m_start * 4;
			arrays.Color0.Stride = 4;
			m_driver->setMaterial(m_material);
			m_driver->drawVertexPrimitiveList(&arrays, m_indices, 0, static_cast<u32>(range), primitives,
											  video::EVT_COMPONENT_ARRAYS, scene::EPT_TRIANGLES, video::EIT_16BIT);
			++m_tally.Draws;
			m_tally.Vertices += range;
			m_tally.Indices += m_index_count;
		}
	}
	m_index_count = 0;
	// Mode 1 keeps drawn vertices in the arrays and starts the next batch after them; any other
	// mode reuses the arrays from vertex 0.
	if (m_buffer_mode == 1)
		m_start = m_count;
	else
		m_count = 0;
}
