/*
 * Decodes block-structured IMA ADPCM out of a WAVE data chunk. Decode reads whole blocks through
 * the shared CSoundInput and counts consumed bytes against the data chunk size. _decodeBlock
 * reloads each channel's state from the block header, so blocks decode independently. Because of
 * that, GoTo only has to seek back to dataOffset and clear the count.
 */
#include "CSoundDecoderMSADPCM.h"

#include "CSoundInput.h"

using namespace zad;

CSoundDecoderMSADPCM::CSoundDecoderMSADPCM(CSoundInput& input, const WaveLayout& layout)
	: m_input(input), m_layout(layout), m_readBuffer(new u8[k_readBufferSize]), m_readBufferSize(k_readBufferSize)
{
	const int channels = layout.format.channels;
	const int blockAlign = layout.format.blockAlign;
	// Example: a stereo block of 1024 bytes gives 1024 - 8 + 1 = 1017 frames; a mono block of 512
	// bytes gives (512 - 4) * 2 + 1 = 1017.
	m_blockHeaderBytes = 4u * static_cast<u32>(channels);
	m_samplesPerBlock = channels == 1 ? (blockAlign - 4) * 2 + 1 : blockAlign - 8 + 1;
}

CSoundDecoderMSADPCM::~CSoundDecoderMSADPCM()
{
	delete[] m_readBuffer;
}

int CSoundDecoderMSADPCM::Decode(s16* out, int frames, bool loop)
{
	if (!out || frames <= 0)
		return 0;
	const u32 blockAlign = m_layout.format.blockAlign;
	const u32 channels = m_layout.format.channels;
	// m_consumed never exceeds data.size, because a short read sets it to exactly that.
	const u64 left = m_layout.data.size - m_consumed;
	// Only whole blocks are requested. Example: 2034 frames at 1017 per block make 2 blocks, which
	// is 2048 bytes at block align 1024. Fewer frames than one block request nothing, which is why
	// callers round up with GetNumSamplesPerDecode.
	u64 wanted = static_cast<u64>(frames / m_samplesPerBlock) * blockAlign;
	if (wanted >= left)
		wanted = left;
	// Read in pieces of whole blocks; frames are counted as they are decoded, so a truncated
	// last block yields only the samples it holds.
	const u32 pieceCap = (m_readBufferSize / blockAlign) * blockAlign;
	int decoded = 0;
	while (wanted > 0)
	{
		const u32 piece = wanted < pieceCap ? static_cast<u32>(wanted) : pieceCap;
		const u32 got = m_input.read(m_readBuffer, piece);
		for (u32 start = 0; start < got; start += blockAlign)
		{
			// Only the final block of a truncated chunk can be shorter than blockAlign.
			const u32 length = got - start < blockAlign ? got - start : blockAlign;
			decoded += _decodeBlock(m_readBuffer + start, length, out + static_cast<size_t>(decoded) * channels);
		}
		wanted -= got;
		if (got < piece)
		{
			// The file ends before its data chunk says.
			m_consumed = m_layout.data.size;
			break;
		}
		m_consumed += got;
	}
	// The rewind happens after the frames are returned, so the next call starts from the first
	// block.
	if (loop && m_consumed >= m_layout.data.size)
		GoTo(0);
	return decoded;
}

int CSoundDecoderMSADPCM::_decodeBlock(const u8* bytes, u32 length, s16* out)
{
	// A fragment too short for its headers contributes no frames.
	if (length < m_blockHeaderBytes)
		return 0;
	if (m_layout.format.channels == 1)
	{
		m_left.load(bytes);
		// The header's predictor is itself the block's first frame. The nibbles then follow from
		// it.
		out[0] = m_left.predictor;
		int frames = 1;
		for (u32 i = 4; i < length; ++i)
		{
			out[frames++] = ImaAdpcmExpand(m_left, bytes[i] & 15);
			out[frames++] = ImaAdpcmExpand(m_left, bytes[i] >> 4);
		}
		return frames;
	}
	m_left.load(bytes);
	m_right.load(bytes + 4);
	out[0] = m_left.predictor;
	out[1] = m_right.predictor;
	int frames = 1;
	// Groups of 8 bytes: 4 of the left channel, then 4 of the right, 8 frames.
	for (u32 group = 8; group + 8 <= length; group += 8)
	{
		// Each 8-byte group yields 8 frames starting after the ones already written.
		s16* frame = out + static_cast<size_t>(frames) * 2;
		for (u32 k = 0; k < 4; ++k)
		{
			const u8 leftByte = bytes[group + k];
			const u8 rightByte = bytes[group + 4 + k];
			// A byte's low nibble goes to frame 2k and its high nibble to frame 2k+1 of the group,
			// with the left and right samples interleaved in each frame.
			frame[(2 * k) * 2] = ImaAdpcmExpand(m_left, leftByte & 15);
			frame[(2 * k + 1) * 2] = ImaAdpcmExpand(m_left, leftByte >> 4);
			frame[(2 * k) * 2 + 1] = ImaAdpcmExpand(m_right, rightByte & 15);
			frame[(2 * k + 1) * 2 + 1] = ImaAdpcmExpand(m_right, rightByte >> 4);
		}
		frames += 8;
	}
	return frames;
}

void CSoundDecoderMSADPCM::GoTo(int)
{
	// The channel states need no reset, because every block reloads them from its header.
	m_input.seek(m_layout.dataOffset);
	m_consumed = 0;
}

int CSoundDecoderMSADPCM::GetNumSamplesPerDecode(int frames)
{
	if (frames <= 0)
		return m_samplesPerBlock;
	// Rounds up to whole blocks. Example: 1 frame becomes 1017 and 1018 frames become 2034.
	const s64 blocks = (static_cast<s64>(frames) + m_samplesPerBlock - 1) / m_samplesPerBlock;
	return static_cast<int>(blocks * m_samplesPerBlock);
}

int CSoundDecoderMSADPCM::GetSamplingRate()
{
	return static_cast<int>(m_layout.format.samplingRate);
}

int CSoundDecoderMSADPCM::GetChannel()
{
	return m_layout.format.channels;
}

int CSoundDecoderMSADPCM::GetPCMSize()
{
	// Counts four bytes per frame over whole blocks only; a partial last block is left out. The
	// result is clamped to the int range.
	const s64 size = static_cast<s64>(m_samplesPerBlock) * (m_layout.data.size / m_layout.format.blockAlign) * 4;
	return size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
}

int CSoundDecoderMSADPCM::GetNbEffectiveSamples()
{
	// Reports -1 here.
	return -1;
}

int CSoundDecoderMSADPCM::GetTotalSamples()
{
	// Whole blocks times frames per block, clamped to the int range.
	const s64 total = static_cast<s64>(m_layout.data.size / m_layout.format.blockAlign) * m_samplesPerBlock;
	return total > 0x7fffffff ? 0x7fffffff : static_cast<int>(total);
}

bool CSoundDecoderMSADPCM::IsAtEnd()
{
	return m_consumed >= m_layout.data.size;
}
