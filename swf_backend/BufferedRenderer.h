#pragma once
// The vertex batch of SWF drawing: consecutive primitives with equal materials and the same
// primitive type go to the driver in one indexed draw; triangle strips are stitched into one
// strip through degenerate triangles.
#include "IVideoDriver.h"
#include "SMaterial.h"

namespace gameswf
{
struct player_context;
}

class BufferedRenderer
{
public:
	//! Vertices one draw may hold: indices are 16 bits.
	static constexpr int MaxVertices = 65535;

	BufferedRenderer();
	~BufferedRenderer();

	void setDriver(zad::video::IVideoDriver* driver) { m_driver = driver; }
	void setContext(gameswf::player_context* context) { m_context = context; }
	//! Allocates the arrays for count vertices (contents not kept).
	void allocateBuffers(int count);
	void freeBuffers();

	//! Appends n vertices (positions: 3 floats, texture coordinates: 2 floats, colours: 4 bytes
	//! RGBA) of primitive 4 (strip) or 6 (list). A primitive larger than one draw allows is
	//! split into several.
	void queueBuffer(const float* positions, const float* texcoords, const zad::u8* colors, int n, int unused,
					 zad::scene::E_PRIMITIVE_TYPE primitive);
	void flush();
	//! Flushes when the material differs from the batch's, then takes it (culling cleared).
	void setMaterial(zad::video::SMaterial& material);

	void setBufferMode(int mode) { m_buffer_mode = mode; }
	void setWireframe(bool on) { m_wireframe = on; }
	//! Grows the arrays to at least count vertices (not past the 16-bit limit).
	void setCapacity(int count);
	void reset()
	{
		m_start = 0;
		m_count = 0;
	}

	int getCount() const { return m_count; }
	int getStart() const { return m_start; }
	int getCapacity() const { return m_capacity; }
	zad::scene::E_PRIMITIVE_TYPE getPrimitive() const { return m_primitive; }
	const zad::video::SMaterial& getMaterial() const { return m_material; }
	const float* getPositions() const { return m_positions; }
	const float* getTexcoords() const { return m_texcoords; }
	const zad::u8* getColors() const { return m_colors; }
	const zad::u16* getIndices() const { return m_indices; }

private:
	void queueOne(const float* positions, const float* texcoords, const zad::u8* colors, int n,
				  zad::scene::E_PRIMITIVE_TYPE primitive);
	void appendVertex(const float* positions, const float* texcoords, const zad::u8* colors, int k);

	int m_buffer_mode = 0;
	bool m_wireframe = false;
	int m_start = 0;
	int m_count = 0;
	int m_capacity = 0;
	zad::scene::E_PRIMITIVE_TYPE m_primitive = zad::scene::EPT_TRIANGLE_STRIP;
	float* m_positions = nullptr;
	float* m_texcoords = nullptr;
	zad::u8* m_colors = nullptr;
	zad::video::SMaterial m_material;
	zad::u16* m_indices = nullptr;
	zad::video::IVideoDriver* m_driver = nullptr;
	gameswf::player_context* m_context = nullptr;
};
