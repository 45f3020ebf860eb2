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
}

void BufferedRenderer::allocateBuffers(int count)
{
	freeBuffers();
	const size_t n = static_cast<size_t>(count > 0 ? count : 1);
	m_positions = new float[n * 3]();
	m_texcoords = new float[n * 2]();
	m_colors = new u8[n * 4]();
	m_indices = new u16[n]();
	m_capacity = count;
}

void BufferedRenderer::setCapacity(int count)
{
	if (count > MaxVertices)
		count = MaxVertices;
	if (m_capacity < count)
	{
		m_start = m_count = 0;
		allocateBuffers(count);
	}
}

void BufferedRenderer::appendVertex(const float* positions, const float* texcoords, const u8* colors, int k)
{
	const int i = m_count;
	std::memcpy(m_positions + i * 3, positions + k * 3, 12);
	std::memcpy(m_texcoords + i * 2, texcoords + k * 2, 8);
	std::memcpy(m_colors + i * 4, colors + k * 4, 4);
	m_indices[i] = static_cast<u16>(i - m_start);
	++m_count;
}

void BufferedRenderer::queueBuffer(const float* positions, const float* texcoords, const u8* colors, int n,
								   int /*unused*/, scene::E_PRIMITIVE_TYPE primitive)
{
	if (n <= 0)
		return;
	// Room for the primitive and its two stitching vertices within 16-bit indices.
	const int largest = MaxVertices - 3;
	if (n <= largest)
	{
		queueOne(positions, texcoords, colors, n, primitive);
		return;
	}
	// Lists split on whole triangles; strips overlap by two vertices, an even offset, so every
	// piece keeps the strip's winding.
	const bool list = primitive == scene::EPT_TRIANGLES;
	const int piece = list ? largest - largest % 3 : largest - largest % 2;
	const int step = list ? piece : piece - 2;
	for (int first = 0; first < n; first += step)
	{
		const int count = n - first < piece ? n - first : piece;
		if (!list && count < 3 && first > 0)
			break;
		queueOne(positions + first * 3, texcoords + first * 2, colors + first * 4, count, primitive);
		if (first + count >= n)
			break;
	}
}

void BufferedRenderer::queueOne(const float* positions, const float* texcoords, const u8* colors, int n,
								scene::E_PRIMITIVE_TYPE primitive)
{
	if (m_count + n + 2 >= m_capacity || primitive != m_primitive)
		flush();
	if (m_capacity < m_count + n + 2)
	{
		// The arrays only grow; what they held was drawn by the flush above.
		m_start = m_count = 0;
		allocateBuffers(n + 2);
	}
	m_primitive = primitive;
	const bool strip = primitive == scene::EPT_TRIANGLE_STRIP;
	if (strip && m_count > m_start)
		appendVertex(positions, texcoords, colors, 0);
	for (int k = 0; k < n; ++k)
		appendVertex(positions, texcoords, colors, k);
	if (strip)
		appendVertex(positions, texcoords, colors, n - 1);
}

void BufferedRenderer::setMaterial(video::SMaterial& material)
{
	material.setFlag(video::EMF_FRONT_FACE_CULLING, false);
	material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	if (material != m_material)
		flush();
	m_material = material;
}

void BufferedRenderer::flush()
{
	if (m_count > m_start && m_driver)
	{
		// Glyph pictures written into the context's atlases since the last draw reach the GPU
		// before anything of this batch is drawn from them.
		gameswf::texture_cache::unlock_all(m_context);
		const int range = m_count - m_start;
		const u32 primitives = m_primitive == scene::EPT_TRIANGLE_STRIP ? static_cast<u32>(range >= 2 ? range - 2 : 0)
																		: static_cast<u32>(range / 3);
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
			m_driver->drawVertexPrimitiveList(&arrays, m_indices + m_start, 0, static_cast<u32>(range), primitives,
											  video::EVT_COMPONENT_ARRAYS, m_primitive, video::EIT_16BIT);
		}
	}
	if (m_buffer_mode == 1)
		m_start = m_count;
	else
		m_count = 0;
}
