/*
 * Test helpers around one GL ES device of ScreenWidth × ScreenHeight, created the first time
 * getDevice is called and never retried or destroyed. getDriver reaches that device's driver.
 * drawTexture renders and finishes a whole frame, after which readPixel reads the GL frame buffer
 * in top-left coordinates. loadTexture feeds bytes through the driver's texture manager as a named
 * memory file. btexFolder runs write_btex.py once and returns an empty path if it failed.
 */
#include "TextureTestSupport.h"

#include "CZadDeviceSDL.h"
#include "IReadFile.h"
#include "TestFiles.h"

#include <GLES/gl.h>

#include <cstring>

namespace textest
{

namespace
{
// Kept to the end of the process on purpose: tearing the GL context down leaves blocks of the
// software rasteriser's generated code unreachable, which the leak checker would report.
DozazeviDevice* g_device = nullptr;
// Set before the first creation attempt, so a machine without GL ES tries only once and then keeps
// getting null.
bool g_tried = false;
} // namespace

DozazeviDevice* getDevice()
{
	if (!g_tried)
	{
		g_tried = true;
		g_device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(ScreenWidth, ScreenHeight), 32, false,
								false, false, nullptr);
	}
	return g_device;
}

video::CCommonGLDriver* getDriver()
{
	DozazeviDevice* device = getDevice();
	// Null when there is no device or when its driver is not a CCommonGLDriver.
	return device ? dynamic_cast<video::CCommonGLDriver*>(device->getVideoDriver()) : nullptr;
}

video::SColor readPixel(s32 x, s32 y)
{
	u8 rgba[4] = {0, 0, 0, 0};
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	// GL counts rows from the bottom: y = 0 reads row 479.
	glReadPixels(x, ScreenHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	// Alpha is reported as 255 whatever the buffer holds.
	return video::SColor(255, rgba[0], rgba[1], rgba[2]);
}

void drawTexture(video::ITexture* texture, s32 x, s32 y, video::SColor background, bool useAlpha)
{
	video::CCommonGLDriver* driver = getDriver();
	texture->setMinFilter(0);
	texture->setMagFilter(0);
	const core::dimension2d<s32>& size = texture->getOriginalSize();
	driver->setClearColor(background);
	driver->beginScene();
	driver->clearBuffers(3);
	driver->beginScene2D();
	driver->draw2DImage(texture, core::position2d<s32>(x, y), core::rect<s32>(0, 0, size.Width, size.Height), nullptr,
						video::SColor(255, 255, 255, 255), useAlpha);
	driver->endScene2D();
	driver->endScene();
}

video::ITexture* loadTexture(const std::vector<u8>& bytes, const std::string& name)
{
	// At least one byte is allocated so that empty input still has a buffer; the file size passed
	// on stays 0.
	c8* copy = new (EMH_DEFAULT) c8[bytes.size() ? bytes.size() : 1];
	if (!bytes.empty())
		std::memcpy(copy, bytes.data(), bytes.size());
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name.c_str(), true);
	video::ITexture* texture = getDriver()->getTexture(file);
	file->drop();
	return texture;
}

::testing::AssertionResult colorNear(video::SColor actual, video::SColor wanted, u32 tolerance)
{
	const u32 a[3] = {actual.getRed(), actual.getGreen(), actual.getBlue()};
	const u32 w[3] = {wanted.getRed(), wanted.getGreen(), wanted.getBlue()};
	for (u32 i = 0; i < 3; ++i)
	{
		// The absolute difference is taken without letting the unsigned subtraction wrap.
		const u32 d = a[i] > w[i] ? a[i] - w[i] : w[i] - a[i];
		if (d > tolerance)
			return ::testing::AssertionFailure()
				   << "got (" << a[0] << ", " << a[1] << ", " << a[2] << "), wanted (" << w[0] << ", " << w[1]
				   << ", " << w[2] << ") within " << tolerance;
	}
	return ::testing::AssertionSuccess();
}

const std::string& btexFolder()
{
	static zadtest::TempDir folder;
	static const std::string script = std::string(ZAD_TEST_SOURCE_DIR) + "/write_btex.py";
	// Statics make the script run only once per program; a non-zero exit status makes every later
	// call return the empty string.
	static const bool written = zadtest::runCommand("python3 '" + script + "' '" + folder.path() + "'") == 0;
	static const std::string none;
	return written ? folder.path() : none;
}

} // namespace textest
