#pragma once
// Block-compressed picture (DXT1, DXT3, DXT5: 4 × 4-pixel blocks) holding every mipmap level as
// read from its file. It only carries the data: there is no pixel access, and the copy and fill
// operations do nothing.
#include "IImage.h"

namespace zad
{
namespace video
{

class CCompressedImage : public IImage
{
public:
	//! With ownForeignMemory the image keeps data itself, otherwise it copies dataSize bytes.
	//! deleteMemory says whether the destructor frees the data (with array delete).
	CCompressedImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data, u32 dataSize,
					 u32 mipMapCount, bool ownForeignMemory = true, bool deleteMemory = true);
	//! A copy with its own data; null gives an empty 0 × 0 image without data.
	explicit CCompressedImage(CCompressedImage* other);
	~CCompressedImage() override;

	void* lock() override { return Data; }
	void unlock() override {}
	const core::dimension2d<s32>& getDimension() const override { return Size; }
	u32 getBitsPerPixel() const override { return 0; }
	u32 getBytesPerPixel() const override { return 0; }
	//! Every level together.
	u32 getImageDataSizeInBytes() const override { return DataSize; }
	//! Level 0 only.
	u32 getImageDataSizeInPixels() const override
	{
		return static_cast<u32>(Size.Width) * static_cast<u32>(Size.Height);
	}
	SColor getPixel(u32, u32) const override { return SColor(0, 0, 0, 0); }
	void setPixel(u32, u32, const SColor&) override {}
	ECOLOR_FORMAT getColorFormat() const override { return Format; }
	u32 getRedMask() const override { return 0; }
	u32 getGreenMask() const override { return 0; }
	u32 getBlueMask() const override { return 0; }
	u32 getAlphaMask() const override { return 0; }
	//! Bytes of one row of blocks.
	u32 getPitch() const override { return Pitch; }
	void copyToScaling(void*, s32, s32, ECOLOR_FORMAT = ECF_A8R8G8B8, u32 = 0) override {}
	void copyToScaling(IImage*) override {}
	void copyTo(IImage*, const core::position2d<s32>& = core::position2d<s32>(0, 0)) override {}
	void copyTo(IImage*, const core::position2d<s32>&, const core::rect<s32>&, const core::rect<s32>* = nullptr) override
	{
	}
	void copyToWithAlpha(IImage*, const core::position2d<s32>&, const core::rect<s32>&, const SColor&,
						 const core::rect<s32>* = nullptr) override
	{
	}
	void fill(const SColor&) override {}

	u32 getBytesPerBlock() const { return BytesPerBlock; }

	//! 8 for ECF_DXT1, 16 for ECF_DXT3 and ECF_DXT5, 0 for every other format.
	static u32 getBytesPerBlockFromFormat(ECOLOR_FORMAT format);

private:
	CCompressedImage(const CCompressedImage&) = delete;
	CCompressedImage& operator=(const CCompressedImage&) = delete;

	//! Bytes per block and pitch from format and width; data-size bytes when there is no data.
	void initData();

	u8* Data;
	core::dimension2d<s32> Size;
	u32 Pitch;
	u32 BytesPerBlock;
	u32 MipMapCount;
	u32 DataSize;
	ECOLOR_FORMAT Format;
	bool DeleteMemory;
};

} // namespace video
} // namespace zad
