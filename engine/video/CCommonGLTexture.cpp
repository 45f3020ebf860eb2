/*
 * Turns engine images into GL ES 2D textures and keeps them editable. It resizes to powers of two
 * when the driver lacks non-power-of-two support, and uploads DXT data compressed when GL accepts
 * it or decoded to 32-bit colour when it does not. It also converts the engine's byte layouts to
 * GL's and packs padded rows. Textures built from images keep a CPU copy in Pixels, because GL ES
 * cannot read texels back. lock hands out that copy through Image, and unlock or unlockRect sends
 * it back. Render targets have no frame buffer: the frame is copied into the texture instead.
 * Every path that binds the texture's own name runs under CCommonGLTextureStateBackup, which
 * rebinds whatever the driver had on that unit.
 */
#include "CCommonGLTexture.h"

#include "CCommonGLDriver.h"
#include "CDXTDecoder.h"
#include "CImage.h"
#include "CProcessBufferHeap.h"
#include "os.h"

#include <GLES/glext.h>

#include <cstdio>
#include <cstring>

namespace zad
{
namespace video
{

// Filter codes index the table; updateParameters takes them modulo 6, so every code maps to an
// entry.
const GLenum FilterMap[6] = {GL_NEAREST,				GL_LINEAR,				 GL_NEAREST_MIPMAP_NEAREST,
							 GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
// Wrap codes 0 and 4 give GL_REPEAT and codes 1 to 3 give GL_CLAMP_TO_EDGE; codes are taken modulo
// 5.
const GLenum WrapModeMap[5] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT};

namespace
{
// GL ES headers define only the DXT1 format; these come with GL_EXT_texture_compression_s3tc.
const GLenum CompressedRGBAS3TCDXT3 = 0x83F2;
const GLenum CompressedRGBAS3TCDXT5 = 0x83F3;

bool isBlockCompressed(ECOLOR_FORMAT format)
{
	return format == ECF_DXT1 || format == ECF_DXT3 || format == ECF_DXT5;
}

//! Whether GL takes the format compressed: all three with the S3TC extension, or each with the
//! extension of its own (Mesa's GL ES lists those).
bool hasS3TC(const SCommonGLFunctions& gl, ECOLOR_FORMAT format)
{
	// The S3TC extension covers all three formats, so it is checked first and the per-format names
	// only as a fallback.
	if (CCommonGLTexture::hasGLExtension(gl, "GL_EXT_texture_compression_s3tc"))
		return true;
	switch (format)
	{
	case ECF_DXT1:
		return CCommonGLTexture::hasGLExtension(gl, "GL_EXT_texture_compression_dxt1");
	case ECF_DXT3:
		return CCommonGLTexture::hasGLExtension(gl, "GL_ANGLE_texture_compression_dxt3");
	case ECF_DXT5:
		return CCommonGLTexture::hasGLExtension(gl, "GL_ANGLE_texture_compression_dxt5");
	default:
		return false;
	}
}

s32 nextPowerOfTwo(s32 side)
{
	s32 result = 1;
	// Doubles up to the first power of two not below the side, stopping at 2^30 so the shift
	// cannot overflow. For example, 300 gives 512, and 256 stays 256.
	while (result < side && result < (1 << 30))
		result <<= 1;
	return result;
}

//! Rows of pixels in the byte order GL reads for the format's triple: argb words become RGBA
//! bytes and A1R5G5B5 words (alpha on top) become 5551 words (alpha at the bottom).
void convertRows(ECOLOR_FORMAT format, const u8* source, u32 sourcePitch, u8* target, u32 width, u32 height)
{
	const u32 bytesPerPixel = getBytesPerPixelFromFormat(format);
	const u32 rowBytes = width * bytesPerPixel;
	for (u32 y = 0; y < height; ++y)
	{
		const u8* in = source + static_cast<u64>(y) * sourcePitch;
		u8* out = target + static_cast<u64>(y) * rowBytes;
		if (format == ECF_A8R8G8B8)
		{
			for (u32 x = 0; x < width; ++x, in += 4, out += 4)
			{
				// An argb word sits in memory as b, g, r, a, so bytes 2, 1, 0, 3 are written out
				// as r, g, b, a.
				out[0] = in[2];
				out[1] = in[1];
				out[2] = in[0];
				out[3] = in[3];
			}
		}
		else if (format == ECF_A1R5G5B5)
		{
			for (u32 x = 0; x < width; ++x, in += 2, out += 2)
			{
				const u16 v = static_cast<u16>(in[0] | (in[1] << 8));
				// Example: 0x7C00 (full red, alpha bit clear) becomes 0xF800 and 0xFFFF stays
				// 0xFFFF; the alpha bit moves from bit 15 to bit 0.
				const u16 gl = static_cast<u16>(((v & 0x7FFF) << 1) | (v >> 15));
				std::memcpy(out, &gl, 2);
			}
		}
		else
			std::memcpy(out, in, rowBytes);
	}
}

//! Uploads one level of an uncompressed image into the bound texture, converting where the
//! engine's layout differs from GL's; rows are sent without padding.
void uploadLevel(const SCommonGLFunctions& gl, bool subImage, GLint level, GLint internalFormat,
				 GLenum pixelFormat, GLenum pixelType, ECOLOR_FORMAT format, u32 width, u32 height, const u8* pixels,
				 u32 pitch, GLint x = 0, GLint y = 0)
{
	const u64 rowBytes = static_cast<u64>(width) * getBytesPerPixelFromFormat(format);
	// Rows are also repacked when the pitch holds padding, since GL ES reads rows at width × bytes
	// per pixel with no row length to skip by.
	const bool convert = format == ECF_A8R8G8B8 || format == ECF_A1R5G5B5 || pitch != rowBytes;
	u8* converted = nullptr;
	if (convert && pixels)
	{
		const u64 bytes = rowBytes * height;
		// At least one byte is allocated, so an empty image still gets a valid buffer. A null
		// pixel pointer is passed through unconverted, which lets glTexImage2D only allocate
		// storage.
		converted = new (EMH_DEFAULT) u8[bytes ? bytes : 1];
		convertRows(format, pixels, pitch, converted, width, height);
		pixels = converted;
	}
	GLint alignment = 4;
	gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
	// With packed rows an alignment of 4 would misread, for example a 5-pixel RGB row of 15 bytes.
	// The previous alignment is put back after the call.
	if (alignment != 1)
		gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	const GLsizei w = static_cast<GLsizei>(width);
	const GLsizei h = static_cast<GLsizei>(height);
	if (subImage)
		gl.glTexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, pixelFormat, pixelType, pixels);
	else
		gl.glTexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, pixelFormat, pixelType, pixels);
	if (alignment != 1)
		gl.glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
	delete[] converted;
}

//! A packed copy of an uncompressed image, row by row whatever the source's pitch.
IImage* copyPixels(IImage* image)
{
	const core::dimension2d<s32>& size = image->getDimension();
	CImage* copy = new (EMH_DEFAULT) CImage(image->getColorFormat(), size);
	const u8* in = static_cast<const u8*>(image->lock());
	u8* out = static_cast<u8*>(copy->lock());
	const u32 inPitch = image->getPitch();
	const u32 outPitch = copy->getPitch();
	// The shorter pitch is copied per row, so neither image is read or written past its row.
	const u32 rowBytes = inPitch < outPitch ? inPitch : outPitch;
	if (in && out)
		for (s32 y = 0; y < size.Height; ++y)
			std::memcpy(out + static_cast<u64>(y) * outPitch, in + static_cast<u64>(y) * inPitch, rowBytes);
	copy->unlock();
	image->unlock();
	return copy;
}

//! A block-compressed image decoded into a new ECF_A8R8G8B8 image; null when its data is short.
IImage* decodeBlockImage(IImage* image)
{
	const core::dimension2d<s32>& size = image->getDimension();
	const u32 width = static_cast<u32>(size.Width);
	const u32 height = static_cast<u32>(size.Height);
	const u64 pixelCount = static_cast<u64>(width) * height;
	u8* rgba = new (EMH_DEFAULT) u8[pixelCount * 4];
	// Decoding fails when the data is shorter than the size needs; the output buffer holds four
	// bytes per pixel.
	const bool decoded = decodeDXT(image->getColorFormat(), static_cast<const u8*>(image->lock()),
								   image->getImageDataSizeInBytes(), width, height, rgba);
	image->unlock();
	if (!decoded)
	{
		os::Printer::log("Compressed image holds fewer bytes than its size needs", ELL_ERROR);
		delete[] rgba;
		return nullptr;
	}
	CImage* result = new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, size);
	u8* out = static_cast<u8*>(result->lock());
	for (u64 i = 0; i < pixelCount; ++i)
	{
		// RGBA bytes to the argb word's memory order b, g, r, a.
		out[i * 4 + 0] = rgba[i * 4 + 2];
		out[i * 4 + 1] = rgba[i * 4 + 1];
		out[i * 4 + 2] = rgba[i * 4 + 0];
		out[i * 4 + 3] = rgba[i * 4 + 3];
	}
	result->unlock();
	delete[] rgba;
	return result;
}
} // namespace

bool CCommonGLTexture::hasGLExtension(const SCommonGLFunctions& gl, const c8* name)
{
	const c8* list = reinterpret_cast<const c8*>(gl.glGetString(GL_EXTENSIONS));
	if (!list || !name)
		return false;
	const size_t length = std::strlen(name);
	for (const c8* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
	{
		// The match must be a whole token: it starts the list or follows a space, and ends at a
		// space or the terminator. For example, a longer extension name that begins with the
		// searched name is not a match, and the search continues one character on.
		const bool starts = p == list || p[-1] == ' ';
		const bool ends = p[length] == ' ' || p[length] == 0;
		if (starts && ends)
			return true;
	}
	return false;
}

void CCommonGLTexture::clearGLErrors(const SCommonGLFunctions& gl)
{
	// Drains at most 16 queued errors, so a glGetError read right after an upload reports only
	// that upload.
	for (u32 i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i)
	{
	}
}

// ---------------------------------------------------------------------------------------------
// Binding backup

CCommonGLTextureStateBackup::CCommonGLTextureStateBackup(CCommonGLDriver* driver)
	: Driver(driver), Unit(0), Texture(nullptr)
{
	if (!Driver)
		return;
	// The unit and texture are read from the driver's mirror, not queried from GL.
	Unit = Driver->ExtensionShadowState.ActiveTexture - GL_TEXTURE0;
	Texture = Driver->getCurrentTexture(Unit);
}

CCommonGLTextureStateBackup::~CCommonGLTextureStateBackup()
{
	if (!Driver)
		return;
	// Forgetting first makes the driver bind for real, whatever it believed before.
	Driver->setTexture(Unit, nullptr);
	Driver->setTexture(Unit, Texture);
}

// ---------------------------------------------------------------------------------------------
// Construction

void CCommonGLTexture::setDefaults(CCommonGLDriver* driver)
{
	Size = core::dimension2d<s32>(0, 0);
	Driver = driver;
	Image = nullptr;
	Pixels = nullptr;
	TextureName = 0;
	DepthTextureName = 0;
	InternalFormat = GL_RGBA;
	PixelFormat = GL_RGBA;
	PixelType = GL_UNSIGNED_BYTE;
	FrameBufferName = 0;
	DepthAttachmentName = 0;
	StencilAttachmentName = 0;
	AutomaticMipmapUpdate = false;
	RenderTargetWithDepth = false;
	ReadOnlyLock = false;
}

CCommonGLTexture::CCommonGLTexture(const c8* name, CCommonGLDriver* driver) : ITexture(name)
{
	setDefaults(driver);
}

CCommonGLTexture::CCommonGLTexture(IImage* image, const c8* name, CCommonGLDriver* driver) : ITexture(name)
{
	setDefaults(driver);
	// The backup rebinds on return from every path, including the failure paths below.
	CCommonGLTextureStateBackup backup(driver);
	getImageData(image);
	if (!Image)
		return;
	GLuint id = 0;
	Driver->getGL().glGenTextures(1, &id);
	TextureName = id;
	// copyTexture binds the new name itself. Only a nonzero name from glGenTextures is tried.
	bool uploaded = TextureName != 0 && copyTexture(true);
	// A failed compressed upload is retried once, decoded to 32-bit colour. Other failures are not
	// retried.
	if (!uploaded && TextureName != 0 && isBlockCompressed(Image->getColorFormat()))
	{
		// GL refused the compressed level: decode it here instead.
		IImage* decoded = decodeBlockImage(Image);
		Image->drop();
		Image = decoded;
		uploaded = Image && copyTexture(true);
	}
	// Image is cleared so that getSize falls back to Size, the image's real dimensions, until a
	// lock brings the pixels back.
	IImage* uploadedImage = Image;
	Image = nullptr;
	if (!uploaded)
	{
		// A texture without texels is no texture: creation fails rather than hand out an empty one.
		Driver->getGL().glDeleteTextures(1, &id);
		TextureName = 0;
		if (uploadedImage)
			uploadedImage->drop();
		return;
	}
	// Compressed textures keep no CPU copy, so they cannot be locked. Decoded or rescaled images
	// are already owned here and become Pixels without a copy.
	if (isBlockCompressed(uploadedImage->getColorFormat()))
		uploadedImage->drop();
	else if (uploadedImage == image)
	{
		// The caller's image may change after this; the texture keeps its own copy of the texels.
		Pixels = copyPixels(uploadedImage);
		uploadedImage->drop();
	}
	else
		Pixels = uploadedImage;
}

CCommonGLTexture::CCommonGLTexture(const core::dimension2d<s32>& size, const c8* name, CCommonGLDriver* driver,
								   bool depthTexture, bool, bool)
	: ITexture(name)
{
	setDefaults(driver);
	CCommonGLTextureStateBackup backup(driver);
	const SCommonGLFunctions& gl = Driver->getGL();
	State |= ETS_RENDER_TARGET;
	Size = size;
	RenderTargetWithDepth = depthTexture;
	if (depthTexture)
	{
		GLuint depth = 0;
		gl.glGenTextures(1, &depth);
		DepthAttachmentName = depth;
		gl.glBindTexture(GL_TEXTURE_2D, depth);
		gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	}
	// Wrap code 1 clamps to edge on both axes.
	setWrapU(1);
	setWrapV(1);
	GLuint color = 0;
	gl.glGenTextures(1, &color);
	TextureName = color;
	gl.glBindTexture(GL_TEXTURE_2D, color);
	// Storage only: a null pointer allocates the colour level without texels, to be filled later
	// by copies from the frame.
	gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Size.Width, Size.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	setMinFilter(0);
	setMagFilter(1);
	// Linear until the first bind sends the codes.
	gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

	// GL ES 1.x has no frame-buffer objects; the colour texture is filled by copies instead.
	os::Printer::log("FBO error", ELL_ERROR);
	std::printf("FBO=%u, Color=%u, Depth=%u, Stencil=%u\n", FrameBufferName, TextureName, DepthAttachmentName,
				StencilAttachmentName);
	if (DepthAttachmentName)
	{
		GLuint name = DepthAttachmentName;
		gl.glDeleteTextures(1, &name);
	}
	if (StencilAttachmentName && StencilAttachmentName != DepthAttachmentName)
	{
		GLuint name = StencilAttachmentName;
		gl.glDeleteTextures(1, &name);
	}
	// All three names are zeroed so that the destructor does not delete them a second time.
	FrameBufferName = DepthAttachmentName = StencilAttachmentName = 0;
}

CCommonGLTexture::~CCommonGLTexture()
{
	CCommonGLDriver::forgetTextureEverywhere(this);
	// The process-wide table, not the driver's pointer to it: a texture may outlive its driver.
	const SCommonGLFunctions& gl = getCommonGLFunctions();
	// The depth name is deleted only for render targets made with depth; stencil is deleted only
	// when it is a separate name.
	if (DepthAttachmentName && RenderTargetWithDepth)
	{
		GLuint name = DepthAttachmentName;
		gl.glDeleteTextures(1, &name);
	}
	if (StencilAttachmentName && StencilAttachmentName != DepthAttachmentName)
	{
		GLuint name = StencilAttachmentName;
		gl.glDeleteTextures(1, &name);
	}
	// The colour name is deleted unconditionally; GL ignores a name of 0.
	GLuint name = TextureName;
	gl.glDeleteTextures(1, &name);
	if (DepthTextureName)
	{
		GLuint depth = DepthTextureName;
		gl.glDeleteTextures(1, &depth);
	}
	if (Image)
		Image->drop();
	if (Pixels)
		Pixels->drop();
}

void CCommonGLTexture::getImageData(IImage* image)
{
	if (!image)
	{
		os::Printer::log("No image for OpenGL texture.", ELL_ERROR);
		return;
	}
	const core::dimension2d<s32>& imageSize = image->getDimension();
	// Zero or negative sides are rejected before any power-of-two rounding or allocation.
	if (imageSize.Width <= 0 || imageSize.Height <= 0)
	{
		os::Printer::log("Invalid size of image for OpenGL Texture.", ELL_ERROR);
		return;
	}
	Size = imageSize;
	core::dimension2d<s32> uploadSize = Size;
	if (!Driver->queryFeature(EVDF_TEXTURE_NPOT))
		uploadSize = core::dimension2d<s32>(nextPowerOfTwo(Size.Width), nextPowerOfTwo(Size.Height));

	IImage* source = image;
	const ECOLOR_FORMAT format = image->getColorFormat();
	if (isBlockCompressed(format))
	{
		// Compressed data is kept as is only when no rescale is needed and GL lists the format.
		// Otherwise it is decoded, because block data cannot be scaled.
		if (uploadSize == Size && hasS3TC(Driver->getGL(), format))
		{
			// Each path leaves Image holding one reference of its own: an added one here, the
			// decoded image's own, or a new scaled image with the source dropped.
			image->addReference();
			Image = image;
			// The mipmap flag follows the driver option, but a successful first upload in
			// copyTexture clears it again.
			if (Driver->getOption(EDO_CREATE_MIP_MAPS))
				State |= ETS_MIPMAPS;
			return;
		}
		source = decodeBlockImage(image);
		if (!source)
			return;
	}
	else
		source->addReference();

	if (uploadSize == source->getDimension())
		Image = source;
	else
	{
		Image = new (EMH_DEFAULT) CImage(source->getColorFormat(), uploadSize);
		source->copyToScaling(Image);
		source->drop();
	}
	if (Driver->getOption(EDO_CREATE_MIP_MAPS))
		State |= ETS_MIPMAPS;
}

// ---------------------------------------------------------------------------------------------
// Upload

bool CCommonGLTexture::processColorFormat(ECOLOR_FORMAT format, GLint& internalFormat, GLenum& pixelFormat,
										  GLenum& pixelType) const
{
	switch (format)
	{
	case ECF_A1R5G5B5:
		internalFormat = GL_RGBA;
		pixelFormat = GL_RGBA;
		pixelType = GL_UNSIGNED_SHORT_5_5_5_1;
		return true;
	case ECF_R5G6B5:
		internalFormat = GL_RGB;
		pixelFormat = GL_RGB;
		pixelType = GL_UNSIGNED_SHORT_5_6_5;
		return true;
	case ECF_R8G8B8:
		internalFormat = GL_RGB;
		pixelFormat = GL_RGB;
		pixelType = GL_UNSIGNED_BYTE;
		return true;
	case ECF_A8R8G8B8:
		internalFormat = GL_RGBA;
		pixelFormat = GL_RGBA;
		pixelType = GL_UNSIGNED_BYTE;
		return true;
	case ECF_A8:
		internalFormat = GL_ALPHA;
		pixelFormat = GL_ALPHA;
		// The alpha-only type keeps whatever PixelType currently holds, which is GL_UNSIGNED_BYTE
		// from setDefaults unless a later upload stored another.
		pixelType = PixelType;
		return true;
	case ECF_DXT1:
	case ECF_DXT3:
	case ECF_DXT5:
		if (!hasS3TC(Driver->getGL(), format))
			return false;
		internalFormat = static_cast<GLint>(format == ECF_DXT1 ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
											: (format == ECF_DXT3 ? CompressedRGBAS3TCDXT3 : CompressedRGBAS3TCDXT5));
		// Compressed uploads take the compressed format as the pixel format too;
		// glCompressedTexImage2D receives the internal format and the byte size.
		pixelFormat = static_cast<GLenum>(internalFormat);
		pixelType = GL_UNSIGNED_BYTE;
		return true;
	default:
		return false;
	}
}

void CCommonGLTexture::bindOwnName()
{
	Driver->getGL().glBindTexture(GL_TEXTURE_2D, TextureName);
}

bool CCommonGLTexture::copyTexture(bool newTexture)
{
	// The bind comes before the checks, so even a failing call leaves this texture bound; callers
	// run under a state backup.
	bindOwnName();
	if (!Image)
	{
		os::Printer::log("No image for OpenGL texture to upload", ELL_ERROR);
		return false;
	}
	const ECOLOR_FORMAT format = Image->getColorFormat();
	GLint internalFormat = 0;
	GLenum pixelFormat = 0;
	GLenum pixelType = 0;
	if (!processColorFormat(format, internalFormat, pixelFormat, pixelType))
	{
		os::Printer::log("Unsupported texture format", ELL_ERROR);
		return false;
	}
	// A block-compressed level cannot be replaced piecewise; such textures are never locked.
	if (isBlockCompressed(format) && !newTexture)
		return false;
	InternalFormat = static_cast<u32>(internalFormat);
	PixelFormat = pixelFormat;
	PixelType = pixelType;

	const SCommonGLFunctions& gl = Driver->getGL();
	const core::dimension2d<s32>& size = Image->getDimension();
	const u32 width = static_cast<u32>(size.Width);
	const u32 height = static_cast<u32>(size.Height);
	const u8* pixels = static_cast<const u8*>(Image->lock());
	bool uploaded = true;
	if (isBlockCompressed(format))
	{
		const u64 levelSize = getDXTLevelSize(format, width, height);
		// Uploads only when the image holds at least one level's worth of bytes, so GL is never
		// handed a short buffer.
		uploaded = pixels && levelSize <= Image->getImageDataSizeInBytes();
		if (uploaded)
		{
			CCommonGLTexture::clearGLErrors(gl);
			gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(internalFormat), size.Width, size.Height,
									  0, static_cast<GLsizei>(levelSize), pixels);
			// Some GLs list a compressed format they then refuse (Mesa's GL ES 1 does).
			uploaded = gl.glGetError() == GL_NO_ERROR;
		}
	}
	else
		uploadLevel(gl, !newTexture, 0, internalFormat, pixelFormat, pixelType, format, width, height, pixels,
					Image->getPitch());
	Image->unlock();
	if (uploaded && newTexture)
	{
		// Only level 0 is sent; minified sampling must not ask for levels that do not exist.
		State &= ~static_cast<u32>(ETS_MIPMAPS);
		os::Printer::log("Did not create OpenGL texture mip maps.", ELL_INFORMATION);
		// Filter codes 0 and 1 are nearest minification and linear magnification; they reach GL at
		// updateParameters.
		setMinFilter(0);
		setMagFilter(1);
	}
	return uploaded;
}

// ---------------------------------------------------------------------------------------------
// Locking and mip levels

void* CCommonGLTexture::lock(bool readOnly)
{
	// A read-only request stays in force until unlock clears it, so mixing read-only and writing
	// locks before one unlock sends nothing.
	ReadOnlyLock = ReadOnlyLock || readOnly;
	if (!Image)
	{
		if (Pixels)
		{
			// Image and Pixels then share one image, each holding its own reference.
			Image = Pixels;
			Image->addReference();
		}
		else if (State & ETS_RENDER_TARGET)
		{
			// GL ES cannot read a texture back; a render target starts from cleared pixels.
			Image = new (EMH_DEFAULT) CImage(PixelFormat == GL_ALPHA ? ECF_A8 : ECF_A8R8G8B8, Size);
			void* p = Image->lock();
			if (p)
				std::memset(p, 0, Image->getImageDataSizeInBytes());
			Image->unlock();
			Pixels = Image;
			Pixels->addReference();
		}
		else
		{
			// Native and block-compressed textures keep no pixels: there is nothing true to hand out.
			os::Printer::log("Texture keeps no pixels to lock", Name.c_str(), ELL_ERROR);
			ReadOnlyLock = false;
			return nullptr;
		}
	}

	if (State & ETS_RENDER_TARGET)
	{
		// Render targets are stored upside down; the locked pixels are turned top row first.
		u8* p = static_cast<u8*>(Image->lock());
		if (!p)
			return nullptr;
		const SCommonGLFunctions& gl = Driver->getGL();
		GLint previous = 0;
		gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
		bindOwnName();
		const u32 pitch = Image->getPitch();
		const s32 height = Image->getDimension().Height;
		u8* row = static_cast<u8*>(allocProcessBuffer(pitch));
		// Without a scratch row, the pixels are handed out unturned.
		if (row)
		{
			// Swaps rows from the outside in; with an odd height the middle row stays put. For
			// example, height 5 swaps rows 0 and 4, then 1 and 3.
			for (s32 i = 0; i < height / 2; ++i)
			{
				u8* top = p + static_cast<u64>(i) * pitch;
				u8* bottom = p + static_cast<u64>(height - 1 - i) * pitch;
				std::memcpy(row, top, pitch);
				std::memcpy(top, bottom, pitch);
				std::memcpy(bottom, row, pitch);
			}
			releaseProcessBuffer(row);
		}
		Image->unlock();
		gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
	}
	// This lock is the one the caller's unlock or unlockRect releases.
	return Image->lock();
}

void CCommonGLTexture::unlock()
{
	if (!Image)
		return;
	Image->unlock();
	// A writing lock re-uploads the whole level in place under a backup. Image is kept, so the
	// next lock skips the setup above.
	if (!ReadOnlyLock)
	{
		CCommonGLTextureStateBackup backup(Driver);
		copyTexture(false);
	}
	ReadOnlyLock = false;
}

void CCommonGLTexture::unlockRect(const core::rect<s32>& rect)
{
	if (!Image)
		return;
	if (ReadOnlyLock || (State & ETS_RENDER_TARGET))
	{
		// A read-only lock sends nothing; a render target's pixels were turned at lock and go whole.
		unlock();
		return;
	}
	Image->unlock();
	core::rect<s32> part(rect);
	part.clipAgainst(core::rect<s32>(core::position2d<s32>(0, 0), Image->getDimension()));
	// A rect wholly outside the image uploads nothing; the image is already unlocked.
	if (part.getWidth() <= 0 || part.getHeight() <= 0)
		return;
	CCommonGLTextureStateBackup backup(Driver);
	copyTextureRect(part);
}

bool CCommonGLTexture::copyTextureRect(const core::rect<s32>& part)
{
	const ECOLOR_FORMAT format = Image->getColorFormat();
	GLint internalFormat = 0;
	GLenum pixelFormat = 0;
	GLenum pixelType = 0;
	// Block-compressed and unmapped formats cannot be updated by part, so they report failure.
	if (isBlockCompressed(format) || !processColorFormat(format, internalFormat, pixelFormat, pixelType))
		return false;
	const u8* pixels = static_cast<const u8*>(Image->lock());
	if (!pixels)
	{
		Image->unlock();
		return false;
	}
	bindOwnName();
	const u32 pitch = Image->getPitch();
	// GL ES has no row length to unpack with: the part's rows are packed (and converted) alone.
	pixels += static_cast<u64>(part.UpperLeftCorner.Y) * pitch +
			  static_cast<u64>(part.UpperLeftCorner.X) * getBytesPerPixelFromFormat(format);
	uploadLevel(Driver->getGL(), true, 0, internalFormat, pixelFormat, pixelType, format,
				static_cast<u32>(part.getWidth()), static_cast<u32>(part.getHeight()), pixels, pitch,
				part.UpperLeftCorner.X, part.UpperLeftCorner.Y);
	Image->unlock();
	return true;
}

void CCommonGLTexture::regenerateMipMapLevels()
{
	// Nothing is generated when GL updates levels itself, when mipmaps are off, or when no CPU
	// copy is present.
	if (AutomaticMipmapUpdate || !(State & ETS_MIPMAPS) || !Image)
		return;
	const core::dimension2d<s32>& size = Image->getDimension();
	if (size.Width <= 1 && size.Height <= 1)
		return;
	const ECOLOR_FORMAT format = Image->getColorFormat();
	GLint internalFormat = 0;
	GLenum pixelFormat = 0;
	GLenum pixelType = 0;
	if (isBlockCompressed(format) || !processColorFormat(format, internalFormat, pixelFormat, pixelType))
		return;

	// Levels go into this texture, whatever the driver has bound; the backup rebinds that after.
	CCommonGLTextureStateBackup backup(Driver);
	bindOwnName();
	const u32 bytesPerPixel = getBytesPerPixelFromFormat(format);
	// Each level is smaller than the image, so a buffer the size of the full image holds any of
	// them.
	u8* buffer = new (EMH_DEFAULT) u8[Image->getImageDataSizeInBytes() ? Image->getImageDataSizeInBytes() : 1];
	s32 width = size.Width;
	s32 height = size.Height;
	GLint level = 0;
	// Each side halves until it reaches 1, and stops there while the other side keeps halving. For
	// example, 8 × 2 yields level 1 at 4 × 1, level 2 at 2 × 1 and level 3 at 1 × 1.
	while (width > 1 || height > 1)
	{
		if (width > 1)
			width >>= 1;
		if (height > 1)
			height >>= 1;
		++level;
		Image->copyToScaling(buffer, width, height, format, 0);
		uploadLevel(Driver->getGL(), false, level, internalFormat, pixelFormat, pixelType, format,
					static_cast<u32>(width), static_cast<u32>(height), buffer, static_cast<u32>(width) * bytesPerPixel);
	}
	delete[] buffer;
	Image->unlock();
}

// ---------------------------------------------------------------------------------------------
// Sampler settings, sizes and render targets

const core::dimension2d<s32>& CCommonGLTexture::getSize() const
{
	return Image ? Image->getDimension() : Size;
}

u32 CCommonGLTexture::getPitch() const
{
	return Image ? Image->getPitch() : 0;
}

void CCommonGLTexture::updateParameters()
{
	const SCommonGLFunctions& gl = Driver->getGL();
	// Only the parameters flagged as pending are sent to the bound texture, and then every pending
	// flag is cleared.
	if (State & ETS_APPLY_MIN_FILTER)
		gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(FilterMap[MinFilter % 6]));
	if (State & ETS_APPLY_MAG_FILTER)
		gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(FilterMap[MagFilter % 6]));
	if (State & ETS_APPLY_WRAP_U)
		gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(WrapModeMap[WrapU % 5]));
	if (State & ETS_APPLY_WRAP_V)
		gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(WrapModeMap[WrapV % 5]));
	State &= ~static_cast<u32>(ETS_APPLY_MASK);
}

void CCommonGLTexture::setIsRenderTarget(bool value)
{
	if (value)
		State |= ETS_RENDER_TARGET;
	else
		State &= ~static_cast<u32>(ETS_RENDER_TARGET);
}

void CCommonGLTexture::bindRTT()
{
	const core::dimension2d<s32>& size = getSize();
	// Sets only the viewport to the texture size; drawing still goes to the frame, which unbindRTT
	// copies in.
	Driver->getGL().glViewport(0, 0, size.Width, size.Height);
}

void CCommonGLTexture::unbindRTT()
{
	// With a frame-buffer name there is nothing to copy. Without one, the frame's lower-left area
	// at the texture size becomes level 0.
	if (FrameBufferName)
		return;
	const core::dimension2d<s32>& size = getSize();
	{
		CCommonGLTextureStateBackup backup(Driver);
		bindOwnName();
		// The copy is taken as GL_RGB, whatever the texture's stored format.
		Driver->getGL().glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, size.Width, size.Height, 0);
	}
	// The copy replaced the texels: a kept copy would lie.
	if (Image)
		Image->drop();
	// Both CPU copies are dropped because the texels now come from the frame. A later lock then
	// starts from cleared pixels again.
	if (Pixels)
		Pixels->drop();
	Image = Pixels = nullptr;
}

void CCommonGLTexture::copyPixelsFromColorBuffer(const core::rect<s32>& rect)
{
	{
		CCommonGLTextureStateBackup backup(Driver);
		bindOwnName();
		// The copy keeps the texture's stored internal format, with the rect's corner and size in
		// frame coordinates.
		Driver->getGL().glCopyTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(InternalFormat),
										 rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y, rect.getWidth(),
										 rect.getHeight(), 0);
	}
	if (Image)
		Image->drop();
	if (Pixels)
		Pixels->drop();
	Image = Pixels = nullptr;
}

ECOLOR_FORMAT CCommonGLTexture::getBestColorFormat(ECOLOR_FORMAT format) const
{
	ECOLOR_FORMAT result = ECF_A8R8G8B8;
	switch (format)
	{
	case ECF_A1R5G5B5:
	case ECF_R5G6B5:
		// 16-bit inputs stay 16-bit with one alpha bit unless EDO_TEXTURE_DEPTH_2 is set, in which
		// case they become 32-bit.
		result = Driver->getOption(EDO_TEXTURE_DEPTH_2) ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
		break;
	case ECF_R8G8B8:
	case ECF_A8R8G8B8:
		// 24- and 32-bit inputs drop to A1R5G5B5 when either of the two options is set; every
		// other format falls back to A8R8G8B8.
		result = Driver->getOption(EDO_TEXTURE_DEPTH_1 | EDO_TEXTURE_DEPTH_8) ? ECF_A1R5G5B5 : ECF_A8R8G8B8;
		break;
	case ECF_A8:
		result = ECF_A8;
		break;
	default:
		break;
	}
	// Example: R8G8B8 with no depth options gives A8R8G8B8, and this option then turns it into
	// R8G8B8. A8 is left unchanged.
	if (Driver->getOption(EDO_NO_TEXTURE_ALPHA))
	{
		if (result == ECF_A1R5G5B5)
			result = ECF_R5G6B5;
		else if (result == ECF_A8R8G8B8)
			result = ECF_R8G8B8;
	}
	return result;
}

} // namespace video
} // namespace zad
