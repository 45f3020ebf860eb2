/*
 * Skips by seeking to tell plus count, summed in 64 bits so it saturates.
 */
#include "IFileStream.h"

void IFileStream::skip(unsigned int count)
{
	const unsigned long long target = static_cast<unsigned long long>(tell()) + count;
	seek(target > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(target));
}
