#pragma once
#include "IStreamBase.h"

//! A stream over a file of the platform file system.
class IFileStream : public IStreamBase
{
public:
	virtual void seek(unsigned int position) = 0;
	virtual unsigned int tell() const = 0;
	//! Pushes what was written down to the storage device; false when that fails.
	virtual bool flush() { return true; }

	//! Positions past the end of the file are not clamped; past 4 GiB they stop at the last
	//! 32-bit position instead of wrapping to the start.
	void skip(unsigned int count) override;
};
