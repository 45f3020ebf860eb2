/*
 * UTF-8 helpers over byte offsets: utf8_decode_next reads one character and always advances at
 * least one byte, so the counting and substring loops built on it always end; bytes that do not
 * start a complete sequence stand for themselves.
 */
#include "gameswf_string_util.h"

namespace gameswf
{
Uint32 utf8_decode_next(const std::string& s, size_t* pos)
{
	if (*pos >= s.size())
		return 0;
	const Uint8 c = static_cast<Uint8>(s[*pos]);
	int extra = 0;
	Uint32 code = c;
	// Lead bytes 0xF8 and above fall into the next branch with no continuation bytes, so they come
	// back as their own value, as do 0x80 to 0xBF.
	if (c >= 0xF0 && c < 0xF8)
		extra = 3, code = c & 0x07;
	else if (c >= 0xE0)
		extra = c < 0xF0 ? 2 : 0, code = c < 0xF0 ? (c & 0x0F) : c;
	else if (c >= 0xC0)
		extra = 1, code = c & 0x1F;
	size_t p = *pos + 1;
	for (int i = 0; i < extra; ++i, ++p)
	{
		// Also stops at the string's end, so a sequence cut short never reads past s.
		if (p >= s.size() || (static_cast<Uint8>(s[p]) & 0xC0) != 0x80)
		{
			// A broken sequence: the lead byte stands for itself.
			*pos += 1;
			return c;
		}
		code = (code << 6) | (static_cast<Uint8>(s[p]) & 0x3F);
	}
	*pos = p;
	return code;
}

// Counts calls of utf8_decode_next; a stray byte counts as one character.
size_t utf8_length(const std::string& s)
{
	size_t n = 0;
	for (size_t pos = 0; pos < s.size(); ++n)
		utf8_decode_next(s, &pos);
	return n;
}

void utf8_append(std::string* out, Uint32 code)
{
	// Code points of 0x110000 and above append nothing.
	if (code < 0x80)
		out->push_back(static_cast<char>(code));
	else if (code < 0x800)
	{
		out->push_back(static_cast<char>(0xC0 | (code >> 6)));
		out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
	}
	else if (code < 0x10000)
	{
		out->push_back(static_cast<char>(0xE0 | (code >> 12)));
		out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
		out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
	}
	else if (code < 0x110000)
	{
		out->push_back(static_cast<char>(0xF0 | (code >> 18)));
		out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
		out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
		out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
	}
}

// Both walks stop at the text's end: for "aéb" (bytes 61 C3 A9 62), start 1 and count 1 skip one
// byte, then take two, giving "é".
std::string utf8_substr(const std::string& s, size_t start, size_t count)
{
	size_t pos = 0;
	for (size_t i = 0; i < start && pos < s.size(); ++i)
		utf8_decode_next(s, &pos);
	const size_t from = pos;
	for (size_t i = 0; i < count && pos < s.size(); ++i)
		utf8_decode_next(s, &pos);
	return s.substr(from, pos - from);
}
} // namespace gameswf
