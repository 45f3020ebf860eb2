/*
 * Builds the GL ES 1.x driver and hands it out only when initDriver succeeds with the window size,
 * vsync and stencil flags.
 */
#include "COGLES1DriverFactory.h"

#include "COGLES1Driver.h"

namespace zad
{
namespace video
{

IVideoDriver* createOpenGLES1Driver(const SDozazeviCreationParameters& params, io::IFileSystem* io)
{
	COpenGLESDriver* driver = new COpenGLESDriver(params, io);
	if (!driver->initDriver(params.WindowSize, params.Vsync, params.Stencilbuffer))
	{
		driver->drop();
		return nullptr;
	}
	return driver;
}

} // namespace video
} // namespace zad
