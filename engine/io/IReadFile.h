#pragma once
// The engine's read stream: every loader reads through it and never touches C library files.
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{

class IReadFile : public virtual IReferenceCounted
{
public:
	//! Reads up to count bytes; returns the number read (0 at the end).
	virtual s32 read(void* buffer, u32 count) = 0;

	//! Moves the read position, from the start or (relative) from the current position. A target
	//! before the start is refused: the position never goes below 0.
	virtual bool seek(s32 position, bool relative = false) = 0;

	virtual s32 getSize() const = 0;
	virtual s32 getPos() const = 0;

	//! The name the creator passed, valid while the file lives.
	virtual const c8* getFileName() const = 0;

	//! The file's bytes when they lie in memory, else null. A non-null position pointer receives
	//! the current read position.
	virtual const void* getBuffer(s32* position = 0) const
	{
		(void)position;
		return 0;
	}

	//! A resource the file holds under that name; no file kind of this engine holds any.
	virtual const void* getExternalBuffer(const c8* resourceName, s32* length) const
	{
		(void)resourceName;
		(void)length;
		return 0;
	}

	virtual bool isAllInMemory() const { return false; }
};

//! A loose file under the executable's folder; null when it cannot be opened.
IReadFile* createReadFile(const c8* fileName);

//! A file over a memory block; owning blocks must come from an array new and are freed with the
//! array delete.
IReadFile* createMemoryReadFile(void* memory, s32 size, const c8* fileName, bool deleteMemoryWhenDropped);

//! A read-only window of the given size over another file, starting at that file's current
//! position.
IReadFile* createLimitReadFile(const c8* fileName, IReadFile* alreadyOpenedFile, s32 areaSize);

} // namespace io
} // namespace zad
