#pragma once
#include "SDozazeviCreationParameters.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;

//! A new OpenGL ES 1.x driver for the record's window size, stencil and vertical-sync flags,
//! drawing into the GL ES context the device made current; null (and the half-made driver
//! dropped) when its initialisation fails.
IVideoDriver* createOpenGLES1Driver(const SDozazeviCreationParameters& params, io::IFileSystem* io);
} // namespace video
} // namespace zad
