#pragma once
// What the loader tests share: fixture files read whole, memory read files over them, and a
// null driver that records the texture names it is asked for.
#include <string>
#include <vector>

#include "CNullDriver.h"
#include "IReadFile.h"
#include "TestFiles.h"

namespace skinnedtest
{
using namespace zad;

inline std::vector<u8> fixture(const std::string& name)
{
	return zadtest::readWholeFile(std::string(ZAD_SKINNED_FIXTURES) + "/" + name);
}

//! A read file over a copy of the bytes, named as given; the caller drops it.
inline io::IReadFile* memoryFile(const std::vector<u8>& bytes, const std::string& name)
{
	c8* copy = new c8[bytes.size() ? bytes.size() : 1];
	for (size_t i = 0; i < bytes.size(); ++i)
		copy[i] = static_cast<c8>(bytes[i]);
	return io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name.c_str(), true);
}

inline void putS32(std::vector<u8>& bytes, size_t at, s32 value)
{
	for (int i = 0; i < 4; ++i)
		bytes[at + i] = static_cast<u8>(static_cast<u32>(value) >> (8 * i));
}

inline void putU16(std::vector<u8>& bytes, size_t at, u16 value)
{
	bytes[at] = static_cast<u8>(value);
	bytes[at + 1] = static_cast<u8>(value >> 8);
}

class TextureNameDriver : public video::CNullDriver
{
public:
	TextureNameDriver() : video::CNullDriver(nullptr, core::dimension2d<s32>(320, 480)) {}
	using video::CNullDriver::getTexture;
	video::ITexture* getTexture(const c8* filename) override
	{
		names.push_back(filename ? filename : "");
		return nullptr;
	}
	video::ITexture* getTexture(const core::stringc& filename) override { return getTexture(filename.c_str()); }
	std::vector<std::string> names;
};
} // namespace skinnedtest
