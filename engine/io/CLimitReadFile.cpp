#include "CLimitReadFile.h"

namespace zad
{
namespace io
{

CLimitReadFile::CLimitReadFile(IReadFile* alreadyOpenedFile, s32 areaSize, const c8* name)
	: Filename(name), AreaSize(areaSize < 0 ? 0 : areaSize), AreaStart(0), AreaEnd(0), Pos(0),
	  File(alreadyOpenedFile)
{
	if (File)
	{
		File->addReference();
		init();
	}
}

CLimitReadFile::~CLimitReadFile()
{
	if (File)
		File->drop();
}

void CLimitReadFile::init()
{
	AreaStart = File->getPos();
	// A window reaching past 2 GB is cut at the largest position a file can have.
	const s64 end = static_cast<s64>(AreaStart) + AreaSize;
	AreaEnd = end > 0x7fffffff ? 0x7fffffff : static_cast<s32>(end);
	AreaSize = AreaEnd - AreaStart;
}

s32 CLimitReadFile::read(void* buffer, u32 count)
{
	if (!File || Pos >= AreaSize)
		return 0;
	s64 amount = count;
	if (Pos + amount > AreaSize)
		amount = static_cast<s64>(AreaSize) - Pos;
	// Other windows over the same file may have moved it since this one last read.
	if (!File->seek(AreaStart + Pos, false))
		return 0;
	const s32 got = File->read(buffer, static_cast<u32>(amount));
	if (got > 0)
		Pos += got;
	return got > 0 ? got : 0;
}

bool CLimitReadFile::seek(s32 position, bool relative)
{
	s64 target = relative ? static_cast<s64>(Pos) + position : position;
	if (target < 0)
		return false;
	if (target > AreaSize)
	{
		// A relative move past the end stops at the end; an absolute one is refused.
		if (!relative)
			return false;
		target = AreaSize;
	}
	Pos = static_cast<s32>(target);
	return true;
}

s32 CLimitReadFile::getSize() const
{
	return AreaSize;
}

s32 CLimitReadFile::getPos() const
{
	return Pos;
}

const c8* CLimitReadFile::getFileName() const
{
	return Filename.c_str();
}

IReadFile* createLimitReadFile(const c8* fileName, IReadFile* alreadyOpenedFile, s32 areaSize)
{
	return new (EMH_DEFAULT) CLimitReadFile(alreadyOpenedFile, areaSize, fileName);
}

} // namespace io
} // namespace zad
