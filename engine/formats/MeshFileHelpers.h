#pragma once
// What the skinned-format loaders share besides their bytes: the folder and file parts of the
// texture names they find, and float colour components as bytes.
#include "zadString.h"

namespace zad
{
namespace scene
{

//! With returnPath the text up to and including its last '/' or '\\' (empty without one);
//! else the text after it (the whole text without one).
inline core::stringc stripMeshFilePath(const core::stringc& text, bool returnPath)
{
	const s32 slash = text.findLast('/');
	const s32 backSlash = text.findLast('\\');
	const s32 last = slash > backSlash ? slash : backSlash;
	if (last < 0)
		return returnPath ? core::stringc() : text;
	if (returnPath)
		return text.subString(0, last + 1);
	return text.subString(static_cast<u32>(last + 1), static_cast<s32>(text.size()) - last - 1);
}

//! A colour component 0 to 1 as a byte: times 255, truncated, low 8 bits kept; a value that is
//! no number or out of the 32-bit range counts as 0.
inline u32 colorComponentByte(f32 c)
{
	const f32 v = c * 255.0f;
	return (v >= 0.0f && v < 4294967296.0f) ? (static_cast<u32>(v) & 0xFF) : 0;
}

} // namespace scene
} // namespace zad
