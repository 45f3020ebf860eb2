#pragma once
// A whole mesh file in memory with a read position. Every read checks the bytes left and
// fails, leaving the position alone, instead of reading past the end: the binary mesh loaders
// parse hostile files through it.
#include "IReadFile.h"
#include "quaternion.h"
#include "vector3d.h"
#include "zadString.h"

#include <cstring>
#include <vector>

namespace zad
{
namespace scene
{

class SMeshFileBytes
{
public:
	SMeshFileBytes() : pos(0) {}

	//! Reads the file from its start; false when fewer bytes than its size arrive or the file
	//! is larger than 256 MiB.
	bool load(io::IReadFile* file);

	u64 size() const { return bytes.size(); }
	u64 position() const { return pos; }
	u64 left() const { return pos < bytes.size() ? bytes.size() - pos : 0; }
	//! True when n more bytes lie within the data.
	bool has(u64 n) const { return n <= left(); }
	//! True when the range [offset, offset + length) lies within the data; computed in 64 bits.
	bool holds(s64 offset, u64 length) const
	{
		return offset >= 0 && static_cast<u64>(offset) <= bytes.size() &&
			   length <= bytes.size() - static_cast<u64>(offset);
	}
	const u8* at(u64 offset) const { return bytes.data() + offset; }

	bool seek(s64 offset)
	{
		if (offset < 0 || static_cast<u64>(offset) > bytes.size())
			return false;
		pos = static_cast<u64>(offset);
		return true;
	}
	bool skip(u64 n)
	{
		if (!has(n))
			return false;
		pos += n;
		return true;
	}

	bool read(void* out, u64 n)
	{
		if (!has(n))
			return false;
		if (n)
			std::memcpy(out, bytes.data() + pos, n);
		pos += n;
		return true;
	}
	bool readU8(u8& v) { return read(&v, 1); }
	bool readS8(s8& v) { return read(&v, 1); }
	bool readU16(u16& v)
	{
		u8 b[2];
		if (!read(b, 2))
			return false;
		v = static_cast<u16>(b[0] | (b[1] << 8));
		return true;
	}
	bool readS16(s16& v)
	{
		u16 u;
		if (!readU16(u))
			return false;
		v = static_cast<s16>(u);
		return true;
	}
	bool readU32(u32& v)
	{
		u8 b[4];
		if (!read(b, 4))
			return false;
		v = static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
			(static_cast<u32>(b[3]) << 24);
		return true;
	}
	bool readS32(s32& v)
	{
		u32 u;
		if (!readU32(u))
			return false;
		v = static_cast<s32>(u);
		return true;
	}
	bool readF32(f32& v)
	{
		u32 u;
		if (!readU32(u))
			return false;
		std::memcpy(&v, &u, 4);
		return true;
	}
	bool readVector(core::vector3df& v) { return readF32(v.X) && readF32(v.Y) && readF32(v.Z); }

	//! A fixed-width text field: the text up to its first NUL, never past the field.
	bool readFixedString(core::stringc& out, u64 width)
	{
		if (!has(width))
			return false;
		const c8* start = reinterpret_cast<const c8*>(bytes.data() + pos);
		u64 length = 0;
		while (length < width && start[length])
			++length;
		out = core::stringc(start, static_cast<u32>(length));
		pos += width;
		return true;
	}

	//! A NUL-ended text; at the end of the data the text ends there.
	void readCString(core::stringc& out)
	{
		const c8* start = reinterpret_cast<const c8*>(bytes.data() + pos);
		u64 length = 0;
		while (pos + length < bytes.size() && start[length])
			++length;
		out = core::stringc(start, static_cast<u32>(length));
		pos += length;
		if (pos < bytes.size())
			++pos;
	}

private:
	std::vector<u8> bytes;
	u64 pos;
};

} // namespace scene
} // namespace zad
