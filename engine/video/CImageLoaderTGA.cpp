#include "CImageLoaderTGA.h"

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

const c8 TGA_FOOTER_SIGNATURE[18] = "TRUEVISION-XFILE.";

void STGAHeader::read(const u8* b)
{
	IdLength = b[0];
	ColorMapType = b[1];
	ImageType = b[2];
	FirstEntryIndex = readLE16(b + 3);
	ColorMapLength = readLE16(b + 5);
	ColorMapEntrySize = b[7];
	XOrigin = readLE16(b + 8);
	YOrigin = readLE16(b + 10);
	ImageWidth = readLE16(b + 12);
	ImageHeight = readLE16(b + 14);
	PixelDepth = b[16];
	ImageDescriptor = b[17];
}

void STGAHeader::write(u8* b) const
{
	b[0] = IdLength;
	b[1] = ColorMapType;
	b[2] = ImageType;
	writeLE16(b + 3, FirstEntryIndex);
	writeLE16(b + 5, ColorMapLength);
	b[7] = ColorMapEntrySize;
	writeLE16(b + 8, XOrigin);
	writeLE16(b + 10, YOrigin);
	writeLE16(b + 12, ImageWidth);
	writeLE16(b + 14, ImageHeight);
	b[16] = PixelDepth;
	b[17] = ImageDescriptor;
}

namespace
{
// Reads and drops count bytes (the identification field and the colour map, never applied).
void skipBytes(io::IReadFile* file, u64 count)
{
	u8 sink[256];
	while (count > 0)
	{
		const u64 chunk = count < sizeof(sink) ? count : sizeof(sink);
		if (!readExactly(file, sink, chunk))
			return;
		count -= chunk;
	}
}

// Repeats the pixel at first count - 1 more times after it; the common sizes without a library
// call per pixel.
void repeatPixel(u8* first, u64 count, u32 bytesPerPixel)
{
	u8* p = first + bytesPerPixel;
	u8* const end = first + count * bytesPerPixel;
	switch (bytesPerPixel)
	{
	case 2:
		for (; p < end; p += 2)
		{
			p[0] = first[0];
			p[1] = first[1];
		}
		break;
	case 3:
		for (; p < end; p += 3)
		{
			p[0] = first[0];
			p[1] = first[1];
			p[2] = first[2];
		}
		break;
	default:
		for (; p < end; p += 4)
			std::memcpy(p, first, 4);
		break;
	}
}

// Run-length packets from the rest of the file into a buffer of exactly size bytes. A packet
// longer than the pixels left is cut at the end of the buffer; the decoding ends with the file,
// and returns how many bytes it produced.
u64 decodeRunLength(io::IReadFile* file, u8* buffer, u64 size, u32 bytesPerPixel)
{
	// The packets are read at once: one call per packet would cost more than the decoding. No
	// image needs more than a header byte per pixel besides its pixels.
	const u64 most = size + size / bytesPerPixel;
	const u64 left = bytesLeftInFile(file);
	const u64 available = left < most ? left : most;
	u8* const input = new (EMH_DEFAULT) u8[available ? available : 1];
	const u8* in = input;
	const u8* const inEnd = input + readUpTo(file, input, available);

	u64 position = 0;
	while (position < size && in < inEnd)
	{
		const u32 header = *in++;
		const u64 pixelsLeft = (size - position) / bytesPerPixel;
		u64 count = header < 128 ? header + 1 : header - 127;
		if (count > pixelsLeft)
			count = pixelsLeft;
		u8* const out = buffer + position;
		if (header < 128)
		{
			u64 bytes = count * bytesPerPixel;
			if (bytes > static_cast<u64>(inEnd - in))
				bytes = static_cast<u64>(inEnd - in);
			std::memcpy(out, in, bytes);
			in += bytes;
			position += bytes;
			continue;
		}
		if (static_cast<u64>(inEnd - in) < bytesPerPixel)
			break;
		std::memcpy(out, in, bytesPerPixel);
		in += bytesPerPixel;
		repeatPixel(out, count, bytesPerPixel);
		position += count * bytesPerPixel;
	}
	delete[] input;
	return position;
}
} // namespace

bool CImageLoaderTGA::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && (std::strstr(fileName, ".tga") || std::strstr(fileName, ".TGA"));
}

bool CImageLoaderTGA::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file || file->getSize() <= 25)
		return false;
	u8 footer[26];
	if (!file->seek(file->getSize() - 26) || !readExactly(file, footer, sizeof(footer)))
		return false;
	// The footer's bytes are no string: compared as bytes, terminator included.
	return std::memcmp(footer + 8, TGA_FOOTER_SIGNATURE, sizeof(TGA_FOOTER_SIGNATURE)) == 0;
}

IImage* CImageLoaderTGA::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	u8 bytes[STGAHeader::SIZE];
	if (!readExactly(file, bytes, sizeof(bytes)))
	{
		os::Printer::log("TGA file is shorter than its header", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	STGAHeader header;
	header.read(bytes);

	if (header.IdLength)
		skipBytes(file, header.IdLength);
	if (header.ColorMapType)
		skipBytes(file, (static_cast<u64>(header.ColorMapEntrySize) / 8) * header.ColorMapLength);

	if (header.ImageType != 2 && header.ImageType != 10)
	{
		os::Printer::log("Unsupported TGA file type", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	// The depth is checked before the pixels are read: a depth under 8 bits would make pixels of
	// no bytes, which no run could advance over.
	if (header.PixelDepth != 16 && header.PixelDepth != 24 && header.PixelDepth != 32)
	{
		os::Printer::log("Unsupported TGA format", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	const u32 bytesPerPixel = header.PixelDepth / 8;
	const s32 width = header.ImageWidth;
	const s32 height = header.ImageHeight;
	if (!isImageSizeAccepted(width, height, bytesPerPixel))
	{
		os::Printer::log("TGA image is too large", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	const u64 size = static_cast<u64>(width) * static_cast<u64>(height) * bytesPerPixel;

	// Pixels a short file does not hold stay 0.
	u8* data = new (EMH_DEFAULT) u8[size ? size : 1];
	const u64 decoded =
		header.ImageType == 2 ? readUpTo(file, data, size) : decodeRunLength(file, data, size, bytesPerPixel);
	std::memset(data + decoded, 0, size - decoded);
	if (decoded < size)
		os::Printer::log("TGA file ends before its last pixel, the rest is black", file->getFileName(), ELL_WARNING);

	// Rows are stored bottom-up unless the descriptor says otherwise.
	const bool flip = !(header.ImageDescriptor & 0x20);
	const core::dimension2d<s32> dim(width, height);
	CImage* image = nullptr;
	switch (header.PixelDepth)
	{
	case 16:
		image = new (EMH_DEFAULT) CImage(ECF_A1R5G5B5, dim);
		CColorConverter::convert16BitTo16Bit(reinterpret_cast<const s16*>(data), static_cast<s16*>(image->lock()),
											 width, height, 0, flip);
		break;
	case 24:
		image = new (EMH_DEFAULT) CImage(ECF_R8G8B8, dim);
		CColorConverter::convert24BitTo24Bit(data, static_cast<u8*>(image->lock()), width, height, 0, flip, true);
		break;
	default:
		image = new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, dim);
		CColorConverter::convert32BitTo32Bit(reinterpret_cast<const s32*>(data), static_cast<s32*>(image->lock()),
											 width, height, 0, flip);
		break;
	}
	image->unlock();
	delete[] data;
	return image;
}

IImageLoader* createImageLoaderTGA()
{
	return new (EMH_DEFAULT) CImageLoaderTGA();
}

} // namespace video
} // namespace zad
