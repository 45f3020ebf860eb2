#pragma once
// Fixtures of the sky, ground and text node tests: textures that keep the pixels they were
// made from, and a recording driver that hands them out and records 2D pictures.
#include <string>
#include <vector>

#include "IImage.h"
#include "ITexture.h"
#include "NodeTestSupport.h"

namespace nodetest
{
using namespace zad;

//! A texture of a given size holding the ARGB pixels of the image it was made from.
class PixelTexture : public video::ITexture
{
public:
	PixelTexture(const c8* name, const core::dimension2d<s32>& size) : ITexture(name), Size(size) {}
	void* lock(bool) override { return Pixels.empty() ? nullptr : Pixels.data(); }
	void unlock() override {}
	const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
	const core::dimension2d<s32>& getSize() const override { return Size; }
	video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_NULL; }
	video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_A8R8G8B8; }
	u32 getPitch() const override { return static_cast<u32>(Size.Width) * 4; }
	void regenerateMipMapLevels() override {}

	core::dimension2d<s32> Size;
	std::vector<video::SColor> Pixels;
};

struct ImageRecord
{
	const video::ITexture* texture;
	core::rect<s32> dest;
	core::rect<s32> source;
};

class ShapeDriver : public NodeRecordingDriver
{
public:
	~ShapeDriver() override
	{
		for (PixelTexture* t : textures)
			t->drop();
	}
	using NodeRecordingDriver::addTexture;
	using NodeRecordingDriver::draw2DImage;

	video::ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
								video::ECOLOR_FORMAT = video::ECF_A8R8G8B8) override
	{
		PixelTexture* t = new PixelTexture(name, size);
		t->Pixels.resize(static_cast<size_t>(size.Width) * static_cast<size_t>(size.Height));
		textures.push_back(t);
		return t;
	}
	video::ITexture* addTexture(const c8* name, video::IImage* image) override
	{
		if (refuseTextures || !image)
			return nullptr;
		PixelTexture* t = new PixelTexture(name, image->getDimension());
		for (s32 y = 0; y < image->getDimension().Height; ++y)
			for (s32 x = 0; x < image->getDimension().Width; ++x)
				t->Pixels.push_back(image->getPixel(static_cast<u32>(x), static_cast<u32>(y)));
		textures.push_back(t);
		return t;
	}
	void draw2DImage(const video::ITexture* texture, const core::rect<s32>& destRect,
					 const core::rect<s32>& sourceRect, const core::rect<s32>*, const video::SColor*, bool) override
	{
		images.push_back(ImageRecord{texture, destRect, sourceRect});
	}

	std::vector<PixelTexture*> textures;
	std::vector<ImageRecord> images;
	bool refuseTextures = false;
};

} // namespace nodetest
