#pragma once
// The characters' view of the application: level scripts and cut-scenes, music and the sound
// switch, visual effects, the level camera's clips, the level's player and the direction pad.
#include "CharacterHost.h"

class Application;

//! The one character host the application installs, bound to the application.
ICharacterHost* GetApplicationCharacterHost(Application* app);
