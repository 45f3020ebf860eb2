#include "SMeshFileBytes.h"

namespace zad
{
namespace scene
{

namespace
{
//! Larger files are refused rather than read whole: a model for this engine is far smaller.
const s64 MAX_MESH_FILE_BYTES = 256 << 20;
} // namespace

bool SMeshFileBytes::load(io::IReadFile* file)
{
	pos = 0;
	bytes.clear();
	const s32 size = file->getSize();
	if (size < 0 || size > MAX_MESH_FILE_BYTES || !file->seek(0))
		return false;
	bytes.resize(static_cast<size_t>(size));
	u64 done = 0;
	while (done < bytes.size())
	{
		const s32 got = file->read(bytes.data() + done, static_cast<u32>(bytes.size() - done));
		if (got <= 0)
			break;
		done += static_cast<u64>(got);
	}
	if (done != bytes.size())
	{
		bytes.clear();
		return false;
	}
	return true;
}

} // namespace scene
} // namespace zad
