#include "ScriptManager.h"

ScriptManager ScriptManager::s_inst;
