/*
 * Implements the IMA ADPCM expansion step shared by both ADPCM decoders. load reads a 4-byte
 * little-endian channel state. ImaAdpcmExpand turns one 4-bit code into a sample and advances the
 * predictor and step index stored in that state.
 */
#include "ImaAdpcm.h"

using namespace zad;

namespace
{
// Indexed 0 to 88; every lookup clamps to k_lastIndex first.
const s32 k_stepSizes[89] = {
	7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
	31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
	130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
	544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
	2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
	9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Codes whose low three bits are below 4 lower the index by one; larger ones raise it by 2 to 8.
// The sign bit does not matter here.
const s32 k_indexSteps[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
const s32 k_lastIndex = 88;
} // namespace

void AdpcmState::load(const u8* bytes)
{
	// Bytes 0 and 1 form a signed little-endian predictor.
	predictor = static_cast<s16>(static_cast<u16>(bytes[0] | (bytes[1] << 8)));
	// A damaged index byte is clamped to 88 so the table lookup stays in range.
	index = bytes[2] > k_lastIndex ? static_cast<u8>(k_lastIndex) : bytes[2];
	reserved = bytes[3];
}

s16 ImaAdpcmExpand(AdpcmState& state, u8 nibble)
{
	// A state that was never loaded keeps index 255: clamp it before the table lookup.
	s32 index = state.index > k_lastIndex ? k_lastIndex : state.index;
	const s32 step = k_stepSizes[index];
	// Example: at index 0 the step is 7, and code 5 gives 0 + 1 + 7 = 8, added because bit 8 is
	// clear; the index then rises by 4.
	s32 difference = step >> 3;
	if (nibble & 1)
		difference += step >> 2;
	if (nibble & 2)
		difference += step >> 1;
	if (nibble & 4)
		difference += step;
	s32 predictor = state.predictor;
	predictor += (nibble & 8) ? -difference : difference;
	// Clamping keeps the sum within the 16-bit sample range.
	if (predictor > 32767)
		predictor = 32767;
	else if (predictor < -32768)
		predictor = -32768;
	index += k_indexSteps[nibble & 15];
	if (index < 0)
		index = 0;
	else if (index > k_lastIndex)
		index = k_lastIndex;
	state.predictor = static_cast<s16>(predictor);
	state.index = static_cast<u8>(index);
	return state.predictor;
}
