// The null driver's image factories and its built-in image loaders and writers. Software images
// plug in here; until they do, the factories answer null with an error line.
#include "CImageLoaderBMP.h"
#include "CImageLoaderDDS.h"
#include "CImageLoaderPCX.h"
#include "CImageLoaderPNG.h"
#include "CImageLoaderPPM.h"
#include "CImageLoaderPSD.h"
#include "CImageLoaderTGA.h"
#include "CImageWriterBMP.h"
#include "CImageWriterPCX.h"
#include "CImageWriterPNG.h"
#include "CImageWriterPPM.h"
#include "CImageWriterPSD.h"
#include "CImageWriterTGA.h"
#include "CNullDriver.h"
#include "os.h"

namespace zad
{
namespace video
{

namespace
{
IImage* refuseImage()
{
	os::Printer::log("Software images are not available in this build.", ELL_ERROR);
	return nullptr;
}
} // namespace

// The table order is the order in which loaders are tried.
void CNullDriver::appendBuiltInImageLoaders()
{
	SurfaceLoader.push_back(createImageLoaderBMP());
	SurfaceLoader.push_back(createImageLoaderTGA());
	SurfaceLoader.push_back(createImageLoaderPSD());
	SurfaceLoader.push_back(createImageLoaderPCX());
	SurfaceLoader.push_back(createImageLoaderPNG());
	SurfaceLoader.push_back(createImageLoaderPPM());
	SurfaceLoader.push_back(createImageLoaderDDS());
}

void CNullDriver::appendBuiltInImageWriters()
{
	SurfaceWriter.push_back(createImageWriterBMP());
	SurfaceWriter.push_back(createImageWriterTGA());
	SurfaceWriter.push_back(createImageWriterPSD());
	SurfaceWriter.push_back(createImageWriterPCX());
	SurfaceWriter.push_back(createImageWriterPNG());
	SurfaceWriter.push_back(createImageWriterPPM());
}

IImage* CNullDriver::createImageFromData(ECOLOR_FORMAT, const core::dimension2d<s32>&, void*, bool, bool)
{
	return refuseImage();
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT, const core::dimension2d<s32>&)
{
	return refuseImage();
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT, IImage*)
{
	return refuseImage();
}

IImage* CNullDriver::createImage(IImage*, const core::position2d<s32>&, const core::dimension2d<s32>&)
{
	return refuseImage();
}

} // namespace video
} // namespace zad
