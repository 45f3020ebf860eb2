#pragma once
// Little-endian byte building for the level's save sections, and the whole of a section's
// stream as bytes for the bounded reader.
#include "IStreamBase.h"

#include <cstdint>
#include <vector>

class SaveBytesWriter
{
public:
	void u8(uint8_t v) { m_bytes.push_back(v); }
	void s32(int32_t v)
	{
		const uint32_t u = static_cast<uint32_t>(v);
		for (int i = 0; i < 4; ++i)
			m_bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
	}
	const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
	std::vector<uint8_t> m_bytes;
};

//! The bytes of the stream from its position to its end.
std::vector<uint8_t> ReadWholeStream(IStreamBase* stream);
