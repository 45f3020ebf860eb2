#pragma once
// The engine's write stream.
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{

class IWriteFile : public virtual IReferenceCounted
{
public:
	//! Writes count bytes; returns the number written.
	virtual s32 write(const void* buffer, u32 count) = 0;

	//! Moves the write position; a target before the start is refused.
	virtual bool seek(s32 position, bool relative = false) = 0;

	virtual s32 getPos() const = 0;

	//! The name the creator passed.
	virtual const c8* getFileName() const = 0;
};

//! A loose file under the executable's folder, appended to or else created afresh; null when it
//! cannot be opened.
IWriteFile* createWriteFile(const c8* fileName, bool append);

} // namespace io
} // namespace zad
