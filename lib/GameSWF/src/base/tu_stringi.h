#pragma once
// A string that compares, orders and hashes without regard to ASCII case: member and variable
// names of the movies' scripts are case-insensitive whatever the movie's version.
#include <cstddef>
#include <string>

namespace gameswf
{
class tu_stringi
{
public:
	tu_stringi() = default;
	tu_stringi(const char* s) : m_text(s ? s : ""), m_folded(fold(m_text)) {}
	tu_stringi(const std::string& s) : m_text(s), m_folded(fold(s)) {}

	const std::string& str() const { return m_text; }
	const char* c_str() const { return m_text.c_str(); }
	size_t size() const { return m_text.size(); }
	bool empty() const { return m_text.empty(); }

	//! The folded form (ASCII letters lowered) that comparisons and hashes use.
	const std::string& folded() const { return m_folded; }
	static std::string fold(const std::string& s)
	{
		std::string out = s;
		for (char& c : out)
			if (c >= 'A' && c <= 'Z')
				c = static_cast<char>(c - 'A' + 'a');
		return out;
	}
	static bool equal(const std::string& a, const std::string& b) { return equal(a, b.c_str(), b.size()); }
	static bool equal(const std::string& a, const char* b) { return equal(a, b, std::char_traits<char>::length(b)); }
	static bool equal(const std::string& a, const char* b, size_t b_size)
	{
		if (a.size() != b_size)
			return false;
		for (size_t i = 0; i < a.size(); ++i)
		{
			char x = a[i], y = b[i];
			if (x >= 'A' && x <= 'Z')
				x = static_cast<char>(x - 'A' + 'a');
			if (y >= 'A' && y <= 'Z')
				y = static_cast<char>(y - 'A' + 'a');
			if (x != y)
				return false;
		}
		return true;
	}
	bool operator==(const tu_stringi& o) const { return m_folded == o.m_folded; }
	bool operator!=(const tu_stringi& o) const { return m_folded != o.m_folded; }

private:
	std::string m_text;
	std::string m_folded;
};
} // namespace gameswf
