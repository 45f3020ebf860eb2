/*
 * Parses a RIFF WAVE file and picks an inner decoder. _readChunks fills m_layout and leaves the
 * shared input positioned at the first sample byte. _formatIsPlayable rejects what neither inner
 * decoder handles. The inner decoder then reads through the same m_input and m_layout it was
 * given. Every public call forwards to it, or returns a neutral value when there is none.
 */
#include "CSoundDecoderMSWAV.h"

#include "CSoundDecoderMSADPCM.h"
#include "CSoundDecoderPCM.h"
#include "SoundLog.h"

#include <cstring>

using namespace zad;

namespace
{
const u16 k_formatPcm = 1;
const u16 k_formatImaAdpcm = 17;
//! The highest rate accepted: beyond it no game file exists and the decode buffers would grow.
const u32 k_maxSamplingRate = 192000;

// Little-endian, as RIFF stores its fields, whatever the host order.
u16 readU16(const u8* bytes)
{
	return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

u32 readU32(const u8* bytes)
{
	return static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) | (static_cast<u32>(bytes[2]) << 16) |
		   (static_cast<u32>(bytes[3]) << 24);
}
} // namespace

CSoundDecoderMSWAV::CSoundDecoderMSWAV(const char* path, int row)
{
	// The cached copy wins. Only when the row has none is the path opened, and a failure leaves no
	// decoder.
	if (!m_input.openCache(row) && !m_input.openFile(path))
		return;
	_open(path);
}

CSoundDecoderMSWAV::CSoundDecoderMSWAV(FILE* file)
{
	// A null file is handled like a missing one: no decoder.
	if (!file)
		return;
	m_input.adoptFile(file);
	_open("(open file)");
}

CSoundDecoderMSWAV::~CSoundDecoderMSWAV()
{
	delete m_decoder;
}

void CSoundDecoderMSWAV::_open(const char* what)
{
	if (!_readChunks(what) || !_formatIsPlayable(what))
		return;
	// Only tags 1 and 17 pass the check, so any other tag never reaches this point.
	if (m_layout.format.formatTag == k_formatPcm)
		m_decoder = new CSoundDecoderPCM(m_input, m_layout);
	else
		m_decoder = new CSoundDecoderMSADPCM(m_input, m_layout);
}

bool CSoundDecoderMSWAV::_readChunks(const char* what)
{
	u8 riff[12];
	// The form type is stored but not compared here.
	if (m_input.read(riff, sizeof(riff)) != sizeof(riff))
	{
		SoundLog("CSoundDecoderMSWAV: %s is too short for a RIFF WAVE header\n", what);
		return false;
	}
	std::memcpy(m_layout.riff.id, riff, 4);
	m_layout.riff.size = readU32(riff + 4);
	std::memcpy(m_layout.riff.formType, riff + 8, 4);

	// Walk the chunks: "fmt " must come before "data"; any other chunk ("fact", "LIST", ...)
	// is skipped with its pad byte.
	bool haveFormat = false;
	u64 offset = sizeof(riff);
	// offset tracks the absolute file position, to record where the samples start.
	for (;;)
	{
		u8 chunk[8];
		if (m_input.read(chunk, sizeof(chunk)) != sizeof(chunk))
		{
			SoundLog("CSoundDecoderMSWAV: %s has no data chunk\n", what);
			return false;
		}
		offset += sizeof(chunk);
		const u32 size = readU32(chunk + 4);
		// Chunks are padded to even length. Example: a 17-byte chunk occupies 18 bytes.
		const u64 padded = static_cast<u64>(size) + (size & 1u);
		if (std::memcmp(chunk, "data", 4) == 0)
		{
			if (!haveFormat)
			{
				SoundLog("CSoundDecoderMSWAV: %s has its data chunk before its fmt chunk\n", what);
				return false;
			}
			std::memcpy(m_layout.data.id, chunk, 4);
			m_layout.data.size = size;
			// Example: a 12-byte RIFF header, an 8-byte fmt header, 16 fmt bytes and an 8-byte
			// data header put the samples at 44.
			m_layout.dataOffset = static_cast<u32>(offset);
			return true;
		}
		if (std::memcmp(chunk, "fmt ", 4) == 0)
		{
			u8 format[16];
			// Extra fmt bytes beyond the 16 read, and any pad byte, are skipped. Example: a
			// 20-byte fmt chunk skips 4.
			if (size < sizeof(format) || m_input.read(format, sizeof(format)) != sizeof(format) ||
				!m_input.skip(static_cast<u32>(padded - sizeof(format))))
			{
				SoundLog("CSoundDecoderMSWAV: %s has a damaged fmt chunk\n", what);
				return false;
			}
			std::memcpy(m_layout.format.id, chunk, 4);
			m_layout.format.size = size;
			m_layout.format.formatTag = readU16(format);
			m_layout.format.channels = readU16(format + 2);
			m_layout.format.samplingRate = readU32(format + 4);
			m_layout.format.byteRate = readU32(format + 8);
			m_layout.format.blockAlign = readU16(format + 12);
			m_layout.format.bitsPerSample = readU16(format + 14);
			haveFormat = true;
		}
		else if (padded > 0xffffffffu || !m_input.skip(static_cast<u32>(padded)))
		{
			// Skipping reads the bytes, so a chunk that runs past the end of the file fails here.
			SoundLog("CSoundDecoderMSWAV: %s ends inside a chunk before its data\n", what);
			return false;
		}
		offset += padded;
		// dataOffset is a u32 and seeks take u32, so positions past 4 GB are refused.
		if (offset > 0xffffffffu)
		{
			SoundLog("CSoundDecoderMSWAV: %s has no data chunk within 4 GB\n", what);
			return false;
		}
	}
}

bool CSoundDecoderMSWAV::_formatIsPlayable(const char* what) const
{
	const FormatHeader& format = m_layout.format;
	if (format.formatTag != k_formatPcm && format.formatTag != k_formatImaAdpcm)
	{
		SoundLog("CSoundDecoderMSWAV::CSoundDecoderMSWAV: asked to decompess unknown format: %i\n",
				 static_cast<int>(format.formatTag));
		return false;
	}
	if (format.channels < 1 || format.channels > 2)
	{
		SoundLog("CSoundDecoderMSWAV: %s has %u channels; 1 or 2 are played\n", what, format.channels);
		return false;
	}
	if (format.samplingRate == 0 || format.samplingRate > k_maxSamplingRate)
	{
		SoundLog("CSoundDecoderMSWAV: %s has an unplayable sampling rate %u\n", what, format.samplingRate);
		return false;
	}
	// The PCM decoder multiplies frames by blockAlign, so blockAlign must equal one 16-bit frame,
	// which is checked below.
	if (format.formatTag == k_formatPcm)
	{
		if (format.bitsPerSample != 16)
		{
			SoundLog("CSoundDecoderMSWAV: %s holds %u-bit PCM; only 16-bit PCM is played\n", what,
					 format.bitsPerSample);
			return false;
		}
		// Example: stereo needs 4 and mono needs 2.
		if (format.blockAlign != 2u * format.channels)
		{
			SoundLog("CSoundDecoderMSWAV: %s has block align %u for %u channels of 16-bit PCM\n", what,
					 format.blockAlign, format.channels);
			return false;
		}
		return true;
	}
	if (format.bitsPerSample != 4)
	{
		SoundLog("CSoundDecoderMSWAV: %s holds %u-bit IMA ADPCM; only 4-bit is played\n", what,
				 format.bitsPerSample);
		return false;
	}
	// A block holds its channel headers and at least one more byte (stereo: one 8-byte group),
	// fits the read buffer, and stereo blocks are whole 8-byte groups.
	const u32 headerBytes = 4u * format.channels;
	// Example: mono needs at least 5 bytes and stereo at least 16, so the decoder always has a
	// header plus data.
	const u32 minimum = format.channels == 1 ? headerBytes + 1 : headerBytes + 8;
	if (format.blockAlign < minimum || format.blockAlign > CSoundDecoderMSADPCM::k_readBufferSize ||
		(format.channels == 2 && format.blockAlign % 8 != 0))
	{
		SoundLog("CSoundDecoderMSWAV: %s has an unusable IMA ADPCM block align %u\n", what, format.blockAlign);
		return false;
	}
	return true;
}

int CSoundDecoderMSWAV::Decode(s16* out, int frames, bool loop)
{
	return m_decoder ? m_decoder->Decode(out, frames, loop) : 0;
}

void CSoundDecoderMSWAV::GoTo(int position)
{
	if (m_decoder)
		m_decoder->GoTo(position);
}

int CSoundDecoderMSWAV::GetNumSamplesPerDecode(int frames)
{
	// Without a decoder, the request passes through unchanged.
	return m_decoder ? m_decoder->GetNumSamplesPerDecode(frames) : frames;
}

int CSoundDecoderMSWAV::GetSamplingRate()
{
	return m_decoder ? m_decoder->GetSamplingRate() : -1;
}

int CSoundDecoderMSWAV::GetChannel()
{
	return m_decoder ? m_decoder->GetChannel() : -1;
}

int CSoundDecoderMSWAV::GetPCMSize()
{
	return m_decoder ? m_decoder->GetPCMSize() : -1;
}

int CSoundDecoderMSWAV::GetNbEffectiveSamples()
{
	return m_decoder ? m_decoder->GetNbEffectiveSamples() : -1;
}

int CSoundDecoderMSWAV::GetTotalSamples()
{
	return m_decoder ? m_decoder->GetTotalSamples() : -1;
}

bool CSoundDecoderMSWAV::IsAtEnd()
{
	// Reporting the end without a decoder stops the stream rather than leaving it waiting.
	return m_decoder ? m_decoder->IsAtEnd() : true;
}
