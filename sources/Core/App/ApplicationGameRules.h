#pragma once
// The item and character rules' view of the application: trophies, saved options, the
// difficulty, the save slot and its hint flags, the texts, the touch cheat and sound effects.
#include "GameRules.h"

class Application;

//! The one rules implementation the application installs, bound to the application.
IGameRules* GetApplicationGameRules(Application* app);
