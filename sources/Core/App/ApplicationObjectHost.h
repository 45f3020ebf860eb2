#pragma once
// The object layer's view of the application: the running level, its player and camera, the
// frame time, the pause state, the underlay list, the device's scene manager and the physical
// world.
#include "ObjectHost.h"

class Application;

//! The one host the application installs for the object layer, bound to the application.
IObjectHost* GetApplicationObjectHost(Application* app);
