#pragma once
// XML writer over an engine write file. Every character is written as its 32-bit wchar_t unit
// as it lies in memory, so on the little-endian targets files are UTF-32LE. Each fixed piece,
// tab, name and value is its own write; write results are not inspected.
#include "IWriteFile.h"
#include "IXMLWriter.h"

namespace zad
{
namespace io
{
class CXMLWriter : public IXMLWriter
{
public:
	//! The file may be null: the writer then writes nothing. Holds one reference to the file.
	explicit CXMLWriter(IWriteFile* file);
	~CXMLWriter() override;

	void writeXMLHeader() override;

	void writeElement(const wchar_t* name, bool empty = false,
		const wchar_t* attr1Name = 0, const wchar_t* attr1Value = 0,
		const wchar_t* attr2Name = 0, const wchar_t* attr2Value = 0,
		const wchar_t* attr3Name = 0, const wchar_t* attr3Value = 0,
		const wchar_t* attr4Name = 0, const wchar_t* attr4Value = 0,
		const wchar_t* attr5Name = 0, const wchar_t* attr5Value = 0) override;

	void writeElement(const wchar_t* name, bool empty, core::array<core::stringw>& names,
		core::array<core::stringw>& values) override;

	void writeComment(const wchar_t* comment) override;

	void writeClosingTag(const wchar_t* name) override;

	void writeText(const wchar_t* text) override;

	void writeLineBreak() override;

private:
	//! " name=\"value\"", the value escaped; nothing when either is null.
	void writeAttribute(const wchar_t* name, const wchar_t* value);

	void writeTabs();
	void writeRaw(const wchar_t* text);
	void writeUnits(const wchar_t* text, u32 count);
	void openElement(const wchar_t* name);
	void closeElement(bool empty);

	IWriteFile* File;
	// Signed: unbalanced closing tags take it below 0, which writes no tabs.
	s32 Tabs;
	// Set by text and comments, cleared by headers, elements and closing tags.
	bool TextWrittenLast;
};
} // namespace io
} // namespace zad
