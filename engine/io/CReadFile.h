#pragma once
// Loose read files: a file on disk under the executable's folder, read through the C library's
// buffered streams.
#include "IReadFile.h"
#include "zadString.h"

#include <cstdio>

namespace zad
{
namespace io
{

class CReadFile : public IReadFile
{
public:
	explicit CReadFile(const c8* fileName);
	~CReadFile() override;

	s32 read(void* buffer, u32 count) override;
	bool seek(s32 position, bool relative = false) override;
	s32 getSize() const override;
	s32 getPos() const override;
	const c8* getFileName() const override;

	virtual bool isOpen() const;

private:
	void openFile();

	FILE* File;
	//! Taken once at open: bytes appended later are not counted.
	s32 FileSize;
	core::stringc Filename;
};

//! A loose file opened by a folder archive: it reports the name it was asked for, while the
//! inherited name holds the path actually opened.
class CUnzipReadFile : public CReadFile
{
public:
	CUnzipReadFile(const c8* realName, const c8* askedName);

	const c8* getFileName() const override;

private:
	core::stringc AskedName;
};

//! Seeks a C library stream of a loose file; a target before the start is refused.
bool seekStream(FILE* file, s32 position, bool relative);
//! The position in a C library stream of a loose file; 0 without a stream.
s32 streamPos(FILE* file);

} // namespace io
} // namespace zad
