/*
 * Keeps a block-compressed image as one byte buffer that is never decoded here. The constructors
 * set format, size, mipmap count and byte count, then initData derives block size and pitch. It
 * also allocates a zeroed buffer when no caller memory was adopted. Any such allocation forces
 * DeleteMemory to true, and the destructor frees the buffer only under that flag.
 */
#include "CCompressedImage.h"

#include "zadAllocator.h"

#include <cstring>

namespace zad
{
namespace video
{

CCompressedImage::CCompressedImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data,
								   u32 dataSize, u32 mipMapCount, bool ownForeignMemory, bool deleteMemory)
	: Data(nullptr), Size(size), Pitch(0), BytesPerBlock(0), MipMapCount(mipMapCount), DataSize(dataSize),
	  Format(format), DeleteMemory(deleteMemory)
{
	// Negative sides become 0 × 0, so the pitch is never derived from a negative width.
	if (Size.Width < 0 || Size.Height < 0)
		Size = core::dimension2d<s32>(0, 0);
	if (ownForeignMemory)
		Data = static_cast<u8*>(data);
	// initData must come after Data is set: it allocates only while Data is still null, so adopted
	// memory is kept and copied data first gets its own buffer.
	initData();
	if (!ownForeignMemory && data)
		std::memcpy(Data, data, DataSize);
}

CCompressedImage::CCompressedImage(CCompressedImage* other)
	: Data(nullptr), Size(0, 0), Pitch(0), BytesPerBlock(0), MipMapCount(0), DataSize(0), Format(ECF_DXT1),
	  DeleteMemory(true)
{
	if (!other)
		return;
	Format = other->getColorFormat();
	Size = other->getDimension();
	MipMapCount = other->MipMapCount;
	DataSize = other->getImageDataSizeInBytes();
	initData();
	const void* source = other->lock();
	if (source)
		std::memcpy(Data, source, DataSize);
	other->unlock();
}

CCompressedImage::~CCompressedImage()
{
	if (DeleteMemory && Data)
		delete[] Data;
}

u32 CCompressedImage::getBytesPerBlockFromFormat(ECOLOR_FORMAT format)
{
	switch (format)
	{
	case ECF_DXT1:
		return 8;
	case ECF_DXT3:
	case ECF_DXT5:
		return 16;
	default:
		return 0;
	}
}

void CCompressedImage::initData()
{
	BytesPerBlock = getBytesPerBlockFromFormat(Format);
	// A partial block at the right edge does not count toward the row.
	Pitch = BytesPerBlock * static_cast<u32>(Size.Width / 4);
	if (!Data)
	{
		Data = new (EMH_DEFAULT) u8[DataSize];
		DeleteMemory = true;
		std::memset(Data, 0, DataSize);
	}
}

} // namespace video
} // namespace zad
