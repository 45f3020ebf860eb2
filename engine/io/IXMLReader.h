#pragma once
// The engine's pull parser for XML: the caller asks for one node at a time. One template
// serves two character widths, 8-bit text (c8) and wide text (32-bit wchar_t).
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{
class IReadFile;

//! Kind of the current node. The values are stored and compared as 32-bit numbers.
enum EXML_NODE
{
	//! Before the first read.
	EXN_NONE = 0,
	//! An opening tag.
	EXN_ELEMENT = 1,
	//! A closing tag, or the end of an empty element.
	EXN_ELEMENT_END = 2,
	EXN_TEXT = 3,
	//! Also any other "<!" construct that is not CDATA.
	EXN_COMMENT = 4,
	EXN_CDATA = 5,
	//! A "<?" processing instruction or declaration.
	EXN_UNKNOWN = 6
};

//! Text encoding of a source file and of a parser.
enum ETEXT_FORMAT
{
	ETF_ASCII = 0,
	ETF_UTF8 = 1,
	ETF_UTF16_BE = 2,
	ETF_UTF16_LE = 3,
	ETF_UTF32_BE = 4,
	ETF_UTF32_LE = 5
};

//! Where a reader takes its bytes from.
class IFileReadCallBack
{
public:
	virtual ~IFileReadCallBack() {}

	//! Reads up to sizeToRead bytes; returns the number read.
	virtual s32 read(void* buffer, s32 sizeToRead) = 0;

	//! Total size in bytes; negative on failure.
	virtual s32 getSize() const = 0;
};

//! Interface of the reader. Node names and attribute strings belong to the reader and stay
//! valid until the next read.
template <class char_type, class super_class>
class IZadXMLReader : public super_class
{
public:
	virtual ~IZadXMLReader() {}

	//! Moves to the next node; false when there is none.
	virtual bool read() = 0;

	virtual EXML_NODE getNodeType() const = 0;

	virtual s32 getAttributeCount() const = 0;

	//! Null when idx is out of range (negative included).
	virtual const char_type* getAttributeName(s32 idx) const = 0;

	//! Null when idx is out of range (negative included).
	virtual const char_type* getAttributeValue(s32 idx) const = 0;

	//! Value of the first attribute of that name; null when there is none.
	virtual const char_type* getAttributeValue(const char_type* name) const = 0;

	//! As getAttributeValue, but the empty text instead of null.
	virtual const char_type* getAttributeValueSafe(const char_type* name) const = 0;

	//! The float value truncated toward zero; 0 when the attribute does not exist.
	virtual s32 getAttributeValueAsInt(const char_type* name) const = 0;
	virtual s32 getAttributeValueAsInt(s32 idx) const = 0;

	//! The value parsed by fast_atof; 0 when the attribute does not exist.
	virtual f32 getAttributeValueAsFloat(const char_type* name) const = 0;
	virtual f32 getAttributeValueAsFloat(s32 idx) const = 0;

	//! Element name, or the text of a text, comment or CDATA node.
	virtual const char_type* getNodeName() const = 0;

	//! Same string as getNodeName.
	virtual const char_type* getNodeData() const = 0;

	//! True while the current node is an element written as <name ... />.
	virtual bool isEmptyElement() const = 0;

	virtual ETEXT_FORMAT getSourceFormat() const = 0;

	virtual ETEXT_FORMAT getParserFormat() const = 0;
};

//! Wide reader: UTF-32 characters.
typedef IZadXMLReader<wchar_t, IReferenceCounted> IXMLReader;

//! 8-bit reader.
typedef IZadXMLReader<c8, IReferenceCounted> IXMLReaderUTF8;

//! Wide reader over a whole read file; null for a null file. The file is read at once and
//! released before returning; the caller drops the reader.
IXMLReader* createIXMLReader(IReadFile* file);

//! 8-bit reader over a whole read file; null for a null file.
IXMLReaderUTF8* createIXMLReaderUTF8(IReadFile* file);
} // namespace io
} // namespace zad
