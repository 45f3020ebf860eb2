#pragma once
// The process entry and its helpers.
#include <string>

//! The executable's directory with its trailing separator from the first argument, or from
//! readSelfLink (the target of "/proc/self/exe") when the argument begins with '.' or lacks
//! '/' or '\'. Always terminated within size bytes.
void ComputeAppPath(const char* argument0, char* out, unsigned int size, bool (*readSelfLink)(char*, unsigned int));
bool ReadProcSelfExe(char* out, unsigned int size);

//! Installs the process's logger before anything can log: every warning and error of every
//! layer, and every printed engine line, goes to standard error. Idempotent.
void InstallGameLogger();

//! The lines said once at start: where the game draws (a window on the named X display, or
//! off-screen) and how to stop it. Lines end with '\n'.
std::string DescribeDrawing(bool offscreen, const char* display);

//! The command line's options (the window's size and view), one per line.
const char* WindowUsage();

int ZadMain(int argc, char** argv);
