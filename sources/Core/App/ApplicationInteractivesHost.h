#pragma once
// The interactive objects' view of the application: level and world-map switches, the sound
// manager and the application's update list. Trophies and sound effects go through the level
// host, as the interactives do by default.
#include "InteractivesHost.h"

class Application;

//! The one interactives host the application installs, bound to the application.
InteractivesHost* GetApplicationInteractivesHost(Application* app);
