#pragma once
// Listing of the process's current directory, taken once at construction.
#include "IFileList.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace io
{

class CFileList : public IFileList
{
public:
	CFileList();

	u32 getFileCount() const override;
	const c8* getFileName(u32 index) const override;
	const c8* getFullFileName(u32 index) override;
	bool isDirectory(u32 index) const override;

	struct FileEntry
	{
		core::stringc Name;
		//! Empty until first asked for.
		core::stringc FullName;
		s32 Size;
		bool isDirectory;

		//! Directories first, then names without regard to ASCII case.
		bool operator<(const FileEntry& other) const;
	};

private:
	core::stringc Path;
	core::array<FileEntry> Files;
};

} // namespace io
} // namespace zad
