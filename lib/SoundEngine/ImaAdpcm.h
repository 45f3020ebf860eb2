#pragma once
// IMA ADPCM sample expansion: the published algorithm with its 89-entry step-size table and
// 16-entry index table, shared by the WAVE and the raw ADPCM decoders.
#include "zadTypes.h"

//! The state of one channel, 4 bytes as stored in files: predictor (int16, little-endian),
//! step index, one reserved byte.
struct AdpcmState
{
	zad::s16 predictor = -1;
	zad::u8 index = 255;
	zad::u8 reserved = 0;

	//! Loads the 4 stored bytes; a step index beyond the table is clamped to its last entry,
	//! so that a damaged header cannot index past the table.
	void load(const zad::u8* bytes);
};

//! Expands one 4-bit code into the next sample and advances the state.
zad::s16 ImaAdpcmExpand(AdpcmState& state, zad::u8 nibble);
