/*
 * Loads DirectDraw surfaces holding DXT1, DXT3 or DXT5 blocks as CCompressedImage. loadImage reads
 * the 124-byte description after the 4-byte magic and requires the caps and pixel-format flags and
 * a FourCC. The FourCC gives the block size and format. The mipmap count is clamped with
 * maxMipMapLevels, and getImageSizeInBytes sizes every level. That size is checked against the
 * file and the shared buffer limit before all levels are read, in one buffer, from offset 128.
 */
#include "CImageLoaderDDS.h"

#include "CCompressedImage.h"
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
const u32 DDS_DESCRIPTION_SIZE = 124;
const u32 DDS_DATA_OFFSET = 128;
const u32 DDSD_CAPS = 0x1;
const u32 DDSD_PIXELFORMAT = 0x1000;
const u32 DDSD_DEPTH = 0x800000;
const u32 DDPF_FOURCC = 0x4;

// Levels a chain from this size can have: log2 of the larger side, plus one.
u32 maxMipMapLevels(u32 width, u32 height)
{
	// For 256 × 64: eight halvings reach 1, which gives 9 levels; a side of 5 goes 5, 2, 1, which
	// gives 3.
	u32 side = width > height ? width : height;
	u32 levels = 1;
	while (side > 1)
	{
		side >>= 1;
		++levels;
	}
	return levels;
}
} // namespace

bool CImageLoaderDDS::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".dds");
}

bool CImageLoaderDDS::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file)
		return false;
	u8 magic[4];
	if (!readExactly(file, magic, sizeof(magic)))
		return false;
	// The fourth magic byte is read but not compared.
	return magic[0] == 'D' && magic[1] == 'D' && magic[2] == 'S';
}

s64 CImageLoaderDDS::getImageSizeInBytes(const core::dimension2d<s32>& size, u32 bytesPerBlock, u32 mipMapCount)
{
	// A count of 0 means one level.
	if (mipMapCount == 0)
		mipMapCount = 1;
	// Past 32 halvings every level is one block; the cap keeps the shifts defined.
	s64 total = 0;
	for (u32 i = 0; i < mipMapCount && i < 64; ++i)
	{
		const s64 w = i < 31 ? (static_cast<s64>(size.Width) >> i) : 0;
		const s64 h = i < 31 ? (static_cast<s64>(size.Height) >> i) : 0;
		// Sides are rounded up to whole blocks, at least one: an 8 × 8 DXT1 image with 4 levels
		// takes 32 + 8 + 8 + 8 = 56 bytes.
		const s64 bw = w ? (w + 3) / 4 : 1;
		const s64 bh = h ? (h + 3) / 4 : 1;
		total += static_cast<s64>(bytesPerBlock) * bw * bh;
	}
	return total;
}

IImage* CImageLoaderDDS::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	u8 d[DDS_DESCRIPTION_SIZE];
	// Skips the magic, so d starts at the description's size field.
	if (!file->seek(4) || !readExactly(file, d, sizeof(d)))
	{
		os::Printer::log("DDS file is shorter than its header", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	// Field offsets below are those of the file less the 4-byte magic.
	const u32 descriptionSize = readLE32(d + 0);
	const u32 flags = readLE32(d + 4);
	const u32 height = readLE32(d + 8);
	const u32 width = readLE32(d + 12);
	const u32 depth = readLE32(d + 20);
	u32 mipMapCount = readLE32(d + 24);
	const u32 pixelFormatFlags = readLE32(d + 76);
	const u8* fourCC = d + 80;

	// The size field must be exactly 124, and both the caps and pixel-format flags must be set.
	if (descriptionSize != DDS_DESCRIPTION_SIZE || (flags & (DDSD_CAPS | DDSD_PIXELFORMAT)) != (DDSD_CAPS | DDSD_PIXELFORMAT))
		return nullptr;
	// A volume texture is refused only when the depth is nonzero and the depth flag is set.
	if (depth != 0 && (flags & DDSD_DEPTH))
	{
		os::Printer::log("UNSUPORTED DDS FORMAT TEXTURE", ELL_ERROR);
		return nullptr;
	}
	if (!(pixelFormatFlags & DDPF_FOURCC))
	{
		os::Printer::log("UNKNOWN DDS FORMAT TEXTURE", ELL_ERROR);
		return nullptr;
	}

	u32 bytesPerBlock;
	ECOLOR_FORMAT format;
	if (std::memcmp(fourCC, "DXT1", 4) == 0)
	{
		bytesPerBlock = 8;
		format = ECF_DXT1;
		os::Printer::log("DDS : ECF_DXT1 format", ELL_INFORMATION);
	}
	else if (std::memcmp(fourCC, "DXT2", 4) == 0 || std::memcmp(fourCC, "DXT3", 4) == 0)
	{
		bytesPerBlock = 16;
		format = ECF_DXT3;
		os::Printer::log("DDS : ECF_DXT3 format", ELL_INFORMATION);
	}
	else if (std::memcmp(fourCC, "DXT4", 4) == 0 || std::memcmp(fourCC, "DXT5", 4) == 0)
	{
		bytesPerBlock = 16;
		format = ECF_DXT5;
		os::Printer::log("DDS : ECF_DXT5 format", ELL_INFORMATION);
	}
	else
		return nullptr;

	// Sides must fit the s32 dimension built below.
	if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
	{
		os::Printer::log("DDS image size is not supported", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	// A count beyond what the chain can hold is a damaged header, not more data.
	const u32 maxLevels = maxMipMapLevels(width, height);
	if (mipMapCount > maxLevels)
		mipMapCount = maxLevels;

	const core::dimension2d<s32> size(static_cast<s32>(width), static_cast<s32>(height));
	const s64 dataSize = getImageSizeInBytes(size, bytesPerBlock, mipMapCount);
	const s64 fileSize = file->getSize();
	// Every level must lie after the 128-byte header. The 64 MiB limit also keeps the u32 size
	// passed below from truncating.
	if (fileSize < DDS_DATA_OFFSET || dataSize > fileSize - static_cast<s64>(DDS_DATA_OFFSET) ||
		static_cast<u64>(dataSize) > MAX_IMAGE_BUFFER_BYTES)
	{
		os::Printer::log("DDS file is shorter than its image data", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	u8* data = new (EMH_DEFAULT) u8[dataSize];
	if (!file->seek(DDS_DATA_OFFSET) || !readExactly(file, data, static_cast<u64>(dataSize)))
	{
		os::Printer::log("DDS file is shorter than its image data", file->getFileName(), ELL_ERROR);
		delete[] data;
		return nullptr;
	}
	// The buffer is handed to the image and is not freed here.
	return new (EMH_DEFAULT) CCompressedImage(format, size, data, static_cast<u32>(dataSize), mipMapCount, true, true);
}

IImageLoader* createImageLoaderDDS()
{
	return new (EMH_DEFAULT) CImageLoaderDDS();
}

} // namespace video
} // namespace zad
