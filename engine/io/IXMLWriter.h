#pragma once
// Writes XML text in wide characters to an engine write file, indenting nested elements
// by tabs. Nothing writes a line break by itself: callers end lines with writeLineBreak.
#include "IReferenceCounted.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace io
{
class IXMLWriter : public virtual IReferenceCounted
{
public:
	virtual ~IXMLWriter() {}

	//! The byte-order mark, <?xml version="1.0"?> and a line break.
	virtual void writeXMLHeader() = 0;

	//! An element with up to five attributes; a pair with a null name or value is left out.
	//! A non-empty element deepens the indentation by one level.
	virtual void writeElement(const wchar_t* name, bool empty = false,
		const wchar_t* attr1Name = 0, const wchar_t* attr1Value = 0,
		const wchar_t* attr2Name = 0, const wchar_t* attr2Value = 0,
		const wchar_t* attr3Name = 0, const wchar_t* attr3Value = 0,
		const wchar_t* attr4Name = 0, const wchar_t* attr4Value = 0,
		const wchar_t* attr5Name = 0, const wchar_t* attr5Value = 0) = 0;

	//! An element whose attributes are the pairs of the two arrays, up to the shorter one.
	virtual void writeElement(const wchar_t* name, bool empty, core::array<core::stringw>& names,
		core::array<core::stringw>& values) = 0;

	//! <!--text--> with the text escaped; no indentation.
	virtual void writeComment(const wchar_t* comment) = 0;

	//! Lowers the indentation by one level and closes the element.
	virtual void writeClosingTag(const wchar_t* name) = 0;

	//! The text with &, <, > and the double quote written as entities.
	virtual void writeText(const wchar_t* text) = 0;

	virtual void writeLineBreak() = 0;
};
} // namespace io
} // namespace zad
