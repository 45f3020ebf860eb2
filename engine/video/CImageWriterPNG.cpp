/*
 * Encodes an image as an 8-bit RGB or RGBA PNG through libpng. writeImage checks the format,
 * creates libpng's write and info structs and hands them to encode. encode converts the whole
 * image into one buffer, points a row table into it and lets png_write_png emit the file through
 * user_write_data_fcn. When libpng reports an error, control comes back to encode's setjmp and it
 * returns false. The buffers live in SPngWrite rather than inside encode, so writeImage frees them
 * on either path.
 */
#include "CImageWriterPNG.h"

#include "CColorConverter.h"
#include "CImageLoaderPNG.h"
#include "IWriteFile.h"
#include "os.h"
#include "zadAllocator.h"

#include <csetjmp>
#include <cstring>

namespace zad
{
namespace video
{

namespace
{
// The libpng output callback. The io pointer is the IWriteFile set in encode, and a short write
// raises png_error so libpng stops writing.
void user_write_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
	io::IWriteFile* file = static_cast<io::IWriteFile*>(png_get_io_ptr(png));
	if (file->write(data, static_cast<u32>(length)) != static_cast<s32>(length))
		png_error(png, "Write Error");
}

// Holds what encode allocates, outside encode, so that a longjmp out of libpng does not lose the
// pointers. writeImage destroys the structs and deletes the arrays.
struct SPngWrite
{
	png_structp png;
	png_infop info;
	u8* pixels;
	png_bytep* rows;
};

// From the header to the last row; false when libpng gave up (already logged). No object with a
// destructor lives between setjmp and longjmp.
bool encode(SPngWrite& w, io::IWriteFile* file, IImage* image)
{
	// setjmp returns 0 on the direct call. A later png_error lands back here with a non-zero
	// value.
	if (setjmp(png_jmpbuf(w.png)))
		return false;
	png_set_write_fn(w.png, file, user_write_data_fcn, nullptr);

	const ECOLOR_FORMAT format = image->getColorFormat();
	// Only the two formats with an alpha bit or byte are written as RGBA; the others are written
	// as RGB with 3 bytes per pixel.
	const bool alpha = format == ECF_A1R5G5B5 || format == ECF_A8R8G8B8;
	const u32 width = static_cast<u32>(image->getDimension().Width);
	const u32 height = static_cast<u32>(image->getDimension().Height);
	png_set_IHDR(w.png, w.info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
				 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

	// Bytes per output row: a width of 10 gives 40 with alpha and 30 without.
	const size_t lineWidth = static_cast<size_t>(width) * (alpha ? 4 : 3);
	const size_t bufferSize = lineWidth * height;
	// An empty image still gets a one-byte buffer. The row table below does the same for a height
	// of 0.
	w.pixels = new (EMH_DEFAULT) u8[bufferSize ? bufferSize : 1];
	const void* source = image->lock();
	const s32 count = static_cast<s32>(width * height);
	switch (format)
	{
	case ECF_A1R5G5B5:
		CColorConverter::convert_A1R5G5B5toA8R8G8B8(source, count, w.pixels);
		break;
	case ECF_R5G6B5:
		CColorConverter::convert_R5G6B5toR8G8B8(source, count, w.pixels);
		break;
	case ECF_R8G8B8:
		CColorConverter::convert_R8G8B8toR8G8B8(source, count, w.pixels);
		break;
	default:
		CColorConverter::convert_A8R8G8B8toA8R8G8B8(source, count, w.pixels);
		break;
	}
	image->unlock();

	w.rows = new (EMH_DEFAULT) png_bytep[height ? height : 1];
	for (u32 i = 0; i < height; ++i)
		w.rows[i] = w.pixels + i * lineWidth;
	png_set_rows(w.png, w.info, w.rows);
	// The argb words lie in memory as blue, green, red, alpha.
	png_write_png(w.png, w.info, alpha ? PNG_TRANSFORM_BGR : PNG_TRANSFORM_IDENTITY, nullptr);
	return true;
}
} // namespace

bool CImageWriterPNG::isAWriteableFileExtension(const c8* fileName) const
{
	return fileName && (std::strstr(fileName, ".png") || std::strstr(fileName, ".PNG"));
}

bool CImageWriterPNG::writeImage(io::IWriteFile* file, IImage* image, u32) const
{
	if (!file || !image)
		return false;
	// Only these formats have a conversion to 8-bit RGB or RGBA rows; any other would hand
	// libpng rows shorter than it reads.
	const ECOLOR_FORMAT format = image->getColorFormat();
	if (format != ECF_A1R5G5B5 && format != ECF_R5G6B5 && format != ECF_R8G8B8 && format != ECF_A8R8G8B8)
	{
		os::Printer::log("PNGWriter: colour format cannot be written as PNG\n", file->getFileName(), ELL_ERROR);
		return false;
	}
	// All four pointers start null so that the delete[] calls after encode are harmless when it
	// failed before allocating.
	SPngWrite w = {nullptr, nullptr, nullptr, nullptr};
	w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_cpexcept_error, nullptr);
	if (!w.png)
	{
		os::Printer::log("PNGWriter: Internal PNG create write struct failure\n", file->getFileName(), ELL_ERROR);
		return false;
	}
	w.info = png_create_info_struct(w.png);
	if (!w.info)
	{
		os::Printer::log("PNGWriter: Internal PNG create info struct failure\n", file->getFileName(), ELL_ERROR);
		png_destroy_write_struct(&w.png, nullptr);
		return false;
	}
	const bool written = encode(w, file, image);
	// The libpng structs are destroyed before the buffers that their row table points into.
	png_destroy_write_struct(&w.png, &w.info);
	delete[] w.rows;
	delete[] w.pixels;
	return written;
}

IImageWriter* createImageWriterPNG()
{
	return new (EMH_DEFAULT) CImageWriterPNG();
}

} // namespace video
} // namespace zad
