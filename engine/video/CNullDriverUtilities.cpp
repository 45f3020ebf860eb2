// The null driver's utilities that the GL drivers inherit unchanged: material attributes,
// screen orientation, clipping of textured rectangles, composite drawing and texture tools.
#include "CAttributes.h"
#include "CNullDriver.h"
#include "os.h"

#include <cmath>
#include <cstring>

namespace zad
{
namespace video
{

namespace
{
// Pairs an attribute name with the material flag it stores, so writing and reading material
// attributes walk the same tables and stay in step.
struct SFlagAttribute
{
	const c8* Name;
	E_MATERIAL_FLAG Flag;
};

// Bool attributes before "ZBufferFunc", then after it, in the order they are written.
const SFlagAttribute FlagsBeforeDepthFunc[] = {
	{"Wireframe", EMF_WIREFRAME},
	{"GouraudShading", EMF_GOURAUD_SHADING},
	{"Lighting", EMF_LIGHTING},
	{"ZWriteEnable", EMF_ZWRITE_ENABLE},
	{"ZBuffer", EMF_ZBUFFER},
};

const SFlagAttribute FlagsAfterDepthFunc[] = {
	{"BackfaceCulling", EMF_BACK_FACE_CULLING},
	{"FrontfaceCulling", EMF_FRONT_FACE_CULLING},
	{"FogEnable", EMF_FOG_ENABLE},
	{"NormalizeNormals", EMF_NORMALIZE_NORMALS},
};

// Entry i is the attribute name of texture layer i, used both when writing and when reading
// materials.
const c8* const TextureAttributeNames[MATERIAL_MAX_TEXTURES] = {"Texture1", "Texture2", "Texture3", "Texture4"};

inline f32 span(s32 from, s32 to)
{
	// Differences of outside coordinates may not fit 32 bits.
	return static_cast<f32>(static_cast<s64>(to) - static_cast<s64>(from));
}

//! Which corner colours one clipped edge moves: each moved corner is blended from the corner
//! across the rectangle from it.
struct SEdgeCorners
{
	// Indices into the four-entry corner colour array that clip passes in.
	u32 Moved0, Across0, Moved1, Across1;
};

//! Moves one edge of a textured rectangle onto the clip edge; the texture edge and the edge's
//! corner colours move by the same fraction of the rectangle.
void cutEdge(s32& edge, s32 clipEdge, f32 fraction, f32& textureEdge, f32 textureAcross, SColor* colors,
			 const SEdgeCorners& corners)
{
	// The texture coordinate moves toward the opposite texture edge by the screen edge's fraction;
	// for example, fraction 0.2 moves a right edge of 1.0 toward 0.0, giving 0.8.
	textureEdge += fraction * (textureAcross - textureEdge);
	// Without a colour array only the geometry and texture coordinates change.
	if (colors)
	{
		colors[corners.Moved0] = colors[corners.Across0].getInterpolated(colors[corners.Moved0], fraction);
		colors[corners.Moved1] = colors[corners.Across1].getInterpolated(colors[corners.Moved1], fraction);
	}
	edge = clipEdge;
}

// Opaque 16-bit texel value of a colour with the top bit set.
u16 toA1R5G5B5(SColor color)
{
	// Each 8-bit channel keeps its top five bits; for example, red 255 gives 31 << 10 = 0x7C00,
	// and 0xFC00 with the opaque bit.
	return static_cast<u16>(0x8000 | ((color.getRed() >> 3) << 10) | ((color.getGreen() >> 3) << 5) |
							(color.getBlue() >> 3));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Material attributes

io::IAttributes* CNullDriver::createAttributesFromMaterial(const SMaterial& material)
{
	// The new attribute set is returned to the caller and not kept by the driver.
	io::CAttributes* attributes = new io::CAttributes(this);

	// A type beyond the renderer table is written as the empty name rather than read past it.
	const c8* typeName = nullptr;
	// Negative types skip the lookup, so the signed value is never converted to a huge unsigned
	// index.
	if (material.MaterialType >= 0)
		typeName = getMaterialRendererName(static_cast<u32>(material.MaterialType));
	attributes->addEnum("Type", typeName ? typeName : "", sBuiltInMaterialTypeNames);

	attributes->addColor("Ambient", material.AmbientColor);
	attributes->addColor("Diffuse", material.DiffuseColor);
	attributes->addColor("Emissive", material.EmissiveColor);
	attributes->addColor("Specular", material.SpecularColor);
	attributes->addFloat("Shininess", material.Shininess);
	attributes->addFloat("Param1", material.MaterialTypeParam);
	attributes->addFloat("Param2", material.MaterialTypeParam2);
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		attributes->addTexture(TextureAttributeNames[i], material.TextureLayer[i].Texture);
	for (const SFlagAttribute& f : FlagsBeforeDepthFunc)
		attributes->addBool(f.Name, material.getFlag(f.Flag));
	// Only the low three bits are written, so the stored value is always 0 to 7.
	attributes->addInt("ZBufferFunc", static_cast<s32>(material.ZBufferFunc & 7));
	for (const SFlagAttribute& f : FlagsAfterDepthFunc)
		attributes->addBool(f.Name, material.getFlag(f.Flag));
	return attributes;
}

// Sets every field the writer stores, under the same names and in the same order; a null attribute
// set leaves the material untouched.
void CNullDriver::fillMaterialStructureFromAttributes(SMaterial& outMaterial, io::IAttributes* attributes)
{
	if (!attributes)
		return;

	// Solid is the fallback when no registered renderer has the stored name; the first renderer
	// whose name matches wins.
	outMaterial.setMaterialType(EMT_SOLID);
	const core::stringc typeName = attributes->getAttributeAsString("Type");
	for (u32 i = 0; i < MaterialRenderers.size(); ++i)
	{
		if (MaterialRenderers[i].Name == typeName)
		{
			outMaterial.setMaterialType(static_cast<s32>(i));
			break;
		}
	}

	// A missing attribute reads as 0, false or no texture and is applied like any other.
	outMaterial.setAmbientColor(attributes->getAttributeAsColor("Ambient"));
	outMaterial.setDiffuseColor(attributes->getAttributeAsColor("Diffuse"));
	outMaterial.setEmissiveColor(attributes->getAttributeAsColor("Emissive"));
	outMaterial.setSpecularColor(attributes->getAttributeAsColor("Specular"));
	outMaterial.setShininess(attributes->getAttributeAsFloat("Shininess"));
	outMaterial.setMaterialTypeParam(attributes->getAttributeAsFloat("Param1"));
	outMaterial.setMaterialTypeParam2(attributes->getAttributeAsFloat("Param2"));
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		outMaterial.setTexture(i, attributes->getAttributeAsTexture(TextureAttributeNames[i]));
	for (const SFlagAttribute& f : FlagsBeforeDepthFunc)
		outMaterial.setFlag(f.Flag, attributes->getAttributeAsBool(f.Name));

	// An out-of-range depth function is logged, and the material keeps its previous one, while
	// every other field is still applied.
	const s32 depthFunc = attributes->getAttributeAsInt("ZBufferFunc");
	if (depthFunc >= ECFN_NEVER && depthFunc <= ECFN_ALWAYS)
		outMaterial.setZBufferFunc(static_cast<u32>(depthFunc));
	else
		os::Printer::log("Ignored a depth function outside 0 to 7", core::stringc(depthFunc).c_str(), ELL_WARNING);

	for (const SFlagAttribute& f : FlagsAfterDepthFunc)
		outMaterial.setFlag(f.Flag, attributes->getAttributeAsBool(f.Name));
}

// ---------------------------------------------------------------------------------------------
// Screen orientation

void CNullDriver::Orientation3D_ScreenPos2Internal(s32& x, s32& y) const
{
	// Maps a screen position into the unrotated internal frame; Orientation3D_Internal2ScreenPos
	// is its inverse. For example, with height 480 at 90 degrees, screen (10, 20) becomes (20,
	// 470).
	const s32 w = ViewPort.getWidth();
	const s32 h = ViewPort.getHeight();
	// The old values are copied because x and y are overwritten while both are still needed.
	const s32 sx = x;
	const s32 sy = y;
	switch (getOrientation3D())
	{
	case EOO_90:
		x = sy;
		y = h - sx;
		break;
	case EOO_180:
		x = w - sx;
		y = h - sy;
		break;
	case EOO_270:
		x = w - sy;
		y = sx;
		break;
	// Any other orientation leaves the position unchanged.
	default:
		break;
	}
}

void CNullDriver::Orientation3D_Internal2ScreenPos(s32& x, s32& y) const
{
	// Undoes the mapping above: at 90 degrees with height 480, internal (20, 470) goes back to
	// screen (10, 20).
	const s32 w = ViewPort.getWidth();
	const s32 h = ViewPort.getHeight();
	const s32 ix = x;
	const s32 iy = y;
	switch (getOrientation3D())
	{
	case EOO_90:
		x = h - iy;
		y = ix;
		break;
	case EOO_180:
		x = w - ix;
		y = h - iy;
		break;
	case EOO_270:
		x = iy;
		y = w - ix;
		break;
	default:
		break;
	}
}

void CNullDriver::Orientation3DViewTransform(f32* m, E_ORTHO_ORIENTATION orientation) const
{
	if (!m)
		return;
	// Rows are the transformed basis vectors; each row's first two elements are x and y.
	if (orientation == EOO_90 || orientation == EOO_270)
		for (u32 row = 0; row < 16; row += 4)
		{
			// Per row, 90 degrees turns (x, y) into (-y, x) by a swap then a negated x. 180 gives
			// (-x, -y), and 270 gives (y, -x) by a swap then a negated y.
			const f32 t = m[row];
			m[row] = m[row + 1];
			m[row + 1] = t;
		}
	if (orientation == EOO_180 || orientation == EOO_270)
		for (u32 row = 0; row < 16; row += 4)
			m[row + 1] = -m[row + 1];
	if (orientation == EOO_90 || orientation == EOO_180)
		for (u32 row = 0; row < 16; row += 4)
			m[row] = -m[row];
}

void CNullDriver::Orientation3DProjectionTransform(f32* m, E_ORTHO_ORIENTATION orientation) const
{
	if (!m || (orientation != EOO_90 && orientation != EOO_270))
		return;
	// A quarter turn swaps the screen's sides: the vertical field of view is refitted to the
	// old horizontal one.
	const f32 a = m[0];
	// m[5] is read as the cotangent of half the vertical field of view, so t equals 1 / m[5].
	const f32 b = m[5];
	const f32 fovY = 2.0f * std::atan(1.0f / b);
	const f32 t = std::tan(fovY * 0.5f);
	// Worked through, the new m[5] equals b*b/a and the new m[0] equals b. For example, a = 1 and
	// b = 2 give t = 0.5, s = 4, m[5] = 4 and m[0] = 2.
	const f64 newFovY = 2.0 * std::atan(static_cast<f64>(t) * a / b);
	const f64 s = 1.0 / std::tan(newFovY * 0.5);
	m[5] = static_cast<f32>(s);
	m[0] = static_cast<f32>(s / (static_cast<f64>(b) / a));
}

// ---------------------------------------------------------------------------------------------
// Clipping of a textured rectangle

bool CNullDriver::clip(core::rect<s32>& dest, core::rect<f32>& texture, const core::rect<s32>& clipRect,
					   SColor* colors)
{
	core::position2d<s32>& dUL = dest.UpperLeftCorner;
	core::position2d<s32>& dLR = dest.LowerRightCorner;
	const core::position2d<s32>& cUL = clipRect.UpperLeftCorner;
	const core::position2d<s32>& cLR = clipRect.LowerRightCorner;
	core::position2d<f32>& tUL = texture.UpperLeftCorner;
	core::position2d<f32>& tLR = texture.LowerRightCorner;

	// Strict comparisons keep a rectangle that only touches the clip rectangle; it is cut to zero
	// width or height rather than refused.
	if (cLR.X < dUL.X || cLR.Y < dUL.Y || dLR.X < cUL.X || dLR.Y < cUL.Y)
		return false;

	// Corner colours: 0 upper left, 1 lower left, 2 lower right, 3 upper right. Each cut is a
	// fraction of the rectangle's size before that cut.
	if (cLR.X < dLR.X)
		cutEdge(dLR.X, cLR.X, span(cLR.X, dLR.X) / span(dUL.X, dLR.X), tLR.X, tUL.X, colors, {3, 0, 2, 1});
	// Example for the x cuts: a destination of 0..100 with texture 0..1 is clipped to 10..80. The
	// right cut uses 20/100 and sets the texture right edge to 0.8. The left cut then uses 10/80
	// against the shortened rectangle, moving the texture left edge by 0.125 * 0.8 to 0.1, so
	// screen 10 still maps to 0.1.
	if (cLR.Y < dLR.Y)
		cutEdge(dLR.Y, cLR.Y, span(cLR.Y, dLR.Y) / span(dUL.Y, dLR.Y), tLR.Y, tUL.Y, colors, {1, 0, 2, 3});
	// When this runs, dLR.X is at least cUL.X, so with a well-formed clip rectangle the divisor
	// stays positive even after the right cut.
	if (dUL.X < cUL.X)
		cutEdge(dUL.X, cUL.X, span(dUL.X, cUL.X) / span(dUL.X, dLR.X), tUL.X, tLR.X, colors, {0, 3, 1, 2});
	if (dUL.Y < cUL.Y)
		cutEdge(dUL.Y, cUL.Y, span(dUL.Y, cUL.Y) / span(dUL.Y, dLR.Y), tUL.Y, tLR.Y, colors, {0, 1, 3, 2});
	return true;
}

// ---------------------------------------------------------------------------------------------
// Composite drawing, through the virtual primitives so that the GL drivers' ones are used

void CNullDriver::draw3DTriangle(const core::triangle3df& triangle, SColor color)
{
	// Outline only: each side is drawn as a separate line through the virtual draw3DLine.
	draw3DLine(triangle.pointA, triangle.pointB, color);
	draw3DLine(triangle.pointB, triangle.pointC, color);
	draw3DLine(triangle.pointC, triangle.pointA, color);
}

void CNullDriver::draw3DBox(const core::aabbox3df& box, SColor color)
{
	// Corners are rebuilt from the centre and half extents, so a box whose MinEdge exceeds MaxEdge
	// on an axis gives the same corners as the swapped box.
	const core::vector3df c = (box.MinEdge + box.MaxEdge) * 0.5f;
	const core::vector3df e = (box.MaxEdge - box.MinEdge) * 0.5f;
	// Corner i takes +e on axis k when bit k of i is set.
	core::vector3df corner[8];
	for (u32 i = 0; i < 8; ++i)
		corner[i] = core::vector3df((i & 1) ? c.X + e.X : c.X - e.X, (i & 2) ? c.Y + e.Y : c.Y - e.Y,
									(i & 4) ? c.Z + e.Z : c.Z - e.Z);
	// Each corner joins the corners that differ in one of its clear bits, drawing all 12 edges
	// once. Corner 0 draws to 1, 2 and 4, and corner 7 draws none.
	for (u32 i = 0; i < 8; ++i)
		for (u32 axis = 1; axis < 8; axis <<= 1)
			if (!(i & axis))
				draw3DLine(corner[i], corner[i | axis], color);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos)
{
	if (!texture)
		return;
	const core::dimension2d<s32>& size = texture->getOriginalSize();
	// Draws the whole texture at its original size, untinted white, with no clip and no texture
	// alpha.
	draw2DImage(texture, destPos, core::rect<s32>(0, 0, size.Width, size.Height), nullptr, SColor(0xFFFFFFFFu),
				false);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
							  const core::array<core::rect<s32> >& sourceRects, const core::array<s32>& indices,
							  s32 kerningWidth, const core::rect<s32>* clipRect, SColor color,
							  bool useAlphaChannelOfTexture)
{
	if (!texture)
		return;
	// Indices come from glyph tables of movies and fonts: all are checked before anything is drawn.
	for (u32 i = 0; i < indices.size(); ++i)
	{
		if (indices[i] < 0 || static_cast<u32>(indices[i]) >= sourceRects.size())
		{
			os::Printer::log("Refused image strip: a rectangle index is outside the list",
							 core::stringc(indices[i]).c_str(), ELL_ERROR);
			return;
		}
	}
	// The strip runs along one row: each piece starts after the previous piece's width plus
	// kerningWidth, and a negative kerningWidth overlaps the pieces.
	core::position2d<s32> target(pos);
	for (u32 i = 0; i < indices.size(); ++i)
	{
		const core::rect<s32>& source = sourceRects[indices[i]];
		draw2DImage(texture, target, source, clipRect, color, useAlphaChannelOfTexture);
		target.X += source.getWidth() + kerningWidth;
	}
}

void CNullDriver::draw2DRectangle(SColor color, const core::rect<s32>& pos, const core::rect<s32>* clip)
{
	// The same colour goes to all four corners of the gradient overload.
	draw2DRectangle(pos, color, color, color, color, clip);
}

void CNullDriver::draw2DPolygon(core::position2d<s32> center, f32 radius, SColor color, s32 count)
{
	// Fewer than two vertices draw nothing; two draw the same segment twice.
	if (count <= 1)
		return;
	core::position2d<s32> first;
	core::position2d<s32> previous;
	for (s32 j = 0; j < count; ++j)
	{
		// Vertices step by a whole turn divided by count. At j = 0, sine is 0 and cosine is 1, so
		// the first vertex is (center.X, center.Y + radius); offsets are truncated toward zero.
		const f32 angle = static_cast<f32>(j) / static_cast<f32>(count) * 6.2831855f;
		const core::position2d<s32> vertex(center.X + static_cast<s32>(std::sin(static_cast<f64>(angle)) * radius),
										   center.Y + static_cast<s32>(std::cos(static_cast<f64>(angle)) * radius));
		if (j == 0)
			first = vertex;
		else
			draw2DLine(vertex, previous, color);
		previous = vertex;
	}
	// Closes the outline from the last vertex back to the first.
	draw2DLine(previous, first, color);
}

// ---------------------------------------------------------------------------------------------
// Texture tools

void CNullDriver::makeColorKeyTexture(ITexture* texture, SColor color) const
{
	if (!texture)
		return;
	// For 16-bit textures the key is packed like the texels. Otherwise the ARGB value with opaque
	// alpha is used, and applyColorKey refuses formats it does not handle.
	if (texture->getColorFormat() == ECF_A1R5G5B5)
		applyColorKey(texture, toA1R5G5B5(color), nullptr);
	else
		applyColorKey(texture, color.toARGB() | 0xFF000000u, nullptr);
}

void CNullDriver::makeColorKeyTexture(ITexture* texture, core::position2d<s32> colorKeyPixelPos) const
{
	if (!texture)
		return;
	// Inside applyColorKey, the 0 key is replaced by the texel read at colorKeyPixelPos.
	applyColorKey(texture, 0, &colorKeyPixelPos);
}

void CNullDriver::applyColorKey(ITexture* texture, u32 key, const core::position2d<s32>* keyPosition) const
{
	const ECOLOR_FORMAT format = texture->getColorFormat();
	if (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8)
	{
		os::Printer::log("Error: Unsupported texture color format for making color key channel.", ELL_ERROR);
		return;
	}
	const core::dimension2d<s32> size = texture->getSize();
	// A key position outside the texture returns before locking, leaving the texture unchanged and
	// logging nothing.
	if (keyPosition && (keyPosition->X < 0 || keyPosition->Y < 0 || keyPosition->X >= size.Width ||
						keyPosition->Y >= size.Height))
		return;
	u8* p = static_cast<u8*>(texture->lock());
	if (!p)
	{
		os::Printer::log("Could not lock texture for making color key channel.", ELL_ERROR);
		return;
	}
	const bool wide = format == ECF_A8R8G8B8;
	const u32 texelBytes = wide ? 4 : 2;
	const u32 opaque = wide ? 0xFF000000u : 0x8000u;
	// The count covers every texel of each pitch-wide row, for every row of the texture.
	const u64 texels = static_cast<u64>(texture->getPitch() / texelBytes) *
					   static_cast<u64>(size.Height > 0 ? size.Height : 0);
	if (keyPosition)
	{
		const u64 keyIndex = static_cast<u64>(keyPosition->Y) * static_cast<u64>(size.Width) +
							 static_cast<u64>(keyPosition->X);
		key = 0;
		if (keyIndex < texels)
			std::memcpy(&key, p + keyIndex * texelBytes, texelBytes);
		// The key gets the opaque bits because each texel is forced opaque before comparing, so
		// alpha never affects a match.
		key |= opaque;
	}
	for (u64 i = 0; i < texels; ++i)
	{
		u32 texel = 0;
		std::memcpy(&texel, p + i * texelBytes, texelBytes);
		texel |= opaque;
		// A match becomes all zero; every other texel is written back opaque. For example, 16-bit
		// 0x7C00 and 0xFC00 both match the key 0xFC00.
		if (texel == key)
			texel = 0;
		std::memcpy(p + i * texelBytes, &texel, texelBytes);
	}
	texture->unlock();
}

void CNullDriver::makeNormalMapTexture(ITexture* texture, f32 amplitude) const
{
	if (!texture)
		return;
	const ECOLOR_FORMAT format = texture->getColorFormat();
	if (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8)
	{
		os::Printer::log("Error: Unsupported texture color format for making normal map.", ELL_ERROR);
		return;
	}
	const core::dimension2d<s32> size = texture->getSize();
	// Empty textures return before locking; the modulo in h also needs a positive height.
	if (size.Width <= 0 || size.Height <= 0)
		return;
	u8* p = static_cast<u8*>(texture->lock());
	if (!p)
	{
		os::Printer::log("Could not lock texture for making normal map.", ELL_ERROR);
		return;
	}

	const bool wide = format == ECF_A8R8G8B8;
	const u32 texelBytes = wide ? 4 : 2;
	// The loops run over the pitch width, so columns past the visible width also take part and
	// wrap into each other.
	const s32 pitchTexels = static_cast<s32>(texture->getPitch() / texelBytes);
	const s32 height = size.Height;
	if (pitchTexels <= 0)
	{
		texture->unlock();
		return;
	}

	// hh and vh are the aspect ratio and its inverse; a scales heights of 0 to 255 by amplitude.
	const f32 a = amplitude / 255.0f;
	const f32 hh = static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
	const f32 vh = static_cast<f32>(size.Height) / static_cast<f32>(size.Width);

	// The copy of the locked texels is the height field.
	const u64 texelCount = static_cast<u64>(pitchTexels) * static_cast<u64>(height);
	core::array<u32> heights;
	// Neighbours are read from this copy, so the results do not depend on texels already
	// overwritten in the loop below.
	heights.set_used(static_cast<u32>(texelCount));
	for (u64 i = 0; i < texelCount; ++i)
	{
		if (wide)
		{
			u32 texel;
			std::memcpy(&texel, p + i * 4, 4);
			// 32-bit heights are the red channel, 0 to 255.
			heights[static_cast<u32>(i)] = (texel >> 16) & 0xFF;
		}
		else
		{
			u16 texel;
			std::memcpy(&texel, p + i * 2, 2);
			// 16-bit heights average the three 5-bit channels scaled by 8, so they range from 0 to
			// 248.
			heights[static_cast<u32>(i)] =
				(8 * ((texel >> 10) & 0x1F) + 8 * ((texel >> 5) & 0x1F) + 8 * (texel & 0x1F)) / 3;
		}
	}

	// Coordinates wrap around the texture.
	auto h = [&](s32 column, s32 row) -> f32 {
		// Adding one period before the modulo handles the -1 neighbour, which is enough for the
		// one-step offsets used below.
		column = (column + pitchTexels) % pitchTexels;
		row = (row + height) % height;
		return static_cast<f32>(heights[static_cast<u32>(row * pitchTexels + column)]);
	};

	for (s32 x = 0; x < pitchTexels; ++x)
	{
		for (s32 y = 0; y < height; ++y)
		{
			const f32 fx = static_cast<f32>(x);
			const f32 fy = static_cast<f32>(y);
			// These work out to hx = -2*hh and vz = -2*vh, with hz and vx zero, so n is (-2*vh*hy,
			// -4, -2*hh*vy) before normalising.
			const f32 hx = (fx - 1) * hh - (fx + 1) * hh;
			const f32 hz = fy * vh - fy * vh;
			const f32 vx = fx * hh - fx * hh;
			const f32 vz = (fy - 1) * vh - (fy + 1) * vh;
			// hy is the scaled difference between the left and right neighbours' heights.
			const f32 hy = a * h(x - 1, y) - a * h(x + 1, y);
			// The two texel sizes differ in the sign of the vertical slope (kept as it is).
			const f32 vy = wide ? a * h(x, y + 1) - a * h(x, y - 1) : a * h(x, y - 1) - a * h(x, y + 1);

			f32 n[3] = {vz * hy - vy * hz, hz * vx - vz * hx, vy * hx - hy * vx};
			const f32 lengthSquared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
			if (lengthSquared != 0.0f)
			{
				const f32 length = std::sqrt(lengthSquared);
				for (f32& c : n)
					c /= length;
			}
			u32 c[3];
			for (u32 k = 0; k < 3; ++k)
				c[k] = static_cast<u32>(static_cast<s32>((n[k] * 0.5f + 0.5f) * 255.0f)) & 0xFF;

			const u64 index = static_cast<u64>(y) * static_cast<u64>(pitchTexels) + static_cast<u64>(x);
			if (wide)
			{
				// Alpha keeps the height, red takes n[0], green n[2] and blue n[1], so the flat
				// example becomes 0x7F7F00 under its height byte.
				const u32 texel = (heights[static_cast<u32>(index)] << 24) | (c[0] << 16) | (c[2] << 8) | c[1];
				std::memcpy(p + index * 4, &texel, 4);
			}
			else
			{
				// The 16-bit result is always opaque and drops the height; the channels are cut to
				// five bits in the same red, green, blue order.
				const u16 texel =
					static_cast<u16>(0x8000 | ((c[0] >> 3) << 10) | ((c[2] >> 3) << 5) | (c[1] >> 3));
				std::memcpy(p + index * 2, &texel, 2);
			}
		}
	}

	texture->unlock();
	// Mip levels are rebuilt after unlocking so they follow the new texels.
	texture->regenerateMipMapLevels();
}

} // namespace video
} // namespace zad
