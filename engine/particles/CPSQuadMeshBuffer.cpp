/*
 * Builds the one shared billboard quad. Its component arrays point position and normal at a single
 * zero vector, it holds four corner texture coordinates, and its indices form two triangles.
 */
#include "CPSQuadMeshBuffer.h"

namespace zad
{
namespace ps
{

CPSQuadMeshBuffer::CPSQuadMeshBuffer()
	: material(nullptr), boundingBox(core::vector3df(-1, -1, -1), core::vector3df(1, 1, 1)), zeroVector(0, 0, 0),
	  templateColor(0u)
{
	video::S3DVertexComponentArrays& a = templateArrays;
	a.Position.Type = a.Normal.Type = video::EVCT_FLOAT;
	a.Position.Stride = a.Normal.Stride = 12;
	a.Position.Pointer = a.Normal.Pointer = &zeroVector;
	for (u32 i = 0; i < video::VertexTexCoordSets; ++i)
	{
		a.TexCoord[i].Type = video::EVCT_FLOAT;
		a.TexCoord[i].Stride = 8;
	}
	a.TexCoord[0].Pointer = templateTexCoords;
	a.Color0.Type = a.Color1.Type = video::EVCT_UNSIGNED_BYTE;
	a.Color0.Stride = a.Color1.Stride = 4;
	a.Color0.Pointer = &templateColor;
	templateTexCoords[0].set(0, 0);
	templateTexCoords[1].set(0, 1);
	templateTexCoords[2].set(1, 1);
	templateTexCoords[3].set(1, 0);
	// Two triangles, 0-1-2 and 0-2-3, cover the corners (0,0), (0,1), (1,1) and (1,0).
	const u16 quad[6] = {0, 1, 2, 0, 2, 3};
	for (u32 i = 0; i < 6; ++i)
		templateIndices.push_back(quad[i]);
}

CPSQuadMeshBuffer::~CPSQuadMeshBuffer() {}

} // namespace ps
} // namespace zad
