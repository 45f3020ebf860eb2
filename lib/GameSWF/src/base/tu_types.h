#pragma once
// Fixed-width types of the player kit, its allocator hooks and the start-up self check.
#include "Memory.h"

#include <cstddef>
#include <cstdint>

typedef uint8_t Uint8;
typedef int8_t Sint8;
typedef uint16_t Uint16;
typedef int16_t Sint16;
typedef uint32_t Uint32;
typedef int32_t Sint32;
typedef uint64_t Uint64;
typedef int64_t Sint64;

//! True when the fixed-width types have the sizes the file readers rely on.
bool tu_types_validate();

// The kit's allocation family is the game's SWF family (SwfAlloc, SwfFree in Memory.h): every
// kit object that owns raw blocks allocates through it.
