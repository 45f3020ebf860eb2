#pragma once
// Software image of the uncompressed formats (ECF_A1R5G5B5 to ECF_A8): pixels in main memory,
// rows packed one after the other. Rectangle copies, fills and blends go through one blitter
// (CImageBlit.cpp) that clips every rectangle to both images.
#include "IImage.h"

namespace zad
{
namespace video
{

class CImage : public IImage
{
public:
	//! Allocates pitch × height bytes and leaves them unwritten.
	CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size);

	//! With ownForeignMemory the image uses data itself, otherwise it copies pitch × height bytes
	//! from data into its own buffer. deleteMemory says whether the destructor frees the buffer
	//! in use (with array delete).
	CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data, bool ownForeignMemory = true,
		   bool deleteMemory = true);

	//! A converted copy of the whole source; pixels stay 0 when no blit converts the pair.
	CImage(ECOLOR_FORMAT format, IImage* imageToCopy);

	//! A copy of the part of the source from position to position + size; pixels outside the
	//! source are 0.
	CImage(IImage* imageToCopy, const core::position2d<s32>& position, const core::dimension2d<s32>& size);

	~CImage() override;

	void* lock() override { return Data; }
	void unlock() override {}
	const core::dimension2d<s32>& getDimension() const override { return Size; }
	u32 getBitsPerPixel() const override { return BitsPerPixel; }
	u32 getBytesPerPixel() const override { return BytesPerPixel; }
	u32 getImageDataSizeInBytes() const override { return Pitch * static_cast<u32>(Size.Height); }
	u32 getImageDataSizeInPixels() const override
	{
		return static_cast<u32>(Size.Width) * static_cast<u32>(Size.Height);
	}
	SColor getPixel(u32 x, u32 y) const override;
	void setPixel(u32 x, u32 y, const SColor& color) override;
	ECOLOR_FORMAT getColorFormat() const override { return Format; }
	u32 getRedMask() const override { return RedMask; }
	u32 getGreenMask() const override { return GreenMask; }
	u32 getBlueMask() const override { return BlueMask; }
	u32 getAlphaMask() const override { return AlphaMask; }
	u32 getPitch() const override { return Pitch; }
	void copyToScaling(void* target, s32 width, s32 height, ECOLOR_FORMAT format = ECF_A8R8G8B8,
					   u32 pitch = 0) override;
	void copyToScaling(IImage* target) override;
	void copyTo(IImage* target, const core::position2d<s32>& pos = core::position2d<s32>(0, 0)) override;
	void copyTo(IImage* target, const core::position2d<s32>& pos, const core::rect<s32>& sourceRect,
				const core::rect<s32>* clipRect = nullptr) override;
	void copyToWithAlpha(IImage* target, const core::position2d<s32>& pos, const core::rect<s32>& sourceRect,
						 const SColor& color, const core::rect<s32>* clipRect = nullptr) override;
	void fill(const SColor& color) override;

	//! Fills the part of the rectangle inside the image; blends unless the colour is opaque.
	void drawRectangle(const core::rect<s32>& rect, const SColor& color);
	//! Clipped to the image; the end point itself is not drawn. Formats 0 and 3 only.
	void drawLine(const core::position2d<s32>& from, const core::position2d<s32>& to, const SColor& color);
	//! Scales into the target by averaging boxes of source pixels, adding bias to each channel.
	void copyToScalingBoxFilter(IImage* target, s32 bias = 0);

	//! 16, 16, 24, 32, 32, 8 for formats 0 to 5; 0 from format 6 up.
	static u32 getBitsPerPixelFromFormat(ECOLOR_FORMAT format);

private:
	CImage(const CImage&) = delete;
	CImage& operator=(const CImage&) = delete;

	//! Size, masks, bits and bytes per pixel and pitch; a size refused by the buffer limit or
	//! negative leaves an empty 0 × 0 image.
	void initSize(ECOLOR_FORMAT format, const core::dimension2d<s32>& size);
	void setBitMasks();
	//! Masks, bits, pitch, and a buffer of pitch × height bytes when there is none yet.
	void initData();

	u8* Data;
	core::dimension2d<s32> Size;
	u32 BitsPerPixel;
	u32 BytesPerPixel;
	u32 Pitch;
	ECOLOR_FORMAT Format;
	bool DeleteMemory;
	u32 RedMask;
	u32 GreenMask;
	u32 BlueMask;
	u32 AlphaMask;
};

//! Blit operations of the software blitter.
enum eBlitter
{
	EBLIT_INVALID = 0,
	//! Opaque fill with the colour.
	EBLIT_COLOR,
	//! Colour blended in by its alpha.
	EBLIT_COLOR_ALPHA,
	//! Copy with format conversion.
	EBLIT_TEXTURE_COPY,
	//! Copy blended by the source's alpha.
	EBLIT_TEXTURE_BLEND,
	//! Copy modulated by the colour, then blended by the product's alpha.
	EBLIT_TEXTURE_BLEND_COLOR
};

//! Runs one blit: the source rectangle (whole source, or nothing without a source) placed at
//! the position in the destination, clipped to the source, to the clip rectangle and to the
//! destination. color is an argb word. Returns 1 when a function ran, 0 when nothing was done.
s32 Blit(eBlitter operation, IImage* dest, const core::rect<s32>* destClipping, const core::position2d<s32>* destPos,
		 IImage* source, const core::rect<s32>* sourceClipping, u32 color);

} // namespace video
} // namespace zad
