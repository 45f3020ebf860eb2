#include "CImageLoaderPPM.h"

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
bool isWhiteSpace(c8 c)
{
	return c == ' ' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\v';
}

// After a "#": everything up to the next line feed or carriage return (consumed) or the end.
void skipComment(io::IReadFile* file)
{
	c8 c;
	while (file->read(&c, 1) == 1)
		if (c == '\n' || c == '\r')
			return;
}

// The token's leading decimal digits; 0 without any. Saturates instead of wrapping.
u64 tokenNumber(const core::stringc& token)
{
	u64 value = 0;
	for (u32 i = 0; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
	{
		value = value * 10 + static_cast<u64>(token[i] - '0');
		if (value > 0xFFFFFFFFu)
			return 0xFFFFFFFFu + static_cast<u64>(1);
	}
	return value;
}

IImage* refuse(io::IReadFile* file, const c8* message)
{
	os::Printer::log(message, file->getFileName(), ELL_ERROR);
	return nullptr;
}

const c8* const kShorterThanPixels = "PPM file is shorter than its pixels";

//! The fewest bytes a text raster of that many samples can take: a plain bitmap's samples are
//! single characters that need no separator ("0101"), numbers need one between them and none
//! after the last.
u64 leastTextRasterBytes(u64 samples, bool bitmap)
{
	if (bitmap || samples == 0)
		return samples;
	return 2 * samples - 1;
}

//! A plain bitmap's next sample character after white space and comments; 0 at the end.
c8 nextBitCharacter(io::IReadFile* file)
{
	c8 c;
	while (file->read(&c, 1) == 1)
	{
		if (c == '#')
			skipComment(file);
		else if (!isWhiteSpace(c))
			return c;
	}
	return 0;
}
} // namespace

bool CImageLoaderPPM::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && (std::strstr(fileName, ".ppm") || std::strstr(fileName, ".pgm") || std::strstr(fileName, ".pbm"));
}

bool CImageLoaderPPM::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file)
		return false;
	c8 id[2];
	return readExactly(file, id, 2) && id[0] == 'P' && id[1] >= '1' && id[1] <= '6';
}

void CImageLoaderPPM::getNextToken(io::IReadFile* file, core::stringc& token)
{
	token = "";
	c8 c;
	while (file->read(&c, 1) == 1)
	{
		if (isWhiteSpace(c))
		{
			if (token.size())
				return;
			continue;
		}
		if (c == '#')
		{
			skipComment(file);
			continue;
		}
		token.append(c);
	}
}

void CImageLoaderPPM::skipToNextToken(io::IReadFile* file)
{
	c8 c;
	while (file->read(&c, 1) == 1)
	{
		if (c == '#')
			skipComment(file);
		else if (!isWhiteSpace(c))
		{
			file->seek(-1, true);
			return;
		}
	}
}

IImage* CImageLoaderPPM::loadImage(io::IReadFile* file) const
{
	if (!file || file->getSize() <= 11)
		return nullptr;
	c8 id[2];
	if (!readExactly(file, id, 2) || id[0] != 'P' || id[1] < '1' || id[1] > '6')
		return nullptr;
	const u32 type = static_cast<u32>(id[1] - '0');
	const bool binary = type >= 4;

	core::stringc token;
	getNextToken(file, token);
	const u64 width = tokenNumber(token);
	getNextToken(file, token);
	const u64 height = tokenNumber(token);
	if (!isImageSizeAccepted(static_cast<s64>(width > 0x7FFFFFFF ? 0x80000000u : width),
							 static_cast<s64>(height > 0x7FFFFFFF ? 0x80000000u : height), 4))
		return refuse(file, "PPM image size is not supported");
	const u64 n = width * height;
	const core::dimension2d<s32> size(static_cast<s32>(width), static_cast<s32>(height));
	const s32 w = size.Width;
	const s32 h = size.Height;

	if (type == 1 || type == 4)
	{
		// A binary raster begins right after the one white space byte ending the height, so a
		// first data byte that looks like white space or "#" is data, not a separator.
		if (!binary)
			skipToNextToken(file);
		const u64 rowBytes = (width + 7) / 8;
		const u64 bytes = rowBytes * height;
		if (bytesLeftInFile(file) < (binary ? bytes : leastTextRasterBytes(n, true)))
			return refuse(file, kShorterThanPixels);
		u8* data = new (EMH_DEFAULT) u8[bytes ? bytes : 1];
		std::memset(data, 0, bytes);
		if (binary)
			readUpTo(file, data, bytes);
		else
		{
			// Each sample is one character, as netpbm reads them: separators between samples
			// are optional ("0101" is four pixels). Rows of no pixels take no time, however many
			// the header claims.
			for (u64 y = 0; width > 0 && y < height; ++y)
				for (u64 x = 0; x < width; ++x)
				{
					const c8 c = nextBitCharacter(file);
					if (c != '0' && c != '1')
					{
						delete[] data;
						return refuse(file, c ? "PBM raster holds a character other than 0 and 1" : kShorterThanPixels);
					}
					if (c == '1')
						data[y * rowBytes + x / 8] |= static_cast<u8>(0x80 >> (x % 8));
				}
		}
		CImage* image = new (EMH_DEFAULT) CImage(ECF_A1R5G5B5, size);
		CColorConverter::convert1BitTo16Bit(data, static_cast<s16*>(image->lock()), w, h, 0, false);
		image->unlock();
		delete[] data;
		return image;
	}

	getNextToken(file, token);
	if (tokenNumber(token) > 255)
		return refuse(file, "PPM maximum value above 255 is not supported");
	if (!binary)
		skipToNextToken(file);

	const bool grey = type == 2 || type == 5;
	const u64 samples = grey ? n : 3 * n;
	if (bytesLeftInFile(file) < (binary ? samples : leastTextRasterBytes(samples, false)))
		return refuse(file, kShorterThanPixels);
	u8* data = new (EMH_DEFAULT) u8[samples ? samples : 1];
	std::memset(data, 0, samples);
	if (binary)
		readUpTo(file, data, samples);
	else
		for (u64 i = 0; i < samples; ++i)
		{
			getNextToken(file, token);
			if (token.empty())
			{
				delete[] data;
				return refuse(file, kShorterThanPixels);
			}
			data[i] = static_cast<u8>(tokenNumber(token));
		}

	CImage* image = new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, size);
	u8* out = static_cast<u8*>(image->lock());
	for (u64 i = 0; i < n; ++i)
	{
		const u8* s = grey ? data + i : data + 3 * i;
		const u32 r = s[0];
		const u32 g = grey ? s[0] : s[1];
		const u32 b = grey ? s[0] : s[2];
		writeLE32(out + 4 * i, 0xFF000000u | (r << 16) | (g << 8) | b);
	}
	image->unlock();
	delete[] data;
	return image;
}

IImageLoader* createImageLoaderPPM()
{
	return new (EMH_DEFAULT) CImageLoaderPPM();
}

} // namespace video
} // namespace zad
