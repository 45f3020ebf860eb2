/*
 * Reads a stream's bytes into a vector, trimmed to what the read returned.
 */
#include "SaveBytes.h"

std::vector<uint8_t> ReadWholeStream(IStreamBase* stream)
{
	std::vector<uint8_t> bytes;
	if (!stream)
		return bytes;
	bytes.resize(stream->size());
	const unsigned int got = stream->read(bytes.data(), static_cast<unsigned int>(bytes.size()));
	bytes.resize(got);
	return bytes;
}
