/*
 * Reads movie command arguments without trusting them. SplitPair cuts at the first bar and copies
 * each part through copyPart, which refuses any part that leaves no room for its terminator.
 * ParseInt accepts only a whole decimal text within a range. OptionName skips the fixed prefix
 * after checking the length. Each refusal that names a bad argument writes one bounded line
 * through Log.
 */
#include "MenuCommandArgs.h"

#include "os.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace MenuCommandArgs
{
namespace
{
//! Copies length bytes and the terminator when they fit the part buffer.
bool copyPart(char (&part)[k_partSize], const char* text, size_t length)
{
	// A length of 63 fits with its terminator in the 64-byte part, while 64 is refused, so
	// part[length] below never lies past the buffer.
	if (length >= static_cast<size_t>(k_partSize))
		return false;
	std::memcpy(part, text, length);
	part[length] = 0;
	return true;
}
} // namespace

bool SplitPair(const char* command, const char* argument, char (&first)[k_partSize], char (&second)[k_partSize])
{
	first[0] = 0;
	second[0] = 0;
	if (!argument)
		return false;
	const char* bar = std::strchr(argument, '|');
	if (!bar)
		return false;
	// Only the first bar splits: "a|b|c" gives "a" and "b|c".
	const size_t firstLength = static_cast<size_t>(bar - argument);
	if (!copyPart(first, argument, firstLength) || !copyPart(second, bar + 1, std::strlen(bar + 1)))
	{
		// Both parts are emptied again, so a caller that ignores the result never sees half a
		// copy.
		first[0] = 0;
		second[0] = 0;
		Log(command, "refused, a part is longer than 63 characters", argument);
		return false;
	}
	return true;
}

bool ParseInt(const char* text, int low, int high, int& out)
{
	if (IsEmpty(text))
		return false;
	// strtol skips leading blanks, which a number the movie formats never has.
	if (text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\r' || text[0] == '\f' || text[0] == '\v')
		return false;
	char* end = nullptr;
	errno = 0;
	const long value = std::strtol(text, &end, 10);
	// "12abc" stops strtol at 'a', so *end is not 0. An overflow sets errno. The range is checked
	// on the long, so the cast below keeps every bit.
	if (errno != 0 || end == text || *end != 0 || value < low || value > high)
		return false;
	out = static_cast<int>(value);
	return true;
}

const char* OptionName(const char* command, const char* argument)
{
	if (!argument)
		return nullptr;
	// An argument of exactly "option_" passes the test and gives the empty name.
	if (std::strlen(argument) < static_cast<size_t>(k_optionPrefixLength))
	{
		Log(command, "refused, not an option clip name", argument);
		return nullptr;
	}
	return argument + k_optionPrefixLength;
}

void Log(const char* command, const char* what, const char* detail)
{
	char line[256];
	// Each %.64s caps the movie's text, so the line stays within its 256 bytes together with the
	// fixed words.
	std::snprintf(line, sizeof(line), "[Menus] command \"%.64s\" %s: \"%.64s\"", command ? command : "",
				  what ? what : "", detail ? detail : "");
	zad::os::Printer::print(line);
}
} // namespace MenuCommandArgs
