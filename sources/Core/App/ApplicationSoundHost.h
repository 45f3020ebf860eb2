#pragma once
// The sound manager's view of the application: the Sounds design table, the saved volume
// options and the data folder.
#include "ISoundHost.h"

//! The one host the application hands to the sound manager it creates.
ISoundHost* GetApplicationSoundHost();
