#pragma once
// The sound layer's log lines: printf-style text on the standard error stream. The sound
// code reports refused files here and carries on silent; it never stops the game.

void SoundLog(const char* format, ...)
#if defined(__GNUC__)
	__attribute__((format(printf, 1, 2)))
#endif
	;
