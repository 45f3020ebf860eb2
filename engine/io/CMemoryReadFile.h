#pragma once
// A read file over a block of memory, optionally owning it: readers can use the bytes in place.
#include "IReadFile.h"
#include "zadString.h"

namespace zad
{
namespace io
{

class CMemoryReadFile : public IReadFile
{
public:
	//! An owned block must come from an array new: the destructor frees it with the array delete.
	CMemoryReadFile(void* memory, s32 len, const c8* fileName, bool deleteMemoryWhenDropped);
	//! Unbound: no block, length 0.
	CMemoryReadFile();
	~CMemoryReadFile() override;

	//! Binds another block and name and rewinds; the previous block is not freed and the
	//! ownership flag is kept.
	void set(void* memory, s32 len, const c8* fileName);
	bool isValid() const;

	s32 read(void* buffer, u32 count) override;
	bool seek(s32 position, bool relative = false) override;
	s32 getSize() const override;
	s32 getPos() const override;
	const c8* getFileName() const override;
	const void* getBuffer(s32* position = 0) const override;
	bool isAllInMemory() const override;

private:
	void* Buffer;
	s32 Len;
	s32 Pos;
	core::stringc Filename;
	bool deleteMemoryWhenDropped;
};

} // namespace io
} // namespace zad
