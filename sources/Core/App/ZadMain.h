#pragma once
// The process entry and its two helpers.

//! The executable's directory with its trailing separator from the first argument, or from
//! readSelfLink (the target of "/proc/self/exe") when the argument begins with '.' or lacks
//! '/' or '\'. Always terminated within size bytes.
void ComputeAppPath(const char* argument0, char* out, unsigned int size, bool (*readSelfLink)(char*, unsigned int));
bool ReadProcSelfExe(char* out, unsigned int size);

int ZadMain(int argc, char** argv);
