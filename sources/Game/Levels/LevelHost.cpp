/*
 * Keeps the installed level host, falling back to a do-nothing instance. Its default answers come
 * from the game shell, the live level and the object layer.
 */
#include "LevelHost.h"

#include "GameShell.h"
#include "Level.h"
#include "ObjectHost.h"

namespace
{
LevelHost g_idleHost;
LevelHost* g_host = nullptr;
} // namespace

LevelHost& GetLevelHost()
{
	return g_host ? *g_host : g_idleHost;
}

void SetLevelHost(LevelHost* host)
{
	g_host = host;
}

FileSystemBase* LevelHost::GetFileSystem()
{
	IGameShell* const shell = GetGameShell();
	return shell ? shell->GetFileSystem() : nullptr;
}

Level* LevelHost::GetCurrentLevel()
{
	return Level::GetLive();
}

int LevelHost::GetDtMs()
{
	IObjectHost* const host = GetObjectHost();
	// Without an object host the frame time is 0.
	return host ? static_cast<int>(host->GetDt()) : 0;
}
