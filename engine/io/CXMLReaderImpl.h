#pragma once
// The pull parser behind both reader widths. The whole source is read at once and converted
// to the parser's width, one code unit to one character (no multi-byte decoding); parsing
// then walks the text with one pointer. The text always ends with a zero character, and
// every scan stops at the first zero, so malformed markup never reads beyond the text.
#include "IXMLReader.h"
#include "fast_atof.h"
#include "zadAllocator.h"
#include "zadArray.h"
#include "zadString.h"

#include <climits>
#include <cstring>

namespace zad
{
namespace io
{
template <class char_type, class super_class>
class CXMLReaderImpl : public IZadXMLReader<char_type, super_class>
{
public:
	//! Reads the whole source through the callback, which is deleted afterwards when asked.
	//! A source that cannot be read still gives a reader; its first read returns false.
	CXMLReaderImpl(IFileReadCallBack* callback, bool deleteCallBack = true)
		: TextData(0), TextBegin(0), TextSize(0), P(0), CurrentNodeType(EXN_NONE),
		  IsEmptyElement(false), AttributeCount(0), SourceFormat(ETF_ASCII),
		  TargetFormat(sizeof(char_type) == 1 ? ETF_UTF8 : ETF_UTF32_LE), ScratchText(0),
		  ScratchSize(0)
	{
		if (!callback)
			return;

		readFile(callback);

		if (deleteCallBack)
			delete callback;

		createSpecialCharacterList();

		P = TextBegin;
	}

	~CXMLReaderImpl() override
	{
		delete[] TextData;
		delete[] ScratchText;
	}

	bool read() override
	{
		// The end of an empty element is reported without parsing anything.
		if (IsEmptyElement)
		{
			CurrentNodeType = EXN_ELEMENT_END;
			IsEmptyElement = false;
			AttributeCount = 0;
			return true;
		}

		if (P && static_cast<u64>(P - TextBegin) + 1 < TextSize && *P != 0)
			return parseCurrentNode();

		return false;
	}

	EXML_NODE getNodeType() const override { return CurrentNodeType; }

	s32 getAttributeCount() const override { return static_cast<s32>(AttributeCount); }

	const char_type* getAttributeName(s32 idx) const override
	{
		if (static_cast<u32>(idx) >= AttributeCount)
			return 0;
		return Attributes[idx].Name.c_str();
	}

	const char_type* getAttributeValue(s32 idx) const override
	{
		if (static_cast<u32>(idx) >= AttributeCount)
			return 0;
		return Attributes[idx].Value.c_str();
	}

	const char_type* getAttributeValue(const char_type* name) const override
	{
		const SAttribute* const attr = getAttributeByName(name);
		return attr ? attr->Value.c_str() : 0;
	}

	const char_type* getAttributeValueSafe(const char_type* name) const override
	{
		const SAttribute* const attr = getAttributeByName(name);
		return attr ? attr->Value.c_str() : EmptyString.c_str();
	}

	s32 getAttributeValueAsInt(const char_type* name) const override
	{
		return truncateToInt(getAttributeValueAsFloat(name));
	}

	s32 getAttributeValueAsInt(s32 idx) const override
	{
		return truncateToInt(getAttributeValueAsFloat(idx));
	}

	f32 getAttributeValueAsFloat(const char_type* name) const override
	{
		const SAttribute* const attr = getAttributeByName(name);
		return attr ? parseFloat(attr->Value) : 0.f;
	}

	f32 getAttributeValueAsFloat(s32 idx) const override
	{
		if (static_cast<u32>(idx) >= AttributeCount)
			return 0.f;
		return parseFloat(Attributes[idx].Value);
	}

	const char_type* getNodeName() const override { return NodeName.c_str(); }

	const char_type* getNodeData() const override { return NodeName.c_str(); }

	bool isEmptyElement() const override { return IsEmptyElement; }

	ETEXT_FORMAT getSourceFormat() const override { return SourceFormat; }

	ETEXT_FORMAT getParserFormat() const override { return TargetFormat; }

private:
	struct SAttribute
	{
		core::string<char_type> Name;
		core::string<char_type> Value;
	};

	static bool isWhiteSpace(char_type c)
	{
		return c == ' ' || c == '\t' || c == '\n' || c == '\r';
	}

	static bool isLittleEndian(ETEXT_FORMAT format)
	{
		return format == ETF_ASCII || format == ETF_UTF8 || format == ETF_UTF16_LE ||
			format == ETF_UTF32_LE;
	}

	//! Float attribute values are parsed from 8-bit text; the wide reader keeps the low 8 bits
	//! of each character.
	static f32 parseFloat(const core::string<char_type>& value)
	{
		const core::stringc narrow(value.c_str());
		return core::fast_atof(narrow.c_str());
	}

	//! Truncates toward zero; values beyond the 32-bit range (and NaN) are clamped rather than
	//! left to an undefined conversion.
	static s32 truncateToInt(f32 value)
	{
		if (!(value == value))
			return 0;
		if (value >= 2147483648.f)
			return INT_MAX;
		if (value < -2147483648.f)
			return INT_MIN;
		return static_cast<s32>(value);
	}

	const SAttribute* getAttributeByName(const char_type* name) const
	{
		if (!name)
			return 0;

		for (u32 i = 0; i < AttributeCount; ++i)
		{
			const char_type* a = Attributes[i].Name.c_str();
			const char_type* b = name;
			while (*a && *a == *b)
				++a, ++b;
			if (*a == *b)
				return &Attributes[i];
		}

		return 0;
	}

	//! Parses the node at the position; false when only text without a tag is left.
	bool parseCurrentNode()
	{
		char_type* const start = P;

		while (*P != '<' && *P)
			++P;

		// Text after the last tag is never reported.
		if (!*P)
			return false;

		if (P - start > 0 && setText(start, P))
			return true;

		++P;

		switch (*P)
		{
		case '/':
			parseClosingXMLElement();
			break;
		case '?':
			ignoreDefinition();
			break;
		case '!':
			if (!parseCDATA())
				parseComment();
			break;
		default:
			parseOpeningXMLElement();
			break;
		}
		return true;
	}

	//! Reports the characters between two tags as a text node, unless they are at most two
	//! characters of white space (the line break and indentation between tags).
	bool setText(const char_type* start, const char_type* end)
	{
		if (end - start < 3)
		{
			const char_type* p = start;
			while (p != end && isWhiteSpace(*p))
				++p;
			if (p == end)
				return false;
		}

		replaceSpecialCharacters(start, end, NodeName);
		CurrentNodeType = EXN_TEXT;
		return true;
	}

	//! "<?...>": skipped up to its '>'.
	void ignoreDefinition()
	{
		CurrentNodeType = EXN_UNKNOWN;

		while (*P && *P != '>')
			++P;
		if (*P)
			++P;
	}

	//! P is on the '!'. "![CDATA[" is assumed once "![" is seen, not compared.
	bool parseCDATA()
	{
		if (*(P + 1) != '[')
			return false;

		CurrentNodeType = EXN_CDATA;

		for (s32 skipped = 0; skipped < 8 && *P; ++skipped)
			++P;

		const char_type* const cdataBegin = P;
		const char_type* cdataEnd = 0;
		while (*P)
		{
			if (P[0] == ']' && P[1] == ']' && P[2] == '>')
			{
				cdataEnd = P;
				P += 3;
				break;
			}
			++P;
		}

		if (cdataEnd)
			NodeName = core::string<char_type>(cdataBegin, static_cast<u32>(cdataEnd - cdataBegin));
		else
			NodeName = core::string<char_type>();
		return true;
	}

	//! P is on the '!'. The comment ends at the '>' that balances the '<', counting nested
	//! angle brackets; its text runs from the fourth character after the '<' to two before
	//! that '>' (so "<!-- x -->" gives " x "), clamped to an empty text for short forms.
	void parseComment()
	{
		CurrentNodeType = EXN_COMMENT;

		const char_type* const tagBegin = P - 1;
		++P;

		const char_type* closing = 0;
		s32 depth = 1;
		while (*P)
		{
			if (*P == '>')
				--depth;
			else if (*P == '<')
				++depth;
			if (depth == 0)
			{
				closing = P;
				++P;
				break;
			}
			++P;
		}

		// Without a closing '>' the text runs to the end of the text.
		const char_type* const textEnd = closing ? closing - 2 : P;
		const char_type* textBegin = tagBegin;
		for (s32 i = 0; i < 4 && textBegin < textEnd; ++i)
			++textBegin;

		if (textEnd > textBegin)
			NodeName = core::string<char_type>(textBegin, static_cast<u32>(textEnd - textBegin));
		else
			NodeName = core::string<char_type>();
	}

	//! P is on the '/'. The name is everything up to the next '>'.
	void parseClosingXMLElement()
	{
		CurrentNodeType = EXN_ELEMENT_END;
		IsEmptyElement = false;
		AttributeCount = 0;

		++P;
		const char_type* const nameBegin = P;
		while (*P && *P != '>')
			++P;

		NodeName = core::string<char_type>(nameBegin, static_cast<u32>(P - nameBegin));
		if (*P)
			++P;
	}

	//! P is on the first character of the name. A tag cut short by the end of the text keeps
	//! the attributes read so far and the previous node name; the position stays at the end.
	void parseOpeningXMLElement()
	{
		CurrentNodeType = EXN_ELEMENT;
		IsEmptyElement = false;
		AttributeCount = 0;

		const char_type* const nameBegin = P;
		while (*P && *P != '>' && !isWhiteSpace(*P))
			++P;
		const char_type* nameEnd = P;

		while (*P != '>')
		{
			if (!*P)
				return;

			if (isWhiteSpace(*P))
			{
				++P;
				continue;
			}

			if (*P == '/')
			{
				// The character after the '/' is taken as the closing '>'.
				++P;
				IsEmptyElement = true;
				break;
			}

			if (!parseAttribute())
				return;
		}

		if (nameEnd > nameBegin && *(nameEnd - 1) == '/')
		{
			IsEmptyElement = true;
			--nameEnd;
		}

		NodeName = core::string<char_type>(nameBegin, static_cast<u32>(nameEnd - nameBegin));

		if (*P)
			++P;
	}

	//! Reads name="value" or name='value' at P; false when the text ends first.
	bool parseAttribute()
	{
		const char_type* const nameBegin = P;
		while (*P && !isWhiteSpace(*P) && *P != '=')
			++P;
		const char_type* const nameEnd = P;

		// The character after the name is taken as the '='.
		if (!*P)
			return false;
		++P;

		while (*P && *P != '"' && *P != '\'')
			++P;
		if (!*P)
			return false;

		const char_type quote = *P;
		++P;
		const char_type* const valueBegin = P;
		while (*P && *P != quote)
			++P;
		if (!*P)
			return false;
		const char_type* const valueEnd = P;
		++P;

		if (AttributeCount == Attributes.size())
			Attributes.push_back(SAttribute());
		SAttribute& attr = Attributes[AttributeCount++];
		attr.Name = core::string<char_type>(nameBegin, static_cast<u32>(nameEnd - nameBegin));
		replaceSpecialCharacters(valueBegin, valueEnd, attr.Value);
		return true;
	}

	//! Replaces the five named entities in [begin, end) and stores the result in out.
	//! Numeric references and other entities stay as they are.
	void replaceSpecialCharacters(const char_type* begin, const char_type* end,
		core::string<char_type>& out)
	{
		const s64 length = end - begin;

		s64 pos = findAmpersand(begin, 0, length);
		if (pos < 0)
		{
			out = core::string<char_type>(begin, static_cast<u32>(length));
			return;
		}

		// The result is never longer than the source.
		char_type* const result = scratch(static_cast<u64>(length));
		s64 written = 0;
		s64 oldPos = 0;

		while (pos >= 0 && pos < length - 2)
		{
			const s32 special = matchSpecialCharacter(begin + pos + 1, length - pos - 1);

			if (special >= 0)
			{
				const core::string<char_type>& entity = SpecialCharacters[special];
				written = copyRange(result, written, begin + oldPos, pos - oldPos);
				result[written++] = entity.c_str()[0];
				pos += entity.size();
			}
			else
			{
				written = copyRange(result, written, begin + oldPos, pos - oldPos + 1);
				pos += 1;
			}

			oldPos = pos;
			pos = findAmpersand(begin, pos, length);
		}

		written = copyRange(result, written, begin + oldPos, length - oldPos);
		out = core::string<char_type>(result, static_cast<u32>(written));
	}

	static s64 findAmpersand(const char_type* text, s64 from, s64 length)
	{
		for (s64 i = from; i < length; ++i)
			if (text[i] == '&')
				return i;
		return -1;
	}

	//! Index in the special-character list of the entity text at p, or -1.
	s32 matchSpecialCharacter(const char_type* p, s64 available) const
	{
		for (u32 i = 0; i < SpecialCharacters.size(); ++i)
		{
			const core::string<char_type>& entity = SpecialCharacters[i];
			const s64 entityLength = static_cast<s64>(entity.size()) - 1;
			if (entityLength > available)
				continue;

			const char_type* const text = entity.c_str() + 1;
			s64 k = 0;
			while (k < entityLength && text[k] == p[k])
				++k;
			if (k == entityLength)
				return static_cast<s32>(i);
		}
		return -1;
	}

	static s64 copyRange(char_type* to, s64 written, const char_type* from, s64 count)
	{
		if (count > 0)
			memcpy(to + written, from, static_cast<size_t>(count) * sizeof(char_type));
		return written + (count > 0 ? count : 0);
	}

	//! Working area for entity replacement, kept between nodes.
	char_type* scratch(u64 count)
	{
		if (count > ScratchSize)
		{
			delete[] ScratchText;
			ScratchText = new (EMH_DEFAULT) char_type[count];
			ScratchSize = count;
		}
		return ScratchText;
	}

	//! Each string is the replacement character followed by the entity text without '&'.
	void createSpecialCharacterList()
	{
		SpecialCharacters.push_back(core::string<char_type>("&amp;"));
		SpecialCharacters.push_back(core::string<char_type>("<lt;"));
		SpecialCharacters.push_back(core::string<char_type>(">gt;"));
		SpecialCharacters.push_back(core::string<char_type>("\"quot;"));
		SpecialCharacters.push_back(core::string<char_type>("'apos;"));
	}

	//! Reads the whole source and converts it to the parser's width, in one buffer of
	//! char_type. The 8-bit reader reads 8-bit text in place at the buffer's start. The wide
	//! reader sizes the buffer for one wide character per byte and reads the file into its
	//! end; widening then runs forward from the start, where each character written lies
	//! wholly before the bytes still to be read, so no second buffer is needed.
	void readFile(IFileReadCallBack* callback)
	{
		const s32 size = callback->getSize();
		if (size < 0)
			return;

		// Four zero bytes after the data end the text at every unit width, including a
		// partial last unit.
		const u64 count = sizeof(char_type) == 1 ? static_cast<u64>(size) + 4
												 : static_cast<u64>(size) + 2;
		char_type* const buffer = new (EMH_DEFAULT) char_type[count];
		u8* const bytes = reinterpret_cast<u8*>(buffer) + (count * sizeof(char_type) - size - 4);

		const s32 got = callback->read(bytes, size);
		if (got <= 0)
		{
			delete[] buffer;
			return;
		}

		// A short read ends the data where the bytes end.
		const u32 length = static_cast<u32>(got < size ? got : size);
		memset(bytes + length, 0, static_cast<size_t>(size) + 4 - length);

		u32 header = 0;
		u32 unitSize = 1;
		SourceFormat = ETF_ASCII;
		if (length >= 4 && bytes[0] == 0x00 && bytes[1] == 0x00 && bytes[2] == 0xFE &&
			bytes[3] == 0xFF)
		{
			SourceFormat = ETF_UTF32_BE;
			header = unitSize = 4;
		}
		else if (length >= 4 && bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0x00 &&
			bytes[3] == 0x00)
		{
			SourceFormat = ETF_UTF32_LE;
			header = unitSize = 4;
		}
		else if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
		{
			SourceFormat = ETF_UTF16_BE;
			header = unitSize = 2;
		}
		else if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
		{
			SourceFormat = ETF_UTF16_LE;
			header = unitSize = 2;
		}
		else if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
		{
			// A UTF-8 mark is not text; the file still counts as 8-bit.
			header = 3;
		}

		const u32 units = (length - header + unitSize - 1) / unitSize;
		const bool swap = isLittleEndian(SourceFormat) != isLittleEndian(TargetFormat);

		if (sizeof(char_type) == 1 && unitSize == 1)
		{
			TextData = buffer;
			TextBegin = buffer + header;
		}
		else if (sizeof(char_type) == 1)
		{
			// UTF-16 and UTF-32 shrink to their low bytes in a copy of their own.
			TextData = new (EMH_DEFAULT) char_type[static_cast<u64>(units) + 1];
			convertUnits(bytes + header, unitSize, units, swap, TextData);
			TextBegin = TextData;
			delete[] buffer;
		}
		else
		{
			TextData = buffer;
			TextBegin = buffer;
			convertUnits(bytes + header, unitSize, units, swap, TextData);
		}

		TextBegin[units] = 0;
		TextSize = static_cast<u64>(units) + 1;
	}

	//! One code unit to one character, without decoding: the 8-bit reader keeps the low byte
	//! of each unit; the wide reader zero-extends UTF-16 and widens bytes as signed values.
	static void convertUnits(const u8* source, u32 unitSize, u32 units, bool swap, char_type* out)
	{
		if (unitSize == 1)
		{
			for (u32 i = 0; i < units; ++i)
				out[i] = static_cast<char_type>(static_cast<s8>(source[i]));
		}
		else if (unitSize == 2)
		{
			const u32 high = swap ? 0 : 1;
			for (u32 i = 0; i < units; ++i)
				out[i] = narrowOrWiden(static_cast<u32>(source[2 * i + (1 - high)]) |
					(static_cast<u32>(source[2 * i + high]) << 8));
		}
		else
		{
			for (u32 i = 0; i < units; ++i)
			{
				const u8* const unit = source + static_cast<u64>(i) * 4;
				out[i] = narrowOrWiden(swap
					? (static_cast<u32>(unit[3]) | (static_cast<u32>(unit[2]) << 8) |
						  (static_cast<u32>(unit[1]) << 16) | (static_cast<u32>(unit[0]) << 24))
					: (static_cast<u32>(unit[0]) | (static_cast<u32>(unit[1]) << 8) |
						  (static_cast<u32>(unit[2]) << 16) | (static_cast<u32>(unit[3]) << 24)));
			}
		}
		out[units] = 0;
	}

	//! A UTF-16 or UTF-32 unit: its low 8 bits for the 8-bit reader, all of it for the wide one.
	static char_type narrowOrWiden(u32 unit)
	{
		if (sizeof(char_type) == 1)
			return static_cast<char_type>(static_cast<s8>(unit & 0xFF));
		return static_cast<char_type>(unit);
	}

	// The converted text, owned; TextBegin lies inside it, after a byte-order mark used in
	// place. TextSize counts the characters from TextBegin, the final zero included.
	char_type* TextData;
	char_type* TextBegin;
	u64 TextSize;
	char_type* P;

	EXML_NODE CurrentNodeType;
	bool IsEmptyElement;
	// Also the text of text, comment and CDATA nodes.
	core::string<char_type> NodeName;
	// The attributes of the current element are the first AttributeCount; the slots past them
	// are kept with their strings' storage, so that elements after the first allocate nothing
	// for their attributes.
	core::array<SAttribute> Attributes;
	u32 AttributeCount;
	core::array<core::string<char_type> > SpecialCharacters;

	ETEXT_FORMAT SourceFormat;
	ETEXT_FORMAT TargetFormat;
	core::string<char_type> EmptyString;

	char_type* ScratchText;
	u64 ScratchSize;
};
} // namespace io
} // namespace zad
