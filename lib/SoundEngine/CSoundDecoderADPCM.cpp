/*
 * Decodes a raw IMA ADPCM file lazily. Construction skips the 40-byte header. The first Decode
 * reads the 4-byte channel state. Each later byte expands to two frames, written identically to
 * both channels. GoTo drops the state and seeks back past the header, so the next Decode reloads
 * the state from the file.
 */
#include "CSoundDecoderADPCM.h"

using namespace zad;

CSoundDecoderADPCM::CSoundDecoderADPCM(const char* path)
	: m_readBuffer(new u8[k_readBufferSize]), m_readBufferSize(k_readBufferSize)
{
	m_input.openFile(path);
	_skipHeader();
}

CSoundDecoderADPCM::CSoundDecoderADPCM(FILE* file) : m_readBuffer(new u8[k_readBufferSize]), m_readBufferSize(k_readBufferSize)
{
	// A null file leaves the input closed, so _skipHeader marks the end at once.
	if (file)
		m_input.adoptFile(file);
	_skipHeader();
}

CSoundDecoderADPCM::~CSoundDecoderADPCM()
{
	delete m_state;
	delete[] m_readBuffer;
}

void CSoundDecoderADPCM::_skipHeader()
{
	if (!m_input.isOpen() || !m_input.skip(k_headerSize))
		m_atEnd = true;
}

int CSoundDecoderADPCM::Decode(s16* out, int frames, bool loop)
{
	if (!out || frames <= 0 || !m_input.isOpen())
	{
		// A closed input counts as ended, so the stream stops instead of waiting for data.
		m_atEnd = m_atEnd || !m_input.isOpen();
		return 0;
	}
	if (!m_state)
	{
		u8 stored[4];
		if (m_input.read(stored, sizeof(stored)) != sizeof(stored))
		{
			m_atEnd = true;
			// An empty body still rewinds on loop, so the next call retries from the state bytes.
			if (loop)
				GoTo(0);
			return 0;
		}
		m_state = new AdpcmState();
		m_state->load(stored);
	}
	// Read in pieces of the buffer's size: the request may be larger than the buffer.
	u32 wanted = static_cast<u32>(frames / 2);
	int decoded = 0;
	while (wanted > 0)
	{
		const u32 piece = wanted < m_readBufferSize ? wanted : m_readBufferSize;
		const u32 got = m_input.read(m_readBuffer, piece);
		// Example: 4096 frames ask for 2048 bytes and yield 4096 frames of two samples each.
		for (u32 i = 0; i < got; ++i)
		{
			const u8 byte = m_readBuffer[i];
			s16* frame = out + static_cast<size_t>(decoded) * 2;
			frame[0] = frame[1] = ImaAdpcmExpand(*m_state, byte & 15);
			frame[2] = frame[3] = ImaAdpcmExpand(*m_state, byte >> 4);
			decoded += 2;
		}
		wanted -= got;
		// A short read means the file ended, so the loop stops early.
		if (got < piece)
		{
			m_atEnd = true;
			break;
		}
	}
	if (loop && m_atEnd)
		GoTo(0);
	return decoded;
}

void CSoundDecoderADPCM::GoTo(int)
{
	delete m_state;
	m_state = nullptr;
	m_atEnd = !m_input.isOpen() || !m_input.seek(k_headerSize);
}

int CSoundDecoderADPCM::GetNumSamplesPerDecode(int frames)
{
	if (frames <= 0)
		return 2;
	return frames + (frames & 1);
}
