/*
 * Reads the window options from the command line and the scale variable, picks a scale that fits
 * the screen, and keeps the options for the next device in one process-wide value.
 * parseWindowOptions fills a local copy and writes out only on success, so a failed parse leaves
 * the caller's options as they were. chooseWindowScale is separate from parsing, for a Scale of 0.
 * setWindowOptions stores what getWindowOptions later hands back by reference.
 */
#include "WindowOptions.h"

#include <cstring>

namespace zad
{
namespace
{
SWindowOptions g_windowOptions;

bool readScale(const c8* text, u32& scale)
{
	if (!text || !*text)
		return false;
	u32 value = 0;
	for (const c8* p = text; *p; ++p)
	{
		// The bound is checked before each multiplication, so a long digit string stops early
		// instead of overflowing: "123" fails at '3' because 12 is already above 8.
		if (*p < '0' || *p > '9' || value > k_maxWindowScale)
			return false;
		value = value * 10 + static_cast<u32>(*p - '0');
	}
	// Rejects 0, and a value whose last digit takes it past the top, such as "9" or "10".
	if (value < 1 || value > k_maxWindowScale)
		return false;
	scale = value;
	return true;
}

core::stringc scaleError(const c8* from, const c8* text)
{
	core::stringc error = from;
	error += " takes a whole number from 1 to ";
	error += core::stringc(static_cast<s32>(k_maxWindowScale));
	error += ", not \"";
	error += text ? text : "";
	error += "\"";
	return error;
}
} // namespace

bool parseWindowOptions(int argc, const c8* const* argv, const c8* scaleVariable, SWindowOptions& out,
                        core::stringc& error)
{
	SWindowOptions options;
	// An empty variable counts as unset. The environment is read before the arguments, so a later
	// --scale overwrites it.
	if (scaleVariable && *scaleVariable && !readScale(scaleVariable, options.Scale))
	{
		error = scaleError("ZAD_SCALE", scaleVariable);
		return false;
	}
	for (int i = 1; i < argc; ++i)
	{
		const c8* argument = argv[i] ? argv[i] : "";
		if (std::strcmp(argument, "--smooth") == 0)
			options.Smooth = true;
		else if (std::strcmp(argument, "--portrait") == 0)
			options.Portrait = true;
		else if (std::strncmp(argument, "--scale=", 8) == 0 || std::strcmp(argument, "--scale") == 0)
		{
			// For a bare "--scale", argument[7] is the terminating zero, so the value is the next
			// argument, taken by ++i. With no argument left, value is null, readScale rejects it,
			// and the error quotes an empty text.
			const bool joined = argument[7] == '=';
			const c8* value = joined ? argument + 8 : (i + 1 < argc ? argv[++i] : nullptr);
			if (!readScale(value, options.Scale))
			{
				error = scaleError("--scale", value);
				return false;
			}
		}
		else
		{
			error = "unknown argument \"";
			error += argument;
			error += "\"";
			return false;
		}
	}
	out = options;
	return true;
}

u32 chooseWindowScale(u32 width, u32 height, u32 screenWidth, u32 screenHeight)
{
	// A screen no taller than the title-bar room leaves 0 height, so only scale 1 remains. The u64
	// products keep size times scale from wrapping. Example: a 240x320 frame on a 1920x1080 screen
	// leaves 1000 of height; scale 4 needs 1280, and scale 3 (720x960) fits.
	const u64 roomHeight = screenHeight > k_titleBarRoom ? screenHeight - k_titleBarRoom : 0;
	for (u32 scale = k_maxChosenWindowScale; scale > 1; --scale)
		if (static_cast<u64>(width) * scale <= screenWidth && static_cast<u64>(height) * scale <= roomHeight)
			return scale;
	return 1;
}

void setWindowOptions(const SWindowOptions& options)
{
	g_windowOptions = options;
}

const SWindowOptions& getWindowOptions()
{
	return g_windowOptions;
}
} // namespace zad
