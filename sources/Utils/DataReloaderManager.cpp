/*
 * Empty bodies: monitoring requests are dropped and checks find nothing.
 */
#include "DataReloaderManager.h"

DataReloaderManager::~DataReloaderManager()
{
}

void DataReloaderManager::monitorFiles(const char*, const char*, IDataReloader*)
{
}

void DataReloaderManager::checkFiles() const
{
}
