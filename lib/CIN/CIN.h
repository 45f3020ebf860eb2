#pragma once
// The phone platform's full-screen movie library, on FFmpeg's libraries. One movie at a time:
//   CIN_Init(language)  non-zero when movies can be played here
//   CIN_LoadCIN(path)   opens and checks the movie; 0 (with one log line) when it cannot be played
//   CIN_Play()          starts playback on the library's thread: each picture is drawn over the
//                       game's frame at the next buffer swap, turned to landscape and
//                       letter-boxed; the sound goes to the game's mixer when there is one.
//                       Every new picture posts an SDL_VIDEOEXPOSE event (so a loop waiting for
//                       events swaps again); the movie's end posts an SDL_USEREVENT.
//   CIN_Stop()          ends playback at once and joins the thread
//   CIN_DeInit()        frees everything
// Call them from the thread that owns the GL ES context.

int CIN_Init(int language);
//! 1 when the movie file was opened and can be played, 0 otherwise.
int CIN_LoadCIN(const char* path);
void CIN_Play();
void CIN_Stop();
void CIN_DeInit();
