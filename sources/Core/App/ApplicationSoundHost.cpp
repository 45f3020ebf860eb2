#include "ApplicationSoundHost.h"

#include "AppPath.h"
#include "Application.h"
#include "Arrays.h"
#include "FileSystemIPhone.h"

namespace
{
class ApplicationSoundHost : public ISoundHost
{
public:
	// A table without members counts as having no rows, so getSoundFileName then rejects every
	// row.
	int getSoundRowCount() const override
	{
		return Arrays::Sounds::members ? static_cast<int>(Arrays::Sounds::size) : 0;
	}

	char* getSoundFileName(int row) override
	{
		if (row < 0 || row >= getSoundRowCount())
			return nullptr;
		return Arrays::Sounds::members[row].fileName.text;
	}

	int getSoundFileType(int row) const override
	{
		// The range check is left to Arrays::Sounds::row; a null from it reads as file type -1.
		const Structs::Sound* sound = Arrays::Sounds::row(row);
		return sound ? sound->fileFormat : -1;
	}

	int getSavedOption(const char* name) const override { return Application::s_inst.GetSavedOption(name); }

	const char* getResourcesPath() const override
	{
		const FileSystemIPhone* files = Application::s_inst.m_fileSystem;
		// Without a file system the relative path "./data/" is used instead.
		return files ? files->getResourcesPath() : "./data/";
	}

	const char* getAppDirectory() const override { return g_appPath; }
};

ApplicationSoundHost s_host;
} // namespace

ISoundHost* GetApplicationSoundHost()
{
	return &s_host;
}
