#pragma once
// One pass over a loaded database that checks every count, index and array the later readers
// rely on: library vectors inside the image, sampler sources in range with their key arrays
// present, image lists with matching counts, material, effect, surface and morph-target indices
// in range (-1 only where a field allows none). A file that fails is refused with a log line.
#include "SColladaRecords.h"

namespace zad
{
namespace collada
{

//! Bytes of one key in the output source of a channel type; 0 for types without keys.
u32 getKeySize(u32 channelType);

//! True when the records can be used; otherwise logs the first fault (with the file's name).
bool checkRecords(const SCollada& root, const c8* fileName);

//! True when a sampler's input and output sources exist and hold their keys (at least one key
//! for a channel of that type). Animations that fail are skipped by the animators.
bool hasUsableKeys(const SAnimation& animation, s32 sampler = 0);

} // namespace collada
} // namespace zad
