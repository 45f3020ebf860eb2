#pragma once
// The movie library's log lines: printf-style text, one line each, on the standard error
// stream with the prefix "CIN: ". A refused or damaged movie is reported here and the game
// goes on without it.

namespace cin
{
void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
} // namespace cin
