/*
 * Helpers shared by the mesh loaders: one reads a whole file into memory under a size ceiling, the
 * other narrows a float to a byte without undefined conversions.
 */
#include "CByteCursor.h"

namespace zad
{
namespace scene
{

bool readWholeMeshFile(io::IReadFile* file, core::array<u8>& bytes, u64 limit)
{
	bytes.clear();
	if (!file)
		return false;
	// A negative size, or one above limit, is refused before any memory is set aside.
	const s32 size = file->getSize();
	if (size < 0 || static_cast<u64>(size) > limit)
		return false;
	if (!file->seek(0))
		return false;
	bytes.set_used(static_cast<u32>(size));
	u64 done = 0;
	while (done < static_cast<u64>(size))
	{
		const s32 got = file->read(bytes.pointer() + done, static_cast<u32>(size - done));
		// A read that returns zero or an error ends the loop, and the length check below then
		// fails the whole read.
		if (got <= 0)
			break;
		done += static_cast<u64>(got);
	}
	if (done != static_cast<u64>(size))
	{
		bytes.clear();
		return false;
	}
	return true;
}

u8 lowByteOfTruncated(f32 value)
{
	// Outside the range of s32 (or NaN) the conversion would be undefined.
	if (!(value > -2147483648.0f && value < 2147483648.0f))
		return 0;
	return static_cast<u8>(static_cast<s32>(value));
}

} // namespace scene
} // namespace zad
