#pragma once
// A write file that forwards to another and remembers whether any write came up short, so
// the mesh writers, whose XML writer reports nothing, can still tell a full disk from success.
#include "IWriteFile.h"

namespace zad
{
namespace io
{

class CCheckedWriteFile : public IWriteFile
{
public:
	//! Grabs the target for its own lifetime.
	explicit CCheckedWriteFile(IWriteFile* target);
	~CCheckedWriteFile() override;

	s32 write(const void* buffer, u32 count) override;
	bool seek(s32 position, bool relative = false) override;
	s32 getPos() const override;
	const c8* getFileName() const override;

	//! False once a write stored fewer bytes than it was given.
	bool allWritten() const { return AllWritten; }

private:
	IWriteFile* Target;
	bool AllWritten;
};

} // namespace io
} // namespace zad
