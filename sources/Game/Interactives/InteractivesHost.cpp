/*
 * Holds the installed host pointer, falling back to a default host whose methods do nothing, plus
 * the shared log and model-name helpers.
 */
#include "InteractivesHost.h"

#include "Arrays.h"
#include "Character.h"

#include <cstdio>

namespace
{
InteractivesHost g_defaultHost;
InteractivesHost* g_host = nullptr;
} // namespace

bool InteractivesHost::IsJumpAttacking(const Character* character)
{
	return character && character->SM_IsUsingSkill() && character->IsJumpAttacking();
}

InteractivesHost& GetInteractivesHost()
{
	return g_host ? *g_host : g_defaultHost;
}

void SetInteractivesHost(InteractivesHost* host)
{
	g_host = host;
}

void InteractivesLog(const char* what, const std::string& detail)
{
	std::fprintf(stderr, "[Interactives] %s: %s\n", what, detail.c_str());
}

std::string ModelFileName(int row)
{
	const Structs::ColladaFile* file = DesignRowAt<Arrays::GameObjectDict>(row);
	// No row or no text gives an empty name; otherwise exactly length characters are copied.
	if (!file || !file->fileName.text)
		return std::string();
	return std::string(file->fileName.text, file->fileName.length);
}
