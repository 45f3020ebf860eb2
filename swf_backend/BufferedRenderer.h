#pragma once
// The vertex batch of SWF drawing: consecutive primitives with equal materials go to the driver
// in one indexed draw of a triangle list; strips become the list's triangles, and meshes with
// shared vertices bring their own indices.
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
	//! Appends n vertices (n within MaxVertices) and the triangles of index_count indices into
	//! them; the caller has checked every index is below n.
	void queueIndexed(const float* positions, const float* texcoords, const zad::u8* colors, int n,
					  const zad::u16* indices, int index_count);
	void flush();
	//! Flushes when the material differs from the batch's, then takes it (culling cleared).
	void setMaterial(zad::video::SMaterial& material);

	void setBufferMode(int mode) { m_buffer_mode = mode; }
	void setWireframe(bool on) { m_wireframe = on; }
	bool getWireframe() const { return m_wireframe; }
	//! Grows the arrays to at least count vertices (not past the 16-bit limit).
	void setCapacity(int count);
	void reset()
	{
		m_start = 0;
		m_count = 0;
		m_index_count = 0;
	}

	//! Vertices held (since the start of the batch's range).
	int getCount() const { return m_count; }
	//! Indices held: three a triangle.
	int getIndexCount() const { return m_index_count; }
	int getStart() const { return m_start; }
	int getCapacity() const { return m_capacity; }
	const zad::video::SMaterial& getMaterial() const { return m_material; }

	//! What the batch handed to the driver since the tally was last cleared: draws, vertices
	//! and indices (for the benchmarks and the tests).
	struct Tally
	{
		int Draws = 0, Vertices = 0, Indices = 0;
	};
	const Tally& getTally() const { return m_tally; }
	void clearTally() { m_tally = Tally(); }
	const float* getPositions() const { return m_positions; }
	const float* getTexcoords() const { return m_texcoords; }
	const zad::u8* getColors() const { return m_colors; }
	const zad::u16* getIndices() const { return m_indices; }

private:
	//! Room for n more vertices and index_count more indices, flushing or growing as needed.
	void makeRoom(int n, int index_count);
	//! Copies n vertices in; returns the index of the first within the draw's range.
	zad::u16 appendVertices(const float* positions, const float* texcoords, const zad::u8* colors, int n);
	void allocateIndices(int count);

	int m_buffer_mode = 0;
	bool m_wireframe = false;
	int m_start = 0;
	int m_count = 0;
	int m_capacity = 0;
	int m_index_count = 0;
	int m_index_capacity = 0;
	Tally m_tally;
	float* m_positions = nullptr;
	float* m_texcoords = nullptr;
	zad::u8* m_colors = nullptr;
	zad::video::SMaterial m_material;
	zad::u16* m_indices = nullptr;
	zad::video::IVideoDriver* m_driver = nullptr;
	gameswf::player_context* m_context = nullptr;
};
