#pragma once
// A picture in main memory: software images of the uncompressed formats and block-compressed
// images implement it. Created with one reference for the caller, who drops it.
#include "EColorFormat.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "dimension2d.h"
#include "position2d.h"
#include "rect.h"

namespace zad
{
namespace video
{

class IImage : public virtual IReferenceCounted
{
public:
	virtual ~IImage() {}

	//! Pointer to the first pixel; rows follow each other getPitch() bytes apart.
	virtual void* lock() = 0;
	virtual void unlock() = 0;
	virtual const core::dimension2d<s32>& getDimension() const = 0;
	virtual u32 getBitsPerPixel() const = 0;
	virtual u32 getBytesPerPixel() const = 0;
	virtual u32 getImageDataSizeInBytes() const = 0;
	virtual u32 getImageDataSizeInPixels() const = 0;
	virtual SColor getPixel(u32 x, u32 y) const = 0;
	virtual void setPixel(u32 x, u32 y, const SColor& color) = 0;
	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	virtual u32 getRedMask() const = 0;
	virtual u32 getGreenMask() const = 0;
	virtual u32 getBlueMask() const = 0;
	virtual u32 getAlphaMask() const = 0;
	virtual u32 getPitch() const = 0;
	virtual void copyToScaling(void* target, s32 width, s32 height, ECOLOR_FORMAT format = ECF_A8R8G8B8,
							   u32 pitch = 0) = 0;
	virtual void copyToScaling(IImage* target) = 0;
	virtual void copyTo(IImage* target, const core::position2d<s32>& pos = core::position2d<s32>(0, 0)) = 0;
	virtual void copyTo(IImage* target, const core::position2d<s32>& pos, const core::rect<s32>& sourceRect,
						const core::rect<s32>* clipRect = nullptr) = 0;
	virtual void copyToWithAlpha(IImage* target, const core::position2d<s32>& pos,
								 const core::rect<s32>& sourceRect, const SColor& color,
								 const core::rect<s32>* clipRect = nullptr) = 0;
	virtual void fill(const SColor& color) = 0;
};

} // namespace video
} // namespace zad
