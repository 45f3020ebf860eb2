#pragma once
// A snapshot listing of a directory.
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{

class IFileList : public virtual IReferenceCounted
{
public:
	virtual u32 getFileCount() const = 0;
	//! Null when the index is not below the count.
	virtual const c8* getFileName(u32 index) const = 0;
	//! The listed directory, a separator and the name; null when the index is not below the count.
	virtual const c8* getFullFileName(u32 index) = 0;
	//! False when the index is not below the count.
	virtual bool isDirectory(u32 index) const = 0;
};

} // namespace io
} // namespace zad
