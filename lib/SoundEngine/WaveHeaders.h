#pragma once
// The RIFF WAVE structures the wave reader keeps and hands to its inner decoder.
#include "zadTypes.h"

struct RiffHeader
{
	zad::u8 id[4] = {0, 0, 0, 0};
	zad::u32 size = 0;
	zad::u8 formType[4] = {0, 0, 0, 0};
};

//! The "fmt " chunk header and its 16 standard bytes.
struct FormatHeader
{
	zad::u8 id[4] = {0, 0, 0, 0};
	zad::u32 size = 0;
	zad::u16 formatTag = 0;
	zad::u16 channels = 0;
	zad::u32 samplingRate = 0;
	zad::u32 byteRate = 0;
	zad::u16 blockAlign = 0;
	zad::u16 bitsPerSample = 0;
};

struct DataChunkHeader
{
	zad::u8 id[4] = {0, 0, 0, 0};
	zad::u32 size = 0;
};

//! Where the wave reader found the sample data.
struct WaveLayout
{
	RiffHeader riff;
	FormatHeader format;
	DataChunkHeader data;
	//! Offset of the first sample byte from the start of the file.
	zad::u32 dataOffset = 0;
};
