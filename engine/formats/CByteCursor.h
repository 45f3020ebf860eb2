#pragma once
// Bounded little-endian reading over a mesh file held in memory: every read checks the bytes
// left first and fails without moving, so a loader can never read past the end of the file or
// of the chunk it was limited to.
#include "IReadFile.h"
#include "zadArray.h"
#include "zadString.h"
#include "zadTypes.h"

#include <cstring>

namespace zad
{
namespace scene
{

class CByteCursor
{
public:
	CByteCursor() : Data(nullptr), Size(0), Pos(0) {}
	CByteCursor(const u8* data, u64 size) : Data(data), Size(size), Pos(0) {}

	u64 left() const { return Size - Pos; }
	u64 position() const { return Pos; }
	u64 size() const { return Size; }
	bool atEnd() const { return Pos >= Size; }
	const u8* here() const { return Data + Pos; }

	//! A cursor over the next count bytes (fewer when the file ends first); this one skips them.
	CByteCursor take(u64 count)
	{
		if (count > left())
			count = left();
		CByteCursor part(Data + Pos, count);
		Pos += count;
		return part;
	}

	bool skip(u64 count)
	{
		if (count > left())
			return false;
		Pos += count;
		return true;
	}
	void skipToEnd() { Pos = Size; }
	bool seekTo(u64 position)
	{
		if (position > Size)
			return false;
		Pos = position;
		return true;
	}

	bool bytes(void* out, u64 count)
	{
		if (count > left())
			return false;
		if (count)
			std::memcpy(out, Data + Pos, static_cast<size_t>(count));
		Pos += count;
		return true;
	}

	bool u8v(u8& out) { return bytes(&out, 1); }
	bool u16v(u16& out)
	{
		u8 b[2];
		if (!bytes(b, 2))
			return false;
		out = static_cast<u16>(b[0] | (b[1] << 8));
		return true;
	}
	bool u32v(u32& out)
	{
		u8 b[4];
		if (!bytes(b, 4))
			return false;
		out = static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
			  (static_cast<u32>(b[3]) << 24);
		return true;
	}
	bool s16v(s16& out)
	{
		u16 v;
		if (!u16v(v))
			return false;
		out = static_cast<s16>(v);
		return true;
	}
	bool s32v(s32& out)
	{
		u32 v;
		if (!u32v(v))
			return false;
		out = static_cast<s32>(v);
		return true;
	}
	bool f32v(f32& out)
	{
		u32 v;
		if (!u32v(v))
			return false;
		std::memcpy(&out, &v, 4);
		return true;
	}

	//! Bytes up to a zero byte, which is consumed; an unterminated text ends with the bytes.
	void zeroTerminated(core::stringc& out)
	{
		if (atEnd())
		{
			out = core::stringc();
			return;
		}
		const u8* start = Data + Pos;
		const void* zero = std::memchr(start, 0, static_cast<size_t>(left()));
		const u64 length = zero ? static_cast<u64>(static_cast<const u8*>(zero) - start) : left();
		out = core::stringc(reinterpret_cast<const c8*>(start), static_cast<u32>(length));
		Pos += zero ? length + 1 : length;
	}

private:
	const u8* Data;
	u64 Size;
	u64 Pos;
};

//! Reads the file from its start into bytes; false (bytes empty) when the file is larger than
//! limit or a read comes short.
bool readWholeMeshFile(io::IReadFile* file, core::array<u8>& bytes, u64 limit);

//! The low 8 bits of a float truncated towards zero, 0 for values no integer holds (NaN, huge).
u8 lowByteOfTruncated(f32 value);

} // namespace scene
} // namespace zad
