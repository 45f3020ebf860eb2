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
	IImageLoader* (*const factories[])() = {createImageLoaderBMP, createImageLoaderTGA, createImageLoaderPSD,
											 createImageLoaderPCX, createImageLoaderPNG, createImageLoaderPPM,
											 createImageLoaderDDS};
	for (IImageLoader* (*create)() : factories)
		SurfaceLoader.push_back(create());
}

void CNullDriver::appendBuiltInImageWriters()
{
	IImageWriter* (*const factories[])() = {createImageWriterBMP, createImageWriterTGA, createImageWriterPSD,
											 createImageWriterPCX, createImageWriterPNG, createImageWriterPPM};
	for (IImageWriter* (*create)() : factories)
		SurfaceWriter.push_back(create());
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
