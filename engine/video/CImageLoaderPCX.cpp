/*
 * Loads 8-bit palette and 24-bit PCX files into a CImage. loadImage reads the 128-byte header, and
 * for 8 bits takes the palette from the file's last 768 bytes before returning to the pixel data.
 * The run-length data is decoded into a zero-filled buffer sized for both the header's line layout
 * and the converters. The buffer is then converted to A1R5G5B5 or R8G8B8 rows.
 */
#include "CImageLoaderPCX.h"

#include "CColorConverter.h"
#include "CImage.h"
#include "CImageFileHelpers.h"
#include "os.h"
#include "zadAllocator.h"

#include <cstring>

namespace zad
{
namespace video
{

namespace
{
const u32 PCX_HEADER_SIZE = 128;
// 256 RGB triples at the very end of the file.
const u32 PCX_PALETTE_BYTES = 768;
} // namespace

bool CImageLoaderPCX::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && (std::strstr(fileName, ".PCX") || std::strstr(fileName, ".pcx"));
}

bool CImageLoaderPCX::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file)
		return false;
	u8 manufacturer;
	// Reads one byte at the current position, so the check holds only at the file's start.
	return file->read(&manufacturer, 1) == 1 && manufacturer == 0x0A;
}

IImage* CImageLoaderPCX::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	u8 h[PCX_HEADER_SIZE];
	if (!readExactly(file, h, sizeof(h)))
	{
		os::Printer::log("PCX file is shorter than its header", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	// One of manufacturer and encoding matching is enough.
	if (h[0] != 0x0A && h[2] != 1)
		return nullptr;
	const u32 bitsPerPixel = h[3];
	if (bitsPerPixel != 8 && bitsPerPixel != 24)
	{
		os::Printer::log("Unsupported bits per pixel in PCX file.", file->getFileName(), ELL_WARNING);
		return nullptr;
	}

	s32 palette[256] = {};
	if (bitsPerPixel == 8)
	{
		// Just past the header; decoding resumes here after the palette is read from the end.
		const s32 back = file->getPos();
		u8 raw[PCX_PALETTE_BYTES] = {};
		// A file under 768 bytes, or a failed seek, leaves every palette entry black.
		if (file->getSize() >= static_cast<s32>(PCX_PALETTE_BYTES) && file->seek(file->getSize() - PCX_PALETTE_BYTES))
			readUpTo(file, raw, sizeof(raw));
		for (u32 i = 0; i < 256; ++i)
			palette[i] = static_cast<s32>((raw[i * 3] << 16) | (raw[i * 3 + 1] << 8) | raw[i * 3 + 2]);
		file->seek(back);
	}

	// Window bounds are inclusive: 0 to 639 gives 640. Signed arithmetic makes reversed bounds 0
	// or less, which the check refuses.
	const s64 width = static_cast<s64>(readLE16(h + 8)) - readLE16(h + 4) + 1;
	const s64 height = static_cast<s64>(readLE16(h + 10)) - readLE16(h + 6) + 1;
	const u32 planes = h[65];
	const u32 bytesPerLine = readLE16(h + 66);
	// Palette pixels become 16-bit ones: the image made is what must fit.
	const u32 imageBytesPerPixel = bitsPerPixel == 8 ? 2 : 3;
	if (width <= 0 || height <= 0 || !isImageSizeAccepted(width, height, imageBytesPerPixel))
	{
		os::Printer::log("PCX image size is not supported", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	// Counts the decoded bytes of all planes: 640-byte lines, 1 plane, 8 bits and 480 rows give
	// 307200.
	const u64 decodedSize = static_cast<u64>(bytesPerLine) * planes * bitsPerPixel * static_cast<u64>(height) / 8;
	const s64 lineBytes = width * bitsPerPixel / 8;
	const s64 pad = bytesPerLine > lineBytes ? bytesPerLine - lineBytes : lineBytes - bytesPerLine;
	// The converters read height rows of width pixels plus the pad: the buffer holds at least
	// that much, whatever the header's line length and plane count say.
	const u64 converted = static_cast<u64>(lineBytes + pad) * static_cast<u64>(height);
	const u64 bufferSize = decodedSize > converted ? decodedSize : converted;
	if (bufferSize > MAX_IMAGE_BUFFER_BYTES || pad > 0x7FFFFFFF)
	{
		os::Printer::log("PCX image size is not supported", file->getFileName(), ELL_ERROR);
		return nullptr;
	}

	u8* data = new (EMH_DEFAULT) u8[bufferSize ? bufferSize : 1];
	std::memset(data, 0, bufferSize);
	// Runs are cut at the decoded size; the decoding ends with the file, the rest staying 0.
	u64 position = 0;
	while (position < decodedSize)
	{
		u8 c;
		if (file->read(&c, 1) != 1)
			break;
		// A byte whose two top bits are not both set is a literal. Otherwise its low six bits
		// repeat the next byte: 0xC3 0x07 writes three 7s.
		if ((c & 0xC0) != 0xC0)
		{
			data[position++] = c;
			continue;
		}
		u64 count = c & 0x3F;
		u8 value;
		if (file->read(&value, 1) != 1)
			break;
		if (count > decodedSize - position)
			count = decodedSize - position;
		std::memset(data + position, value, count);
		position += count;
	}

	const core::dimension2d<s32> size(static_cast<s32>(width), static_cast<s32>(height));
	CImage* image;
	if (bitsPerPixel == 8)
	{
		image = new (EMH_DEFAULT) CImage(ECF_A1R5G5B5, size);
		// The false flag, in the position loadImage in the bitmap loader gives its bottomUp value,
		// treats the rows as stored top-down.
		CColorConverter::convert8BitTo16Bit(data, static_cast<s16*>(image->lock()), size.Width, size.Height, palette,
											static_cast<s32>(pad), false);
	}
	else
	{
		image = new (EMH_DEFAULT) CImage(ECF_R8G8B8, size);
		CColorConverter::convert24BitTo24Bit(data, static_cast<u8*>(image->lock()), size.Width, size.Height,
											 static_cast<s32>(pad), false, false);
	}
	image->unlock();
	// The pixels now live in the image, so the decode buffer is freed.
	delete[] data;
	return image;
}

IImageLoader* createImageLoaderPCX()
{
	// The caller owns the loader.
	return new (EMH_DEFAULT) CImageLoaderPCX();
}

} // namespace video
} // namespace zad
