/*
 * Reads a Windows bitmap into a CImage. loadImage parses the 54-byte file and information header
 * with the little-endian helpers, refuses sizes the shared limit rejects, and fills a 256-entry
 * palette. It then reads the pixel data from the data offset into a zero-filled buffer that holds
 * every padded row. For RLE data, decompress8BitRLE or decompress4BitRLE first swaps the buffer
 * for a decoded one of that padded layout. Finally a CColorConverter routine, chosen by bits per
 * pixel, writes the rows into the locked image, and the raw buffer is freed.
 */
#include "CImageLoaderBMP.h"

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
// The 14-byte file header plus the 40-byte information header; every field loadImage reads lies
// inside it (the last one at offset 34).
const u32 BMP_HEADER_SIZE = 54;
//! Palette entries kept: every 8-bit index finds an entry, those the file lacks are black.
const u32 BMP_PALETTE_ENTRIES = 256;
} // namespace

bool CImageLoaderBMP::isALoadableFileExtension(const c8* fileName) const
{
	// The extension may appear anywhere in the name, but only all lower or all upper case matches,
	// so "x.Bmp" is not accepted.
	return fileName && (std::strstr(fileName, ".bmp") || std::strstr(fileName, ".BMP"));
}

bool CImageLoaderBMP::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file)
		return false;
	u8 magic[2];
	// Reads from the current position, so the answer means something only when the file is at its
	// start.
	return readExactly(file, magic, 2) && readLE16(magic) == 0x4D42;
}

void CImageLoaderBMP::decompress8BitRLE(u8*& bmpData, s32 size, s32 width, s32 height, s32 pitch)
{
	// Each decoded row is width index bytes plus the pad; for example, width 5 and pitch 3 give
	// 8-byte rows, and height 2 gives 16 bytes.
	const s64 rowBytes = static_cast<s64>(width) + pitch;
	const s64 outSize = rowBytes * height;
	u8* out = new (EMH_DEFAULT) u8[outSize];
	// Pixels no run reaches, whether skipped by a delta or left by an early end, stay index 0.
	std::memset(out, 0, outSize);
	const u8* in = bmpData;
	const u8* const end = bmpData + size;
	s64 pos = 0;
	// The row that end-of-line codes leave: a run that exactly fills a row has not left it yet.
	s64 line = 0;
	while (in < end && pos < outSize)
	{
		const u8 first = *in++;
		if (first != 0)
		{
			if (in >= end)
				break;
			const u8 value = *in++;
			// An encoded pair writes first copies of value, cut at the buffer end: at pos 14 of
			// 16, a run of 5 writes 2.
			const s64 count = first < outSize - pos ? first : outSize - pos;
			std::memset(out + pos, value, count);
			pos += count;
			continue;
		}
		if (in >= end)
			break;
		const u8 code = *in++;
		// Code 0 ends the line, going to the start of the next row. Code 1 ends the bitmap. Code 2
		// is a delta. Codes of 3 and above start absolute runs.
		if (code == 0)
			pos = ++line * rowBytes;
		else if (code == 1)
			break;
		else if (code == 2)
		{
			if (end - in < 2)
				break;
			// A delta moves in[0] pixels right and in[1] rows down: (3, 1) with 8-byte rows takes
			// pos 2 to 13. A pos past outSize ends the loop.
			pos += in[0] + static_cast<s64>(in[1]) * rowBytes;
			line += in[1];
			in += 2;
		}
		else
		{
			// An absolute run copies code literal bytes, cut to what both the input and the output
			// still hold.
			s64 count = code;
			if (count > end - in)
				count = end - in;
			if (count > outSize - pos)
				count = outSize - pos;
			std::memcpy(out + pos, in, count);
			pos += count;
			// Absolute runs keep the input on 16-bit boundaries.
			const s64 skip = static_cast<s64>(code) + (code & 1);
			in = skip < end - in ? in + skip : end;
		}
	}
	delete[] bmpData;
	// The caller's pointer now holds the decoded buffer, which it frees with delete[].
	bmpData = out;
}

void CImageLoaderBMP::decompress4BitRLE(u8*& bmpData, s32 size, s32 width, s32 height, s32 pitch)
{
	// Two pixels per byte, rounded up: width 5 takes 3 bytes before the pitch.
	const s64 rowBytes = (static_cast<s64>(width) + 1) / 2 + pitch;
	const s64 outSize = rowBytes * height;
	u8* out = new (EMH_DEFAULT) u8[outSize];
	std::memset(out, 0, outSize);
	const u8* in = bmpData;
	const u8* const end = bmpData + size;
	s64 pos = 0;
	s64 line = 0;
	// Says whether the next pixel fills the low half of out[pos]; pos advances only once the low
	// half is written.
	bool lowNibble = false;

	auto putNibble = [&](u32 nibble) {
		// Writes the high half first and keeps the other half of the byte, so two calls fill one
		// byte.
		if (pos >= outSize)
			return;
		if (lowNibble)
		{
			out[pos] = static_cast<u8>((out[pos] & 0xF0) | (nibble & 0x0F));
			++pos;
		}
		else
			out[pos] = static_cast<u8>((out[pos] & 0x0F) | ((nibble & 0x0F) << 4));
		lowNibble = !lowNibble;
	};

	while (in < end && pos < outSize)
	{
		const u8 first = *in++;
		if (first != 0)
		{
			if (in >= end)
				break;
			const u8 color = *in++;
			for (u32 i = 0; i < first && pos < outSize; ++i)
				putNibble(lowNibble ? color : color >> 4);
			continue;
		}
		if (in >= end)
			break;
		const u8 code = *in++;
		if (code == 0)
		{
			pos = ++line * rowBytes;
			// A new row always starts in the high half.
			lowNibble = false;
		}
		else if (code == 1)
			break;
		else if (code == 2)
		{
			if (end - in < 2)
				break;
			// The delta's x is in pixels, so x = 3 moves 1 byte and starts in the low half.
			pos += in[0] / 2 + static_cast<s64>(in[1]) * rowBytes;
			line += in[1];
			lowNibble = (in[0] & 1) != 0;
			in += 2;
		}
		else
		{
			// The code's pixels are packed two per byte, and the input is kept to 16-bit
			// boundaries: 5 pixels take 3 bytes and skip 4.
			const s64 bytes = (static_cast<s64>(code) + 1) / 2;
			for (u32 i = 0; i < code && pos < outSize; ++i)
			{
				const s64 at = i / 2;
				if (at >= end - in)
					break;
				// Even pixels come from the high half of byte i / 2, odd ones from its low half.
				putNibble((i & 1) ? in[at] : in[at] >> 4);
			}
			const s64 skip = bytes + (bytes & 1);
			in = skip < end - in ? in + skip : end;
		}
	}
	delete[] bmpData;
	bmpData = out;
}

IImage* CImageLoaderBMP::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	u8 h[BMP_HEADER_SIZE];
	if (!readExactly(file, h, sizeof(h)))
	{
		os::Printer::log("BMP file is shorter than its header", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	// A wrong signature returns without a log message.
	if (readLE16(h) != 0x4D42)
		return nullptr;
	const u32 dataOffset = readLE32(h + 10);
	const s32 width = static_cast<s32>(readLE32(h + 18));
	const s32 fileHeight = static_cast<s32>(readLE32(h + 22));
	const u32 bitsPerPixel = readLE16(h + 28);
	const u32 compression = readLE32(h + 30);
	u64 dataSize = readLE32(h + 34);

	// Only 0 (none), 1 (8-bit RLE) and 2 (4-bit RLE) are accepted, as the check below pairs them.
	if (compression > 2)
	{
		os::Printer::log("Compression mode not supported.", ELL_ERROR);
		return nullptr;
	}
	if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
		bitsPerPixel != 32)
		return nullptr;
	// A negative height stores the rows top-down.
	const bool bottomUp = fileHeight >= 0;
	// The negation is done in 64 bits, so a height of -2^31 cannot overflow.
	const s64 height = bottomUp ? static_cast<s64>(fileHeight) : -static_cast<s64>(fileHeight);
	// Checked at 4 bytes per pixel, the largest format made below, so every branch's image fits; a
	// negative width is refused here.
	if (!isImageSizeAccepted(width, height, 4))
	{
		os::Printer::log("BMP image size is not supported", file->getFileName(), ELL_ERROR);
		return nullptr;
	}

	// Rounded up to a whole 4 bytes: 1001 becomes 1004.
	dataSize = (dataSize + 3) & ~static_cast<u64>(3);

	// The palette follows the information header, which newer files make longer than 40 bytes;
	// reading it from the end of the short header would take header fields for colours.
	const u32 infoSize = readLE32(h + 14);
	u64 paletteStart = BMP_HEADER_SIZE;
	// Otherwise the palette is read from byte 54, where the header read left the file.
	if (infoSize > 40 && 14 + static_cast<u64>(infoSize) <= dataOffset &&
		file->seek(static_cast<s32>(14 + infoSize)))
		paletteStart = 14 + static_cast<u64>(infoSize);
	s32 palette[BMP_PALETTE_ENTRIES] = {};
	if (dataOffset > paletteStart)
	{
		// The bytes between the palette start and the pixels give the entry count: offset 1078
		// from 54 gives 256. Entries a short read misses stay 0.
		u64 entries = (dataOffset - paletteStart) / 4;
		if (entries > BMP_PALETTE_ENTRIES)
			entries = BMP_PALETTE_ENTRIES;
		u8 raw[BMP_PALETTE_ENTRIES * 4];
		const u64 got = readUpTo(file, raw, entries * 4) / 4;
		for (u64 i = 0; i < got; ++i)
			palette[i] = static_cast<s32>(readLE32(raw + i * 4));
	}

	const s64 fileSize = file->getSize();
	if (dataSize == 0)
		dataSize = fileSize > dataOffset ? static_cast<u64>(fileSize - dataOffset) : 0;
	if (!file->seek(static_cast<s32>(dataOffset > 0x7FFFFFFF ? 0x7FFFFFFF : dataOffset)))
	{
		os::Printer::log("BMP pixel data lies beyond the end of the file", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	// No more than the file holds is read, whatever the header claims.
	const u64 available = bytesLeftInFile(file);
	if (dataSize > available)
		dataSize = available;

	// The bits of a row are rounded up to bytes, then padded to a multiple of 4: width 5 at 24
	// bits is 15 bytes plus 1; width 3 at 4 bits is 2 bytes plus 2.
	const s64 rowBytes = (static_cast<s64>(width) * bitsPerPixel + 7) / 8;
	const s32 pad = static_cast<s32>((4 - rowBytes % 4) % 4);
	// The converters read rows of rowBytes + pad bytes; the buffer always holds all of them.
	const u64 needed = static_cast<u64>(rowBytes + pad) * static_cast<u64>(height);

	u8* data = nullptr;
	if (compression == 0)
	{
		// At least one byte is allocated. Zero fill leaves the rows a short file lacks at 0.
		data = new (EMH_DEFAULT) u8[needed ? needed : 1];
		std::memset(data, 0, needed);
		readUpTo(file, data, dataSize < needed ? dataSize : needed);
	}
	else
	{
		// RLE8 needs 8 bits and RLE4 needs 4. The size must also fit the s32 the decoders take.
		if (bitsPerPixel != (compression == 1 ? 8u : 4u) || dataSize > 0x7FFFFFFF)
		{
			os::Printer::log("BMP compression does not match its bits per pixel", file->getFileName(), ELL_ERROR);
			return nullptr;
		}
		data = new (EMH_DEFAULT) u8[dataSize ? dataSize : 1];
		const u64 got = readUpTo(file, data, dataSize);
		if (compression == 1)
			decompress8BitRLE(data, static_cast<s32>(got), width, static_cast<s32>(height), pad);
		else
			decompress4BitRLE(data, static_cast<s32>(got), width, static_cast<s32>(height), pad);
	}

	const core::dimension2d<s32> size(width, static_cast<s32>(height));
	const s32 rows = static_cast<s32>(height);
	CImage* image = nullptr;
	switch (bitsPerPixel)
	{
	case 1:
		image = new (EMH_DEFAULT) CImage(ECF_A1R5G5B5, size);
		CColorConverter::convert1BitTo16Bit(data, static_cast<s16*>(image->lock()), width, rows, pad, bottomUp);
		break;
	case 4:
		image = new (EMH_DEFAULT) CImage(ECF_A1R5G5B5, size);
		CColorConverter::convert4BitTo16Bit(data, static_cast<s16*>(image->lock()), width, rows, palette, pad,
											bottomUp);
		break;
	case 8:
		image = new (EMH_DEFAULT) CImage(ECF_A1R5G5B5, size);
		CColorConverter::convert8BitTo16Bit(data, static_cast<s16*>(image->lock()), width, rows, palette, pad,
											bottomUp);
		break;
	case 16:
		image = new (EMH_DEFAULT) CImage(ECF_A1R5G5B5, size);
		CColorConverter::convert16BitTo16Bit(reinterpret_cast<const s16*>(data), static_cast<s16*>(image->lock()),
											 width, rows, pad, bottomUp);
		break;
	case 24:
		image = new (EMH_DEFAULT) CImage(ECF_R8G8B8, size);
		CColorConverter::convert24BitTo24Bit(data, static_cast<u8*>(image->lock()), width, rows, pad, bottomUp, true);
		break;
	default:
		image = new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, size);
		// A 32-bit row is 4 × width bytes, so pad is always 0 here.
		CColorConverter::convert32BitTo32Bit(reinterpret_cast<const s32*>(data), static_cast<s32*>(image->lock()),
											 width, rows, pad / 4, bottomUp);
		break;
	}
	// The converted pixels are in the image now, so the file buffer is freed.
	image->unlock();
	delete[] data;
	return image;
}

IImageLoader* createImageLoaderBMP()
{
	// The caller owns the loader.
	return new (EMH_DEFAULT) CImageLoaderBMP();
}

} // namespace video
} // namespace zad
