// The null driver's image factories and its built-in image loaders and writers.
#include "CImage.h"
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
#include "zadAllocator.h"

namespace zad
{
namespace video
{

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

// Each factory hands the caller a new software image with one reference.
IImage* CNullDriver::createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
										 bool ownForeignMemory, bool deleteMemory)
{
	return new (EMH_DEFAULT) CImage(format, size, data, ownForeignMemory, deleteMemory);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
{
	return new (EMH_DEFAULT) CImage(format, size);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, IImage* imageToCopy)
{
	if (!imageToCopy)
		return nullptr;
	return new (EMH_DEFAULT) CImage(format, imageToCopy);
}

IImage* CNullDriver::createImage(IImage* imageToCopy, const core::position2d<s32>& pos,
								 const core::dimension2d<s32>& size)
{
	if (!imageToCopy)
		return nullptr;
	return new (EMH_DEFAULT) CImage(imageToCopy, pos, size);
}

} // namespace video
} // namespace zad
