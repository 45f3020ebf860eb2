/*
 * Loads a file whole into a membuf: through the registered opener when there is one, through stdio
 * otherwise. Either way, a failure logs a line and returns false.
 */
#include "tu_file.h"

#include "utility.h"

#include <cstdio>

namespace gameswf
{
namespace
{
file_opener_callback s_file_opener = nullptr;

// Files beyond this size are refused: movies are a few megabytes.
const long MaxFileSize = 256L * 1024 * 1024;
} // namespace

void register_file_opener_callback(file_opener_callback callback)
{
	s_file_opener = callback;
}

bool tu_file_read_all(const char* path, membuf* out)
{
	if (!path || !out)
		return false;
	if (s_file_opener)
	{
		// A registered opener's failure is final; stdio is not tried after it.
		if (s_file_opener(path, out))
			return true;
		log_error("can't open '%s'", path);
		return false;
	}
	FILE* f = std::fopen(path, "rb");
	if (!f)
	{
		log_error("can't open '%s'", path);
		return false;
	}
	bool ok = std::fseek(f, 0, SEEK_END) == 0;
	const long size = ok ? std::ftell(f) : -1;
	ok = ok && size >= 0 && size <= MaxFileSize && std::fseek(f, 0, SEEK_SET) == 0;
	if (ok)
	{
		out->resize(static_cast<size_t>(size));
		// An empty file skips fread, since its buffer would be empty.
		ok = size == 0 || std::fread(out->data(), 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
	}
	std::fclose(f);
	if (!ok)
	{
		// Partial content is dropped, so a failed read leaves out empty.
		out->resize(0);
		log_error("can't read '%s'", path);
	}
	return ok;
}
} // namespace gameswf
