#include "CWriteFile.h"

#include "CFileSystem.h"
#include "CReadFile.h"

namespace zad
{
namespace io
{

CWriteFile::CWriteFile(const c8* fileName, bool append) : Filename(fileName), File(0)
{
	if (Filename.size() == 0)
		return;
	File = CFileSystem::open(Filename.c_str(), append ? "ab" : "wb");
	// Positions start at 0 in either mode, as on the platform the engine was made for; in append
	// mode the C library still moves every write to the end of the file.
	if (File && append)
		fseek(File, 0, SEEK_SET);
}

CWriteFile::~CWriteFile()
{
	if (File)
		fclose(File);
}

s32 CWriteFile::write(const void* buffer, u32 count)
{
	if (!File)
		return 0;
	return static_cast<s32>(fwrite(buffer, 1, count, File));
}

bool CWriteFile::seek(s32 position, bool relative)
{
	return seekStream(File, position, relative);
}

s32 CWriteFile::getPos() const
{
	return streamPos(File);
}

const c8* CWriteFile::getFileName() const
{
	return Filename.c_str();
}

bool CWriteFile::isOpen() const
{
	return File != 0;
}

IWriteFile* createWriteFile(const c8* fileName, bool append)
{
	CWriteFile* file = new (EMH_DEFAULT) CWriteFile(fileName, append);
	if (file->isOpen())
		return file;
	file->drop();
	return 0;
}

} // namespace io
} // namespace zad
