/*
 * Implements the uncompressed software image. initSize settles format and size, falling back to 0
 * × 0 when the size is refused. initData then derives masks, pixel size and pitch and allocates a
 * buffer unless caller memory was adopted. Pixel access converts per format, while rectangle
 * copies and fills hand over to Blit with a matching operation code. Scaling, box filtering and
 * line drawing work on the pixels directly, and every buffer length follows from pitch × height as
 * set by the two init steps.
 */
#include "CImage.h"

#include "CColorConverter.h"
#include "CImageFileHelpers.h"
#include "CImagePixel.h"
#include "zadAllocator.h"

#include <cstring>

namespace zad
{
namespace video
{

CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) : Data(nullptr), DeleteMemory(true)
{
	initSize(format, size);
	initData();
}

CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data, bool ownForeignMemory,
			   bool deleteMemory)
	: Data(nullptr), DeleteMemory(deleteMemory)
{
	initSize(format, size);
	// deleteMemory matters only for an adopted buffer: a buffer allocated by initData always sets
	// DeleteMemory to true.
	if (ownForeignMemory)
	{
		// A size the limit refused leaves an empty image; a block handed over is still freed.
		if (Size == size)
			Data = static_cast<u8*>(data);
		else if (deleteMemory)
			delete[] static_cast<u8*>(data);
	}
	initData();
	// A refused size leaves pitch × height at 0, so nothing is copied.
	if (!ownForeignMemory && data && Data)
		std::memcpy(Data, data, getImageDataSizeInBytes());
}

CImage::CImage(ECOLOR_FORMAT format, IImage* imageToCopy) : Data(nullptr), DeleteMemory(true)
{
	initSize(format, imageToCopy ? imageToCopy->getDimension() : core::dimension2d<s32>(0, 0));
	initData();
	if (!imageToCopy)
		return;
	// Zeroing first keeps the pixels defined when Blit finds no function for the pair of formats
	// and returns 0.
	std::memset(Data, 0, getImageDataSizeInBytes());
	Blit(EBLIT_TEXTURE_COPY, this, nullptr, nullptr, imageToCopy, nullptr, 0);
}

CImage::CImage(IImage* imageToCopy, const core::position2d<s32>& position, const core::dimension2d<s32>& size)
	: Data(nullptr), DeleteMemory(true)
{
	initSize(imageToCopy ? imageToCopy->getColorFormat() : ECF_A8R8G8B8, size);
	initData();
	if (!imageToCopy)
		return;
	std::memset(Data, 0, getImageDataSizeInBytes());
	// The blitter clips the rectangle to the source, so a part reaching past the source's edge
	// copies only what exists.
	const core::rect<s32> sourceRect(position, size);
	const core::position2d<s32> origin(0, 0);
	// The source rectangle starts at position while the destination origin stays at 0, 0, so the
	// source pixel at position lands in the image's top-left corner.
	Blit(EBLIT_TEXTURE_COPY, this, nullptr, &origin, imageToCopy, &sourceRect, 0);
}

CImage::~CImage()
{
	if (DeleteMemory && Data)
		delete[] Data;
}

u32 CImage::getBitsPerPixelFromFormat(ECOLOR_FORMAT format)
{
	return video::getBitsPerPixelFromFormat(format);
}

void CImage::initSize(ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
{
	Format = format;
	Size = size;
	BitsPerPixel = getBitsPerPixelFromFormat(format);
	BytesPerPixel = BitsPerPixel / 8;
	if (!isImageSizeAccepted(size.Width, size.Height, BytesPerPixel))
		Size = core::dimension2d<s32>(0, 0);
	Pitch = BytesPerPixel * static_cast<u32>(Size.Width);
	// Masks start at 0 because setBitMasks leaves them untouched for formats it does not list.
	RedMask = GreenMask = BlueMask = AlphaMask = 0;
}

void CImage::setBitMasks()
{
	switch (Format)
	{
	case ECF_A1R5G5B5:
		RedMask = 0x7C00;
		GreenMask = 0x3E0;
		BlueMask = 0x1F;
		AlphaMask = 0x8000;
		break;
	case ECF_R5G6B5:
		RedMask = 0xF800;
		GreenMask = 0x7E0;
		BlueMask = 0x1F;
		AlphaMask = 0;
		break;
	case ECF_R8G8B8:
		RedMask = 0xFF0000;
		GreenMask = 0xFF00;
		BlueMask = 0xFF;
		AlphaMask = 0;
		break;
	case ECF_A8R8G8B8:
		RedMask = 0xFF0000;
		GreenMask = 0xFF00;
		BlueMask = 0xFF;
		AlphaMask = 0xFF000000;
		break;
	case ECF_R8G8B8A8:
		RedMask = 0xFF000000;
		GreenMask = 0xFF0000;
		BlueMask = 0xFF00;
		AlphaMask = 0xFF;
		break;
	case ECF_A8:
		RedMask = GreenMask = BlueMask = 0;
		AlphaMask = 0xFF;
		break;
	default:
		break;
	}
}

void CImage::initData()
{
	setBitMasks();
	BitsPerPixel = getBitsPerPixelFromFormat(Format);
	BytesPerPixel = BitsPerPixel / 8;
	Pitch = BytesPerPixel * static_cast<u32>(Size.Width);
	if (!Data)
	{
		Data = new (EMH_DEFAULT) u8[getImageDataSizeInBytes()];
		DeleteMemory = true;
	}
}

SColor CImage::getPixel(u32 x, u32 y) const
{
	if (x >= static_cast<u32>(Size.Width) || y >= static_cast<u32>(Size.Height))
		return SColor(0, 0, 0, 0);
	const u8* p = Data + y * Pitch + x * BytesPerPixel;
	switch (Format)
	{
	case ECF_A1R5G5B5:
		return SColor::fromARGB(pixel::a1555ToArgb(pixel::load16(p)));
	case ECF_R5G6B5:
	{
		const u32 c = pixel::load16(p);
		// Channels are widened by shifting alone, so the top values are 248 (31 << 3) for red and
		// blue and 252 for green, not 255.
		return SColor(255, ((c >> 11) & 0x1F) << 3, ((c >> 5) & 0x3F) << 2, (c & 0x1F) << 3);
	}
	case ECF_R8G8B8:
		// Three-byte pixels are stored red first.
		return SColor(255, p[0], p[1], p[2]);
	case ECF_A8R8G8B8:
		return SColor::fromARGB(pixel::load32(p));
	case ECF_A8:
		return SColor(p[0], 0, 0, 0);
	default:
		// Formats without a case, ECF_R8G8B8A8 among them, read as transparent black.
		return SColor(0, 0, 0, 0);
	}
}

void CImage::setPixel(u32 x, u32 y, const SColor& color)
{
	if (x >= static_cast<u32>(Size.Width) || y >= static_cast<u32>(Size.Height))
		return;
	u8* p = Data + y * Pitch + x * BytesPerPixel;
	switch (Format)
	{
	case ECF_A1R5G5B5:
		pixel::store16(p, pixel::colorTo1555(color));
		break;
	case ECF_R5G6B5:
		pixel::store16(p, pixel::colorTo565(color));
		break;
	case ECF_R8G8B8:
		p[0] = static_cast<u8>(color.getRed());
		p[1] = static_cast<u8>(color.getGreen());
		p[2] = static_cast<u8>(color.getBlue());
		break;
	case ECF_A8R8G8B8:
		pixel::store32(p, color.toARGB());
		break;
	case ECF_A8:
		p[0] = static_cast<u8>(color.getAlpha());
		break;
	// Formats without a case, ECF_R8G8B8A8 among them, are left unwritten.
	default:
		break;
	}
}

void CImage::fill(const SColor& color)
{
	u32 value;
	switch (Format)
	{
	case ECF_A1R5G5B5:
		value = pixel::colorTo1555(color);
		// The 16-bit value is doubled into both halves so that each 32-bit store writes two
		// pixels.
		value |= value << 16;
		break;
	case ECF_R5G6B5:
		value = pixel::colorTo565(color);
		value |= value << 16;
		break;
	case ECF_A8R8G8B8:
		value = color.toARGB();
		break;
	// ECF_R8G8B8, ECF_A8 and ECF_R8G8B8A8 are not filled.
	default:
		return;
	}
	// Whole words only: a 16-bit image with an odd pixel count keeps its last pixel.
	const u32 words = getImageDataSizeInBytes() / 4;
	u8* p = Data;
	for (u32 i = 0; i < words; ++i, p += 4)
		pixel::store32(p, value);
}

void CImage::copyTo(IImage* target, const core::position2d<s32>& pos)
{
	Blit(EBLIT_TEXTURE_COPY, target, nullptr, &pos, this, nullptr, 0);
}

void CImage::copyTo(IImage* target, const core::position2d<s32>& pos, const core::rect<s32>& sourceRect,
					const core::rect<s32>* clipRect)
{
	Blit(EBLIT_TEXTURE_COPY, target, clipRect, &pos, this, &sourceRect, 0);
}

void CImage::copyToWithAlpha(IImage* target, const core::position2d<s32>& pos, const core::rect<s32>& sourceRect,
							 const SColor& color, const core::rect<s32>* clipRect)
{
	// Opaque white would leave the texture unchanged, but the colour blitters' per-channel product
	// turns 255 × 255 into 254, so this case takes the plain texture blend.
	const bool opaqueWhite = color.getWord() == 0xFFFFFFFFu;
	Blit(opaqueWhite ? EBLIT_TEXTURE_BLEND : EBLIT_TEXTURE_BLEND_COLOR, target, clipRect, &pos, this, &sourceRect,
		 color.toARGB());
}

void CImage::copyToScaling(IImage* target)
{
	if (!target)
		return;
	const core::dimension2d<s32>& targetSize = target->getDimension();
	// Equal sizes go through the blitter, which converts between the format pairs it knows and
	// copies nothing for others.
	if (targetSize == Size)
	{
		copyTo(target);
		return;
	}
	// A pitch of 0 makes the scaler assume rows packed at width × bytes per pixel of the target
	// format.
	copyToScaling(target->lock(), targetSize.Width, targetSize.Height, target->getColorFormat(), 0);
	target->unlock();
}

void CImage::copyToScaling(void* target, s32 width, s32 height, ECOLOR_FORMAT format, u32 pitch)
{
	if (!target || width <= 0 || height <= 0 || !Data)
		return;
	const u32 bytesPerPixel = getBitsPerPixelFromFormat(format) / 8;
	const u64 rowBytes = static_cast<u64>(width) * bytesPerPixel;
	if (pitch == 0)
		pitch = static_cast<u32>(rowBytes);
	u8* out = static_cast<u8*>(target);

	if (format == Format && width == Size.Width && height == Size.Height)
	{
		// Equal pitches mean both buffers are laid out alike, so one copy moves every row.
		if (pitch == Pitch)
		{
			std::memcpy(out, Data, static_cast<size_t>(Pitch) * static_cast<size_t>(Size.Height));
			return;
		}
		// A target row shorter than the pixels takes only what fits.
		const size_t copied = rowBytes < pitch ? static_cast<size_t>(rowBytes) : pitch;
		for (s32 y = 0; y < height; ++y)
		{
			u8* row = out + static_cast<size_t>(y) * pitch;
			std::memcpy(row, Data + static_cast<size_t>(y) * Pitch, copied);
			// With a wider target row, 3 pixels of 4 bytes into a pitch of 16 copy 12 bytes and
			// zero the last 4.
			std::memset(row + copied, 0, pitch - copied);
		}
		return;
	}

	// A target row shorter than its pixels is a caller's error that would write past the rows.
	if (bytesPerPixel == 0 || Size.Width == 0 || Size.Height == 0 || pitch < rowBytes)
		return;
	// Nearest-neighbour scaling: each target pixel takes the source pixel at the accumulated step,
	// so 4 source columns into 3 give steps of 1.33 and columns 0, 1 and 2.
	const f32 stepX = static_cast<f32>(Size.Width) / static_cast<f32>(width);
	const f32 stepY = static_cast<f32>(Size.Height) / static_cast<f32>(height);
	f32 sy = 0.0f;
	for (s32 y = 0; y < height; ++y)
	{
		// Accumulated steps may round up to the edge; the last row and column are the limit.
		s32 srcY = static_cast<s32>(sy);
		if (srcY >= Size.Height)
			srcY = Size.Height - 1;
		const u8* srcRow = Data + static_cast<size_t>(srcY) * Pitch;
		u8* dstRow = out + static_cast<size_t>(y) * pitch;
		f32 sx = 0.0f;
		for (s32 x = 0; x < width; ++x)
		{
			s32 srcX = static_cast<s32>(sx);
			if (srcX >= Size.Width)
				srcX = Size.Width - 1;
			// Converting one pixel per call lets the source and target formats differ.
			CColorConverter::convert_viaFormat(srcRow + static_cast<size_t>(srcX) * BytesPerPixel, Format, 1,
											   dstRow + static_cast<size_t>(x) * bytesPerPixel, format);
			sx += stepX;
		}
		sy += stepY;
	}
}

void CImage::copyToScalingBoxFilter(IImage* target, s32 bias)
{
	if (!target)
		return;
	const core::dimension2d<s32> targetSize = target->getDimension();
	if (targetSize.Width <= 0 || targetSize.Height <= 0)
		return;
	const f32 stepX = static_cast<f32>(Size.Width) / static_cast<f32>(targetSize.Width);
	const f32 stepY = static_cast<f32>(Size.Height) / static_cast<f32>(targetSize.Height);
	// Box sides are the steps rounded up: a step of 2.5 takes 3 × 3 source pixels.
	s32 boxX = static_cast<s32>(stepX);
	if (static_cast<f32>(boxX) < stepX)
		++boxX;
	s32 boxY = static_cast<s32>(stepY);
	if (static_cast<f32>(boxY) < stepY)
		++boxY;
	// The binary exponent of the sample count: 6 samples shift by 2.
	s32 shift = 0;
	for (u64 samples = static_cast<u64>(boxX) * static_cast<u64>(boxY); samples > 1 && shift < 31; samples >>= 1)
		++shift;

	target->lock();
	f32 sy = 0.0f;
	for (s32 y = 0; y < targetSize.Height; ++y)
	{
		f32 sx = 0.0f;
		for (s32 x = 0; x < targetSize.Width; ++x)
		{
			u64 a = 0, r = 0, g = 0, b = 0;
			for (s32 dy = 0; dy < boxY; ++dy)
			{
				for (s32 dx = 0; dx < boxX; ++dx)
				{
					// Boxes reaching past the right or bottom edge read transparent black from
					// getPixel and add 0.
					const SColor c = getPixel(static_cast<u32>(static_cast<s32>(sx) + dx),
											  static_cast<u32>(static_cast<s32>(sy) + dy));
					a += c.getAlpha();
					r += c.getRed();
					g += c.getGreen();
					b += c.getBlue();
				}
			}
			auto channel = [shift, bias](u64 sum) -> u32 {
				// The shift divides by the largest power of two not above the sample count: 9
				// samples of 255 sum to 2295, shifted by 3 to 286 and clamped to 255.
				s64 v = static_cast<s64>(sum >> shift) + bias;
				if (v < 0)
					v = 0;
				if (v > 255)
					v = 255;
				return static_cast<u32>(v);
			};
			target->setPixel(static_cast<u32>(x), static_cast<u32>(y),
							 SColor(channel(a), channel(r), channel(g), channel(b)));
			sx += stepX;
		}
		sy += stepY;
	}
	target->unlock();
}

void CImage::drawRectangle(const core::rect<s32>& rect, const SColor& color)
{
	// Without a source the rectangle itself serves as the source rectangle, so Blit places it at
	// its own upper-left corner and clips it to the image; only ECF_A1R5G5B5 and ECF_A8R8G8B8 have
	// colour blitters.
	Blit(color.getAlpha() == 255 ? EBLIT_COLOR : EBLIT_COLOR_ALPHA, this, nullptr, &rect.UpperLeftCorner, nullptr,
		 &rect, color.toARGB());
}

namespace
{
// Outside codes of the line clipper: 1 below the last row, 2 above the first, 8 right of the
// last column, 4 left of the first.
s32 outsideCode(s64 x, s64 y, s64 width, s64 height)
{
	s32 code = 0;
	if (x < 0)
		code |= 4;
	else if (x > width - 1)
		code |= 8;
	if (y < 0)
		code |= 2;
	else if (y > height - 1)
		code |= 1;
	return code;
}
} // namespace

void CImage::drawLine(const core::position2d<s32>& from, const core::position2d<s32>& to, const SColor& color)
{
	// The stores below handle these two formats only, and an empty image has nothing to clip
	// against.
	if ((Format != ECF_A1R5G5B5 && Format != ECF_A8R8G8B8) || Size.Width == 0 || Size.Height == 0)
		return;
	const s64 w = Size.Width;
	const s64 h = Size.Height;
	// 64-bit coordinates: the clipper's products of caller coordinates must not wrap.
	s64 x0 = from.X, y0 = from.Y, x1 = to.X, y1 = to.Y;
	s32 code0 = outsideCode(x0, y0, w, h);
	s32 code1 = outsideCode(x1, y1, w, h);
	// Each pass puts one end on a border; a few passes always settle a line.
	for (s32 pass = 0; code0 | code1; ++pass)
	{
		// Both ends beyond the same border mean no part is visible; after nine moves the line is
		// dropped if an end is still outside.
		if ((code0 & code1) || pass > 8)
			return;
		const bool moveFirst = code0 != 0;
		const s32 code = moveFirst ? code0 : code1;
		const s64 dx = x1 - x0;
		const s64 dy = y1 - y0;
		s64 x, y;
		if (code & 1)
		{
			// Only one end can be below here, since a shared code returned above, so dy is
			// nonzero; the same holds for dx in the left and right cases.
			x = x0 + dx * (h - 1 - y0) / dy;
			y = h - 1;
		}
		else if (code & 2)
		{
			x = x0 + dx * (0 - y0) / dy;
			y = 0;
		}
		else if (code & 8)
		{
			y = y0 + dy * (w - 1 - x0) / dx;
			x = w - 1;
		}
		else
		{
			y = y0 + dy * (0 - x0) / dx;
			x = 0;
		}
		if (moveFirst)
		{
			x0 = x;
			y0 = y;
			code0 = outsideCode(x0, y0, w, h);
		}
		else
		{
			x1 = x;
			y1 = y;
			code1 = outsideCode(x1, y1, w, h);
		}
	}

	const s64 dx = x1 - x0;
	const s64 dy = y1 - y0;
	const s64 adx = dx < 0 ? -dx : dx;
	const s64 ady = dy < 0 ? -dy : dy;
	// Ties go to x, and major counts the steps: the loop plots major pixels, so a zero-length line
	// draws nothing.
	const bool majorIsX = !(ady > adx);
	const s64 major = majorIsX ? adx : ady;
	const s64 minor = majorIsX ? ady : adx;
	const s64 stepX = dx < 0 ? -1 : 1;
	const s64 stepY = dy < 0 ? -1 : 1;

	const u32 argb = color.toARGB();
	const u32 alpha = pixel::widenAlpha(color.getAlpha());
	const u32 packed16 = pixel::argbTo1555(argb);
	s64 x = x0, y = y0, d = 0;
	for (s64 i = 0; i < major; ++i)
	{
		if (x >= 0 && y >= 0 && x < w && y < h)
		{
			u8* p = Data + static_cast<size_t>(y) * Pitch + static_cast<size_t>(x) * BytesPerPixel;
			if (Format == ECF_A8R8G8B8)
				pixel::store32(p, alpha == 256 ? argb : pixel::blend32(argb, pixel::load32(p), alpha));
			else
				pixel::store16(p, alpha == 256 ? packed16 : pixel::blend16(packed16, pixel::load16(p), alpha >> 3));
		}
		if (majorIsX)
			x += stepX;
		else
			y += stepY;
		// Error term in doubled units: from (0,0) to (4,2), with major 4 and minor 2, it plots
		// (0,0), (1,0), (2,1), (3,1) and stops before (4,2).
		d += 2 * minor;
		if (d > major)
		{
			if (majorIsX)
				y += stepY;
			else
				x += stepX;
			d -= 2 * major;
		}
	}
}

} // namespace video
} // namespace zad
