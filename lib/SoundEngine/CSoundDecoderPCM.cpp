#include "CSoundDecoderPCM.h"

#include "CSoundInput.h"

using namespace zad;

CSoundDecoderPCM::CSoundDecoderPCM(CSoundInput& input, const WaveLayout& layout) : m_input(input), m_layout(layout) {}

int CSoundDecoderPCM::Decode(s16* out, int frames, bool loop)
{
	if (!out || frames <= 0)
		return 0;
	const u32 blockAlign = m_layout.format.blockAlign;
	const u64 left = m_layout.data.size - m_consumed;
	u64 bytes = static_cast<u64>(frames) * blockAlign;
	if (bytes >= left)
		bytes = left;
	// The samples are little-endian in the file, as in memory on every target of the game.
	const u32 got = m_input.read(out, static_cast<u32>(bytes));
	// A file shorter than its data chunk says ends where its bytes end.
	m_consumed = got < bytes ? m_layout.data.size : m_consumed + got;
	const int read = static_cast<int>(got / blockAlign);
	if (loop && read < frames)
		GoTo(0);
	return read;
}

void CSoundDecoderPCM::GoTo(int)
{
	m_input.seek(m_layout.dataOffset);
	m_consumed = 0;
}

int CSoundDecoderPCM::GetSamplingRate()
{
	return static_cast<int>(m_layout.format.samplingRate);
}

int CSoundDecoderPCM::GetChannel()
{
	return m_layout.format.channels;
}

int CSoundDecoderPCM::GetPCMSize()
{
	return static_cast<int>(m_layout.data.size);
}

int CSoundDecoderPCM::GetNbEffectiveSamples()
{
	return static_cast<int>(m_layout.data.size / m_layout.format.blockAlign);
}

int CSoundDecoderPCM::GetTotalSamples()
{
	return GetNbEffectiveSamples();
}

bool CSoundDecoderPCM::IsAtEnd()
{
	return m_consumed >= m_layout.data.size;
}
