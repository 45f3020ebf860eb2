/*
 * Holds the one installed shell; GetGameShell answers null until SetGameShell installs one.
 */
#include "GameShell.h"

namespace
{
IGameShell* g_gameShell = nullptr;
}

IGameShell* GetGameShell()
{
	return g_gameShell;
}

void SetGameShell(IGameShell* shell)
{
	g_gameShell = shell;
}
