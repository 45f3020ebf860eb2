// Sampling the 40 bound tracks of a 60-joint skeleton's animation for 100 characters per frame,
// each character at its own time, against a plain loop that finds the key by binary search and
// interpolates the same keys linearly (positions) and by normalised linear blend (rotations).
#include "AnimationTrackValues.h"
#include "CColladaDatabase.h"

#include "ColladaBenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace zad;

namespace
{
const int k_characters = 100;

// A track's keys in flat arrays. Times holds one entry per key. Values holds Width floats per key
// in key order, so component w of key n sits at n * Width + w.
struct STrackData
{
	std::vector<s32> Times;
	std::vector<f32> Values;
	int Width;
};

struct SSkeleton
{
	SSkeleton()
	{
		colladabench::services().manager->setAutoUnload(false);
		db = new collada::CColladaDatabase("skeleton.bdae");
		for (s32 i = 0; i < db->getRoot().animations().size(); ++i)
		{
			collada::CAnimationTrack* const track = db->constructAnimation(i);
			// Animations that fail to construct are skipped, so tracks and plain stay
			// index-aligned but can hold fewer than the root lists.
			if (!track)
				continue;
			tracks.push_back(track);
			const collada::SKeys& k = track->getKeys();
			STrackData data;
			// KeySize is counted in 4-byte components: a KeySize of 12 gives Width 3, and 16 gives
			// Width 4.
			data.Width = static_cast<int>(k.KeySize / 4);
			for (s32 n = 0; n < k.Count; ++n)
			{
				data.Times.push_back(k.time(n));
				for (int c = 0; c < data.Width; ++c)
					data.Values.push_back(k.keyFloat(n, c));
			}
			plain.push_back(data);
		}
		// Four floats per character per track, enough for either width. Both benchmarks write into
		// the same slots.
		targets.assign(k_characters * tracks.size() * 4, 0.0f);
	}
	~SSkeleton()
	{
		for (collada::CAnimationTrack* track : tracks)
			track->drop();
		delete db;
	}
	SSkeleton(const SSkeleton&) = delete;
	SSkeleton& operator=(const SSkeleton&) = delete;

	collada::CColladaDatabase* db;
	std::vector<collada::CAnimationTrack*> tracks;
	std::vector<STrackData> plain;
	std::vector<f32> targets;
};

SSkeleton& skeleton()
{
	static SSkeleton s;
	return s;
}

// Time moves 40 ms a frame, each character is offset by 7 ms, and it wraps at 1000. For example,
// character 3 at frame 30 gets (1200 + 21) % 1000 = 221.
s32 characterTime(int character, int frame) { return (frame * 40 + character * 7) % 1000; }
} // namespace

static void SampleSkeletons_Engine(benchmark::State& state)
{
	SSkeleton& s = skeleton();
	if (s.tracks.size() != 40)
		state.SkipWithError("the skeleton animation did not load");
	int frame = 0;
	// One key index per character and track, kept across iterations and handed to getValue on
	// every sample.
	std::vector<s32> keys(k_characters * s.tracks.size(), 0);
	for (auto _ : state)
	{
		for (int c = 0; c < k_characters; ++c)
		{
			const s32 t = characterTime(c, frame);
			for (size_t i = 0; i < s.tracks.size(); ++i)
				s.tracks[i]->getValue(t, &s.targets[(c * s.tracks.size() + i) * 4], keys[c * s.tracks.size() + i], true);
		}
		benchmark::DoNotOptimize(s.targets.data());
		++frame;
	}
	state.counters["tracks_per_frame"] = static_cast<double>(k_characters * s.tracks.size());
}
BENCHMARK(SampleSkeletons_Engine)->Unit(benchmark::kMicrosecond);

static void SampleSkeletons_Reference(benchmark::State& state)
{
	SSkeleton& s = skeleton();
	int frame = 0;
	for (auto _ : state)
	{
		for (int c = 0; c < k_characters; ++c)
		{
			const s32 t = characterTime(c, frame);
			for (size_t i = 0; i < s.plain.size(); ++i)
			{
				const STrackData& d = s.plain[i];
				f32* const out = &s.targets[(c * s.plain.size() + i) * 4];
				const size_t n = d.Times.size();
				// upper_bound finds the first key later than t, and k is the key before it,
				// clamped to 0 when t precedes all keys. With times 0, 100, 200 and t = 150, hi is
				// 2 and k is 1.
				const size_t hi = std::upper_bound(d.Times.begin(), d.Times.end(), t) - d.Times.begin();
				const size_t k = hi == 0 ? 0 : hi - 1;
				// At or past the last key, including a single-key track, the key's value is copied
				// without blending.
				if (k + 1 >= n)
				{
					for (int w = 0; w < d.Width; ++w)
						out[w] = d.Values[k * d.Width + w];
					continue;
				}
				// Fraction of the way from key k to key k + 1. With t = 150 between 100 and 200, f
				// is 0.5.
				const f32 f = static_cast<f32>(t - d.Times[k]) / static_cast<f32>(d.Times[k + 1] - d.Times[k]);
				f32 len = 0.0f;
				for (int w = 0; w < d.Width; ++w)
				{
					const f32 a = d.Values[k * d.Width + w];
					out[w] = a + f * (d.Values[(k + 1) * d.Width + w] - a);
					len += out[w] * out[w];
				}
				// Four-wide values are treated as rotations, and the blended vector is divided by
				// its length to make it unit length again.
				if (d.Width == 4)
				{
					const f32 inv = 1.0f / std::sqrt(len);
					for (int w = 0; w < 4; ++w)
						out[w] *= inv;
				}
			}
		}
		benchmark::DoNotOptimize(s.targets.data());
		++frame;
	}
}
BENCHMARK(SampleSkeletons_Reference)->Unit(benchmark::kMicrosecond);
