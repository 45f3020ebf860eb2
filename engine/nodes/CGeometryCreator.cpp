#include "CGeometryCreator.h"

#include "CMeshBuffer.h"
#include "SMesh.h"

#include <cmath>

namespace zad
{
namespace scene
{

namespace
{
const f32 kTwoPi = 6.2831855f;
const f32 kPi = 3.1415927f;
const u32 kSphereMaxProduct = 32767;
// 2t + 2 vertices for a cone, 4t + 2 for a closed cylinder: both stay within 16-bit indices.
const u32 kConeMaxTesselation = (MAX_MESH_BUFFER_VERTICES - 2) / 2;
const u32 kCylinderMaxTesselation = (MAX_MESH_BUFFER_VERTICES - 2) / 4;

//! A tesselation of 0 would leave the index loops without an end.
u32 clampTesselation(u32 t, u32 most)
{
	if (t < 1)
		return 1;
	return t > most ? most : t;
}

core::vector3df horizontalNormal(const core::vector3df& p)
{
	core::vector3df n(p.X, 0.0f, p.Z);
	return n.normalize();
}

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

//! Recomputes the buffer's box and hands the buffer over to a new mesh.
SMesh* finish(SMeshBuffer* buffer)
{
	buffer->recalculateBoundingBox();
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	recalculateMeshBox(mesh);
	return mesh;
}

void pushTriangle(SMeshBuffer* buffer, u32 a, u32 b, u32 c)
{
	buffer->Indices.push_back(static_cast<u16>(a));
	buffer->Indices.push_back(static_cast<u16>(b));
	buffer->Indices.push_back(static_cast<u16>(c));
}

//! The segment counts of a sphere: at least 2 each, their product at most 32767.
void limitSphereSegments(u32& px, u32& py)
{
	px = px < 2 ? 2 : px;
	py = py < 2 ? 2 : py;
	if (static_cast<u64>(px) * py <= kSphereMaxProduct)
		return;
	if (px <= py)
		py = kSphereMaxProduct / (px + 1);
	else
		px = py < kSphereMaxProduct ? kSphereMaxProduct / py - 1 : 0;
	// Counts so large that the rule drops the other below 2: keep 2 and fill the rest.
	if (py < 2)
	{
		py = 2;
		px = kSphereMaxProduct / py - 1;
	}
	if (px < 2)
	{
		px = 2;
		py = kSphereMaxProduct / (px + 1);
	}
}
} // namespace

IMesh* CGeometryCreator::createSphereMesh(f32 radius, u32 polyCountX, u32 polyCountY)
{
	u32 px = polyCountX;
	u32 py = polyCountY;
	limitSphereSegments(px, py);

	const u32 pitch = px + 1;
	const u32 north = pitch * py;
	const u32 south = north + 1;
	const u32 lastRing = (py - 1) * pitch;

	SMeshBuffer* buffer = new SMeshBuffer();
	buffer->Vertices.set_used(pitch * py + 2);
	buffer->Indices.set_used(6 * px * py);
	u16* index = buffer->Indices.pointer();
	auto put = [&index](u32 a, u32 b, u32 c) {
		*index++ = static_cast<u16>(a);
		*index++ = static_cast<u16>(b);
		*index++ = static_cast<u16>(c);
	};

	// Bands between rings.
	for (u32 y = 0; y + 1 < py; ++y)
	{
		for (u32 x = 0; x < px; ++x)
		{
			const u32 c = y * pitch + x;
			put(c + pitch, c, c + 1);
			put(c + pitch, c + 1, c + pitch + 1);
		}
	}
	// Caps, north and south interleaved; the last south triangle closes on the ring's first
	// vertex, not on its seam vertex.
	for (u32 x = 0; x + 1 < px; ++x)
	{
		put(north, x + 1, x);
		put(lastRing + x, lastRing + x + 1, south);
	}
	put(north, px, px - 1);
	put(lastRing + px - 1, lastRing, south);

	const video::SColor color(100, 255, 255, 255);
	const f32 azimuthStep = kTwoPi / static_cast<f32>(px);
	const f32 polarStep = kPi / static_cast<f32>(py);
	f64 b = 0.0;
	video::S3DVertex* vertices = buffer->Vertices.pointer();
	for (u32 y = 0; y < py; ++y)
	{
		b += polarStep;
		const f64 sinB = std::sin(b);
		f64 a = 0.0;
		for (u32 x = 0; x < px; ++x)
		{
			video::S3DVertex& v = vertices[y * pitch + x];
			v.Pos.set(static_cast<f32>(radius * std::cos(a) * sinB), static_cast<f32>(radius * std::cos(b)),
					  static_cast<f32>(radius * std::sin(a) * sinB));
			v.Normal = v.Pos;
			v.Normal.normalize();
			v.Color = color;
			v.TCoords.Y = static_cast<f32>(b / kPi);
			if (y == 0)
			{
				f32 u = 0.5f;
				if (v.Normal.Y != 1.0f && v.Normal.Y != -1.0f)
				{
					f64 q = v.Normal.X / sinB;
					q = q < -1.0 ? -1.0 : (q > 1.0 ? 1.0 : q);
					u = static_cast<f32>(std::acos(q) / (2.0 * kPi));
					if (v.Normal.Z < 0.0f)
						u = 1.0f - u;
				}
				v.TCoords.X = u;
			}
			else
			{
				v.TCoords.X = vertices[y * pitch + x - pitch].TCoords.X;
			}
			a += azimuthStep;
		}
		video::S3DVertex& seam = vertices[y * pitch + px];
		seam = vertices[y * pitch];
		seam.TCoords.X = 1.0f;
	}
	vertices[north] = video::S3DVertex(core::vector3df(0, radius, 0), core::vector3df(0, 1, 0), color,
									   core::vector2df(0.5f, 0.0f));
	vertices[south] = video::S3DVertex(core::vector3df(0, -radius, 0), core::vector3df(0, -1, 0), color,
									   core::vector2df(0.5f, 1.0f));

	// The box from the poles and the equator's extremes, not from every vertex.
	buffer->BoundingBox.reset(vertices[south].Pos);
	buffer->BoundingBox.addInternalPoint(vertices[north].Pos);
	buffer->BoundingBox.addInternalPoint(radius, 0.0f, 0.0f);
	buffer->BoundingBox.addInternalPoint(-radius, 0.0f, 0.0f);
	buffer->BoundingBox.addInternalPoint(0.0f, 0.0f, radius);
	buffer->BoundingBox.addInternalPoint(0.0f, 0.0f, -radius);

	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	recalculateMeshBox(mesh);
	return mesh;
}

IMesh* CGeometryCreator::createConeMesh(f32 radius, f32 length, u32 tesselation, const video::SColor& colorTop,
										const video::SColor& colorBottom, f32 oblique)
{
	const u32 t = clampTesselation(tesselation, kConeMaxTesselation);
	SMeshBuffer* buffer = new SMeshBuffer();
	const f32 step = kTwoPi / static_cast<f32>(t);
	const core::vector2df noTexture(0.0f, 0.0f);
	for (u32 i = 0; i < t; ++i)
	{
		const f32 a = static_cast<f32>(i) * step;
		const f32 angles[2] = {a, a + step / 2.0f};
		for (f32 angle : angles)
		{
			const core::vector3df p(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
			buffer->Vertices.push_back(video::S3DVertex(p, horizontalNormal(p), colorTop, noTexture));
		}
	}
	const u32 apex = 2 * t;
	buffer->Vertices.push_back(
		video::S3DVertex(core::vector3df(oblique, length, 0), core::vector3df(0, 1, 0), colorTop, noTexture));
	for (u32 i = 0; i + 1 < 2 * t; ++i)
		pushTriangle(buffer, i, apex, i + 1);
	pushTriangle(buffer, 2 * t - 1, apex, 0);

	const u32 centre = 2 * t + 1;
	buffer->Vertices.push_back(
		video::S3DVertex(core::vector3df(0, 0, 0), core::vector3df(0, -1, 0), colorBottom, noTexture));
	for (u32 i = 0; i + 1 < 2 * t; ++i)
		pushTriangle(buffer, centre, i, i + 1);
	pushTriangle(buffer, centre, 2 * t - 1, 0);
	return finish(buffer);
}

IMesh* CGeometryCreator::createCylinderMesh(f32 radius, f32 length, u32 tesselation, const video::SColor& color,
											bool closeTop, f32 oblique)
{
	const u32 t = clampTesselation(tesselation, kCylinderMaxTesselation);
	SMeshBuffer* buffer = new SMeshBuffer();
	buffer->Vertices.reallocate(closeTop ? 4 * t + 2 : 4 * t + 1);

	const f32 q = 1.0f / static_cast<f32>(t);
	const f32 angleStep = kTwoPi * q;
	f32 u = 0.0f;
	for (u32 i = 0; i < t; ++i)
	{
		const f32 a = static_cast<f32>(i) * angleStep;
		const f32 angles[2] = {a, a + kPi * q};
		const f32 us[2] = {u, u + q / 2.0f};
		for (u32 k = 0; k < 2; ++k)
		{
			const core::vector3df bottom(radius * std::cos(angles[k]), 0.0f, radius * std::sin(angles[k]));
			buffer->Vertices.push_back(
				video::S3DVertex(bottom, horizontalNormal(bottom), color, core::vector2df(us[k], 0.0f)));
			// The top rim is shifted by the oblique; its normal is its own position's direction.
			const core::vector3df top(bottom.X + oblique, length, bottom.Z);
			core::vector3df topNormal = top;
			topNormal.normalize();
			buffer->Vertices.push_back(video::S3DVertex(top, topNormal, color, core::vector2df(us[k], 1.0f)));
		}
		u += q;
	}

	const u32 n = 4 * t - 2;
	for (u32 i = 0; i + 2 <= n; i += 2)
	{
		pushTriangle(buffer, i + 2, i, i + 1);
		pushTriangle(buffer, i + 2, i + 1, i + 3);
	}
	pushTriangle(buffer, 0, n, n + 1);
	pushTriangle(buffer, 0, n + 1, 1);

	const u32 bottomCentre = 4 * t;
	buffer->Vertices.push_back(
		video::S3DVertex(core::vector3df(0, 0, 0), core::vector3df(0, -1, 0), color, core::vector2df(1.0f, 1.0f)));
	for (u32 i = 0; i + 2 <= n; i += 2)
		pushTriangle(buffer, bottomCentre, i, i + 2);
	pushTriangle(buffer, bottomCentre, n, 0);

	if (closeTop)
	{
		const u32 topCentre = 4 * t + 1;
		buffer->Vertices.push_back(video::S3DVertex(core::vector3df(oblique, length, 0), core::vector3df(0, 1, 0),
													color, core::vector2df(0.0f, 0.0f)));
		for (u32 i = 1; i + 1 <= n; i += 2)
			pushTriangle(buffer, i, topCentre, i + 2);
		pushTriangle(buffer, n + 1, topCentre, 1);
	}
	return finish(buffer);
}

IMesh* CGeometryCreator::createArrowMesh(u32 tesselationCylinder, u32 tesselationCone, f32 height,
										 f32 cylinderHeight, f32 width0, f32 width1, video::SColor color0,
										 video::SColor color1)
{
	SMesh* mesh =
		static_cast<SMesh*>(createCylinderMesh(width0, cylinderHeight, tesselationCylinder, color0, false, 0.0f));
	IMesh* head = createConeMesh(width1, height - cylinderHeight, tesselationCone, color1, color0, 0.0f);
	for (u32 i = 0; i < head->getMeshBufferCount(); ++i)
	{
		IMeshBuffer* buffer = head->getMeshBuffer(i);
		for (u32 v = 0; v < buffer->getVertexCount(); ++v)
			buffer->getPosition(v).Y += cylinderHeight;
		core::aabbox3df box = buffer->getBoundingBox();
		box.MinEdge.Y += cylinderHeight;
		box.MaxEdge.Y += cylinderHeight;
		buffer->setBoundingBox(box);
		mesh->addMeshBuffer(buffer);
	}
	head->drop();
	recalculateMeshBox(mesh);
	return mesh;
}

} // namespace scene
} // namespace zad
