/*
 * Writes an image as an uncompressed 24-bit bitmap. The file gets a 54-byte header (the 14-byte
 * file header, then a 40-byte info header), then the rows from the bottom one up. Each row is
 * converted into one reused buffer that is padded to a multiple of 4 bytes. Only the four colour
 * formats that have a converter are accepted, and the result is true only when every row reached
 * the file.
 */
#include "CImageWriterBMP.h"

#include "CColorConverter.h"
#include "CImageFileHelpers.h"
#include "IWriteFile.h"
#include "zadAllocator.h"

#include <cstring>

namespace zad
{
namespace video
{

namespace
{
const u32 BMP_HEADER_SIZE = 54;
} // namespace

bool CImageWriterBMP::isAWriteableFileExtension(const c8* fileName) const
{
	return fileName && (std::strstr(fileName, ".bmp") || std::strstr(fileName, ".BMP"));
}

bool CImageWriterBMP::writeImage(io::IWriteFile* file, IImage* image, u32) const
{
	if (!file || !image)
		return false;
	const ECOLOR_FORMAT format = image->getColorFormat();
	if (format != ECF_A1R5G5B5 && format != ECF_R5G6B5 && format != ECF_R8G8B8 && format != ECF_A8R8G8B8)
		return false;
	const core::dimension2d<s32>& size = image->getDimension();
	// Each row holds three bytes per pixel, rounded up to a multiple of 4: a width of 5 gives 15
	// bytes, padded to 16.
	const u32 rowSize = (static_cast<u32>(size.Width) * 3 + 3) & ~3u;
	const u32 dataSize = rowSize * static_cast<u32>(size.Height);

	u8 header[BMP_HEADER_SIZE] = {};
	writeLE16(header, 0x4D42);
	writeLE32(header + 2, BMP_HEADER_SIZE + dataSize);
	writeLE32(header + 10, BMP_HEADER_SIZE);
	writeLE32(header + 14, 40);
	writeLE32(header + 18, static_cast<u32>(size.Width));
	writeLE32(header + 22, static_cast<u32>(size.Height));
	writeLE16(header + 26, 1);
	writeLE16(header + 28, 24);
	writeLE32(header + 34, dataSize);
	if (file->write(header, sizeof(header)) != static_cast<s32>(sizeof(header)))
		return false;

	const u8* pixels = static_cast<const u8*>(image->lock());
	if (!pixels)
		return false;
	// A width of 0 gives a row size of 0, so one byte is allocated to keep the allocation
	// non-empty. The zero fill leaves the padding bytes after width × 3 at 0 for every row, since
	// the converters write only the pixels.
	u8* row = new (EMH_DEFAULT) u8[rowSize ? rowSize : 1];
	std::memset(row, 0, rowSize);
	// Source rows are taken as packed, bytes per pixel × width apart, with no extra pitch.
	const size_t sourcePitch = static_cast<size_t>(image->getBytesPerPixel()) * static_cast<size_t>(size.Width);
	s32 y = size.Height - 1;
	for (; y >= 0; --y)
	{
		const u8* source = pixels + static_cast<size_t>(y) * sourcePitch;
		switch (format)
		{
		case ECF_A1R5G5B5:
			CColorConverter::convert_A1R5G5B5toR8G8B8(source, size.Width, row);
			break;
		case ECF_R5G6B5:
			CColorConverter::convert_R5G6B5toB8G8R8(source, size.Width, row);
			break;
		case ECF_R8G8B8:
			CColorConverter::convert24BitTo24Bit(source, row, size.Width, 1, 0, false, true);
			break;
		default:
			CColorConverter::convert_A8R8G8B8toB8G8R8(source, size.Width, row);
			break;
		}
		if (file->write(row, rowSize) != static_cast<s32>(rowSize))
			break;
	}
	delete[] row;
	image->unlock();
	// y reaches −1 only when the loop ran to its end. A short row write breaks out with y ≥ 0, so
	// the result is false.
	return y < 0;
}

IImageWriter* createImageWriterBMP()
{
	return new (EMH_DEFAULT) CImageWriterBMP();
}

} // namespace video
} // namespace zad
