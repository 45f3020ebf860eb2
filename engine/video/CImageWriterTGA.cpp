/*
 * Writes an image as an uncompressed true-colour TGA: the 18-byte header laid out by
 * STGAHeader::write, the rows from top to bottom, then the 26-byte footer. 16-bit formats go out
 * as A1R5G5B5, 24-bit formats as 3-byte pixels and 32-bit formats as 4-byte pixels. The footer is
 * written even after a failed row. The result is true only when all rows and the footer were
 * written.
 */
#include "CImageWriterTGA.h"

#include "CColorConverter.h"
#include "CImageFileHelpers.h"
#include "CImageLoaderTGA.h"
#include "IWriteFile.h"
#include "zadAllocator.h"

#include <cstring>

namespace zad
{
namespace video
{

bool CImageWriterTGA::isAWriteableFileExtension(const c8* fileName) const
{
	return fileName && (std::strstr(fileName, ".tga") || std::strstr(fileName, ".TGA"));
}

bool CImageWriterTGA::writeImage(io::IWriteFile* file, IImage* image, u32) const
{
	if (!file || !image)
		return false;
	STGAHeader header;
	std::memset(&header, 0, sizeof(header));
	header.ImageType = 2;
	header.ImageWidth = static_cast<u16>(image->getDimension().Width);
	header.ImageHeight = static_cast<u16>(image->getDimension().Height);
	const ECOLOR_FORMAT format = image->getColorFormat();
	switch (format)
	{
	case ECF_A1R5G5B5:
	case ECF_R5G6B5:
		header.PixelDepth = 16;
		// Bit 5 marks the first row as the top one. The low four bits give the alpha bits per
		// pixel: 1 here, 0 for 24 bits and 8 for 32 bits.
		header.ImageDescriptor = 0x21;
		break;
	case ECF_R8G8B8:
		header.PixelDepth = 24;
		header.ImageDescriptor = 0x20;
		break;
	case ECF_A8R8G8B8:
		header.PixelDepth = 32;
		header.ImageDescriptor = 0x28;
		break;
	default:
		return false;
	}
	// The header holds 16-bit sizes: a larger image cannot be described.
	const s32 width = image->getDimension().Width;
	const s32 height = image->getDimension().Height;
	if (width > 0xFFFF || height > 0xFFFF)
		return false;

	u8 bytes[STGAHeader::SIZE];
	header.write(bytes);
	if (file->write(bytes, sizeof(bytes)) != static_cast<s32>(sizeof(bytes)))
		return false;
	const u8* pixels = static_cast<const u8*>(image->lock());
	if (!pixels)
		return false;

	// A width of 3 gives 9 bytes at 24 bits and 6 bytes at 16 bits.
	const u32 rowSize = static_cast<u32>(width) * header.PixelDepth / 8;
	// The one-byte minimum keeps the allocation non-empty for a width of 0.
	u8* row = new (EMH_DEFAULT) u8[rowSize ? rowSize : 1];
	const size_t sourcePitch = static_cast<size_t>(image->getBytesPerPixel()) * static_cast<size_t>(width);
	s32 y = 0;
	for (; y < height; ++y)
	{
		const u8* source = pixels + static_cast<size_t>(y) * sourcePitch;
		switch (format)
		{
		case ECF_A1R5G5B5:
			CColorConverter::convert_A1R5G5B5toA1R5G5B5(source, width, row);
			break;
		case ECF_R5G6B5:
			CColorConverter::convert_R5G6B5toA1R5G5B5(source, width, row);
			break;
		case ECF_R8G8B8:
			CColorConverter::convert24BitTo24Bit(source, row, width, 1, 0, false, true);
			break;
		default:
			CColorConverter::convert_A8R8G8B8toA8R8G8B8(source, width, row);
			break;
		}
		if (file->write(row, rowSize) != static_cast<s32>(rowSize))
			break;
	}
	delete[] row;
	image->unlock();

	// Bytes 0 to 7 stay zero for the two absent offsets. The signature and its terminating zero
	// fill the remaining 18 bytes.
	u8 footer[26] = {};
	std::memcpy(footer + 8, TGA_FOOTER_SIGNATURE, sizeof(TGA_FOOTER_SIGNATURE));
	if (file->write(footer, sizeof(footer)) < static_cast<s32>(sizeof(footer)))
		return false;
	// y stops short of height when a row write failed.
	return y == height;
}

IImageWriter* createImageWriterTGA()
{
	return new (EMH_DEFAULT) CImageWriterTGA();
}

} // namespace video
} // namespace zad
