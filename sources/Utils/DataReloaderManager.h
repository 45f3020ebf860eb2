#pragma once
// Monitor of design-data files that would hand a changed file to its reloader. This build
// monitors nothing; the application never creates one.
#include <string>
#include <vector>

class IDataReloader;

class DataReloaderManager
{
public:
	virtual ~DataReloaderManager();

	void monitorFiles(const char* path, const char* name, IDataReloader* reloader);
	void checkFiles() const;

	struct _MonitoredFiles
	{
		std::string path;
		std::string name;
	};

private:
	std::vector<_MonitoredFiles> m_files;
};
