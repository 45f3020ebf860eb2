/*
 * Writes an image as a plain-text pixel map. The output is the "P3" tag, the width and height, the
 * maximum 255, then every pixel (read with getPixel) as three decimal channels. Any short write
 * ends the call with false.
 */
#include "CImageWriterPPM.h"

#include "IWriteFile.h"
#include "zadAllocator.h"

#include <cstdio>
#include <cstring>

namespace zad
{
namespace video
{

namespace
{
// True only when every byte of the zero-terminated text was written.
bool writeText(io::IWriteFile* file, const c8* text)
{
	const s32 length = static_cast<s32>(std::strlen(text));
	return file->write(text, static_cast<u32>(length)) == length;
}
} // namespace

bool CImageWriterPPM::isAWriteableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".ppm");
}

bool CImageWriterPPM::writeImage(io::IWriteFile* file, IImage* image, u32) const
{
	if (!file || !image)
		return false;
	const core::dimension2d<s32>& size = image->getDimension();
	c8 text[70];
	if (!writeText(file, "P3\n"))
		return false;
	std::snprintf(text, sizeof(text), "%d %d\n", size.Width, size.Height);
	if (!writeText(file, text) || !writeText(file, "255\n"))
		return false;

	// Five entries to a line, counted over the whole image.
	u64 count = 0;
	for (s32 y = 0; y < size.Height; ++y)
		for (s32 x = 0; x < size.Width; ++x, ++count)
		{
			const SColor c = image->getPixel(static_cast<u32>(x), static_cast<u32>(y));
			// "%.3u" pads each channel to three digits, so a red of 7 prints as 007. After the
			// fifth pixel of each group a newline takes the place of the two spaces.
			std::snprintf(text, sizeof(text), "%.3u %.3u %.3u%s", c.getRed(), c.getGreen(), c.getBlue(),
						  count % 5 == 4 ? "\n" : "  ");
			if (!writeText(file, text))
				return false;
		}
	return true;
}

IImageWriter* createImageWriterPPM()
{
	return new (EMH_DEFAULT) CImageWriterPPM();
}

} // namespace video
} // namespace zad
