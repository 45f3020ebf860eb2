#pragma once
// Loose write files under the executable's folder, created afresh or appended to.
#include "IWriteFile.h"
#include "zadString.h"

#include <cstdio>

namespace zad
{
namespace io
{

class CWriteFile : public IWriteFile
{
public:
	CWriteFile(const c8* fileName, bool append);
	~CWriteFile() override;

	s32 write(const void* buffer, u32 count) override;
	bool seek(s32 position, bool relative = false) override;
	s32 getPos() const override;
	const c8* getFileName() const override;

	bool isOpen() const;

private:
	core::stringc Filename;
	FILE* File;
};

} // namespace io
} // namespace zad
