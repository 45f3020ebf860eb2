#pragma once
// The OpenGL ES texture: made from a software image, from a native texture file or empty as a
// render target. It keeps the sampler settings and sends them when the driver binds it, keeps
// a copy of the uploaded pixels so that a lock hands out the real texels, and converts pixels
// at upload where the engine's byte order differs from GL's. The colour-format answer comes
// from the GL ES leaf.
#include "ICommonGLTexture.h"
#include "IImage.h"

#include <GLES/gl.h>

namespace zad
{
namespace io
{
class IReadFile;
}
namespace video
{
class CCommonGLDriver;
struct SCommonGLFunctions;
struct SNativeTextureLayout;

//! GL filter of a minification or magnification code 0 to 5.
extern const GLenum FilterMap[6];
//! GL wrap mode of a wrap code 0 to 4.
extern const GLenum WrapModeMap[5];

//! Remembers which texture the driver believes bound to the active unit and, when it goes out
//! of scope, rebinds that texture through the driver, so that a texture operation that bound
//! its own GL name leaves the driver's mirror telling the truth.
class CCommonGLTextureStateBackup
{
public:
	explicit CCommonGLTextureStateBackup(CCommonGLDriver* driver);
	~CCommonGLTextureStateBackup();

private:
	CCommonGLTextureStateBackup(const CCommonGLTextureStateBackup&) = delete;
	CCommonGLTextureStateBackup& operator=(const CCommonGLTextureStateBackup&) = delete;

	CCommonGLDriver* Driver;
	u32 Unit;
	const ITexture* Texture;
};

class CCommonGLTexture : public ITexture, public ICommonGLTexture
{
public:
	//! From a software image; on failure (no image, empty image, unsupported format) no GL
	//! texture remains and isValid() is false.
	CCommonGLTexture(IImage* image, const c8* name, CCommonGLDriver* driver);
	//! From a native texture file positioned at its start.
	CCommonGLTexture(io::IReadFile* file, const c8* name, CCommonGLDriver* driver);
	//! An empty texture to draw into; depthTexture asks for a depth texture, the two other flags
	//! have no effect.
	CCommonGLTexture(const core::dimension2d<s32>& size, const c8* name, CCommonGLDriver* driver, bool depthTexture,
					 bool unused1, bool unused2);
	//! The defaults only, no GL object.
	CCommonGLTexture(const c8* name, CCommonGLDriver* driver);
	~CCommonGLTexture() override;

	void* lock(bool readOnly = false) override;
	void unlock() override;
	void unlockRect(const core::rect<s32>& rect) override;
	const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
	const core::dimension2d<s32>& getSize() const override;
	E_DRIVER_TYPE getDriverType() const override { return EDT_COMMON_GL; }
	u32 getPitch() const override;
	void regenerateMipMapLevels() override;
	void copyPixelsFromColorBuffer(const core::rect<s32>& rect) override;

	// ICommonGLTexture
	u32 getOpenGLTextureName() const override { return TextureName; }
	void updateParameters() override;
	void bindRTT() override;
	void unbindRTT() override;
	void setIsRenderTarget(bool value) override;

	u32 getOpenGLDepthTextureName() const { return DepthTextureName; }
	bool isFrameBufferObject() const { return FrameBufferName != 0; }
	bool isValid() const { return TextureName != 0; }
	u32 getInternalFormat() const { return InternalFormat; }
	u32 getPixelFormat() const { return PixelFormat; }
	u32 getPixelType() const { return PixelType; }

	//! A texture format suggested by the driver's colour-depth options.
	ECOLOR_FORMAT getBestColorFormat(ECOLOR_FORMAT format) const;
	//! The GL internal format, pixel format and pixel type of an image format; false for a format
	//! GL cannot take (ECF_R8G8B8A8, ECF_UNKNOWN, and the block-compressed formats GL does not
	//! list as compressed formats).
	bool processColorFormat(ECOLOR_FORMAT format, GLint& internalFormat, GLenum& pixelFormat,
							GLenum& pixelType) const;
	//! Whether GL lists the extension (whole names only: one may be the prefix of another).
	static bool hasGLExtension(const SCommonGLFunctions& gl, const c8* name);
	//! Drops errors left by earlier calls, so that the next glGetError speaks of the next call.
	static void clearGLErrors(const SCommonGLFunctions& gl);

protected:
	void setDefaults(CCommonGLDriver* driver);
	//! Takes the image to upload (scaled to powers of two, block-compressed images decoded where
	//! GL cannot take them) into Image.
	void getImageData(IImage* image);
	//! Uploads level 0 from Image into the bound texture; false when nothing was uploaded.
	bool copyTexture(bool newTexture);
	//! Replaces the part of level 0 inside the rectangle (within Image) from Image; false when
	//! nothing was sent.
	bool copyTextureRect(const core::rect<s32>& part);
	//! Reads the native payload after the container header into a new GL texture; returns its
	//! name, or 0 with levelCount 0 or the count read.
	u32 readNativePayload(io::IReadFile* file, u32& levelCount);
	bool uploadNativeLevels(const u8* payload, const SNativeTextureLayout& layout);
	//! Binds this texture's GL name on the active unit; the caller holds a state backup.
	void bindOwnName();

	core::dimension2d<s32> Size;
	CCommonGLDriver* Driver;
	//! The image held while uploading and after a lock; getSize and getPitch report it.
	IImage* Image;
	//! The pixels last uploaded, kept for locking; null for native and block-compressed textures.
	IImage* Pixels;
	u32 TextureName;
	u32 DepthTextureName;
	u32 InternalFormat;
	u32 PixelFormat;
	u32 PixelType;
	u32 FrameBufferName;
	u32 DepthAttachmentName;
	u32 StencilAttachmentName;
	bool AutomaticMipmapUpdate;
	bool RenderTargetWithDepth;
	bool ReadOnlyLock;
};

} // namespace video
} // namespace zad
