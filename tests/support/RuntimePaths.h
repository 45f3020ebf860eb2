#pragma once
// Where the source tree and the build tree are, found when the program runs.
// The test and benchmark programs are not compiled with the clone's absolute paths: a compile
// command holding them differs from one clone to another, so the compiler cache could never
// serve a fresh clone, and the objects would point into the clone that compiled them. The build
// gives each path a program needs as a macro calling sourcePath or buildPath over the part
// relative to its tree (cmake/ZadRuntimePaths.cmake), and has this header included first in
// every file of such a program.
#include <string>

namespace zadtest
{
//! The tree's root joined with `relative` ("" names the root itself, without a trailing "/").
//! The string stays valid until the program ends; the same path gives the same string.
//! ZAD_TEST_SOURCE_ROOT in the environment names the source tree in place of the one the build
//! tree was configured from.
const char* sourcePath(const char* relative);
//! The same in the build tree: the nearest folder above the running program that holds a
//! CMakeCache.txt, or ZAD_TEST_BUILD_ROOT from the environment.
const char* buildPath(const char* relative);

//! The nearest folder above `program` holding a CMakeCache.txt; "" when there is none.
std::string buildTreeAbove(const std::string& program);
//! The source tree the build tree's cache was configured from (its CMAKE_HOME_DIRECTORY); ""
//! when the cache cannot be read or lacks the entry.
std::string sourceTreeOf(const std::string& buildTree);
} // namespace zadtest
