#pragma once
// The arguments of the movies' commands are texts the movies compute; these helpers read them
// without trusting their length or form. A two-part argument is two texts joined by a
// vertical bar; each part goes into a fixed buffer of 63 characters and its terminator.
namespace MenuCommandArgs
{
static const int k_partSize = 64;
//! Every option clip's name begins with these 7 characters ("option_").
static const int k_optionPrefixLength = 7;

inline bool IsEmpty(const char* text)
{
	return !text || !text[0];
}

//! Splits "first|second" at the first vertical bar. False when there is no bar, and false with
//! a log line when a part is longer than 63 characters: a clip path or label cut short could
//! name another clip, so such an argument is refused whole.
bool SplitPair(const char* command, const char* argument, char (&first)[k_partSize], char (&second)[k_partSize]);

//! A whole decimal number (an optional sign and digits, nothing else) within [low, high];
//! false for anything else, so that "undefined", "" or "12abc" never read as 0.
bool ParseInt(const char* text, int low, int high, int& out);

//! The option's name: the argument after its first 7 characters. Null, with a log line, for
//! an argument too short to hold the prefix (the name would lie past its end).
const char* OptionName(const char* command, const char* argument);

//! One log line of the menu commands, with the movie's text cut to 64 characters.
void Log(const char* command, const char* what, const char* detail);
} // namespace MenuCommandArgs
