// The software blitter: one dispatcher picks a function by operation and the formats of the two
// images, clips, fills a job and runs the function over the rows.
#include "CImage.h"
#include "CImagePixel.h"

#include <cstring>

namespace zad
{
namespace video
{

namespace
{

// One clipped blit, filled by Blit and read by the execute functions: both rectangles share width
// and height, and src and dst point at their first pixels.
struct SBlitJob
{
	// Rectangles as left, top, right, bottom; right and bottom exclusive.
	s32 destRect[4];
	s32 sourceRect[4];
	// The operation's colour as an argb word, used by fills and modulating blends.
	u32 argb;
	const u8* src;
	u8* dst;
	s32 width;
	s32 height;
	//! Without a source: the byte length of one destination row.
	u32 srcPitch;
	u32 dstPitch;
	// Byte steps between pixels; srcPixelMul is 0 without a source.
	u32 srcPixelMul;
	u32 dstPixelMul;
};

typedef void (*tExecuteBlit)(const SBlitJob* job);

// Runs perPixel(src, dst) over every pixel of the job, the pointers stepping by the pixel sizes.
template <class Fn>
void forEachPixel(const SBlitJob* job, Fn perPixel)
{
	const u8* srcRow = job->src;
	u8* dstRow = job->dst;
	for (s32 y = 0; y < job->height; ++y)
	{
		const u8* s = srcRow;
		u8* d = dstRow;
		for (s32 x = 0; x < job->width; ++x)
		{
			perPixel(s, d);
			s += job->srcPixelMul;
			d += job->dstPixelMul;
		}
		srcRow += job->srcPitch;
		dstRow += job->dstPitch;
	}
}

// Stores the word into count consecutive 32-bit words, eight at a time while enough remain.
void fillWords(u8* dst, u32 count, u32 value)
{
	u32 i = 0;
	for (; i + 8 <= count; i += 8)
	{
		u8* p = dst + static_cast<size_t>(i) * 4;
		for (u32 k = 0; k < 8; ++k)
			pixel::store32(p + k * 4, value);
	}
	for (; i < count; ++i)
		pixel::store32(dst + static_cast<size_t>(i) * 4, value);
}

void executeBlit_Color_32_to_32(const SBlitJob* job)
{
	u8* dst = job->dst;
	// srcPitch holds the row length in bytes here, so srcPitch / 4 gives one word per pixel.
	for (s32 y = 0; y < job->height; ++y, dst += job->dstPitch)
		fillWords(dst, job->srcPitch / 4, job->argb);
}

void executeBlit_Color_16_to_16(const SBlitJob* job)
{
	const u32 c = pixel::argbTo1555(job->argb);
	const u32 doubled = c | (c << 16);
	u8* dst = job->dst;
	for (s32 y = 0; y < job->height; ++y, dst += job->dstPitch)
	{
		fillWords(dst, job->srcPitch / 4, doubled);
		// An odd width leaves one 16-bit pixel after the doubled words: width 5 gives 10 bytes, 2
		// words for 4 pixels and a last store at byte 8.
		if (job->srcPitch & 3)
			pixel::store16(dst + job->srcPitch - 2, c);
	}
}

void executeBlit_ColorAlpha_32_to_32(const SBlitJob* job)
{
	const u32 a = pixel::widenAlpha(job->argb >> 24);
	const u32 argb = job->argb;
	u8* dst = job->dst;
	for (s32 y = 0; y < job->height; ++y, dst += job->dstPitch)
		for (s32 x = 0; x < job->width; ++x)
		{
			u8* p = dst + static_cast<size_t>(x) * 4;
			pixel::store32(p, pixel::blend32(argb, pixel::load32(p), a));
		}
}

void executeBlit_ColorAlpha_16_to_16(const SBlitJob* job)
{
	// blend16 takes the widened alpha shifted down by 3, so 256 becomes 32.
	const u32 a5 = pixel::widenAlpha(job->argb >> 24) >> 3;
	const u32 c = pixel::argbTo1555(job->argb);
	u8* dst = job->dst;
	for (s32 y = 0; y < job->height; ++y, dst += job->dstPitch)
		for (s32 x = 0; x < job->width; ++x)
		{
			u8* p = dst + static_cast<size_t>(x) * 2;
			pixel::store16(p, pixel::blend16(c, pixel::load16(p), a5));
		}
}

void executeBlit_TextureCopy_x_to_x(const SBlitJob* job)
{
	// Both formats are equal, so the destination pixel size also measures the source row.
	const size_t rowBytes = static_cast<size_t>(job->width) * job->dstPixelMul;
	const u8* src = job->src;
	u8* dst = job->dst;
	for (s32 y = 0; y < job->height; ++y, src += job->srcPitch, dst += job->dstPitch)
		std::memmove(dst, src, rowBytes);
}

void executeBlit_TextureCopy_32_to_16(const SBlitJob* job)
{
	forEachPixel(job, [](const u8* s, u8* d) {
		const u32 c = pixel::load32(s);
		const u32 alpha = c >> 24;
		const u32 a = pixel::widenAlpha(alpha);
		// Colour channels are multiplied by the widened alpha before their top 5 bits are kept,
		// and the single alpha bit is set from alpha 128 up.
		const u32 r = (((c >> 16) & 0xFF) * a) >> 8;
		const u32 g = (((c >> 8) & 0xFF) * a) >> 8;
		const u32 b = ((c & 0xFF) * a) >> 8;
		pixel::store16(d, (alpha >= 128 ? 0x8000u : 0u) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
	});
}

void executeBlit_TextureCopy_24_to_16(const SBlitJob* job)
{
	forEachPixel(job, [](const u8* s, u8* d) {
		// Source bytes are red, green, blue; the alpha bit is always set since 24-bit pixels carry
		// no alpha.
		pixel::store16(d, 0x8000u | ((s[0] >> 3) << 10) | ((s[1] >> 3) << 5) | (s[2] >> 3));
	});
}

void executeBlit_TextureCopy_16_to_32(const SBlitJob* job)
{
	forEachPixel(job, [](const u8* s, u8* d) { pixel::store32(d, pixel::a1555ToArgb(pixel::load16(s))); });
}

void executeBlit_TextureCopy_16_to_32_RGBA(const SBlitJob* job)
{
	forEachPixel(job, [](const u8* s, u8* d) {
		pixel::store32(d, pixel::rotateLeft8(pixel::a1555ToArgb(pixel::load16(s))));
	});
}

void executeBlit_TextureCopy_24_to_32(const SBlitJob* job)
{
	forEachPixel(job, [](const u8* s, u8* d) {
		// Alpha becomes 255 and the red-first bytes move into the argb word.
		pixel::store32(d, 0xFF000000u | (static_cast<u32>(s[0]) << 16) | (static_cast<u32>(s[1]) << 8) | s[2]);
	});
}

void executeBlit_TextureCopy_32_to_32_RGBA(const SBlitJob* job)
{
	forEachPixel(job, [](const u8* s, u8* d) { pixel::store32(d, pixel::rotateLeft8(pixel::load32(s))); });
}

inline u32 textureBlend32(u32 s, u32 d)
{
	const u32 alpha = s >> 24;
	// Fully transparent and fully opaque pixels skip the blend.
	if (alpha == 0)
		return d;
	if (alpha == 255)
		return s;
	return pixel::blend32(s, d, pixel::widenAlpha(alpha));
}

inline u32 textureBlend16(u32 s, u32 d)
{
	// A source pixel with its alpha bit set replaces the destination outright.
	return (s & 0x8000) ? ((d & 0x8000) | s) : ((d & 0x7FFF) | s);
}

void executeBlit_TextureBlend_32_to_32(const SBlitJob* job)
{
	forEachPixel(job, [](const u8* s, u8* d) { pixel::store32(d, textureBlend32(pixel::load32(s), pixel::load32(d))); });
}

void executeBlit_TextureBlend_16_to_16(const SBlitJob* job)
{
	forEachPixel(job, [](const u8* s, u8* d) { pixel::store16(d, textureBlend16(pixel::load16(s), pixel::load16(d))); });
}

void executeBlit_TextureBlendColor_32_to_32(const SBlitJob* job)
{
	const u32 c = job->argb;
	forEachPixel(job, [c](const u8* s, u8* d) {
		const u32 src = pixel::load32(s);
		u32 product = 0;
		for (u32 shift = 0; shift < 32; shift += 8)
			product |= ((((src >> shift) & 0xFF) * ((c >> shift) & 0xFF)) >> 8) << shift;
		pixel::store32(d, textureBlend32(product, pixel::load32(d)));
	});
}

void executeBlit_TextureBlendColor_16_to_16(const SBlitJob* job)
{
	const u32 c = job->argb;
	// The colour is cut to its top 5 bits per channel to match the source; a product like 31 × 31
	// >> 5 gives 30.
	const u32 r5 = (c >> 19) & 0x1F;
	const u32 g5 = (c >> 11) & 0x1F;
	const u32 b5 = (c >> 3) & 0x1F;
	const u32 opaque = (c >> 24) >= 128 ? 0x8000u : 0u;
	forEachPixel(job, [=](const u8* s, u8* d) {
		const u32 src = pixel::load16(s);
		const u32 r = ((((src >> 10) & 0x1F) * r5) >> 5) << 10;
		const u32 g = ((((src >> 5) & 0x1F) * g5) >> 5) << 5;
		const u32 b = ((src & 0x1F) * b5) >> 5;
		// The alpha bit survives only when both the source pixel and the colour (alpha from 128
		// up) have it.
		const u32 product = (src & opaque) | r | g | b;
		pixel::store16(d, textureBlend16(product, pixel::load16(d)));
	});
}

tExecuteBlit getBlitter(eBlitter operation, const IImage* dest, const IImage* source)
{
	// A missing image takes ECF_UNKNOWN, which no format case below names.
	const ECOLOR_FORMAT df = dest ? dest->getColorFormat() : ECF_UNKNOWN;
	const ECOLOR_FORMAT sf = source ? source->getColorFormat() : ECF_UNKNOWN;
	switch (operation)
	{
	case EBLIT_COLOR:
		if (df == ECF_A1R5G5B5)
			return executeBlit_Color_16_to_16;
		if (df == ECF_A8R8G8B8)
			return executeBlit_Color_32_to_32;
		return nullptr;
	case EBLIT_COLOR_ALPHA:
		if (df == ECF_A1R5G5B5)
			return executeBlit_ColorAlpha_16_to_16;
		if (df == ECF_A8R8G8B8)
			return executeBlit_ColorAlpha_32_to_32;
		return nullptr;
	case EBLIT_TEXTURE_COPY:
		if (!source)
			return nullptr;
		// Equal formats copy bytes, whatever the format.
		if (df == sf)
			return executeBlit_TextureCopy_x_to_x;
		if (df == ECF_A1R5G5B5 && sf == ECF_A8R8G8B8)
			return executeBlit_TextureCopy_32_to_16;
		if (df == ECF_A1R5G5B5 && sf == ECF_R8G8B8)
			return executeBlit_TextureCopy_24_to_16;
		if (df == ECF_A8R8G8B8 && sf == ECF_A1R5G5B5)
			return executeBlit_TextureCopy_16_to_32;
		if (df == ECF_R8G8B8A8 && sf == ECF_A1R5G5B5)
			return executeBlit_TextureCopy_16_to_32_RGBA;
		if (df == ECF_A8R8G8B8 && sf == ECF_R8G8B8)
			return executeBlit_TextureCopy_24_to_32;
		if (df == ECF_R8G8B8A8 && sf == ECF_A8R8G8B8)
			return executeBlit_TextureCopy_32_to_32_RGBA;
		return nullptr;
	case EBLIT_TEXTURE_BLEND:
		if (df == ECF_A1R5G5B5 && sf == ECF_A1R5G5B5)
			return executeBlit_TextureBlend_16_to_16;
		if (df == ECF_A8R8G8B8 && sf == ECF_A8R8G8B8)
			return executeBlit_TextureBlend_32_to_32;
		return nullptr;
	case EBLIT_TEXTURE_BLEND_COLOR:
		if (df == ECF_A1R5G5B5 && sf == ECF_A1R5G5B5)
			return executeBlit_TextureBlendColor_16_to_16;
		if (df == ECF_A8R8G8B8 && sf == ECF_A8R8G8B8)
			return executeBlit_TextureBlendColor_32_to_32;
		return nullptr;
	default:
		return nullptr;
	}
}

inline s32 maxOf(s32 a, s32 b)
{
	return a > b ? a : b;
}

inline s32 minOf(s32 a, s32 b)
{
	return a < b ? a : b;
}

} // namespace

s32 Blit(eBlitter operation, IImage* dest, const core::rect<s32>* destClipping, const core::position2d<s32>* destPos,
		 IImage* source, const core::rect<s32>* sourceClipping, u32 color)
{
	if (!dest)
		return 0;
	const tExecuteBlit blitter = getBlitter(operation, dest, source);
	if (!blitter)
		return 0;
	// Without a bounded source the blitter cannot tell how much to read.
	if (source && source->getBytesPerPixel() == 0)
		return 0;
	// A destination without whole bytes per pixel, such as a compressed image, cannot be addressed
	// by pitch and pixel size.
	if (dest->getBytesPerPixel() == 0)
		return 0;

	// Source rectangle, clipped to the source so that no row or column outside it is read. 64-bit
	// arithmetic throughout: caller rectangles may hold any ints.
	s64 sl = 0, st = 0, sr = 0, sb = 0;
	if (sourceClipping)
	{
		sl = sourceClipping->UpperLeftCorner.X;
		st = sourceClipping->UpperLeftCorner.Y;
		sr = sourceClipping->LowerRightCorner.X;
		sb = sourceClipping->LowerRightCorner.Y;
	}
	else if (source)
	{
		// Without sourceClipping the whole source is read; with neither, the rectangle is empty
		// and nothing is done.
		sr = source->getDimension().Width;
		sb = source->getDimension().Height;
	}
	s64 vl = destPos ? destPos->X : 0;
	s64 vt = destPos ? destPos->Y : 0;
	if (source)
	{
		const s64 cl = sl < 0 ? 0 : sl;
		const s64 ct = st < 0 ? 0 : st;
		const s64 cr = sr > source->getDimension().Width ? source->getDimension().Width : sr;
		const s64 cb = sb > source->getDimension().Height ? source->getDimension().Height : sb;
		// Clipping the left or top moves the placement by the same amount to keep pixels aligned:
		// a source rectangle from (-2, -3) placed at (0, 0) starts reading at (0, 0) and writes it
		// at (2, 3).
		vl += cl - sl;
		vt += ct - st;
		sl = cl;
		st = ct;
		sr = cr;
		sb = cb;
	}
	const s64 vr = vl + (sr - sl);
	const s64 vb = vt + (sb - st);

	// Destination clip, itself kept inside the destination.
	s64 dl = 0, dt = 0;
	s64 dr = dest->getDimension().Width;
	s64 db = dest->getDimension().Height;
	if (destClipping)
	{
		// maxOf and minOf work on 32-bit ints, which hold both the destination size and the
		// caller's clip.
		dl = maxOf(0, destClipping->UpperLeftCorner.X);
		dt = maxOf(0, destClipping->UpperLeftCorner.Y);
		dr = minOf(static_cast<s32>(dr), destClipping->LowerRightCorner.X);
		db = minOf(static_cast<s32>(db), destClipping->LowerRightCorner.Y);
	}

	const s64 jl = vl > dl ? vl : dl;
	const s64 jt = vt > dt ? vt : dt;
	const s64 jr = vr < dr ? vr : dr;
	const s64 jb = vb < db ? vb : db;
	// The placed rectangle is intersected with the clip; an empty or inverted result does nothing.
	if (jl >= jr || jt >= jb)
		return 0;

	SBlitJob job;
	job.destRect[0] = static_cast<s32>(jl);
	job.destRect[1] = static_cast<s32>(jt);
	job.destRect[2] = static_cast<s32>(jr);
	job.destRect[3] = static_cast<s32>(jb);
	job.width = static_cast<s32>(jr - jl);
	job.height = static_cast<s32>(jb - jt);
	// The source start moves by as much as clipping pushed the destination start in.
	job.sourceRect[0] = static_cast<s32>(sl + (jl - vl));
	job.sourceRect[1] = static_cast<s32>(st + (jt - vt));
	job.sourceRect[2] = job.sourceRect[0] + job.width;
	job.sourceRect[3] = job.sourceRect[1] + job.height;
	job.argb = color;

	u8* const destPixels = static_cast<u8*>(dest->lock());
	const u8* const sourcePixels = source ? static_cast<const u8*>(source->lock()) : nullptr;
	// Every lock taken is matched by an unlock, also on this early return.
	if (!destPixels || (source && !sourcePixels))
	{
		if (source)
			source->unlock();
		dest->unlock();
		return 0;
	}
	job.dstPitch = dest->getPitch();
	job.dstPixelMul = dest->getBytesPerPixel();
	job.dst = destPixels + static_cast<size_t>(job.destRect[1]) * job.dstPitch +
			  static_cast<size_t>(job.destRect[0]) * job.dstPixelMul;
	if (source)
	{
		job.srcPitch = source->getPitch();
		job.srcPixelMul = source->getBytesPerPixel();
		job.src = sourcePixels + static_cast<size_t>(job.sourceRect[1]) * job.srcPitch +
				  static_cast<size_t>(job.sourceRect[0]) * job.srcPixelMul;
	}
	else
	{
		// The row length is the clipped width, so a fill never writes past the clipped rectangle.
		job.srcPitch = static_cast<u32>(job.width) * job.dstPixelMul;
		job.srcPixelMul = 0;
		job.src = nullptr;
	}

	// The blitter runs between lock and unlock, the only span in which both pixel pointers are
	// used.
	blitter(&job);

	if (source)
		source->unlock();
	dest->unlock();
	return 1;
}

} // namespace video
} // namespace zad
