// The GL draw path of the common GL driver: client-array setup, the GL primitive for each engine
// primitive (with wireframe and point-cloud emulation), software sphere-map coordinates, the
// batching decision, flushing, compile mode and the process buffers of deformable meshes.
#include "CBatchBuffer.h"
#include "CCommonGLDriver.h"
#include "CProcessBufferHeap.h"
#include "CSphereMapTexCoords.h"
#include "os.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zad
{
namespace video
{

namespace
{
// Two entry points share one GL draw path: the drawVertexPrimitiveList taking a binding checks
// arguments and either appends the draw to the batch or draws it at once, and the one taking
// fromBufferObjects sets render states, calls setupArrays, calls drawPrimitives and then pops the
// matrices setupArrays pushed. flush draws the batch through drawMeshBuffer with Flushing set, or
// in compile mode hands a copy of the batch to the compile sink instead of drawing.
// EnabledClientArrays carries the client arrays left on by the last draw, so each draw toggles
// only the ones that changed. getProcessBuffer hands out vertex blocks whose base is shifted so
// vertex vertexStart sits at the block's first byte. This table is indexed by vertex component
// type, and componentType guards indices past its end.
const GLenum VertexComponentTypeMap[7] = {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT,
										  GL_FLOAT, GL_FLOAT, GL_FLOAT};
// Both tables are indexed by E_INDEX_TYPE in drawPrimitives, so their entries must stay in the
// same order; the size turns an index offset into a byte offset.
const GLenum IndexTypeMap[2] = {GL_UNSIGNED_SHORT, GL_UNSIGNED_INT};
const u32 IndexTypeSize[2] = {2, 4};
const u32 TexCoordSets = 2;
// Cap for the batch's vertex storage in allocateDynamicBatch; larger requests are cut to this
// size, not refused.
const u32 MaxBatchVertexBytes = 2883540; // 65535 vertices of 44 bytes
// A batchable draw must end at or below this vertex because its bounds are cast to u16 when
// appended; batchHasRoom also limits the batch's used vertex bytes to this many vertices.
const u32 MaxBatchVertices = 65535;
// Triangle-list indices for far more triangles than 65535 vertices ever make.
const u32 MaxBatchIndexBytes = 16u << 20;
// CurrentRenderMode value that makes a draw set 2D render states and count in DrawCalls2D.
const s32 RenderMode2D = 1;
// Triangles of one piece of a triangle list drawn from an index buffer object.
const u64 TrianglesPerPiece = 1365;

// Type values of 7 and above map to GL_FLOAT instead of reading past the table.
GLenum componentType(u32 type)
{
	return type < 7 ? VertexComponentTypeMap[type] : GL_FLOAT;
}

// Only EVCT_FLOAT counts; any other type, even one that componentType maps to GL_FLOAT, gets a
// scale-and-offset matrix pushed by setupArrays and popped after the draw.
bool isFloat(u32 type)
{
	return type == EVCT_FLOAT;
}

// Formats up to two unsigned values into a 160-byte line, truncating longer text, and logs it as
// an error; formats with one %u ignore b.
void logRefusal(const c8* format, u32 a, u32 b = 0)
{
	c8 line[160];
	std::snprintf(line, sizeof(line), format, a, b);
	os::Printer::log(line, ELL_ERROR);
}

// With an index buffer object bound, p is an offset into it, so the result is the offset GL
// expects rather than an address.
const u8* offsetPointer(const void* p, u64 bytes)
{
	return static_cast<const u8*>(p) + bytes;
}

// Reads 32-bit only for EIT_32BIT; every other type is read as 16-bit.
u32 readIndex(const void* indices, E_INDEX_TYPE type, u32 i)
{
	return type == EIT_32BIT ? static_cast<const u32*>(indices)[i] : static_cast<const u16*>(indices)[i];
}

bool isBatchablePrimitive(scene::E_PRIMITIVE_TYPE type)
{
	// Only lists, strips and fans become triangle-list indices in the batch; other kinds would
	// be appended without indices and never drawn.
	return type == scene::EPT_TRIANGLES || type == scene::EPT_TRIANGLE_STRIP || type == scene::EPT_TRIANGLE_FAN;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Client arrays

u32 CCommonGLDriver::setupArrays(u32 mask, const S3DVertexComponentArrays* source, bool fromBufferObjects,
								 bool* textureMatrixPushed)
{
	// Returns the mask with the components dropped that were asked for but missing or replaced by
	// a constant, and sets *textureMatrixPushed once texture matrix mode is entered; the caller
	// must pop the matrices pushed here and store the returned mask in EnabledClientArrays, as
	// unsetupArrays and the GL drawVertexPrimitiveList do.
	S3DVertexComponentArrays offsets;
	const S3DVertexComponentArrays* arrays = source;
	if (fromBufferObjects)
	{
		// Buffer objects hold the interleaved block that starts at the position: pointers become
		// offsets from it. Whether a component is present is still read from the source.
		offsets = *source;
		// Offsets are measured from the position: a normal 12 bytes past the position becomes
		// offset 12.
		const u8* base = static_cast<const u8*>(source->Position.Pointer);
		auto rebase = [base](S3DVertexComponentArrays::SStream& s) {
			if (s.Pointer)
				s.Pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<const u8*>(s.Pointer) - base));
		};
		// Null is read by GL as offset 0 into the bound buffer.
		offsets.Position.Pointer = nullptr;
		rebase(offsets.Normal);
		rebase(offsets.Color0);
		// Only requested tex coord sets are rebased; the others keep client pointers but are not
		// enabled below.
		for (u32 set = 0; set < TexCoordSets; ++set)
			if (mask & (EVCM_TEXCOORD0 << set))
				rebase(offsets.TexCoord[set]);
		arrays = &offsets;
	}
	// Bits that differ from what the last draw left on; only these need an enable or disable call.
	const u32 changed = mask ^ EnabledClientArrays;
	const SMaterial& m = Batch->getMaterial();
	// With some components in a buffer object (drawWithStreamBuffers), each pointer is given with
	// the buffer it points into bound; a placed component's offset may be 0, so its presence is
	// not read from its pointer.
	const u32 placed = fromBufferObjects ? 0 : PlacedBufferMask;
	// Binds the placed buffer before the pointer call of a placed component and unbinds it for the
	// others; without placed components no binding is touched.
	auto pointInto = [this, placed](u32 bit) {
		if (placed)
			bindBuffer(GL_ARRAY_BUFFER, (placed & bit) ? PlacedBufferName : 0);
	};
	// A component is present if its pointer is set or it lives in the placed buffer.
	auto present = [placed](const S3DVertexComponentArrays::SStream& s, u32 bit) {
		return s.Pointer != nullptr || (placed & bit) != 0;
	};

	// Non-float positions are scaled and offset by a pushed modelview matrix; e.g. a short 512
	// with scale 1/256 and offset 0 becomes 2.0.
	if (!isFloat(arrays->Position.Type))
	{
		GL->glPushMatrix();
		core::matrix4 scale;
		scale[0] = arrays->PositionScale[0];
		scale[5] = arrays->PositionScale[1];
		scale[10] = arrays->PositionScale[2];
		scale[12] = arrays->PositionOffset[0];
		scale[13] = arrays->PositionOffset[1];
		scale[14] = arrays->PositionOffset[2];
		GL->glMultMatrixf(scale.pointer());
	}
	// Position needs no enable step here; only its pointer is set.
	pointInto(EVCM_POSITION);
	GL->glVertexPointer(3, componentType(arrays->Position.Type), static_cast<GLsizei>(arrays->Position.Stride),
						arrays->Position.Pointer);

	if (mask & EVCM_NORMAL)
	{
		// Presence is read from source, since the rebased offset of a component may be null.
		if (present(source->Normal, EVCM_NORMAL))
		{
			if (changed & EVCM_NORMAL)
				GL->glEnableClientState(GL_NORMAL_ARRAY);
			pointInto(EVCM_NORMAL);
			GL->glNormalPointer(componentType(arrays->Normal.Type), static_cast<GLsizei>(arrays->Normal.Stride),
								arrays->Normal.Pointer);
		}
		else
		{
			// A missing normal falls back to a constant +Z normal and its bit is dropped, so
			// EnabledClientArrays records it as off.
			os::Printer::log("missing normal component", ELL_WARNING);
			if (EnabledClientArrays & EVCM_NORMAL)
				GL->glDisableClientState(GL_NORMAL_ARRAY);
			GL->glNormal3f(0.0f, 0.0f, 1.0f);
			mask &= ~static_cast<u32>(EVCM_NORMAL);
		}
	}
	else if (changed & EVCM_NORMAL)
		GL->glDisableClientState(GL_NORMAL_ARRAY);

	// Texture matrix mode is entered once for all sets; modelview is restored after the draw only
	// if the caller sees pushed set.
	bool matrixModeTexture = false;
	for (u32 set = 0; set < TexCoordSets; ++set)
	{
		const u32 bit = EVCM_TEXCOORD0 << set;
		// A set neither wanted nor changed needs no client texture switch.
		if (!(mask & bit) && !(changed & bit))
			continue;
		const S3DVertexComponentArrays::STexCoordStream& tc = arrays->TexCoord[set];
		setClientActiveTexture(GL_TEXTURE0 + set);
		// Changed but not wanted means it was on, so it is turned off.
		if (!(mask & bit))
		{
			GL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
			continue;
		}
		if (!present(source->TexCoord[set], bit))
		{
			os::Printer::log("missing tex coord component", ELL_WARNING);
			mask &= ~bit;
			if (EnabledClientArrays & bit)
				GL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
			continue;
		}
		if (changed & bit)
			GL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		// Non-float tex coords get a scale and offset on the texture matrix of this set's unit;
		// each is popped per set after the draw.
		if (!isFloat(tc.Type))
		{
			if (!matrixModeTexture)
			{
				GL->glMatrixMode(GL_TEXTURE);
				matrixModeTexture = true;
				if (textureMatrixPushed)
					*textureMatrixPushed = true;
			}
			// The matrix stack follows the active texture unit, which is separate from the client
			// active unit chosen for the pointer.
			setActiveTexture(GL_TEXTURE0 + set);
			GL->glPushMatrix();
			core::matrix4 scale;
			scale[0] = tc.Scale[0];
			scale[5] = tc.Scale[1];
			scale[12] = tc.Offset[0];
			scale[13] = tc.Offset[1];
			GL->glMultMatrixf(scale.pointer());
		}
		pointInto(bit);
		GL->glTexCoordPointer(2, componentType(tc.Type), static_cast<GLsizei>(tc.Stride), tc.Pointer);
	}

	if (mask & EVCM_COLOR)
	{
		// Color is constant when the stream is missing, or when lighting is on without vertex
		// diffuse color; then the material diffuse becomes the current color and the bit is
		// dropped.
		const bool constant = !present(source->Color0, EVCM_COLOR) ||
							  ((m.Flags & EMF_LIGHTING) && !m.getFlag(EMF_VERTEX_COLOR_DIFFUSE));
		if (constant)
		{
			if (EnabledClientArrays & EVCM_COLOR)
				GL->glDisableClientState(GL_COLOR_ARRAY);
			GL->glColor4ub(m.DiffuseColor.Red, m.DiffuseColor.Green, m.DiffuseColor.Blue, m.DiffuseColor.Alpha);
			mask &= ~static_cast<u32>(EVCM_COLOR);
		}
		else
		{
			if (changed & EVCM_COLOR)
				GL->glEnableClientState(GL_COLOR_ARRAY);
			GL->glColor4ub(255, 255, 255, 255);
			pointInto(EVCM_COLOR);
			GL->glColorPointer(4, componentType(arrays->Color0.Type), static_cast<GLsizei>(arrays->Color0.Stride),
							   arrays->Color0.Pointer);
		}
	}
	else if (changed & EVCM_COLOR)
		GL->glDisableClientState(GL_COLOR_ARRAY);
	return mask;
}

// Pops in reverse order of setupArrays: texture matrices of non-float sets, modelview mode if
// resetMatrixMode, then the position matrix; mask must be what setupArrays returned, so pops match
// pushes.
void CCommonGLDriver::unsetupArrays(u32 mask, const S3DVertexComponentArrays* arrays, bool resetMatrixMode)
{
	for (u32 set = 0; set < TexCoordSets; ++set)
	{
		if (!(mask & (EVCM_TEXCOORD0 << set)) || isFloat(arrays->TexCoord[set].Type))
			continue;
		setActiveTexture(GL_TEXTURE0 + set);
		GL->glPopMatrix();
	}
	if (resetMatrixMode)
		GL->glMatrixMode(GL_MODELVIEW);
	if (!isFloat(arrays->Position.Type))
		GL->glPopMatrix();
	EnabledClientArrays = mask;
}

// Toggles only changed client states without setting pointers; it may leave the client active
// texture unit at the last changed set.
void CCommonGLDriver::setupArrayEnables(u32 mask)
{
	if (mask == EnabledClientArrays)
		return;
	const u32 changed = mask ^ EnabledClientArrays;
	if (changed & EVCM_NORMAL)
		(mask & EVCM_NORMAL) ? GL->glEnableClientState(GL_NORMAL_ARRAY) : GL->glDisableClientState(GL_NORMAL_ARRAY);
	if (changed & EVCM_COLOR)
		(mask & EVCM_COLOR) ? GL->glEnableClientState(GL_COLOR_ARRAY) : GL->glDisableClientState(GL_COLOR_ARRAY);
	for (u32 set = 0; set < TexCoordSets; ++set)
	{
		const u32 bit = EVCM_TEXCOORD0 << set;
		if (!(changed & bit))
			continue;
		setClientActiveTexture(GL_TEXTURE0 + set);
		(mask & bit) ? GL->glEnableClientState(GL_TEXTURE_COORD_ARRAY)
					 : GL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	}
	EnabledClientArrays = mask;
}

// Turns off normal, color and tex coord arrays that are on; position is left as it is.
void CCommonGLDriver::setupPositionOnlyArrays()
{
	setupArrayEnables(EVCM_POSITION);
}

// The range is ignored; ScratchArrays is reassigned on each call, so arrays taken from it hold
// only until the next conversion. Always returns true.
bool CCommonGLDriver::convertVertexType(const void* vertices, u32, u32, E_VERTEX_TYPE vType)
{
	ScratchArrays.assign(vertices, vType);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Software texture coordinates

void CCommonGLDriver::softTexGen(u32 units, void** buffers, S3DVertexComponentArrays* arrays, u32 vertexStart,
								 u32 vertexEnd)
{
	// The world-view matrix is built once for all sets. buffers[n] receives a new process buffer
	// for each requested set, replacing and releasing any buffer already there; the caller
	// releases them after the draw.
	core::matrix4 wv;
	Matrices[ETS_VIEW].mult34(Matrices[ETS_WORLD], wv);
	for (u32 n = 0; n < TexCoordSets; ++n)
	{
		if (!(units & (1u << n)))
			continue;
		// Two floats per vertex, sized up to vertexEnd so vertex indices address it directly; e.g.
		// vertexEnd 100 gives 800 bytes.
		void* buffer = allocProcessBuffer(vertexEnd * 8u);
		if (buffers[n])
			zad::releaseProcessBuffer(buffers[n]);
		buffers[n] = buffer;
		if (!buffer)
		{
			os::Printer::log("CCommonGLDriver::softTexGen", "failed to allocate process buffer for tex gen", ELL_ERROR);
			continue;
		}
		// Mode 1 uses positions and normals, mode 2 normals only; with any other mode the buffer
		// is still allocated but the stream is left unchanged.
		const u32 mode = SoftTexGenMode[n];
		if (mode != 1 && mode != 2)
			continue;
		if (mode == 1 && !isFloat(arrays->Position.Type))
		{
			os::Printer::log("CCommonGLDriver::softTexGen", "software texgen from non float position not supported",
							 ELL_ERROR);
			continue;
		}
		if (!arrays->Normal.Pointer)
		{
			os::Printer::log("COpenGLESDriver::softTexGen", "requesting sphere map tex gen with no normals", ELL_ERROR);
			continue;
		}
		if (!isFloat(arrays->Normal.Type))
		{
			os::Printer::log("CCommonGLDriver::softTexGen", "software texgen from non float normals not supported",
							 ELL_ERROR);
			continue;
		}
		core::vector2df* out = static_cast<core::vector2df*>(buffer);
		const core::vector3df* normals = static_cast<const core::vector3df*>(arrays->Normal.Pointer);
		if (mode == 1)
			computeSphereMapTexCoords(wv, nullptr, vertexStart, vertexEnd,
									  static_cast<const core::vector3df*>(arrays->Position.Pointer),
									  arrays->Position.Stride, normals, arrays->Normal.Stride, out, 8, Orientation3D);
		else
			computeSimpleSphereMapTexCoords(wv, vertexStart, vertexEnd, normals, arrays->Normal.Stride, out, 8, false,
											Orientation3D);
		// The set now reads the generated floats, so setupArrays pushes no texture matrix for it.
		arrays->TexCoord[n].Type = EVCT_FLOAT;
		arrays->TexCoord[n].Pointer = buffer;
		arrays->TexCoord[n].Stride = 8;
	}
}

// ---------------------------------------------------------------------------------------------
// The GL draw

void CCommonGLDriver::drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart,
											  u32 vertexEnd, u32 primitiveCount, E_VERTEX_TYPE vType,
											  scene::E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType, bool fromBufferObjects)
{
	// Pending matrix changes are applied even for draws refused just below.
	applyMatricesChanges(ResetRenderStates);
	// Empty ranges, zero or too many primitives and a driver without a batch draw nothing and are
	// not counted.
	if (vertexStart == vertexEnd || primitiveCount == 0 || !checkPrimitiveCount(primitiveCount) || !Batch)
		return;
	if (iType == EIT_32BIT && !IndexUintSupported)
	{
		logRefusal("Refused draw of %u primitives: 32-bit indices need GL_OES_element_index_uint.", primitiveCount);
		return;
	}
	PrimitivesDrawn += primitiveCount;
	++DrawCalls;

	const S3DVertexComponentArrays* arrays = static_cast<const S3DVertexComponentArrays*>(vertices);
	if (vType != EVT_COMPONENT_ARRAYS)
	{
		convertVertexType(vertices, vertexStart, vertexEnd, vType);
		arrays = &ScratchArrays;
	}
	// A 2D draw moves its count from DrawCalls to DrawCalls2D.
	if (CurrentRenderMode == RenderMode2D)
	{
		--DrawCalls;
		++DrawCalls2D;
		setRenderStates2DMode();
	}
	else
		setRenderStates3DMode();

	u32 mask = Batch->getComponentMask();
	// Points keep position and color only; normals, both tex coord sets and the other bits named
	// here are cleared.
	const bool points = pType == scene::EPT_POINTS || pType == scene::EPT_POINT_SPRITES;
	if (points)
		mask &= ~static_cast<u32>(EVCM_NORMAL | EVCM_TEXCOORD0 | EVCM_TEXCOORD1 | 0xC0);

	void* texGenBuffers[4] = {nullptr, nullptr, nullptr, nullptr};
	S3DVertexComponentArrays generated;
	// Bit n of the result selects tex coord set n in softTexGen; only sets that the mask requests
	// and SoftTexGenUnits enables are generated.
	const u32 texGenUnits = ((mask >> 4) & 0xF) & SoftTexGenUnits;
	if (texGenUnits)
	{
		if (fromBufferObjects)
			os::Printer::log("CCommonGLDriver::drawVertexPrimitiveList", "software texgen from VBO not supported",
							 ELL_WARNING);
		else
		{
			// Generation works on a copy, so the caller's arrays keep their own tex coord streams.
			generated = *arrays;
			softTexGen(texGenUnits, texGenBuffers, &generated, vertexStart, vertexEnd);
			arrays = &generated;
			// Generated coordinates are in client memory.
			for (u32 n = 0; n < TexCoordSets; ++n)
				if (texGenBuffers[n])
					PlacedBufferMask &= ~static_cast<u32>(EVCM_TEXCOORD0 << n);
		}
	}

	bool pushed = false;
	mask = setupArrays(mask, arrays, fromBufferObjects, &pushed);
	drawPrimitives(indexList, vertexStart, primitiveCount, pType, iType);

	// The same pops as unsetupArrays, done inline; mask is what setupArrays returned, so dropped
	// sets are not popped.
	for (u32 set = 0; set < TexCoordSets; ++set)
	{
		if (!(mask & (EVCM_TEXCOORD0 << set)) || isFloat(arrays->TexCoord[set].Type))
			continue;
		setActiveTexture(GL_TEXTURE0 + set);
		GL->glPopMatrix();
	}
	if (pushed)
		GL->glMatrixMode(GL_MODELVIEW);
	if (!isFloat(arrays->Position.Type))
		GL->glPopMatrix();
	EnabledClientArrays = mask;
	// GL has read client arrays by the time the draw call returns, so the generated coordinates
	// can go back to the heap here.
	for (s32 n = 3; n >= 0; --n)
		if (texGenBuffers[n])
			zad::releaseProcessBuffer(texGenBuffers[n]);
}

void CCommonGLDriver::drawPrimitives(const void* I, u32 vertexStart, u32 n, scene::E_PRIMITIVE_TYPE pType,
									 E_INDEX_TYPE iType)
{
	// n is the primitive count; wireframe wins over point cloud, which is only read when wireframe
	// is off.
	const SMaterial& m = Batch->getMaterial();
	const bool wireframe = (m.Flags & EMF_WIREFRAME) != 0;
	const bool cloud = !wireframe && (m.Flags & EMF_POINT_CLOUD) != 0;
	const GLenum type = IndexTypeMap[iType];
	const u32 size = IndexTypeSize[iType];
	// Outlines built from copies of indices need them in client memory.
	const bool indicesInClientMemory = ShadowState.ElementArrayBuffer == 0;
	// first counts indices and is turned into bytes with size; e.g. first 6 with 16-bit indices
	// points 12 bytes in.
	auto elements = [&](GLenum mode, u64 count, u64 first = 0) {
		GL->glDrawElements(mode, static_cast<GLsizei>(count), type, offsetPointer(I, first * size));
	};
	const u64 n64 = n;

	switch (pType)
	{
	case scene::EPT_POINTS:
	case scene::EPT_POINT_SPRITES:
	{
		// Sprites need one of the two point sprite features; otherwise they are drawn as plain
		// points.
		const bool sprites = pType == scene::EPT_POINT_SPRITES &&
							 (FeatureAvailable[ZAD_ARB_point_sprite] || FeatureAvailable[ZAD_OES_point_sprite]);
		if (sprites)
		{
			GL->glEnable(GL_POINT_SPRITE_OES);
			GL->glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 1.0f);
		}
		GL->glPointSize(m.Thickness);
		// Without indices, n points are drawn starting at vertexStart.
		if (I)
			elements(GL_POINTS, n64);
		else
			GL->glDrawArrays(GL_POINTS, static_cast<GLint>(vertexStart), static_cast<GLsizei>(n));
		if (sprites)
		{
			GL->glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 0.0f);
			GL->glDisable(GL_POINT_SPRITE_OES);
		}
		return;
	}
	case scene::EPT_LINE_STRIP:
		// n segments of a strip take n+1 indices; e.g. 3 segments use 4.
		elements(GL_LINE_STRIP, n64 + 1);
		return;
	case scene::EPT_LINE_LOOP:
		elements(GL_LINE_LOOP, n64);
		return;
	case scene::EPT_LINES:
		elements(GL_LINES, 2 * n64);
		return;
	case scene::EPT_TRIANGLE_STRIP:
		// Wireframe strips draw each triangle as a loop of three consecutive indices from t; e.g.
		// triangle 2 uses indices 2, 3 and 4.
		if (wireframe)
			for (u64 t = 0; t < n64; ++t)
				elements(GL_LINE_LOOP, 3, t);
		else
			elements(cloud ? GL_POINTS : GL_TRIANGLE_STRIP, n64 + 2);
		return;
	case scene::EPT_TRIANGLE_FAN:
		if (!wireframe)
		{
			elements(cloud ? GL_POINTS : GL_TRIANGLE_FAN, n64 + 2);
			return;
		}
		// Outline of n fan indices, then one spoke from index 0 to each index 1..n; spokes read
		// index values, so with an index buffer bound only the outline is drawn.
		elements(GL_LINE_LOOP, n64);
		if (!indicesInClientMemory)
			return;
		for (u32 k = 1; k <= n; ++k)
		{
			if (iType == EIT_32BIT)
			{
				// No element buffer is bound on this path, so glDrawElements reads the two spoke
				// indices straight from this stack array.
				const u32 spoke[2] = {readIndex(I, iType, 0), readIndex(I, iType, k)};
				GL->glDrawElements(GL_LINES, 2, GL_UNSIGNED_INT, spoke);
			}
			else
			{
				const u16 spoke[2] = {static_cast<u16>(readIndex(I, iType, 0)), static_cast<u16>(readIndex(I, iType, k))};
				GL->glDrawElements(GL_LINES, 2, GL_UNSIGNED_SHORT, spoke);
			}
		}
		return;
	// Example of the pieces below: 1365 triangles are 4095 indices, so 2000 triangles (6000
	// indices) are drawn as 4095 and then 1905 indices.
	case scene::EPT_TRIANGLES:
		if (wireframe)
			for (u64 t = 0; t < n64; ++t)
				elements(GL_LINE_LOOP, 3, 3 * t);
		else if (cloud || indicesInClientMemory)
			elements(cloud ? GL_POINTS : GL_TRIANGLES, 3 * n64);
		else
			// Mesa's software vertex path takes a list from a buffer object in one pass only up
			// to 4096 indices; longer lists are drawn in pieces of whole triangles below that,
			// in order, which leaves the picture as it is.
			for (u64 first = 0; first < 3 * n64; first += TrianglesPerPiece * 3)
				elements(GL_TRIANGLES, std::min<u64>(TrianglesPerPiece * 3, 3 * n64 - first), first);
		return;
	case scene::EPT_QUAD_STRIP:
		if (!wireframe)
		{
			// A quad strip of n quads is 2n+2 indices drawn as a triangle strip.
			elements(cloud ? GL_POINTS : GL_TRIANGLE_STRIP, 2 * n64 + 2);
			return;
		}
		if (!indicesInClientMemory)
			return;
		// Each wireframe quad loops 2t, 2t+1, 2t+3, 2t+2 so the outline goes round the quad rather
		// than across it; e.g. quad 0 uses indices 0, 1, 3, 2. With an index buffer bound nothing
		// is drawn.
		for (u32 t = 0; t < n; ++t)
		{
			const u32 q[4] = {readIndex(I, iType, 2 * t), readIndex(I, iType, 2 * t + 1), readIndex(I, iType, 2 * t + 3),
							  readIndex(I, iType, 2 * t + 2)};
			if (iType == EIT_32BIT)
				GL->glDrawElements(GL_LINE_LOOP, 4, GL_UNSIGNED_INT, q);
			else
			{
				const u16 q16[4] = {static_cast<u16>(q[0]), static_cast<u16>(q[1]), static_cast<u16>(q[2]),
									static_cast<u16>(q[3])};
				GL->glDrawElements(GL_LINE_LOOP, 4, GL_UNSIGNED_SHORT, q16);
			}
		}
		return;
	case scene::EPT_QUADS:
		// A point cloud draws all 4n indices as points.
		if (cloud)
		{
			elements(GL_POINTS, 4 * n64);
			return;
		}
		// Each quad is four consecutive indices drawn as a fan, or as a loop in wireframe.
		for (u64 t = 0; t < n64; ++t)
			elements(wireframe ? GL_LINE_LOOP : GL_TRIANGLE_FAN, 4, 4 * t);
		return;
	case scene::EPT_POLYGON:
		elements(wireframe ? GL_LINE_LOOP : (cloud ? GL_POINTS : GL_TRIANGLE_FAN), n64);
		return;
	// Other primitive types draw nothing.
	default:
		return;
	}
}

// ---------------------------------------------------------------------------------------------
// Submission and batching

bool CCommonGLDriver::batchHasRoom(u32 vertexCount, u32 primitiveCount) const
{
	// Fits only if the batch has both storages, enough free vertex bytes, no more than
	// MaxBatchVertices vertices in total and three free indices per primitive; e.g. a vertex size
	// of 32 caps used bytes at 2097120.
	const u64 bytes = static_cast<u64>(Batch->getVertexSize()) * vertexCount;
	if (!Batch->getBuffers().VertexBegin || !Batch->getBuffers().IndexBegin)
		return false;
	if (Batch->getFreeVertexBytes() < bytes)
		return false;
	if (Batch->getUsedVertexBytes() + bytes > static_cast<u64>(Batch->getVertexSize()) * MaxBatchVertices)
		return false;
	// Three per primitive, since strips and fans are appended as triangle-list indices.
	return Batch->getFreeIndexCount() >= 3 * static_cast<u64>(primitiveCount);
}

CCommonGLDriver::ICompileSink* CCommonGLDriver::getCompileSink() const
{
	// Non-null only in compile mode with compile data that gives a sink.
	return CompileData ? static_cast<ICompileSink*>(CompileData->getCompileSink()) : nullptr;
}

void CCommonGLDriver::drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart,
											  u32 vertexEnd, u32 primitiveCount, E_VERTEX_TYPE vType,
											  scene::E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType,
											  IDriverBinding** binding)
{
	// Checks arguments unless flushing, then appends to the batch (recording a compile range and
	// binding in compile mode) or draws at once through the GL overload; in compile mode nothing
	// is ever drawn at once.
	if (!Batch)
		return;
	// The batch's own indices were checked when they were appended.
	if (!Flushing)
	{
		if (!checkDrawArguments(vertices, indexList, vertexStart, vertexEnd, primitiveCount, vType, pType, iType))
			return;
		const bool points = pType == scene::EPT_POINTS || pType == scene::EPT_POINT_SPRITES;
		// Non-indexed points take one vertex each; e.g. the range 10..20 allows at most 10 points.
		if (points && !indexList && primitiveCount > vertexEnd - vertexStart)
		{
			logRefusal("Refused draw of %u points: more than the %u vertices of the range.", primitiveCount,
					   vertexEnd - vertexStart);
			return;
		}
		// A mesh buffer's own draw had its indices checked against this range already.
		if (indexList && !MeshBufferChecked)
		{
			// The primitive count was checked against the driver's maximum (0xFFFF).
			const u32 n = static_cast<u32>(scene::getIndexCountFromPrimitiveCount(pType, primitiveCount));
			// Returns n when every index lies in the range, else the position of the first index
			// outside it.
			const u32 at = findIndexOutside(indexList, iType, n, vertexStart, vertexEnd);
			if (at != n)
			{
				logRefusal("Refused draw: index %u lies outside the vertex range ending at %u.",
						   readIndex(indexList, iType, at), vertexEnd);
				return;
			}
		}
	}

	const u32 vertexCount = vertexEnd - vertexStart;
	// Batched only with batching on, a triangle list, strip or fan, 16-bit indices, fewer vertices
	// than BatchSegmentLimit and an end at or below MaxBatchVertices, so the u16 casts below
	// cannot wrap.
	const bool batchable = getOption(EDO_BATCHING) && isBatchablePrimitive(pType) && iType == EIT_16BIT &&
						   indexList && vertexCount < BatchSegmentLimit && vertexEnd <= MaxBatchVertices;
	if (batchable)
	{
		// A full batch is flushed first; the second check then decides between appending and
		// drawing at once.
		if (!batchHasRoom(vertexCount, primitiveCount))
			flush();
		// A draw that does not fit even the emptied batch (or one made outside a frame, when the
		// batch has no storage) is drawn at once instead of overrunning the storage.
		if (batchHasRoom(vertexCount, primitiveCount))
		{
			const S3DVertexComponentArrays* arrays = static_cast<const S3DVertexComponentArrays*>(vertices);
			if (vType != EVT_COMPONENT_ARRAYS)
			{
				convertVertexType(vertices, vertexStart, vertexEnd, vType);
				arrays = &ScratchArrays;
			}
			// Returns where this draw's triangle-list indices begin in the batch; the vertex
			// append returns where its vertices begin.
			const u32 firstIndex = Batch->append(static_cast<const u16*>(indexList), static_cast<u16>(vertexStart),
												 primitiveCount, pType);
			const u32 firstVertex =
				Batch->append(*arrays, static_cast<u16>(vertexStart), static_cast<u16>(vertexEnd));
			ICompileSink* sink = getCompileSink();
			if (sink)
			{
				// -1 means no open segment; the first batched draw after a flush opens one and
				// each later draw adds a range to it.
				if (CompileSegment == -1)
					CompileSegment = sink->openSegment();
				// The range covers vertexCount vertices and three indices per primitive; e.g. 4
				// vertices placed at 100 with 2 primitives give vertices 100..104 and indices
				// firstIndex..firstIndex+6.
				LastCompileRange =
					sink->addRange(CompileSegment, static_cast<u16>(firstVertex),
								   static_cast<u16>(firstVertex + vertexCount), firstIndex, firstIndex + 3 * primitiveCount);
				// The binding keeps segment, range and sink so getProcessBuffer can later point
				// into the stored batch.
				if (binding)
				{
					SBinding* b = ensureBinding(binding);
					if (b)
					{
						b->Segment = CompileSegment;
						b->Range = LastCompileRange;
						b->Owner = sink;
					}
				}
			}
			return;
		}
		// In compile mode a draw that does not fit is dropped.
		if (CompileData)
			return;
		drawVertexPrimitiveList(vertices, indexList, vertexStart, vertexEnd, primitiveCount, vType, pType, iType,
								false);
		return;
	}
	if (CompileData)
		return;
	// Flushing first keeps earlier batched draws ahead of this one, unless
	// EDO_KEEP_BATCH_ON_UNBATCHABLE leaves them waiting.
	if (getOption(EDO_BATCHING) && !getOption(EDO_KEEP_BATCH_ON_UNBATCHABLE))
		flush();
	drawVertexPrimitiveList(vertices, indexList, vertexStart, vertexEnd, primitiveCount, vType, pType, iType, false);
}

void CCommonGLDriver::flush()
{
	if (!Batch || Batch->getIndexCount() == 0)
		return;
	// In compile mode the batch is stored only if the sink keeps the segment, then cleared without
	// drawing; CompileSegment resets only when stored.
	ICompileSink* sink = getCompileSink();
	if (sink)
	{
		if (sink->keepSegment(CompileSegment))
		{
			scene::CBatchBuffer* copy = new scene::CBatchBuffer(Batch);
			sink->storeBatch(CompileSegment, copy);
			// Releases the reference taken by new.
			copy->drop();
			CompileSegment = -1;
		}
		Batch->clear();
		return;
	}
	// Flushing skips the argument checks for the batch's own draw, and batching is switched off
	// quietly so the batch is drawn through the GL path instead of being appended to itself.
	Flushing = true;
	const bool batching = getOption(EDO_BATCHING);
	if (batching)
		setBatchingOptionQuietly(false);
	drawMeshBuffer(Batch);
	if (batching)
		setBatchingOptionQuietly(true);
	Batch->clear();
	Flushing = false;
}

void CCommonGLDriver::drawMeshBuffer(const scene::IMeshBuffer* mb)
{
	// Tries streamed buffer objects first, then checks the buffer, then uses a hardware buffer
	// link; the batch and compile mode skip the streamed and hardware paths.
	if (!mb)
		return;
	// The buffer objects of a mesh buffer with streamed components hold indices checked when
	// they were uploaded; drawWithStreamBuffers checks the buffer itself when it uploads.
	if (mb != Batch && !CompileData && !isHardwareBufferRecommend(mb) && drawWithStreamBuffers(mb))
		return;
	if (mb != Batch && !checkMeshBuffer(mb))
		return;
	if (!CompileData)
	{
		SHWBufferLink* link = getBufferLink(mb);
		if (link)
		{
			drawHardwareBuffer(link);
			return;
		}
	}
	const scene::E_PRIMITIVE_TYPE type = mb->getPrimitiveType();
	// Set only around the call, so an indexed draw from a checked mesh buffer skips the per-index
	// range check.
	MeshBufferChecked = mb != Batch;
	drawVertexPrimitiveList(mb->getVertices(), mb->getIndices(), mb->getVertexIndexStart(), mb->getVertexIndexEnd(),
							scene::getPrimitiveCountFromIndexCount(type, mb->getIndexCount()), mb->getVertexType(),
							type, mb->getIndexType(), &const_cast<scene::IMeshBuffer*>(mb)->DriverBinding);
	MeshBufferChecked = false;
	ICompileSink* sink = getCompileSink();
	// The sink receives the segment and the range of the last batched draw.
	if (sink)
		sink->meshBufferDrawn(CompileSegment, LastCompileRange, mb);
}

// ---------------------------------------------------------------------------------------------
// Batch storage and compile mode

void CCommonGLDriver::setDynamicBatchCapatity(u32 vertexBytes, u32 indexBytes)
{
	// Only records the sizes; no storage is allocated here.
	DynamicBatchVertexBytes = vertexBytes;
	DynamicBatchIndexBytes = indexBytes;
}

void CCommonGLDriver::allocateDynamicBatch(u32 vertexBytes, u32 indexBytes)
{
	if (!Batch)
		return;
	// Index storage over MaxBatchIndexBytes is refused and left as it is, while vertex storage
	// over MaxBatchVertexBytes is cut to that size.
	if (indexBytes > MaxBatchIndexBytes)
	{
		logRefusal("Refused batch index storage of %u bytes: more than %u.", indexBytes, MaxBatchIndexBytes);
		indexBytes = 0;
	}
	if (vertexBytes)
	{
		const u32 bytes = vertexBytes < MaxBatchVertexBytes ? vertexBytes : MaxBatchVertexBytes;
		void* storage = allocProcessBuffer(bytes);
		// A failed allocation leaves a null buffer of size 0, which batchHasRoom treats as no
		// room.
		Batch->setVertexBuffer(storage, storage ? bytes : 0, false, false);
	}
	if (indexBytes)
	{
		void* storage = allocProcessBuffer(indexBytes);
		Batch->setIndexBuffer(storage, storage ? indexBytes : 0, false, false);
	}
	updateSegmentLimit();
}

void CCommonGLDriver::releaseDynamicBatch(u32* vertexBytes, u32* indexBytes)
{
	if (!Batch)
		return;
	// Whatever the batch holds is drawn before its storage goes back to the heap.
	flush();
	if (vertexBytes)
		*vertexBytes = Batch->getVertexCapacityBytes();
	// Capacity in 16-bit indices times two with the low bit cleared; e.g. 1000 indices give 2000
	// bytes.
	if (indexBytes)
		*indexBytes = (Batch->getIndexCapacity() * 2) & ~1u;
	void* vertices = Batch->getBuffers().VertexBegin;
	void* indices = Batch->getBuffers().IndexBegin;
	// Each storage goes back to the process heap and the batch is left without it.
	if (vertices)
	{
		zad::releaseProcessBuffer(vertices);
		Batch->setVertexBuffer(nullptr, 0, false, false);
	}
	if (indices)
	{
		zad::releaseProcessBuffer(indices);
		Batch->setIndexBuffer(nullptr, 0, false, false);
	}
	updateSegmentLimit();
}

void CCommonGLDriver::beginCompile(ICompileData* data)
{
	// Needs compile data that is also ICompileDataEx and gives a sink; otherwise compile mode is
	// not entered and nothing changes.
	const ICompileDataEx* sizes = dynamic_cast<const ICompileDataEx*>(data);
	if (!data || !sizes || !data->getCompileSink())
	{
		os::Printer::log("Refused compile mode: the compile data gives no sink or no batch sizes.", ELL_ERROR);
		return;
	}
	// Order matters: pending draws are drawn before CompileData is set, the current storage sizes
	// are saved for endCompile, and then storage of the compile data's sizes is allocated.
	flush();
	SavedBatching = getOption(EDO_BATCHING);
	setBatchingOptionQuietly(true);
	CompileData = data;
	CompileSegment = -1;
	u32 vertexBytes = 0;
	u32 indexBytes = 0;
	releaseDynamicBatch(&vertexBytes, &indexBytes);
	SavedBatchVertexBytes = vertexBytes;
	SavedBatchIndexBytes = indexBytes;
	allocateDynamicBatch(sizes->getVertexBytes(), sizes->getIndexBytes());
	SavedSegmentSize = MaxBatchSegmentSize;
	// The segment size becomes a twelfth of the vertex capacity; e.g. 1200000 bytes give 100000.
	MaxBatchSegmentSize = Batch->getVertexCapacityBytes() / 12;
	updateSegmentLimit();
}

void CCommonGLDriver::endCompile()
{
	if (!CompileData)
		return;
	// Flushed while CompileData is still set, so the last segment goes to the sink; storage,
	// segment size and batching option saved by beginCompile are then restored.
	flush();
	CompileData = nullptr;
	releaseDynamicBatch(nullptr, nullptr);
	allocateDynamicBatch(SavedBatchVertexBytes, SavedBatchIndexBytes);
	MaxBatchSegmentSize = SavedSegmentSize;
	updateSegmentLimit();
	setOption(EDO_BATCHING, SavedBatching);
}

// ---------------------------------------------------------------------------------------------
// Bindings and process buffers

CCommonGLDriver::SBinding::~SBinding()
{
	// Stream buffers go back to the driver only if a GL name exists; Buffer is shifted, so the
	// malloc block starts Start*Stride bytes past it.
	if (Driver && Streams && (Streams->VertexName || Streams->IndexName))
		Driver->releaseStreamBuffers(this);
	delete Streams;
	Streams = nullptr;
	if (Buffer)
		std::free(Buffer + static_cast<u64>(Start) * Stride);
	Buffer = nullptr;
}

IDriverBinding* CCommonGLDriver::createBinding()
{
	return new SBinding(this);
}

CCommonGLDriver::SBinding* CCommonGLDriver::ensureBinding(IDriverBinding** binding)
{
	// A missing binding is created; one of another driver type is left in place and yields null.
	if (!binding)
		return nullptr;
	if (!*binding)
		*binding = new SBinding(this);
	if ((*binding)->getDriverType() != EDT_COMMON_GL)
		return nullptr;
	return static_cast<SBinding*>(*binding);
}

namespace
{
void clearHeldBuffer(CCommonGLDriver::SBinding* b)
{
	// Undoes the shift to free the malloc block, then zeroes range, mask and stride so no later
	// request matches them.
	if (b->Buffer)
		std::free(b->Buffer + static_cast<u64>(b->Start) * b->Stride);
	b->Buffer = nullptr;
	b->Start = b->End = b->Mask = b->Stride = 0;
}
} // namespace

u32 CCommonGLDriver::getProcessBuffer(u32 vertexStart, u32 vertexEnd, u32 mask, E_PROCESS_BUFFER_TYPE type,
									  S3DVertexComponentArrays& arrays, IDriverBinding** binding, bool persistent)
{
	// Scratch requests get a process heap block; persistent ones get the stored batch's storage,
	// the binding's held block or a new malloc block. Pointers in arrays are set so that vertex
	// vertexStart is the block's first vertex.
	if (vertexEnd < vertexStart)
	{
		logRefusal("Refused process buffer: its range ends before vertex %u.", vertexStart);
		return EPBR_NONE;
	}
	const bool empty = vertexStart == vertexEnd || mask == 0;
	if (type == EPBT_SCRATCH)
	{
		// Scratch is refused for a binding that holds a block or belongs to a compile sink.
		if (binding && *binding && (*binding)->getDriverType() == EDT_COMMON_GL)
		{
			const SBinding* b = static_cast<const SBinding*>(*binding);
			if (b->Buffer || b->Owner)
				return EPBR_REFUSED;
		}
		if (empty)
			return EPBR_NONE;
		const u32 stride = detail::getStrides(mask, arrays);
		const u64 bytes = static_cast<u64>(vertexEnd - vertexStart) * stride;
		// Blocks over 0x7FFFFFFF bytes are not allocated.
		if (bytes > 0x7FFFFFFFu)
			return EPBR_NONE;
		u8* block = static_cast<u8*>(allocProcessBuffer(static_cast<u32>(bytes)));
		if (!block)
			return EPBR_NONE;
		// E.g. start 10 with stride 24 puts the base 240 bytes before the block;
		// releaseProcessBuffer undoes this with the same start and stride.
		detail::assignPointers(block - static_cast<u64>(vertexStart) * stride, stride, mask, arrays);
		return EPBR_ASSIGNED;
	}
	if (type != EPBT_PERSISTENT)
		return EPBR_NONE;
	SBinding* b = (binding && *binding && (*binding)->getDriverType() == EDT_COMMON_GL)
					  ? static_cast<SBinding*>(*binding)
					  : nullptr;
	if (!b)
		return EPBR_REFUSED;
	// A compile-mode binding points straight into the stored batch: any held block is freed and
	// the streams are offset so vertexStart maps to the range's first vertex; e.g. first 100,
	// vertexStart 0 and vertex size 32 give offset 3200.
	if (b->Owner)
	{
		clearHeldBuffer(b);
		ICompileSink* sink = static_cast<ICompileSink*>(b->Owner);
		scene::CBatchBuffer* batch = sink->getBatch(b->Segment);
		if (!batch)
			return EPBR_NONE;
		u16 first = 0, end = 0;
		sink->getRange(b->Segment, b->Range, first, end);
		const s64 offset = (static_cast<s64>(first) - vertexStart) * batch->getVertexSize();
		const S3DVertexComponentArrays& c = batch->getComponents();
		auto point = [offset](S3DVertexComponentArrays::SStream& to, const S3DVertexComponentArrays::SStream& from) {
			to.Type = from.Type;
			to.Stride = from.Stride;
			to.Pointer = from.Pointer ? static_cast<u8*>(from.Pointer) + offset : nullptr;
		};
		point(arrays.Position, c.Position);
		if (mask & EVCM_NORMAL)
			point(arrays.Normal, c.Normal);
		if (mask & EVCM_COLOR)
			point(arrays.Color0, c.Color0);
		for (u32 set = 0; set < TexCoordSets; ++set)
			if (mask & (EVCM_TEXCOORD0 << set))
				point(arrays.TexCoord[set], c.TexCoord[set]);
		return EPBR_ASSIGNED_COMPILED;
	}
	// The same range and mask reuse the held block; pointers are set again into it and its
	// contents stay.
	if (b->Buffer && b->Start == vertexStart && b->End == vertexEnd && b->Mask == mask)
	{
		if (empty)
			return EPBR_ASSIGNED;
		b->Stride = detail::getStrides(mask, arrays);
		detail::assignPointers(b->Buffer, b->Stride, mask, arrays);
		return EPBR_ASSIGNED;
	}
	// Without persistent no block is made: OTHER_RANGE says the binding holds one for another
	// range, REFUSED that it holds none.
	if (!persistent)
		return b->Buffer ? EPBR_OTHER_RANGE : EPBR_REFUSED;
	clearHeldBuffer(b);
	// An empty request is recorded but holds no block, so with Buffer null a later identical
	// request misses the reuse branch.
	if (empty)
	{
		b->Start = vertexStart;
		b->End = vertexEnd;
		b->Mask = mask;
		return EPBR_NONE;
	}
	const u32 stride = detail::getStrides(mask, arrays);
	const u64 bytes = static_cast<u64>(vertexEnd - vertexStart) * stride;
	// Allocated with malloc, not the process heap; clearHeldBuffer and the SBinding destructor
	// free it.
	u8* block = bytes <= 0x7FFFFFFFu ? static_cast<u8*>(std::malloc(static_cast<size_t>(bytes))) : nullptr;
	if (!block)
	{
		b->Start = vertexStart;
		b->End = vertexEnd;
		b->Mask = mask;
		return EPBR_NONE;
	}
	b->Buffer = block - static_cast<u64>(vertexStart) * stride;
	b->Start = vertexStart;
	b->End = vertexEnd;
	b->Mask = mask;
	b->Stride = stride;
	detail::assignPointers(b->Buffer, stride, mask, arrays);
	return EPBR_ASSIGNED;
}

void CCommonGLDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* p, u32 vertexStart, u32 stride)
{
	// Scratch p is the shifted base from getProcessBuffer, so the same vertexStart and stride
	// recover the heap block; persistent p is the binding, whose held block is freed.
	if (type == EPBT_SCRATCH)
	{
		if (p)
			zad::releaseProcessBuffer(static_cast<u8*>(p) + static_cast<u64>(vertexStart) * stride);
		return;
	}
	if (type == EPBT_PERSISTENT && p)
	{
		IDriverBinding* binding = static_cast<IDriverBinding*>(p);
		if (binding->getDriverType() == EDT_COMMON_GL)
			clearHeldBuffer(static_cast<SBinding*>(binding));
	}
}

} // namespace video
} // namespace zad
