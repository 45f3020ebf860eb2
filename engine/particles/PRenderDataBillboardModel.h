#pragma once
// Billboard render data: four vertices and six indices per particle, oriented by the camera's
// view matrix, scaled by the particle's size, textured through its texture matrix and coloured.
// Rebuilt at most once per frame, into a vertex buffer sized for MaxParticles and grown when
// more particles live.
#include "IMeshBuffer.h"
#include "IParticleContext.h"
#include "PGenerationModel.h"
#include "S3DVertexComponentArrays.h"
#include "SParticle.h"
#include "Memory.h"
#include "os.h"

#include <cstring>
#include <vector>

namespace zad
{
namespace ps
{

//! Particles one draw takes: their 4 vertices each stay addressable by 16-bit indices.
const u32 ParticlesPerDraw = 16384;

//! What a draw reads: the vertex streams, the index list and the counts.
struct SPRenderData
{
	video::S3DVertexComponentArrays outputArrays;
	std::vector<u16> indices;
	u32 componentMask;
	u32 vertexStride;
	u32 verticesPerParticle;
	u32 bytesPerParticle;
	//! Particles whose vertices were written (all live ones unless the buffer could not hold
	//! them). Indices restart every ParticlesPerDraw particles: draw that many at a time, with
	//! the vertex streams advanced by the particles before.
	u32 particleCount;
};

template <class P>
class PRenderDataBillboardModel : public virtual IParticleContext<P>
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	enum
	{
		MaskPosition = 0x1,
		MaskNormal = 0x2,
		MaskTexCoord0 = 0x4,
		MaskTexCoord1 = 0x8,
		MaskColor0 = 0x10,
		MaskColor1 = 0x20
	};

	PRenderDataBillboardModel()
		: RenderMesh(nullptr), Interleave(true), AllocateBuffer(true), RenderBuffer(nullptr), bufferCapacity(0),
		  RBufferSizeNeeded(0), renderKey(-1), indexedParticles(0)
	{
		video::S3DVertexComponentArrays& a = data.outputArrays;
		a.Position.Stride = a.Normal.Stride = 12;
		a.TexCoord[0].Stride = a.TexCoord[1].Stride = 8;
		a.Color0.Type = a.Color1.Type = video::EVCT_UNSIGNED_BYTE;
		a.Color0.Stride = a.Color1.Stride = 4;
		data.componentMask = data.vertexStride = data.verticesPerParticle = data.bytesPerParticle = 0;
		data.particleCount = 0;
		this->registerPParameterStorage(&AllocateBuffer, "AllocateBuffer");
		this->registerPParameterStorage(&RenderMesh, "RenderMesh");
		this->registerPParameterStorage(&RenderBuffer, "RenderBuffer");
		this->registerPParameterStorage(&RBufferSizeNeeded, "RBufferSizeNeeded");
		this->registerPParameterStorage(&Interleave, "Interleave");
		this->registerPParameterStorage(&ViewMatrix, "ViewMatrix");
	}

	~PRenderDataBillboardModel() override
	{
		if (AllocateBuffer && RenderBuffer)
			ZadFree(RenderBuffer);
	}

	void* getRenderData(int key) override
	{
		if (renderKey != key)
			build(key);
		return &data;
	}

	u32 getRenderBufferSizeNeeded() override { return RBufferSizeNeeded; }

	void setRenderBuffer(void* buffer, u32 size) override
	{
		if (!buffer)
			return;
		if (AllocateBuffer && RenderBuffer)
			ZadFree(RenderBuffer);
		RenderBuffer = buffer;
		bufferCapacity = size;
		AllocateBuffer = false;
		pointStreams();
	}

	void initPRenderDataModel() override
	{
		if (RenderMesh)
			deriveLayout();
		const s32* const maxParticles = this->template getParameterAs<s32>("MaxParticles");
		const s64 count = maxParticles ? reservedParticles(*maxParticles) : 0;
		const u64 needed = static_cast<u64>(count) * data.bytesPerParticle;
		RBufferSizeNeeded = needed > 0xffffffffu ? 0xffffffffu : static_cast<u32>(needed);
		if (AllocateBuffer && bufferCapacity < RBufferSizeNeeded)
			allocate(RBufferSizeNeeded);
		pointStreams();
		renderKey = -1;
	}

	void initPRenderData(ParticleItt) override {}
	void applyPRenderData(ParticleItt) override {}
	void initPRenderData(ParticleItt, ParticleItt) override {}
	void applyPRenderData(ParticleItt, ParticleItt) override { renderKey = -1; }

	//! The template's components, the stride and the bytes per particle.
	void deriveLayout()
	{
		const video::S3DVertexComponentArrays* const t =
			static_cast<const video::S3DVertexComponentArrays*>(RenderMesh->getVertices());
		const void* const pointers[6] = {t->Position.Pointer,    t->Normal.Pointer, t->TexCoord[0].Pointer,
										 t->TexCoord[1].Pointer, t->Color0.Pointer, t->Color1.Pointer};
		const u32 sizes[6] = {12, 12, 8, 8, 4, 4};
		data.componentMask = data.vertexStride = 0;
		for (u32 i = 0; i < 6; ++i)
		{
			if (!pointers[i])
				continue;
			data.componentMask |= 1u << i;
			data.vertexStride += sizes[i];
		}
		data.verticesPerParticle = RenderMesh->getVertexCount();
		// Billboards have four corners; any other template draws nothing.
		if (data.verticesPerParticle != 4)
		{
			os::Printer::log("Particle template is not a quad, particles are not drawn", ELL_WARNING);
			data.verticesPerParticle = 0;
		}
		data.bytesPerParticle = data.verticesPerParticle * data.vertexStride;
	}

	//! Points each present component into the buffer, interleaved in component order.
	void pointStreams()
	{
		video::S3DVertexComponentArrays& a = data.outputArrays;
		video::S3DVertexComponentArrays::SStream* const streams[6] = {&a.Position,    &a.Normal, &a.TexCoord[0],
																	  &a.TexCoord[1], &a.Color0, &a.Color1};
		const u32 sizes[6] = {12, 12, 8, 8, 4, 4};
		u32 offset = 0;
		for (u32 i = 0; i < 6; ++i)
		{
			if (!(data.componentMask & (1u << i)))
			{
				streams[i]->Pointer = nullptr;
				continue;
			}
			streams[i]->Pointer = RenderBuffer ? static_cast<u8*>(RenderBuffer) + offset : nullptr;
			streams[i]->Stride = data.vertexStride;
			offset += sizes[i];
		}
	}

	void allocate(u32 bytes)
	{
		if (RenderBuffer)
			ZadFree(RenderBuffer);
		RenderBuffer = bytes ? ZadAlloc(bytes) : nullptr;
		bufferCapacity = RenderBuffer ? bytes : 0;
	}

	//! Makes room for count particles: grows a buffer of its own, else caps the count at what
	//! the caller's buffer holds.
	u32 fitParticles(u32 count)
	{
		if (data.bytesPerParticle == 0)
			return 0;
		const u64 needed = static_cast<u64>(count) * data.bytesPerParticle;
		if (needed > bufferCapacity && AllocateBuffer && needed <= 0xffffffffu)
		{
			// Grow by half again to keep reallocations rare while the count climbs.
			u64 grown = core::max_<u64>(needed, static_cast<u64>(bufferCapacity) * 3 / 2);
			if (grown > 0xffffffffu)
				grown = needed;
			allocate(static_cast<u32>(grown));
			pointStreams();
		}
		return static_cast<u32>(core::min_<u64>(count, bufferCapacity / data.bytesPerParticle));
	}

	void build(int key);
	//! The index list of count particles, every ParticlesPerDraw particles counting from 0 again.
	void writeIndices(u32 count);
	void fillQuads(u8* out, u32 count, const core::vector3d<f32>* corner, const core::vector3d<f32>& normal,
				   const f32* uv, video::SColor defaultColor);
	void fillAny(u32 count, const core::vector3d<f32>* corner, const core::vector3d<f32>& normal, const f32* uv,
				 video::SColor defaultColor);

	scene::IMeshBuffer* RenderMesh;
	SPRenderData data;
	bool Interleave;
	core::CMatrix4<f32> ViewMatrix;
	bool AllocateBuffer;
	void* RenderBuffer;
	u32 bufferCapacity;
	u32 RBufferSizeNeeded;
	s32 renderKey;
	//! The template's indices the list was written with, and the particles it holds right.
	std::vector<u16> indexTemplate;
	u32 indexedParticles;
};

template <class P>
void PRenderDataBillboardModel<P>::build(int key)
{
	typedef core::vector3d<f32> V;
	data.particleCount = 0;
	renderKey = key;
	const u32 count = RenderMesh && data.verticesPerParticle
						  ? fitParticles(static_cast<u32>(core::min_<size_t>(this->particles.size(), 0x7fffffff)))
						  : 0;
	if (count == 0)
	{
		data.indices.clear();
		indexedParticles = 0;
		return;
	}
	const video::S3DVertexComponentArrays& t =
		*static_cast<const video::S3DVertexComponentArrays*>(RenderMesh->getVertices());
	writeIndices(count);

	const core::CMatrix4<f32>& m = ViewMatrix;
	const V right(m[0], m[4], m[8]), up(m[1], m[5], m[9]), normal(m[2], m[6], m[10]);
	const V corner[4] = {-right * 0.5f + up * 0.5f, -right * 0.5f - up * 0.5f, right * 0.5f - up * 0.5f,
						 right * 0.5f + up * 0.5f};
	f32 uv[8] = {0, 0, 0, 1, 1, 1, 1, 0};
	if (t.TexCoord[0].Pointer)
		std::memcpy(uv, t.TexCoord[0].Pointer, sizeof(uv));
	const video::SColor defaultColor = RenderMesh->getMaterial().DiffuseColor;

	const video::S3DVertexComponentArrays& a = data.outputArrays;
	if (data.componentMask == (MaskPosition | MaskNormal | MaskTexCoord0 | MaskColor0))
		fillQuads(static_cast<u8*>(a.Position.Pointer), count, corner, normal, uv, defaultColor);
	else
		fillAny(count, corner, normal, uv, defaultColor);
	data.particleCount = count;
}

template <class P>
void PRenderDataBillboardModel<P>::writeIndices(u32 count)
{
	const u16* const templateIndices = static_cast<const u16*>(RenderMesh->getIndices());
	const u32 perParticle = RenderMesh->getIndexCount();
	// A particle's indices depend only on its place and on the template: those of the particles
	// written for the same template before are still right, and only the rest are written.
	if (indexTemplate.size() != perParticle ||
		(perParticle && std::memcmp(indexTemplate.data(), templateIndices, perParticle * sizeof(u16)) != 0))
	{
		indexTemplate.assign(templateIndices, templateIndices + perParticle);
		indexedParticles = 0;
	}
	data.indices.resize(static_cast<size_t>(count) * perParticle);
	const u16* const pattern = indexTemplate.data();
	u16* index = data.indices.data() + static_cast<size_t>(indexedParticles) * perParticle;
	// Indices count from the first particle of the particle's draw.
	if (perParticle == 6)
	{
		// The quad's two triangles, held in locals: stores into the list could alias the pattern.
		const u16 t0 = pattern[0], t1 = pattern[1], t2 = pattern[2], t3 = pattern[3], t4 = pattern[4],
				  t5 = pattern[5];
		for (u32 i = indexedParticles; i < count; ++i, index += 6)
		{
			const u16 base = static_cast<u16>((i % ParticlesPerDraw) * 4);
			index[0] = static_cast<u16>(base + t0);
			index[1] = static_cast<u16>(base + t1);
			index[2] = static_cast<u16>(base + t2);
			index[3] = static_cast<u16>(base + t3);
			index[4] = static_cast<u16>(base + t4);
			index[5] = static_cast<u16>(base + t5);
		}
	}
	else
		for (u32 i = indexedParticles; i < count; ++i)
		{
			const u32 base = (i % ParticlesPerDraw) * 4;
			for (u32 j = 0; j < perParticle; ++j)
				*index++ = static_cast<u16>(base + pattern[j]);
		}
	indexedParticles = count;
}

//! One vertex of the quad template's layout: position, normal, texture coordinates, colour.
struct SPQuadVertex
{
	f32 position[3];
	f32 normal[3];
	f32 texCoord[2];
	u32 color;
};
static_assert(sizeof(SPQuadVertex) == 36, "the quad template's vertex is 36 bytes");

template <class P>
void PRenderDataBillboardModel<P>::fillQuads(u8* out, u32 count, const core::vector3d<f32>* corner,
											 const core::vector3d<f32>& normal, const f32* uv,
											 video::SColor defaultColor)
{
	// The particles are read through a local pointer: the vertex bytes written may alias
	// anything, and a member access would be reloaded after every store.
	const P* const particles = this->particles.data();
	const f32 cx[4] = {corner[0].X, corner[1].X, corner[2].X, corner[3].X};
	const f32 cy[4] = {corner[0].Y, corner[1].Y, corner[2].Y, corner[3].Y};
	const f32 cz[4] = {corner[0].Z, corner[1].Z, corner[2].Z, corner[3].Z};
	const f32 nx = normal.X, ny = normal.Y, nz = normal.Z;
	f32 tu[4], tv[4];
	for (u32 v = 0; v < 4; ++v)
		tu[v] = uv[2 * v], tv[v] = uv[2 * v + 1];
	for (u32 i = 0; i < count; ++i, out += 4 * sizeof(SPQuadVertex))
	{
		const P& p = particles[i];
		// The colour's bytes as they lie in memory, the vertex stream's order.
		u32 color;
		std::memcpy(&color, (p.animOffset == 0 && p.animLength == 0) ? &defaultColor : &p.color, sizeof(color));
		const f32* const tm = p.texMatrix;
		const f32 size = p.currentSize;
		SPQuadVertex quad[4];
		for (u32 v = 0; v < 4; ++v)
		{
			const f32 u = tu[v], w = tv[v];
			quad[v].position[0] = p.position.X + cx[v] * size;
			quad[v].position[1] = p.position.Y + cy[v] * size;
			quad[v].position[2] = p.position.Z + cz[v] * size;
			quad[v].normal[0] = nx;
			quad[v].normal[1] = ny;
			quad[v].normal[2] = nz;
			quad[v].texCoord[0] = tm[0] * u + tm[1] * w + tm[2];
			quad[v].texCoord[1] = tm[3] * u + tm[4] * w + tm[5];
			quad[v].color = color;
		}
		std::memcpy(out, quad, sizeof(quad));
	}
}

template <class P>
void PRenderDataBillboardModel<P>::fillAny(u32 count, const core::vector3d<f32>* corner,
										   const core::vector3d<f32>& normal, const f32* uv,
										   video::SColor defaultColor)
{
	typedef core::vector3d<f32> V;
	const video::S3DVertexComponentArrays& a = data.outputArrays;
	const u32 stride = data.vertexStride;
	u8* const pos = static_cast<u8*>(a.Position.Pointer);
	u8* const nor = static_cast<u8*>(a.Normal.Pointer);
	u8* const tex = static_cast<u8*>(a.TexCoord[0].Pointer);
	u8* const col = static_cast<u8*>(a.Color0.Pointer);
	for (u32 i = 0; i < count; ++i)
	{
		const P& p = this->particles[i];
		const video::SColor color = (p.animOffset == 0 && p.animLength == 0) ? defaultColor : p.color;
		const f32* const tm = p.texMatrix;
		const u64 vertex0 = static_cast<u64>(i) * 4;
		for (u32 v = 0; v < 4; ++v)
		{
			const u64 at = (vertex0 + v) * stride;
			if (pos)
			{
				const V q = p.position + corner[v] * p.currentSize;
				std::memcpy(pos + at, &q, 12);
			}
			if (nor)
				std::memcpy(nor + at, &normal, 12);
			if (tex)
			{
				const f32 u = uv[2 * v], w = uv[2 * v + 1];
				const f32 out[2] = {tm[0] * u + tm[1] * w + tm[2], tm[3] * u + tm[4] * w + tm[5]};
				std::memcpy(tex + at, out, 8);
			}
			if (col)
				std::memcpy(col + at, &color, 4);
		}
	}
}

} // namespace ps
} // namespace zad
