#include "CImageLoaderPNG.h"

#include "CImage.h"
#include "CImageFileHelpers.h"
#include "IReadFile.h"
#include "os.h"
#include "zadAllocator.h"

#include <csetjmp>
#include <cstring>

namespace zad
{
namespace video
{

// The loader hands libpng the file's name as error pointer, so that the line names the file; the
// writer hands none and libpng's message stands in its place.
void png_cpexcept_error(png_structp png, png_const_charp message)
{
	const c8* fileName = static_cast<const c8*>(png_get_error_ptr(png));
	os::Printer::log("PNG FATAL ERROR", fileName ? fileName : message, ELL_ERROR);
	longjmp(png_jmpbuf(png), 1);
}

namespace
{
void user_read_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
	io::IReadFile* file = static_cast<io::IReadFile*>(png_get_io_ptr(png));
	if (readUpTo(file, data, length) != length)
		png_error(png, "Read Error");
}

// libpng takes a chunk's length on trust: it makes the buffer of a text chunk before reading a byte
// of it, so a file of a few bytes can ask for gigabytes. Every chunk up to the end chunk must lie
// within the file, whose whole size is known here; the file is left just past the signature.
bool chunksFitFile(io::IReadFile* file)
{
	const s64 size = file->getSize();
	s64 pos = 8;
	bool fit = true;
	while (pos + 8 <= size)
	{
		u8 header[8];
		if (!file->seek(static_cast<s32>(pos)) || !readExactly(file, header, sizeof(header)))
			break;
		const s64 end = pos + 12 + readBE32(header);
		if (end > size)
		{
			fit = false;
			break;
		}
		if (std::memcmp(header + 4, "IEND", 4) == 0)
			break;
		pos = end;
	}
	file->seek(8);
	return fit;
}

// The loader uses none of the text, colour-space and layout records: libpng skips them unread
// instead of making buffers for them or inflating their compressed text.
const png_byte k_ignoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0hIST\0pCAL\0sCAL\0eXIf\0tIME\0";

// Everything the recovery points release. The decoding lives in a function of its own, with no
// object that has a destructor between setjmp and longjmp.
struct SPngRead
{
	png_structp png;
	png_infop info;
	CImage* image;
	png_bytep* rows;
};

void releaseRead(SPngRead& r)
{
	png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
	delete[] r.rows;
	r.rows = nullptr;
	if (r.image)
	{
		r.image->unlock();
		r.image->drop();
		r.image = nullptr;
	}
}

// Runs from png_read_info to the last row; returns false when libpng gave up (already logged).
bool decode(SPngRead& r, io::IReadFile* file)
{
	if (setjmp(png_jmpbuf(r.png)))
		return false;

	png_set_read_fn(r.png, file, user_read_data_fcn);
	png_set_sig_bytes(r.png, 8);
	png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, k_ignoredChunks,
								static_cast<int>(sizeof(k_ignoredChunks) / 5));
	png_set_chunk_malloc_max(r.png, 8u << 20);
	png_set_chunk_cache_max(r.png, 128);
	png_read_info(r.png, r.info);

	png_uint_32 width = 0, height = 0;
	int bitDepth = 0, colorType = 0;
	png_get_IHDR(r.png, r.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
	if (!isImageSizeAccepted(width, height, 4))
	{
		os::Printer::log("LOAD PNG: image is too large\n", file->getFileName(), ELL_ERROR);
		return false;
	}

	if (colorType == PNG_COLOR_TYPE_PALETTE)
		png_set_palette_to_rgb(r.png);
	if (bitDepth < 8)
	{
		if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
			png_set_expand_gray_1_2_4_to_8(r.png);
		else
			png_set_packing(r.png);
	}
	const bool transparency = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
	if (transparency)
		png_set_tRNS_to_alpha(r.png);
	if (bitDepth == 16)
		png_set_strip_16(r.png);
	if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
		png_set_gray_to_rgb(r.png);
	// libpng takes no transformation once png_read_update_info has run, so the blue-first order
	// of alpha images (the argb word) is asked for by what the transformations above produce.
	if ((colorType & PNG_COLOR_MASK_ALPHA) || transparency)
		png_set_bgr(r.png);
	png_set_interlace_handling(r.png);
	png_read_update_info(r.png, r.info);
	png_get_IHDR(r.png, r.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

	const core::dimension2d<s32> size(static_cast<s32>(width), static_cast<s32>(height));
	r.image = new (EMH_DEFAULT) CImage(colorType == PNG_COLOR_TYPE_RGB_ALPHA ? ECF_A8R8G8B8 : ECF_R8G8B8, size);
	if (png_get_rowbytes(r.png, r.info) > r.image->getPitch())
	{
		os::Printer::log("LOAD PNG: Internal PNG create image struct failure\n", file->getFileName(), ELL_ERROR);
		return false;
	}
	r.rows = new (EMH_DEFAULT) png_bytep[height ? height : 1];
	u8* pixels = static_cast<u8*>(r.image->lock());
	for (png_uint_32 i = 0; i < height; ++i)
		r.rows[i] = pixels + static_cast<size_t>(i) * r.image->getPitch();

	png_read_image(r.png, r.rows);
	png_read_end(r.png, nullptr);
	return true;
}
} // namespace

bool CImageLoaderPng::isALoadableFileExtension(const c8* fileName) const
{
	if (!fileName)
		return false;
	const c8* dot = std::strrchr(fileName, '.');
	return dot && (std::strcmp(dot, ".png") == 0 || std::strcmp(dot, ".PNG") == 0);
}

bool CImageLoaderPng::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file)
		return false;
	png_byte signature[8];
	if (!readExactly(file, signature, sizeof(signature)))
		return false;
	return png_sig_cmp(signature, 0, 8) == 0;
}

IImage* CImageLoaderPng::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	png_byte signature[8];
	if (!readExactly(file, signature, sizeof(signature)))
	{
		os::Printer::log("LOAD PNG: can't read file\n", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	if (png_sig_cmp(signature, 0, 8))
	{
		os::Printer::log("LOAD PNG: not really a png\n", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	if (!chunksFitFile(file))
	{
		os::Printer::log("LOAD PNG: a chunk runs past the end of the file", file->getFileName(), ELL_ERROR);
		return nullptr;
	}

	SPngRead r = {nullptr, nullptr, nullptr, nullptr};
	r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<c8*>(file->getFileName()), png_cpexcept_error,
								   nullptr);
	if (!r.png)
	{
		os::Printer::log("LOAD PNG: Internal PNG create read struct failure\n", file->getFileName(), ELL_ERROR);
		return nullptr;
	}
	r.info = png_create_info_struct(r.png);
	if (!r.info)
	{
		os::Printer::log("LOAD PNG: Internal PNG create info struct failure\n", file->getFileName(), ELL_ERROR);
		png_destroy_read_struct(&r.png, nullptr, nullptr);
		return nullptr;
	}

	if (!decode(r, file))
	{
		releaseRead(r);
		return nullptr;
	}
	CImage* image = r.image;
	image->unlock();
	r.image = nullptr;
	releaseRead(r);
	return image;
}

IImageLoader* createImageLoaderPNG()
{
	return new (EMH_DEFAULT) CImageLoaderPng();
}

} // namespace video
} // namespace zad
