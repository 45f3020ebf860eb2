#pragma once
// What the image loaders and writers share: byte-order-independent field access, the size limit
// for pixel buffers made from file headers, and bounded reads from a file.
#include "IReadFile.h"
#include "zadTypes.h"

namespace zad
{
namespace video
{

//! Largest pixel buffer a loader makes (64 MiB, a 4096 × 4096 argb image): header sizes above
//! it are refused rather than trusted, so a hostile header cannot exhaust the heap.
const u64 MAX_IMAGE_BUFFER_BYTES = 64u << 20;

//! Whether width × height pixels of the given byte size fit the limit; negative sizes never do.
//! Computed in 64 bits, so no product wraps.
inline bool isImageSizeAccepted(s64 width, s64 height, u64 bytesPerPixel)
{
	if (width < 0 || height < 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
		return false;
	const u64 pixels = static_cast<u64>(width) * static_cast<u64>(height);
	const u64 unit = bytesPerPixel ? bytesPerPixel : 1;
	return pixels <= MAX_IMAGE_BUFFER_BYTES / unit;
}

inline u16 readLE16(const u8* p)
{
	return static_cast<u16>(p[0] | (p[1] << 8));
}

inline u32 readLE32(const u8* p)
{
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
		   (static_cast<u32>(p[3]) << 24);
}

inline u16 readBE16(const u8* p)
{
	return static_cast<u16>((p[0] << 8) | p[1]);
}

inline u32 readBE32(const u8* p)
{
	return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) |
		   static_cast<u32>(p[3]);
}

inline void writeLE16(u8* p, u32 v)
{
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
}

inline void writeLE32(u8* p, u32 v)
{
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
	p[2] = static_cast<u8>(v >> 16);
	p[3] = static_cast<u8>(v >> 24);
}

//! Bytes between the read position and the end of the file (0 when the position is past it).
inline u64 bytesLeftInFile(io::IReadFile* file)
{
	const s64 left = static_cast<s64>(file->getSize()) - file->getPos();
	return left > 0 ? static_cast<u64>(left) : 0;
}

//! Reads up to count bytes, however many calls the file needs; returns the number read.
inline u64 readUpTo(io::IReadFile* file, void* buffer, u64 count)
{
	u8* out = static_cast<u8*>(buffer);
	u64 done = 0;
	while (done < count)
	{
		const u64 chunk = count - done > 0x40000000u ? 0x40000000u : count - done;
		const s32 got = file->read(out + done, static_cast<u32>(chunk));
		if (got <= 0)
			break;
		done += static_cast<u64>(got);
	}
	return done;
}

//! True when exactly count bytes were read.
inline bool readExactly(io::IReadFile* file, void* buffer, u64 count)
{
	return readUpTo(file, buffer, count) == count;
}

} // namespace video
} // namespace zad
