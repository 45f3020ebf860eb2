/*
 * Reads the merged image of an RGB Photoshop file with 8 bits per channel into one argb word per
 * pixel. loadImage parses the big-endian header and refuses any version other than 1, mode other
 * than 3 or depth other than 8. It then skips three length-prefixed sections and reads the
 * compression code (0 raw, 1 run-length). It fills a buffer with opaque black words, and
 * readRawImageData or readRLEImageData decode the channel planes one after another. For each
 * plane, placeChannel writes the plane into the byte of every word that getShiftFromChannel names,
 * and the filled buffer is passed to a new CImage.
 */
#include "CImageLoaderPSD.h"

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
const u32 PSD_HEADER_SIZE = 26;

void placeChannel(u32* imageData, const u8* channel, u64 pixels, s32 shift)
{
	// Clears only the channel's own byte before the OR, so earlier channels survive; for shift 16
	// the mask is 0xFF00FFFF.
	const u32 keep = ~(0xFFu << shift);
	for (u64 i = 0; i < pixels; ++i)
		imageData[i] = (imageData[i] & keep) | (static_cast<u32>(channel[i]) << shift);
}
} // namespace

bool CImageLoaderPSD::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && (std::strstr(fileName, ".psd") || std::strstr(fileName, ".PSD"));
}

bool CImageLoaderPSD::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file)
		return false;
	u8 signature[4];
	return readExactly(file, signature, 4) && std::memcmp(signature, "8BPS", 4) == 0;
}

// Channels 0 to 2 go to red, green and blue; channel 3 is alpha only in a four-channel file, while
// channel 4 is always alpha.
s32 CImageLoaderPSD::getShiftFromChannel(c8 channelNr, const PsdHeader& header)
{
	switch (channelNr)
	{
	case 0:
		return 16;
	case 1:
		return 8;
	case 2:
		return 0;
	case 3:
		return header.channels == 4 ? 24 : -1;
	case 4:
		return 24;
	default:
		return -1;
	}
}

bool CImageLoaderPSD::readRawImageData(io::IReadFile* file, const PsdHeader& header, u32* imageData)
{
	const u64 pixels = static_cast<u64>(header.width) * header.height;
	u8* channel = new (EMH_DEFAULT) u8[pixels ? pixels : 1];
	// Raw data places at most three planes, so alpha keeps the 0xFF set by loadImage. Each plane
	// is cleared first, so a short read leaves the rest of that plane at 0.
	const u32 channels = header.channels < 3 ? header.channels : 3;
	for (u32 c = 0; c < channels; ++c)
	{
		std::memset(channel, 0, pixels);
		// When a plane reads nothing, the loop stops; planes already placed stay and the function
		// still returns true.
		if (pixels && readUpTo(file, channel, pixels) == 0)
		{
			os::Printer::log("Error reading color channel\n", file->getFileName(), ELL_ERROR);
			break;
		}
		const s32 shift = getShiftFromChannel(static_cast<c8>(c), header);
		if (shift >= 0)
			placeChannel(imageData, channel, pixels, shift);
	}
	delete[] channel;
	return true;
}

bool CImageLoaderPSD::readRLEImageData(io::IReadFile* file, const PsdHeader& header, u32* imageData)
{
	const u64 width = header.width;
	// Every row of every channel has a 2-byte count of its packed bytes; for example, a 2 by 3
	// image with 3 channels has 9 counts, which take 18 bytes.
	const u64 rows = static_cast<u64>(header.height) * header.channels;
	// Every count and every data byte must be in the file before anything is allocated for them.
	if (rows * 2 > bytesLeftInFile(file))
	{
		os::Printer::log("Error reading rle rows\n", file->getFileName(), ELL_ERROR);
		return false;
	}
	u8* countBytes = new (EMH_DEFAULT) u8[rows ? rows * 2 : 1];
	readUpTo(file, countBytes, rows * 2);
	u64 total = 0;
	for (u64 i = 0; i < rows; ++i)
		total += readBE16(countBytes + 2 * i);
	// The sum of the row counts is the packed data's whole length, and it is checked against the
	// file before the buffer is made.
	if (total > bytesLeftInFile(file))
	{
		os::Printer::log("Error reading rle rows\n", file->getFileName(), ELL_ERROR);
		delete[] countBytes;
		return false;
	}
	u8* rle = new (EMH_DEFAULT) u8[total ? total : 1];
	readUpTo(file, rle, total);

	const u64 pixels = width * header.height;
	u8* channel = new (EMH_DEFAULT) u8[pixels ? pixels : 1];
	const u8* in = rle;
	u64 row = 0;
	for (u32 c = 0; c < header.channels; ++c)
	{
		// Channels without a place in the word are passed over undecoded.
		const s32 shift = getShiftFromChannel(static_cast<c8>(c < 127 ? c : 127), header);
		if (shift < 0)
		{
			// A dropped channel's row counts still advance the input and the row index, so the
			// next channel starts at its own data.
			for (u32 y = 0; y < header.height; ++y, ++row)
				in += readBE16(countBytes + 2 * row);
			continue;
		}
		std::memset(channel, 0, pixels);
		for (u32 y = 0; y < header.height; ++y, ++row)
		{
			const u8* const rowEnd = in + readBE16(countBytes + 2 * row);
			u8* out = channel + y * width;
			u64 written = 0;
			// Rows longer than the width are cut: no run passes the row's end.
			while (in < rowEnd)
			{
				// Packbits: a header from 0 to 127 copies n + 1 bytes, one from -1 to -127 repeats
				// the next byte 1 - n times (-3 gives 4), and -128 does nothing.
				const s32 n = static_cast<s8>(*in++);
				if (n >= 0)
				{
					u64 count = static_cast<u64>(n) + 1;
					if (count > static_cast<u64>(rowEnd - in))
						count = static_cast<u64>(rowEnd - in);
					// Literal bytes past the width are read over but not stored.
					const u64 stored = count < width - written ? count : width - written;
					std::memcpy(out + written, in, stored);
					written += stored;
					in += count;
				}
				else if (n != -128)
				{
					// A repeat header with no value byte left in its row ends that row.
					if (in >= rowEnd)
						break;
					const u8 value = *in++;
					u64 count = static_cast<u64>(1 - n);
					if (count > width - written)
						count = width - written;
					std::memset(out + written, value, count);
					written += count;
				}
			}
			in = rowEnd;
		}
		placeChannel(imageData, channel, pixels, shift);
	}
	delete[] channel;
	delete[] rle;
	delete[] countBytes;
	return true;
}

IImage* CImageLoaderPSD::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	u8 h[PSD_HEADER_SIZE];
	if (!readExactly(file, h, sizeof(h)))
	{
		os::Printer::log("PSD file is shorter than its header", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	PsdHeader header;
	std::memcpy(header.signature, h, 4);
	header.version = readBE16(h + 4);
	std::memcpy(header.reserved, h + 6, 6);
	header.channels = readBE16(h + 12);
	header.height = readBE32(h + 14);
	header.width = readBE32(h + 18);
	header.depth = readBE16(h + 22);
	header.mode = readBE16(h + 24);

	if (std::memcmp(header.signature, "8BPS", 4) != 0)
		return nullptr;
	if (header.version != 1)
	{
		os::Printer::log("Unsupported PSD file version", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	if (header.mode != 3 || header.depth != 8)
	{
		os::Printer::log("Unsupported PSD color mode or depth.\n", file->getFileName(), ELL_ERROR);
		return nullptr;
	}

	// Colour mode data, image resources, layers and masks: each a 32-bit length and its bytes.
	static const c8* const seekErrors[] = {"Error seeking file pos to image resources.\n",
										   "Error seeking file pos to layer and mask.\n",
										   "Error seeking file pos to image data section.\n"};
	// Each section's 32-bit length must fit in the bytes left before the relative seek; every
	// message names the section that should follow.
	for (const c8* error : seekErrors)
	{
		u8 length[4];
		const bool read = readExactly(file, length, 4);
		const u32 skip = readBE32(length);
		if (!read || skip > bytesLeftInFile(file) || !file->seek(static_cast<s32>(skip), true))
		{
			os::Printer::log(error, file->getFileName(), ELL_ERROR);
			return nullptr;
		}
	}

	u8 compressionBytes[2];
	// A missing compression field becomes 0xFFFF and is refused with the unsupported modes.
	const u16 compression = readExactly(file, compressionBytes, 2) ? readBE16(compressionBytes) : 0xFFFF;
	if (compression > 1)
	{
		os::Printer::log("Unsupported psd compression mode.\n", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	if (!isImageSizeAccepted(header.width, header.height, 4))
	{
		os::Printer::log("PSD image size is not supported", file->getFileName(), ELL_ERROR);
		return nullptr;
	}

	const u64 pixels = static_cast<u64>(header.width) * header.height;
	// Four bytes per pixel, addressed as u32 words; an empty image still gets one word.
	u8* words = new (EMH_DEFAULT) u8[pixels ? pixels * 4 : 4];
	u32* imageData = reinterpret_cast<u32*>(words);
	// Opaque black: channels the file does not have (alpha, mostly) keep these bits.
	for (u64 i = 0; i < pixels; ++i)
		imageData[i] = 0xFF000000u;
	const bool read = compression == 0 ? readRawImageData(file, header, imageData)
									   : readRLEImageData(file, header, imageData);
	if (!read)
	{
		delete[] words;
		return nullptr;
	}
	const core::dimension2d<s32> size(static_cast<s32>(header.width), static_cast<s32>(header.height));
	return new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, size, words, true, true);
}

IImageLoader* createImageLoaderPSD()
{
	return new (EMH_DEFAULT) CImageLoaderPSD();
}

} // namespace video
} // namespace zad
