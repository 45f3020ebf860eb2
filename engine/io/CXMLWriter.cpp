/*
 * Writes XML as raw wchar_t units to an engine write file. An element is built by openElement,
 * writeAttribute and closeElement, in that order. An element left open raises Tabs,
 * writeClosingTag lowers it, and writeTabs indents by it. Line breaks come only from
 * writeLineBreak and the header, so callers place them. Attribute values and comments pass through
 * writeText, which replaces the characters listed in XMLWSChar with their entities.
 */
#include "CXMLWriter.h"

#include <cwchar>

namespace zad
{
namespace io
{
namespace
{
struct XMLSpecialCharacters
{
	wchar_t Character;
	const wchar_t* Symbol;
};

// Ended by a zero entry. The apostrophe is written as it is.
const XMLSpecialCharacters XMLWSChar[] = {
	{L'&', L"&amp;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}, {L'"', L"&quot;"}, {0, 0}};

// Linear search that stops at the zero entry; null means the character is written unchanged.
const wchar_t* escapeOf(wchar_t c)
{
	for (const XMLSpecialCharacters* p = XMLWSChar; p->Character; ++p)
		if (p->Character == c)
			return p->Symbol;
	return 0;
}
} // namespace

CXMLWriter::CXMLWriter(IWriteFile* file) : File(file), Tabs(0), TextWrittenLast(false)
{
	if (File)
		File->addReference();
}

CXMLWriter::~CXMLWriter()
{
	if (File)
		File->drop();
}

// count is in wchar_t units, so the file gets count times sizeof(wchar_t) bytes. File is not
// checked here; the public methods check it before calling.
void CXMLWriter::writeUnits(const wchar_t* text, u32 count)
{
	File->write(text, count * static_cast<u32>(sizeof(wchar_t)));
}

void CXMLWriter::writeRaw(const wchar_t* text)
{
	writeUnits(text, static_cast<u32>(wcslen(text)));
}

void CXMLWriter::writeTabs()
{
	for (s32 i = 0; i < Tabs; ++i)
		writeUnits(L"\t", 1);
}

void CXMLWriter::writeXMLHeader()
{
	if (!File)
		return;

	// The mark is one wchar_t unit, so it has the same width and byte order as the rest of the
	// file.
	const wchar_t byteOrderMark = 0xFEFF;
	writeUnits(&byteOrderMark, 1);
	writeRaw(L"<?xml version=\"1.0\"?>");
	writeLineBreak();
	TextWrittenLast = false;
}

void CXMLWriter::openElement(const wchar_t* name)
{
	writeTabs();
	writeUnits(L"<", 1);
	writeRaw(name);
}

void CXMLWriter::closeElement(bool empty)
{
	if (empty)
	{
		writeRaw(L" />");
	}
	else
	{
		writeUnits(L">", 1);
		// Only an element left open indents what follows; an empty element closes itself and
		// leaves Tabs unchanged.
		++Tabs;
	}
	TextWrittenLast = false;
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const wchar_t* attr1Name,
	const wchar_t* attr1Value, const wchar_t* attr2Name, const wchar_t* attr2Value,
	const wchar_t* attr3Name, const wchar_t* attr3Value, const wchar_t* attr4Name,
	const wchar_t* attr4Value, const wchar_t* attr5Name, const wchar_t* attr5Value)
{
	if (!File || !name)
		return;

	openElement(name);
	writeAttribute(attr1Name, attr1Value);
	writeAttribute(attr2Name, attr2Value);
	writeAttribute(attr3Name, attr3Value);
	writeAttribute(attr4Name, attr4Value);
	writeAttribute(attr5Name, attr5Value);
	closeElement(empty);
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, core::array<core::stringw>& names,
	core::array<core::stringw>& values)
{
	if (!File || !name)
		return;

	openElement(name);
	for (u32 i = 0; i < names.size() && i < values.size(); ++i)
		writeAttribute(names[i].c_str(), values[i].c_str());
	closeElement(empty);
}

void CXMLWriter::writeAttribute(const wchar_t* name, const wchar_t* value)
{
	if (!name || !value)
		return;

	writeUnits(L" ", 1);
	writeRaw(name);
	writeRaw(L"=\"");
	writeText(value);
	writeUnits(L"\"", 1);
}

void CXMLWriter::writeComment(const wchar_t* comment)
{
	if (!File || !comment)
		return;

	writeRaw(L"<!--");
	writeText(comment);
	writeRaw(L"-->");
}

void CXMLWriter::writeClosingTag(const wchar_t* name)
{
	if (!File || !name)
		return;

	// Lowered before writing, so the closing tag lines up with its opening tag. After one open
	// element, Tabs goes from 1 to 0 and no tabs are written.
	--Tabs;
	// A closing tag right after text stays on the text's line.
	if (Tabs > 0 && !TextWrittenLast)
		writeTabs();

	writeRaw(L"</");
	writeRaw(name);
	writeUnits(L">", 1);
	TextWrittenLast = false;
}

void CXMLWriter::writeText(const wchar_t* text)
{
	if (!File || !text)
		return;

	// Sized once up front: the string grows exactly, one reallocation per append otherwise.
	u64 length = 0;
	// Example: L"a<b" counts 1 + 4 + 1 = 6 units.
	for (const wchar_t* p = text; *p; ++p)
	{
		const wchar_t* const symbol = escapeOf(*p);
		length += symbol ? wcslen(symbol) : 1;
	}

	core::stringw escaped;
	escaped.reallocate(static_cast<u32>(length + 1));
	for (const wchar_t* p = text; *p; ++p)
	{
		const wchar_t* const symbol = escapeOf(*p);
		if (symbol)
			escaped.append(symbol);
		else
			escaped.append(*p);
	}

	// size() excludes the terminator, so no zero unit reaches the file.
	writeUnits(escaped.c_str(), escaped.size());
	TextWrittenLast = true;
}

void CXMLWriter::writeLineBreak()
{
	if (!File)
		return;

	writeUnits(L"\n", 1);
}
} // namespace io
} // namespace zad
