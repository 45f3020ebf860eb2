#include "PColorModel.h"

namespace zad
{
namespace ps
{

STextureTransformKeys::STextureTransformKeys(const collada::SAnimation& animation)
	: Defaults{0, 0, 0, 1, 1}
{
	const res::Record defaults = animation.defaultValue();
	if (defaults)
		for (u32 i = 0; i < 5; ++i)
			Defaults[i] = defaults.readF32(4 * i);
	const res::vector<collada::SChannel> channels = animation.channels();
	for (s32 c = 0; c < channels.size(); ++c)
	{
		const u32 target = channels[c].subIndex();
		if (target < 1 || target > 5)
			continue;
		const collada::SKeys keys(animation, c, 4);
		// A channel without keys has nothing to hold.
		if (keys.Count > 0)
			Keys[target - 1] = keys;
	}
}

void STextureTransformKeys::sample(f32 ms, f32* m) const
{
	f32 value[5];
	const s32 t = trackTime(ms);
	for (u32 i = 0; i < 5; ++i)
	{
		const collada::SKeys& keys = Keys[i];
		if (keys.Count <= 0)
		{
			value[i] = Defaults[i];
			continue;
		}
		// The last key not after t (key 0 when t is before them all).
		s32 lo = 1, hi = keys.Count - 1;
		while (lo <= hi)
		{
			const s32 mid = lo + (hi - lo) / 2;
			if (t < keys.time(mid))
				hi = mid - 1;
			else
				lo = mid + 1;
		}
		value[i] = keys.keyFloat(hi);
	}
	const f32 s = std::sin(value[2]), c = std::cos(value[2]);
	m[0] = c * value[3];
	m[1] = -s * value[3];
	m[2] = value[0];
	m[3] = s * value[4];
	m[4] = c * value[4];
	m[5] = value[1];
}

} // namespace ps
} // namespace zad
