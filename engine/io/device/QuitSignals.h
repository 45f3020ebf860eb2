#pragma once
// SIGINT (Ctrl-C) and SIGTERM (a desktop session's log-out, a service manager) ask the game to
// end as its window's close button does, whatever it is doing: the first signal stops the
// device's event pump and queues an SDL quit event for the loops that wait on SDL's events
// (the intro movie). A game that cannot get there (stuck in a step, or in its clean-up on an X
// server that stopped answering) is ended at once: by a second signal, by any signal once it is
// ending, or when it has not begun to end within the grace time after the first (or after the
// loss of what it cannot go on without, its X server).
#include "zadTypes.h"

namespace zad
{
//! Takes SIGINT and SIGTERM for the process. Called before SDL starts its video, which then
//! leaves both signals to the game. name begins the line written on standard error when a
//! signal ends the process at once ("<name> has ended at once on SIGTERM ..."); the text must
//! live for the process.
void installQuitSignals(const c8* name, u32 graceMs);

//! The signal that asked the game to end, 0 while none has.
s32 getQuitSignal();

//! Watches what the game cannot go on without (isLost, called from another thread every 50 ms
//! while no signal has come): once it is lost, the grace time counts as after a first signal,
//! and a game still in its frame loop at its end (stuck in a driver on the lost connection) is
//! ended at once, the line naming the loss with what ("because its X server went away").
void watchForLoss(bool (*isLost)(), const c8* what);

//! The game has left its frame loop and is ending with this exit status: from now on a signal
//! ends the process at once with it, and the grace time no longer counts.
void beginEnding(s32 status);
} // namespace zad
