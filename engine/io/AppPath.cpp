#include "AppPath.h"

#include <cstdio>
#include <cstring>

char g_appPath[256] = "";

namespace
{
const size_t kMaxName = 255;

void removeRange(char* text, size_t from, size_t to)
{
	memmove(text + from, text + to, strlen(text + to) + 1);
}

//! Leading "..", or else one dot, one slash and up to two backslashes, are handled as the
//! platform always has: ./x, .\x, /x, \x, \\x and .x all become x.
const char* skipLeadingSeparators(const char* name)
{
	if (name[0] == '.' && name[1] == '.')
		return name;
	if (name[0] == '.')
	{
		++name;
		if (*name == '/')
			++name;
	}
	else if (*name == '/')
		++name;
	for (int i = 0; i < 2 && *name == '\\'; ++i)
		++name;
	return name;
}

void removeDotSegments(char* text)
{
	while (strlen(text) >= 3)
	{
		char* hit = strstr(text, "/./");
		if (!hit)
			return;
		const size_t p = static_cast<size_t>(hit - text) + 1;
		removeRange(text, p, p + 2);
	}
}

//! The first ".." that is a whole segment ("a..b" is a name, not a step up), or null.
const char* findParentStep(const char* text)
{
	for (const char* dots = strstr(text, ".."); dots; dots = strstr(dots + 1, ".."))
	{
		const bool startsSegment = dots == text || dots[-1] == '/';
		const bool endsSegment = dots[2] == 0 || dots[2] == '/';
		if (startsSegment && endsSegment)
			return dots;
	}
	return 0;
}

//! Returns false for a ".." with no folder before it to fold.
bool foldParents(char* text)
{
	while (strlen(text) >= 2)
	{
		const char* dots = findParentStep(text);
		if (!dots)
			return true;
		const size_t b = static_cast<size_t>(dots - text);
		if (b < 2)
			return false;
		size_t s = b - 2 + 1;
		while (s > 0 && text[s - 1] != '/')
			--s;
		if (s == 0)
			return false;
		// s - 1 is the slash: remove the folder name, its separator, the dots and their separator.
		const size_t len = strlen(text);
		const size_t to = b + 3 < len ? b + 3 : len;
		removeRange(text, s, to);
	}
	return true;
}

void reduceDoubledData(char* text)
{
	const char* first = strstr(text, "data/");
	if (!first)
		return;
	const char* last = first;
	for (const char* hit = strstr(last + 1, "data/"); hit; hit = strstr(hit + 1, "data/"))
		last = hit;
	if (last != first)
		removeRange(text, 0, static_cast<size_t>(last - text));
}
} // namespace

void makestringfile255(const char* name, char* out)
{
	out[0] = 0;
	if (!name)
		return;
	// A longer name would be cut into another file's name: refused, like a malformed one.
	const char* rest = skipLeadingSeparators(name);
	if (strlen(rest) > kMaxName)
		return;
	memcpy(out, rest, strlen(rest) + 1);

	removeDotSegments(out);
	// A step up with no folder to fold is a programming error of the caller; the name is refused
	// so that it cannot reach outside the executable's folder.
	if (!foldParents(out))
	{
		printf("BUG makestringfile \n");
		out[0] = 0;
		return;
	}
	reduceDoubledData(out);
}
