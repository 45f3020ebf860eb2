#pragma once
// The executable's folder and the one path normaliser shared by every layer that opens files:
// the engine's loose files and the platform file system resolve a name to the same file. They
// live here, in the lowest layer that opens files.
#include "zadTypes.h"

//! The executable's folder with its trailing separator, at most 255 characters; set by the entry
//! point before anything opens a file. Empty means the current directory.
extern char g_appPath[256];

//! Writes the normalised form of name (at most 255 characters and a terminator) into out, which
//! holds at least 256 bytes: one leading "./", "/" or backslash dropped, "." segments removed,
//! "folder/.." folded, and a doubled "data/" reduced to its last occurrence. A name that is too
//! long, or whose ".." has no folder to fold, gives the empty text: it opens nothing.
void makestringfile255(const char* name, char* out);
