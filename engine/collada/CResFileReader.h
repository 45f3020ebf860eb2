#pragma once
// The container's byte source over an engine read file (not grabbed).
#include "IReadFile.h"
#include "ResFile.h"

namespace zad
{
namespace collada
{

class CResFileReader : public res::FileReader
{
public:
	explicit CResFileReader(io::IReadFile* file) : File(file) {}
	s32 read(void* buffer, u32 count) override { return File->read(buffer, count); }
	bool seek(s32 position, bool relative) override { return File->seek(position, relative); }
	s32 getSize() const override { return File->getSize(); }

private:
	io::IReadFile* File;
};

} // namespace collada
} // namespace zad
