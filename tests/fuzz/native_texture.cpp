// Fuzzes the native texture reader: the container and PowerVR header checks, the level layout,
// and the software PVRTC decoding of every level the layout accepts.
#include "CNativeTextureFile.h"
#include "CPVRTCDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace zad;
	using namespace zad::video;
	if (size < NATIVE_TEXTURE_CONTAINER_SIZE || std::memcmp(data, "BTEXpvr", 8) != 0)
		return 0;
	const u8* payload = data + NATIVE_TEXTURE_CONTAINER_SIZE;
	const u64 payloadSize = size - NATIVE_TEXTURE_CONTAINER_SIZE;
	SNativeTextureLayout layout;
	if (!readNativeTextureLayout(payload, payloadSize, layout))
		return 0;
	if (!layout.Compressed)
		return 0;
	std::vector<u8> rgba(static_cast<size_t>(layout.Width) * layout.Height * 4);
	for (u32 i = 0; i < layout.LevelCount; ++i)
	{
		const SNativeTextureLevel& level = layout.Levels[i];
		// The layout promises every level inside the payload.
		if (static_cast<u64>(level.Offset) + level.Size > payloadSize)
			__builtin_trap();
		decodePVRTC(payload + level.Offset, level.Size, level.Width, level.Height,
					layout.FormatCode == NATIVE_TEXTURE_PVRTC2, layout.HasAlpha, rgba.data());
	}
	return 0;
}
