/*
 * Wraps a C library stream for a loose file. The constructor opens it in binary mode and measures
 * its size once. Seeking and position go through the shared seekStream and streamPos helpers.
 * createReadFile hands out the file only when the open succeeded; otherwise it drops it and
 * returns null.
 */
#include "CReadFile.h"

#include "CFileSystem.h"

#include <climits>

namespace zad
{
namespace io
{

CReadFile::CReadFile(const c8* fileName) : File(0), FileSize(0), Filename(fileName)
{
	openFile();
}

CReadFile::~CReadFile()
{
	if (File)
		fclose(File);
}

void CReadFile::openFile()
{
	// An empty name leaves the file closed, so isOpen is false.
	if (Filename.size() == 0)
		return;

	File = CFileSystem::open(Filename.c_str(), "rb");
	if (!File)
		return;

	// Positions are signed 32-bit: a file past 2 GB is refused rather than misreported.
	fseek(File, 0, SEEK_END);
	const long size = ftell(File);
	if (size < 0 || size > INT_MAX)
	{
		fclose(File);
		File = 0;
		return;
	}
	FileSize = static_cast<s32>(size);
	// Rewound after measuring, so reads begin at the first byte.
	fseek(File, 0, SEEK_SET);
}

s32 CReadFile::read(void* buffer, u32 count)
{
	if (!File)
		return 0;
	return static_cast<s32>(fread(buffer, 1, count, File));
}

bool CReadFile::seek(s32 position, bool relative)
{
	return seekStream(File, position, relative);
}

s32 CReadFile::getSize() const
{
	return FileSize;
}

s32 CReadFile::getPos() const
{
	return streamPos(File);
}

const c8* CReadFile::getFileName() const
{
	return Filename.c_str();
}

bool CReadFile::isOpen() const
{
	return File != 0;
}

CUnzipReadFile::CUnzipReadFile(const c8* realName, const c8* askedName)
	: CReadFile(realName), AskedName(askedName)
{
}

const c8* CUnzipReadFile::getFileName() const
{
	return AskedName.c_str();
}

bool seekStream(FILE* file, s32 position, bool relative)
{
	if (!file)
		return false;
	// Checked in 64 bits: at position 10, a relative seek of -20 gives -10 and is refused without
	// moving.
	const s64 target = relative ? static_cast<s64>(ftell(file)) + position : position;
	if (target < 0)
		return false;
	return fseek(file, position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

s32 streamPos(FILE* file)
{
	if (!file)
		return 0;
	return static_cast<s32>(ftell(file));
}

IReadFile* createReadFile(const c8* fileName)
{
	CReadFile* file = new (EMH_DEFAULT) CReadFile(fileName);
	if (file->isOpen())
		return file;
	file->drop();
	return 0;
}

} // namespace io
} // namespace zad
