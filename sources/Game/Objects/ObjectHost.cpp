/*
 * Keeps the installed host in one global, null until set.
 */
#include "ObjectHost.h"

namespace
{
IObjectHost* g_host = nullptr;
}

IObjectHost* GetObjectHost()
{
	return g_host;
}

void SetObjectHost(IObjectHost* host)
{
	g_host = host;
}
