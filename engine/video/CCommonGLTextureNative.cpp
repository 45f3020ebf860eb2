// The texture from a native texture file: its levels go to GL as stored, PVRTC levels
// compressed where GL takes PVRTC and decoded to RGBA in software where it does not.
#include "CCommonGLDriver.h"
#include "CCommonGLTexture.h"
#include "CNativeTextureFile.h"
#include "CPVRTCDecoder.h"
#include "IReadFile.h"

#include <cstring>

namespace zad
{
namespace video
{

CCommonGLTexture::CCommonGLTexture(io::IReadFile* file, const c8* name, CCommonGLDriver* driver) : ITexture(name)
{
	setDefaults(driver);
	// The backup rebinds the driver's own texture when the constructor returns, because
	// readNativePayload binds the new GL name directly.
	CCommonGLTextureStateBackup backup(driver);
	// Code 0 settings apply while nothing is loaded; once a texture exists, magnification takes
	// code 1 and minification takes code 3 only if mipmaps remain.
	setMinFilter(0);
	setMagFilter(0);
	setWrapU(0);
	setWrapV(0);
	if (Driver->getOption(EDO_CREATE_MIP_MAPS))
		State |= ETS_MIPMAPS;

	u32 levelCount = 0;
	if (file)
	{
		u8 container[NATIVE_TEXTURE_CONTAINER_SIZE];
		const s32 got = file->read(container, sizeof(container));
		// Only a full container whose first eight bytes are both tags goes on to the payload; a
		// short read or any other tag leaves levelCount 0.
		if (got == static_cast<s32>(sizeof(container)) && std::memcmp(container, "BTEX", 4) == 0 &&
			std::memcmp(container + 4, "pvr\0", 4) == 0)
			TextureName = readNativePayload(file, levelCount);
	}
	// With one level or none, including every failure, the mipmap flag is dropped so sampling
	// never needs levels that were not uploaded.
	if (levelCount <= 1)
		State &= ~static_cast<u32>(ETS_MIPMAPS);
	if (TextureName)
	{
		setMagFilter(1);
		setMinFilter((State & ETS_MIPMAPS) ? 3 : 0);
	}
}

u32 CCommonGLTexture::readNativePayload(io::IReadFile* file, u32& levelCount)
{
	levelCount = 0;
	const s32 total = file->getSize();
	const s32 position = file->getPos();
	// Stops when fewer than NATIVE_TEXTURE_HEADER_SIZE bytes remain; for example, a size of 100 at
	// position 100 leaves 0 bytes and returns 0.
	if (total < 0 || position < 0 || total < position ||
		static_cast<u64>(total - position) < NATIVE_TEXTURE_HEADER_SIZE)
		return 0;
	// The whole rest of the file in one read: every level is handed to GL from this buffer.
	const u32 payloadSize = static_cast<u32>(total - position);
	u8* payload = new (EMH_DEFAULT) u8[payloadSize];
	SNativeTextureLayout layout;
	if (file->read(payload, payloadSize) != static_cast<s32>(payloadSize) ||
		!readNativeTextureLayout(payload, payloadSize, layout))
	{
		delete[] payload;
		return 0;
	}
	// These are the stored formats; uploadNativeLevels replaces them with RGBA when it decodes in
	// software.
	levelCount = layout.LevelCount;
	InternalFormat = layout.InternalFormat;
	PixelFormat = layout.PixelFormat;
	PixelType = layout.PixelType;

	const SCommonGLFunctions& gl = Driver->getGL();
	GLuint id = 0;
	gl.glGenTextures(1, &id);
	if (!id)
	{
		delete[] payload;
		return 0;
	}
	gl.glBindTexture(GL_TEXTURE_2D, id);
	// Size is set before the upload; on failure it returns to 0 by 0, the GL name is deleted and
	// unit binding 0 is restored.
	Size = core::dimension2d<s32>(static_cast<s32>(layout.Width), static_cast<s32>(layout.Height));
	const bool uploaded = uploadNativeLevels(payload, layout);
	delete[] payload;
	if (!uploaded)
	{
		Size = core::dimension2d<s32>(0, 0);
		gl.glDeleteTextures(1, &id);
		gl.glBindTexture(GL_TEXTURE_2D, 0);
		return 0;
	}
	return id;
}

bool CCommonGLTexture::uploadNativeLevels(const u8* payload, const SNativeTextureLayout& layout)
{
	const SCommonGLFunctions& gl = Driver->getGL();
	bool compressedInGL = layout.Compressed && hasGLExtension(gl, "GL_IMG_texture_compression_pvrtc");
	u8* rgba = nullptr;

	// An alignment of 1 makes GL read rows with no padding; the caller's alignment is restored
	// after the loop.
	GLint alignment = 4;
	gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
	if (alignment != 1)
		gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	bool uploaded = true;
	const bool twoBits = layout.FormatCode == NATIVE_TEXTURE_PVRTC2;
	for (u32 i = 0; i < layout.LevelCount && uploaded; ++i)
	{
		const SNativeTextureLevel& level = layout.Levels[i];
		const u8* data = payload + level.Offset;
		const GLsizei w = static_cast<GLsizei>(level.Width);
		const GLsizei h = static_cast<GLsizei>(level.Height);
		const GLint index = static_cast<GLint>(i);
		if (compressedInGL)
		{
			// Errors are cleared only before level 0, so the check below covers that upload alone;
			// later compressed levels are not checked.
			if (index == 0)
				clearGLErrors(gl);
			gl.glCompressedTexImage2D(GL_TEXTURE_2D, index, InternalFormat, w, h, 0,
									  static_cast<GLsizei>(level.Size), data);
			// A GL may list the format and still refuse it: then every level is decoded.
			if (index == 0 && gl.glGetError() != GL_NO_ERROR)
				compressedInGL = false;
			else
				continue;
		}
		if (layout.Compressed)
		{
			if (!rgba)
			{
				// What GL holds is what the texture reports.
				InternalFormat = GL_RGBA;
				PixelFormat = GL_RGBA;
				PixelType = GL_UNSIGNED_BYTE;
				// One buffer sized for level 0 is reused for every level; for 256 by 256 that is
				// 262144 bytes.
				rgba = new (EMH_DEFAULT) u8[static_cast<u64>(layout.Width) * layout.Height * 4];
			}
			// A failed decode ends the loop, and the caller then deletes the texture.
			uploaded = decodePVRTC(data, level.Size, level.Width, level.Height, twoBits, layout.HasAlpha, rgba);
			if (uploaded)
				gl.glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
		}
		else
			gl.glTexImage2D(GL_TEXTURE_2D, index, static_cast<GLint>(InternalFormat), w, h, 0, PixelFormat,
							PixelType, data);
	}
	if (alignment != 1)
		gl.glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
	delete[] rgba;
	return uploaded;
}

} // namespace video
} // namespace zad
