/*
 * Maps the GL internal format and pixel type that the texture holds to the engine colour format it
 * reports.
 */
#include "COGLES1Texture.h"

namespace zad
{
namespace video
{

ECOLOR_FORMAT COpenGLESTexture::getColorFormat() const
{
	switch (InternalFormat)
	{
	case GL_RGB:
		if (PixelType == GL_UNSIGNED_SHORT_5_6_5)
			return ECF_R5G6B5;
		return PixelType == GL_UNSIGNED_BYTE ? ECF_R8G8B8 : ECF_UNKNOWN;
	case GL_RGBA:
		if (PixelType == GL_UNSIGNED_SHORT_5_5_5_1)
			return ECF_A1R5G5B5;
		return PixelType == GL_UNSIGNED_BYTE ? ECF_A8R8G8B8 : ECF_UNKNOWN;
	case GL_ALPHA:
		// Alpha-only textures report ECF_A8 whatever their pixel type.
		return ECF_A8;
	default:
		return ECF_UNKNOWN;
	}
}

} // namespace video
} // namespace zad
