// The 2D pass of the common GL driver: every rectangle and image becomes one quad in the draw
// batch, so that a screen of elements from one texture costs one GL draw.
#include "CBatchBuffer.h"
#include "CCommonGLDriver.h"
#include "ICommonGLTexture.h"
#include "os.h"

#include <cstdio>

namespace zad
{
namespace video
{

namespace
{
// Two triangles over the four quad vertices, which are filled as 0 right-bottom, 1 right-top, 2
// left-bottom and 3 left-top; both triangles share the diagonal from vertex 1 to vertex 2.
const u16 QuadIndices[6] = {0, 1, 2, 2, 1, 3};
// Values kept in CurrentRenderMode; beginScene2D sets the 2D one and endScene2D the 3D one.
const s32 RenderMode2D = 1;
const s32 RenderMode3D = 2;
const SColor White(255, 255, 255, 255);

// Logs an image-row index that has no source rectangle; snprintf cuts the line at 127 characters.
void logRefusalOfIndex(s32 entry, u32 count)
{
	c8 line[128];
	std::snprintf(line, sizeof(line), "Refused image row: index %d lies outside its %u source rectangles.", entry, count);
	os::Printer::log(line, ELL_ERROR);
}
} // namespace

bool CCommonGLDriver::beginScene2D()
{
	// Flush first, so draws already queued go out with the 3D transforms and material before they
	// are replaced.
	flush();
	// Batching is forced on for the 2D pass, and the caller's setting is restored by endScene2D.
	Saved2DBatching = getOption(EDO_BATCHING);
	if (!Saved2DBatching)
		setBatchingOptionQuietly(true);
	Saved2DProjection = Matrices[ETS_PROJECTION];
	Saved2DWorld = Matrices[ETS_WORLD];
	Saved2DView = Matrices[ETS_VIEW];
	setTransform(ETS_VIEW, core::IdentityMatrix);
	setTransform(ETS_WORLD, core::IdentityMatrix);
	setTransform(ETS_TEXTURE_0, core::IdentityMatrix);
	setTransform(ETS_TEXTURE_1, core::IdentityMatrix);
	CurrentRenderMode = RenderMode2D;

	// The default 2D material is solid and untextured, with white colours, depth writes and a
	// less-or-equal depth test.
	SMaterial m;
	m.MaterialType = EMT_SOLID;
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		m.setTexture(i, nullptr);
	m.Flags = EMF_GOURAUD_SHADING | EMF_DIFFUSE_BATCHABLE_BIT | EMF_ZWRITE_ENABLE;
	m.ZBufferFunc = ECFN_LESSEQUAL;
	m.AmbientColor = White;
	m.SpecularColor = White;
	m.DiffuseColor = White;
	m.EmissiveColor = SColor(0u);
	m.Shininess = 0.0f;
	m.Thickness = 1.0f;
	m.MaterialTypeParam = m.MaterialTypeParam2 = m.MaterialTypeParam3 = m.MaterialTypeParam4 = 0.0f;
	// The change bits are set so that set2DMaterial and setBasicRenderStates apply every part of
	// the material instead of skipping what looks unchanged.
	m.ChangeMask |= EMC_TYPE_AND_FLAGS | EMC_TEXTURES | EMC_STATE;
	set2DMaterial(m);
	setBasicRenderStates(m, LastMaterial, true);

	const core::dimension2d<s32>& size = getCurrentRenderTargetSize();
	const f32 w = static_cast<f32>(size.Width);
	const f32 h = static_cast<f32>(size.Height);
	core::matrix4 projection(core::matrix4::EM4CONST_NOTHING);
	f32* p = projection.pointer();
	for (u32 i = 0; i < 16; ++i)
		p[i] = 0.0f;
	// Pixel centres: the 0.375 offset keeps integer coordinates on the pixel grid.
	p[0] = 2.0f / w;
	// The negative Y scale makes y grow downwards. With h = 320, y = 0 maps to clip 1 - 0.75/320
	// (the top) and y = 320 maps to -1 - 0.75/320.
	p[5] = 2.0f / (0.0f - h);
	p[10] = 0.5f;
	// This works out to -1 + 0.75/w. With w = 480, x = 0 maps to clip -1 + 0.0015625, which is
	// screen x 0.375.
	p[12] = -(w + 0.0f) / w + (2.0f / w) * 0.375f;
	// This works out to 1 - 0.75/h, the y counterpart of the X offset.
	p[13] = -(h + 0.0f) / (0.0f - h) + (2.0f / (0.0f - h)) * 0.375f;
	// With p[10] at 0.5, z = 0 lands at clip depth 0.5.
	p[14] = 0.5f;
	p[15] = 1.0f;
	setTransform(ETS_PROJECTION, projection);
	return true;
}

bool CCommonGLDriver::endScene2D()
{
	// Queued 2D quads must be drawn before the 2D projection is swapped back.
	flush();
	if (!Saved2DBatching)
		setBatchingOptionQuietly(false);
	// This makes the next material set after the 2D pass rewrite all render states.
	ResetRenderStates = true;
	CurrentRenderMode = RenderMode3D;
	setTransform(ETS_WORLD, Saved2DWorld);
	setTransform(ETS_VIEW, Saved2DView);
	setTransform(ETS_PROJECTION, Saved2DProjection);
	return true;
}

bool CCommonGLDriver::draw2DRectangle(const core::rect<s32>& destination, const core::rect<s32>& source,
									  const SColor* colors, const core::rect<s32>* clip)
{
	// Without a batch nothing is queued, and false is returned.
	if (!Batch)
		return false;
	core::rect<s32> dest = destination;
	f32 uA = 0.0f, vA = 0.0f, uB = 0.0f, vB = 0.0f;
	// The texture is the one set2DTexture placed on the batch material. Source pixels become UVs
	// by dividing by the texture size: source (0,0,32,16) on a 128×64 texture gives
	// (0,0,0.25,0.25).
	const ITexture* texture = Batch->getMaterial().getTexture(0);
	if (texture)
	{
		const core::dimension2d<s32>& size = texture->getSize();
		const f32 tw = static_cast<f32>(size.Width);
		const f32 th = static_cast<f32>(size.Height);
		core::rect<f32> uv(source.UpperLeftCorner.X / tw, source.UpperLeftCorner.Y / th,
						   source.LowerRightCorner.X / tw, source.LowerRightCorner.Y / th);
		if (isRenderTargetTexture(texture))
		{
			// Render-target textures are stored upside down, so v becomes 1 - v.
			uv.UpperLeftCorner.Y = 1.0f - uv.UpperLeftCorner.Y;
			uv.LowerRightCorner.Y = 1.0f - uv.LowerRightCorner.Y;
		}
		// The clip moves dest and the UVs together. A false result means nothing is visible, and
		// nothing is queued.
		if (clip && !CNullDriver::clip(dest, uv, *clip, nullptr))
			return false;
		uA = uv.UpperLeftCorner.X;
		vA = uv.UpperLeftCorner.Y;
		uB = uv.LowerRightCorner.X;
		vB = uv.LowerRightCorner.Y;
	}
	else if (clip)
	{
		// Without a texture only dest is clamped. A rectangle wholly outside the clip collapses to
		// zero width or height and is still queued.
		core::rect<s32>& d = dest;
		if (d.LowerRightCorner.X > clip->LowerRightCorner.X)
			d.LowerRightCorner.X = clip->LowerRightCorner.X;
		if (d.LowerRightCorner.Y > clip->LowerRightCorner.Y)
			d.LowerRightCorner.Y = clip->LowerRightCorner.Y;
		if (d.UpperLeftCorner.X < clip->UpperLeftCorner.X)
			d.UpperLeftCorner.X = clip->UpperLeftCorner.X;
		if (d.UpperLeftCorner.Y < clip->UpperLeftCorner.Y)
			d.UpperLeftCorner.Y = clip->UpperLeftCorner.Y;
		if (d.UpperLeftCorner.X > d.LowerRightCorner.X)
			d.UpperLeftCorner.X = d.LowerRightCorner.X;
		if (d.UpperLeftCorner.Y > d.LowerRightCorner.Y)
			d.UpperLeftCorner.Y = d.LowerRightCorner.Y;
	}
	const f32 left = static_cast<f32>(dest.UpperLeftCorner.X);
	const f32 top = static_cast<f32>(dest.UpperLeftCorner.Y);
	const f32 right = static_cast<f32>(dest.LowerRightCorner.X);
	const f32 bottom = static_cast<f32>(dest.LowerRightCorner.Y);
	// Non-null colours need four entries: 0 left-top, 1 left-bottom, 2 right-bottom, 3 right-top.
	const SColor* c = colors;
	Quad2DVertices[0] = {right, bottom, 0.0f, uB, vB, c ? c[2] : White};
	Quad2DVertices[1] = {right, top, 0.0f, uB, vA, c ? c[3] : White};
	Quad2DVertices[2] = {left, bottom, 0.0f, uA, vB, c ? c[1] : White};
	Quad2DVertices[3] = {left, top, 0.0f, uA, vA, c ? c[0] : White};
	quadToBatch();
	return true;
}

void CCommonGLDriver::quadToBatch()
{
	// The cast selects the overload that takes a binding rather than the one with the bool
	// fromBufferObjects. The quad goes in as four vertices and two 16-bit-indexed triangles.
	drawVertexPrimitiveList(&Quad2DArrays, QuadIndices, 0, 4, 2, EVT_COMPONENT_ARRAYS, scene::EPT_TRIANGLES, EIT_16BIT,
							static_cast<IDriverBinding**>(nullptr));
}

// The caller's UVs are used as given: no clipping, no render-target flip and no check for a batch.
void CCommonGLDriver::drawQuads(const core::rect<s32>& dest, const core::rect<f32>& uv, const SColor* c)
{
	const f32 left = static_cast<f32>(dest.UpperLeftCorner.X);
	const f32 top = static_cast<f32>(dest.UpperLeftCorner.Y);
	const f32 right = static_cast<f32>(dest.LowerRightCorner.X);
	const f32 bottom = static_cast<f32>(dest.LowerRightCorner.Y);
	Quad2DVertices[0] = {right, bottom, 0.0f, uv.LowerRightCorner.X, uv.LowerRightCorner.Y, c ? c[2] : White};
	Quad2DVertices[1] = {right, top, 0.0f, uv.LowerRightCorner.X, uv.UpperLeftCorner.Y, c ? c[3] : White};
	Quad2DVertices[2] = {left, bottom, 0.0f, uv.UpperLeftCorner.X, uv.LowerRightCorner.Y, c ? c[1] : White};
	Quad2DVertices[3] = {left, top, 0.0f, uv.UpperLeftCorner.X, uv.UpperLeftCorner.Y, c ? c[0] : White};
	quadToBatch();
}

void CCommonGLDriver::draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
								  const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
								  const SColor* colors, bool useAlphaChannelOfTexture)
{
	// A null texture draws nothing. Null colours become white.
	if (!texture)
		return;
	set2DTexture(texture, useAlphaChannelOfTexture);
	const SColor white[4] = {White, White, White, White};
	draw2DRectangle(destRect, sourceRect, colors ? colors : white, clipRect);
}

void CCommonGLDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
								  const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect, SColor color,
								  bool useAlphaChannelOfTexture)
{
	set2DTexture(texture, useAlphaChannelOfTexture);
	// Absolute sizes keep the destination positive for a reversed source rectangle: source
	// (32,0,0,16) gives a 32×16 destination.
	const s32 w = sourceRect.getWidth() < 0 ? -sourceRect.getWidth() : sourceRect.getWidth();
	const s32 h = sourceRect.getHeight() < 0 ? -sourceRect.getHeight() : sourceRect.getHeight();
	const core::rect<s32> dest(pos.X, pos.Y, pos.X + w, pos.Y + h);
	const SColor colors[4] = {color, color, color, color};
	draw2DRectangle(dest, sourceRect, colors, clipRect);
}

void CCommonGLDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
								  const core::array<core::rect<s32> >& sourceRects, const core::array<s32>& indices,
								  const core::rect<s32>* clipRect, SColor color, bool useAlphaChannelOfTexture)
{
	if (!texture)
		return;
	set2DTexture(texture, useAlphaChannelOfTexture);
	const SColor colors[4] = {color, color, color, color};
	s32 x = pos.X;
	// Each rectangle is placed right after the previous one. Widths 8 and 10 from x = 100 give
	// 100..108 and 108..118.
	for (u32 i = 0; i < indices.size(); ++i)
	{
		const s32 entry = indices[i];
		if (entry < 0 || static_cast<u32>(entry) >= sourceRects.size())
		{
			logRefusalOfIndex(entry, sourceRects.size());
			// Stops the whole row. Rectangles already queued stay queued.
			return;
		}
		const core::rect<s32>& r = sourceRects[static_cast<u32>(entry)];
		// A reversed source rectangle ends the row without a log line.
		if (r.LowerRightCorner.X < r.UpperLeftCorner.X || r.LowerRightCorner.Y < r.UpperLeftCorner.Y)
			return;
		const s32 w = r.getWidth();
		const s32 h = r.getHeight();
		draw2DRectangle(core::rect<s32>(x, pos.Y, x + w, pos.Y + h), r, colors, clipRect);
		x += w;
	}
}

void CCommonGLDriver::draw2DRectangle(SColor color, const core::rect<s32>& pos, const core::rect<s32>* clip)
{
	set2DTexture(nullptr, false);
	const SColor colors[4] = {color, color, color, color};
	// With no texture on the batch, the empty source rectangle's UVs are never computed.
	draw2DRectangle(pos, core::rect<s32>(0, 0, 0, 0), colors, clip);
}

void CCommonGLDriver::draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorLeftDown,
									  SColor colorRightUp, SColor colorRightDown, const core::rect<s32>* clip)
{
	set2DTexture(nullptr, false);
	// Reordered into draw2DRectangle's corner order, so right-down goes to index 2 and right-up to
	// index 3.
	const SColor colors[4] = {colorLeftUp, colorLeftDown, colorRightDown, colorRightUp};
	draw2DRectangle(pos, core::rect<s32>(0, 0, 0, 0), colors, clip);
}

void CCommonGLDriver::draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end, SColor color)
{
	set2DTexture(nullptr, false);
	// Lines bypass the batch and are drawn by GL at once, with positions read from client memory
	// during glDrawArrays.
	setRenderStates2DMode();
	++DrawCalls2D;
	applyMatricesChanges(false);
	setupPositionOnlyArrays();
	GL->glColor4ub(color.Red, color.Green, color.Blue, color.Alpha);
	const f32 points[6] = {static_cast<f32>(start.X), static_cast<f32>(start.Y), 0.0f,
						   static_cast<f32>(end.X),	  static_cast<f32>(end.Y),	 0.0f};
	GL->glVertexPointer(3, GL_FLOAT, 0, points);
	GL->glDrawArrays(GL_LINES, 0, 2);
}

void CCommonGLDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color)
{
	// Flushing first draws queued batch geometry before this line, with its own states.
	flush();
	setRenderStates3DMode();
	++DrawCalls;
	applyMatricesChanges(false);
	setupPositionOnlyArrays();
	GL->glColor4ub(color.Red, color.Green, color.Blue, color.Alpha);
	const f32 points[6] = {start.X, start.Y, start.Z, end.X, end.Y, end.Z};
	GL->glVertexPointer(3, GL_FLOAT, 0, points);
	GL->glDrawArrays(GL_LINES, 0, 2);
}

} // namespace video
} // namespace zad
