#pragma once
// The named allocation families of the process. Every family draws on the one C heap, so a
// block from any of them may be released through any release function, and the global
// operator delete (which releases through GameFree) also releases engine and SWF blocks.
// An allocation that the heap cannot satisfy stops the process with a message naming the
// family and the size: callers throughout the code use blocks without testing them.
#include <cstddef>

namespace zad
{
//! Category of an engine allocation; engine code passes the general category.
enum MemHint
{
	EMH_DEFAULT = 0
};
} // namespace zad

namespace swf
{
//! Category of an allocation of the SWF player; accepted and ignored.
enum MemHint
{
	SMH_DEFAULT = 0
};
} // namespace swf

//! Game family: game objects, list nodes and buffers of the game code.
void* GameAlloc(std::size_t size);
//! A null block is ignored.
void GameFree(void* block);

//! Engine family, behind the engine's hinted allocation operators. The hint, flags, source file
//! and line are accepted and ignored.
void* ZadAlloc(std::size_t size, zad::MemHint hint = zad::EMH_DEFAULT);
void* ZadAlloc(std::size_t size, zad::MemHint hint, int flags, const char* file, int line);
void ZadFree(void* block);

//! SWF player family.
void* SwfAlloc(std::size_t size, swf::MemHint hint = swf::SMH_DEFAULT);
void* SwfAlloc(std::size_t size, swf::MemHint hint, const char* file, int line);
void SwfFree(void* block);

//! Custom family (no user in the game).
void* CustomAlloc(std::size_t size);
void CustomFree(void* block);

//! The families need no set-up.
void InitMemory();
//! The platform offers no free-memory figure: always 0.
unsigned int GetSystemFreeMemory();
