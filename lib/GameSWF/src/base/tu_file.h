#pragma once
// Files of the kit: opened through the registered file opener (the system's own file layer) and
// held whole in memory; without an opener the plain C library opens them.
#include "membuf.h"

#include <string>

namespace gameswf
{
//! Opens a file and returns its whole content through out; false when it cannot be read.
typedef bool (*file_opener_callback)(const char* path, membuf* out);

void register_file_opener_callback(file_opener_callback callback);

//! Reads the named file whole ("rb"); false (with a log line) when it cannot.
bool tu_file_read_all(const char* path, membuf* out);
} // namespace gameswf
