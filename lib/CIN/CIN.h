#pragma once
// The phone platform's full-screen movie library. This machine has no movie playback:
// CIN_Init reports failure (0) and the game skips its intro.

int CIN_Init(int language);
//! 1 when the movie file was opened, 0 otherwise.
int CIN_LoadCIN(const char* path);
void CIN_Play();
void CIN_Stop();
void CIN_DeInit();
