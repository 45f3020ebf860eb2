#pragma once
// A read-only window of fixed size over another read file. Each window keeps its own position
// and seeks the file under it before every read, so several windows over one archive can be
// read interleaved.
#include "IReadFile.h"
#include "zadString.h"

namespace zad
{
namespace io
{

class CLimitReadFile : public IReadFile
{
public:
	//! The window starts at the file's position now.
	CLimitReadFile(IReadFile* alreadyOpenedFile, s32 areaSize, const c8* name);
	~CLimitReadFile() override;

	s32 read(void* buffer, u32 count) override;
	bool seek(s32 position, bool relative = false) override;
	//! The window size, not clamped to the size of the file under it.
	s32 getSize() const override;
	s32 getPos() const override;
	const c8* getFileName() const override;

private:
	void init();

	core::stringc Filename;
	s32 AreaSize;
	s32 AreaStart;
	s32 AreaEnd;
	//! Position within the window, 0 to AreaSize.
	s32 Pos;
	IReadFile* File;
};

} // namespace io
} // namespace zad
