#pragma once
// The texture the GL ES driver makes: the common GL texture answering the driver's own type
// (which the driver checks before binding) and the colour format of what GL holds.
#include "CCommonGLTexture.h"

namespace zad
{
namespace video
{

class COpenGLESTexture : public CCommonGLTexture
{
public:
	//! A render target.
	COpenGLESTexture(const core::dimension2d<s32>& size, const c8* name, CCommonGLDriver* driver, bool depthTexture)
		: CCommonGLTexture(size, name, driver, depthTexture, true, false)
	{
	}
	//! From a native texture file.
	COpenGLESTexture(io::IReadFile* file, const c8* name, CCommonGLDriver* driver)
		: CCommonGLTexture(file, name, driver)
	{
	}
	//! From a software image.
	COpenGLESTexture(IImage* image, const c8* name, CCommonGLDriver* driver) : CCommonGLTexture(image, name, driver)
	{
	}
	~COpenGLESTexture() override {}

	E_DRIVER_TYPE getDriverType() const override { return EDT_OGLES1_IMPL; }
	//! From the GL internal format and pixel type; ECF_UNKNOWN for pairs without an engine format
	//! (4:4:4:4, luminance, compressed).
	ECOLOR_FORMAT getColorFormat() const override;
};

} // namespace video
} // namespace zad
