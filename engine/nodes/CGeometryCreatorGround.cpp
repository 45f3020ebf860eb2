// Ground meshes of the geometry creator: the hill plane and the block-textured terrain.
#include "CGeometryCreator.h"

#include <cmath>
#include <cstdio>

#include "CImage.h"
#include "CMeshBuffer.h"
#include "IVideoDriver.h"
#include "SMesh.h"
#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
const f32 kPi = 3.1415927f;
// A block of 256 x 256 vertices is the most that 16-bit indices reach.
const s32 kMaxBlockSide = 256;

//! Each corner gets the upward-facing normal of the last triangle that uses it. The corners
//! come in the grids' order (row, next row, next column), so the cross product is taken as
//! (B - A) x (C - A): flat ground lit from above is bright.
void setFaceNormals(SMeshBuffer* buffer)
{
	// The bound i + 2 < count reads only whole triangles, so one or two trailing indices are
	// ignored.
	video::S3DVertex* v = buffer->Vertices.pointer();
	const u16* idx = buffer->Indices.const_pointer();
	const u32 count = buffer->Indices.size();
	for (u32 i = 0; i + 2 < count; i += 3)
	{
		video::S3DVertex& a = v[idx[i]];
		video::S3DVertex& b = v[idx[i + 1]];
		video::S3DVertex& c = v[idx[i + 2]];
		core::vector3df n = (b.Pos - a.Pos).crossProduct(c.Pos - a.Pos);
		// A degenerate triangle gives a zero cross product, which is left as it is, so its corners
		// get a zero normal instead of NaN.
		if (n.getLengthSQ() != 0)
			n.normalize();
		a.Normal = n;
		b.Normal = n;
		c.Normal = n;
	}
}

// An empty mesh gets a zero-size box at the origin; otherwise the box starts from buffer 0's and
// grows to enclose every other buffer's box.
void recalculateMeshBox(SMesh* mesh)
{
	if (mesh->MeshBuffers.empty())
	{
		mesh->BoundingBox.reset(0.0f, 0.0f, 0.0f);
		return;
	}
	mesh->BoundingBox.reset(mesh->MeshBuffers[0]->getBoundingBox());
	for (u32 i = 1; i < mesh->MeshBuffers.size(); ++i)
		mesh->BoundingBox.addInternalBox(mesh->MeshBuffers[i]->getBoundingBox());
}

// Keeps side within [least, kMaxBlockSide]: with least 2, a side of 0 becomes 2 and a side of 300
// becomes 256.
s32 clampBlockSide(s32 side, s32 least)
{
	return side < least ? least : (side > kMaxBlockSide ? kMaxBlockSide : side);
}
} // namespace

IMesh* CGeometryCreator::createHillPlaneMesh(const core::dimension2df& tileSize, const core::dimension2du& tileCount,
											 video::SMaterial* material, f32 hillHeight,
											 const core::dimension2df& countHills,
											 const core::dimension2df& textureRepeatCount)
{
	// Tile counts come from callers and scene files: keep the grid within 16-bit indices.
	u32 tilesW = tileCount.Width < MAX_MESH_BUFFER_VERTICES - 1 ? tileCount.Width : MAX_MESH_BUFFER_VERTICES - 1;
	u32 tilesH = tileCount.Height;
	// Vertices are stored as tilesW + 1 columns of tilesH + 1 each, so a column may hold at most
	// MAX_MESH_BUFFER_VERTICES / (tilesW + 1) vertices, which is one more than the tiles; at the
	// clamped width this leaves 0 tiles down.
	const u32 mostH = MAX_MESH_BUFFER_VERTICES / (tilesW + 1) - 1;
	if (tilesH > mostH)
	{
		os::Printer::log("Hill plane tile count limited to 65536 vertices", ELL_WARNING);
		tilesH = mostH;
	}
	const f32 hillsW = countHills.Width >= 0.01f ? countHills.Width : 1.0f;
	const f32 hillsH = countHills.Height >= 0.01f ? countHills.Height : 1.0f;
	// These are half extents: the plane spans -ex..ex and -ez..ez, so x / ex runs from -1 to 1.
	const f32 ex = static_cast<f32>(tilesW) * tileSize.Width * 0.5f;
	const f32 ez = static_cast<f32>(tilesH) * tileSize.Height * 0.5f;
	// A zero extent (no tiles, or tiles of no size) has no hills: dividing by it gives NaN.
	const bool hills = hillHeight != 0.0f && ex != 0.0f && ez != 0.0f;
	// u rises from 0 to textureRepeatCount.Width across the columns and v falls from 1 by the same
	// share per row; zero tiles give a step of 0.
	const f32 su = tilesW ? textureRepeatCount.Width / static_cast<f32>(tilesW) : 0.0f;
	const f32 sv = tilesH ? textureRepeatCount.Height / static_cast<f32>(tilesH) : 0.0f;

	SMeshBuffer* buffer = new SMeshBuffer();
	const u32 rows = tilesH + 1;
	buffer->Vertices.reallocate((tilesW + 1) * rows);
	const video::SColor white(255, 255, 255, 255);
	f32 u = 0.0f;
	for (u32 i = 0; i <= tilesW; ++i)
	{
		f32 v = 1.0f;
		for (u32 j = 0; j <= tilesH; ++j)
		{
			const f32 x = static_cast<f32>(i) * tileSize.Width - ex;
			const f32 z = static_cast<f32>(j) * tileSize.Height - ez;
			// With one hill each way, the sine makes one period across X and is zero at both edges
			// and the centre; the cosine is 1 at the centre of Z and -1 at both edges.
			const f32 y = hills ? hillHeight * std::sin(x * hillsW * kPi / ex) * std::cos(z * hillsH * kPi / ez) : 0.0f;
			buffer->Vertices.push_back(
				video::S3DVertex(core::vector3df(x, y, z), core::vector3df(0, 0, 0), white, core::vector2df(u, v)));
			v -= sv;
		}
		u += su;
	}
	buffer->Indices.reallocate(tilesW * tilesH * 6);
	for (u32 i = 0; i < tilesW; ++i)
		for (u32 j = 0; j < tilesH; ++j)
		{
			// Vertex (i, j) sits at i * rows + j: with 2 x 1 tiles rows is 2, and tile (0, 0)
			// gives triangles 0-1-2 and 1-3-2.
			const u32 c = i * rows + j;
			const u32 tri[6] = {c, c + 1, c + rows, c + 1, c + 1 + rows, c + rows};
			for (u32 k : tri)
				buffer->Indices.push_back(static_cast<u16>(k));
		}
	setFaceNormals(buffer);
	if (material)
		buffer->Material = *material;
	// recalculateMeshBox reads each buffer's box, so this box must be up to date first.
	buffer->recalculateBoundingBox();
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	recalculateMeshBox(mesh);
	return mesh;
}

IMesh* CGeometryCreator::createTerrainMesh(video::IImage* texture, video::IImage* heightmap,
										   const core::dimension2df& stretchSize, f32 maxHeight,
										   video::IVideoDriver* driver,
										   const core::dimension2d<s32>& defaultVertexBlockSize, bool debugBorders)
{
	if (!texture || !heightmap)
		return nullptr;
	SMesh* mesh = new SMesh();
	// The seconds value goes into every texture name; within one build the buffer index tells the
	// blocks apart.
	const u32 seconds = os::Timer::getRealTime() / 1000;
	const core::dimension2d<s32> hm = heightmap->getDimension();
	const core::dimension2d<s32> tx = texture->getDimension();
	// An empty height map gives a mesh with no buffers and a zero box.
	if (hm.Width <= 0 || hm.Height <= 0)
	{
		recalculateMeshBox(mesh);
		return mesh;
	}
	// Texels per height-map pixel: a 512-wide texture over a 256-wide map gives rw 2.
	const f32 rw = static_cast<f32>(tx.Width) / static_cast<f32>(hm.Width);
	const f32 rh = static_cast<f32>(tx.Height) / static_cast<f32>(hm.Height);
	const f32 k = maxHeight / 255.0f;

	// A block side under the step's minimum would never advance; one over 256 would overflow
	// 16-bit indices.
	const s32 least = debugBorders ? 1 : 2;
	const s32 blockW = clampBlockSide(defaultVertexBlockSize.Width, least);
	const s32 blockH = clampBlockSide(defaultVertexBlockSize.Height, least);
	// Normal blocks share their edge row and column with their neighbours, so no seam opens; debug
	// blocks do not share them, so gaps show. With width 5 and block 3, step 2 puts blocks at x 0,
	// 2 and 4, of widths 3, 3 and 1.
	const s32 stepX = debugBorders ? blockW : blockW - 1;
	const s32 stepY = debugBorders ? blockH : blockH - 1;
	const video::SColor white(255, 255, 255, 255);

	for (s32 y = 0; y < hm.Height; y += stepY)
		for (s32 x = 0; x < hm.Width; x += stepX)
		{
			// The last block is cut to the pixels left; a block one vertex wide makes no
			// triangles.
			const s32 w = core::min_(blockW, hm.Width - x);
			const s32 h = core::min_(blockH, hm.Height - y);
			SMeshBuffer* buffer = new SMeshBuffer();
			buffer->setHardwareMappingHint(EHM_STATIC, EBT_VERTEX_AND_INDEX);
			buffer->Vertices.reallocate(static_cast<u32>(w * h));
			for (s32 j = 0; j < h; ++j)
				for (s32 i = 0; i < w; ++i)
				{
					const video::SColor p = heightmap->getPixel(static_cast<u32>(x + i), static_cast<u32>(y + j));
					// The height is the integer mean of red, green and blue; alpha is ignored.
					const s32 grey = (static_cast<s32>(p.getRed()) + static_cast<s32>(p.getGreen()) +
									  static_cast<s32>(p.getBlue())) /
									 3;
					const core::vector3df pos(static_cast<f32>(x + i) * stretchSize.Width,
											  static_cast<f32>(grey) * k,
											  static_cast<f32>(y + j) * stretchSize.Height);
					const core::vector2df uv((static_cast<f32>(i) + 0.5f) / static_cast<f32>(w),
											 (static_cast<f32>(j) + 0.5f) / static_cast<f32>(h));
					buffer->Vertices.push_back(video::S3DVertex(pos, core::vector3df(0, 0, 0), white, uv));
				}
			for (s32 j = 0; j + 1 < h; ++j)
				for (s32 i = 0; i + 1 < w; ++i)
				{
					const s32 c = j * w + i;
					// Vertex (i, j) is at j * w + i: for w 3, the quad at c 0 gives triangles
					// 0-3-1 and 1-3-4.
					const s32 tri[6] = {c, c + w, c + 1, c + 1, c + w, c + 1 + w};
					for (s32 t : tri)
						buffer->Indices.push_back(static_cast<u16>(t));
				}
			setFaceNormals(buffer);

			if (buffer->Vertices.size())
			{
				// The block's pixels are scaled by rw and rh and rounded down: with rw 2, a block
				// at x 128 of width 65 takes texels 256..385.
				const core::position2d<s32> origin(static_cast<s32>(std::floor(static_cast<f32>(x) * rw)),
												   static_cast<s32>(std::floor(static_cast<f32>(y) * rh)));
				const core::dimension2d<s32> size(static_cast<s32>(std::floor(static_cast<f32>(w) * rw)),
												  static_cast<s32>(std::floor(static_cast<f32>(h) * rh)));
				c8 name[64];
				std::snprintf(name, sizeof(name), "terrain%u_%u", seconds, mesh->getMeshBufferCount());
				video::ITexture* blockTexture = nullptr;
				// A texture smaller than the height map can round the size to 0; the buffer then
				// keeps no texture and an error is logged.
				if (driver && size.Width > 0 && size.Height > 0)
				{
					video::IImage* cut = new video::CImage(texture, origin, size);
					blockTexture = driver->addTexture(name, cut);
					cut->drop();
				}
				if (blockTexture)
				{
					buffer->Material.setTexture(0, blockTexture);
					c8 line[128];
					std::snprintf(line, sizeof(line), "Generated terrain texture (%dx%d): %s",
								  blockTexture->getSize().Width, blockTexture->getSize().Height, name);
					os::Printer::log(line, ELL_INFORMATION);
				}
				else
				{
					os::Printer::log("Could not create terrain texture.", name, ELL_ERROR);
				}
			}
			buffer->recalculateBoundingBox();
			mesh->addMeshBuffer(buffer);
			buffer->drop();
		}
	recalculateMeshBox(mesh);
	return mesh;
}

} // namespace scene
} // namespace zad
