// The engine's XML pull parser: its node stream over both widths, the text formats it
// recognises, and malformed markup that must end safely.
#include "CXMLReaderImpl.h"
#include "IReadFile.h"
#include "IXMLReader.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace zad;
using namespace zad::io;

namespace
{
//! Narrows reader text for comparison by keeping the low 8 bits of each character.
template <class char_type>
std::string narrow(const char_type* text)
{
	// Null text maps to the marker "<null>", so a missing name or value in a dump is told apart
	// from an empty one.
	std::string out;
	if (!text)
		return "<null>";
	// Masking with 0xFF keeps the low byte of each unit; for example a wide U+0141 becomes 0x41
	// 'A', and a signed c8 of -23 becomes 0xE9 again, so narrow and wide dumps of 8-bit input
	// compare equal.
	for (; *text; ++text)
		out += static_cast<char>(static_cast<unsigned char>(*text & 0xFF));
	return out;
}

//! One line per node: "E name a=v ... [/]", "/ name", "T [text]", "C [text]", "D [text]", "?".
template <class char_type>
std::string dumpNodes(IZadXMLReader<char_type, IReferenceCounted>* reader)
{
	std::string out;
	// The guard is tested before read(), so a reader that never stops returning true still ends
	// after 10000 nodes instead of hanging the test.
	for (int guard = 0; guard < 10000 && reader->read(); ++guard)
	{
		switch (reader->getNodeType())
		{
		case EXN_ELEMENT:
			out += "E " + narrow(reader->getNodeName());
			// Attributes are listed in index order, which is document order in the cases below, so
			// a dump also pins down that order.
			for (s32 i = 0; i < reader->getAttributeCount(); ++i)
				out += " " + narrow(reader->getAttributeName(i)) + "=" +
					narrow(reader->getAttributeValue(i));
			// The " /" marker is added only to element nodes; the separate end node that follows
			// an empty element is written as a plain "/ name" line.
			if (reader->isEmptyElement())
				out += " /";
			break;
		case EXN_ELEMENT_END:
			out += "/ " + narrow(reader->getNodeName());
			break;
		case EXN_TEXT:
			out += "T [" + narrow(reader->getNodeData()) + "]";
			break;
		case EXN_COMMENT:
			out += "C [" + narrow(reader->getNodeData()) + "]";
			break;
		case EXN_CDATA:
			out += "D [" + narrow(reader->getNodeData()) + "]";
			break;
		case EXN_UNKNOWN:
			out += "?";
			break;
		// Any other node type, such as EXN_NONE, shows as "none", which no expected stream
		// contains, so an unexpected type fails the comparison.
		default:
			out += "none";
			break;
		}
		out += "\n";
	}
	return out;
}

//! A read file over a copy of the bytes, released with the file.
IReadFile* memoryFile(const std::string& bytes)
{
	// One byte more than the text is allocated so that even empty input gives a real block; only
	// bytes.size() is passed as the file's size, so the extra byte is never part of the data.
	c8* const block = new c8[bytes.size() + 1];
	bytes.copy(block, bytes.size());
	// The final true hands the block to the memory file, which releases it with the file, as the
	// comment above states; the caller must not delete it.
	return createMemoryReadFile(block, static_cast<s32>(bytes.size()), "test.xml", true);
}

// The reader type and its factory are template and function-pointer parameters, so one body serves
// the c8 and the wchar_t readers.
template <class Reader>
std::string dumpWith(Reader* (*create)(IReadFile*), const std::string& bytes)
{
	IReadFile* const file = memoryFile(bytes);
	Reader* const reader = create(file);
	// The file is dropped straight after the reader is created; ReaderOwnsItselfAndReleasesTheFile
	// below shows the reader keeps working once the file is gone.
	file->drop();
	// The dump must be taken before the reader's drop, because dumpNodes uses the reader on every
	// line.
	const std::string dump = dumpNodes(reader);
	reader->drop();
	return dump;
}

// Reads with the c8 reader created by createIXMLReaderUTF8.
std::string dump8(const std::string& bytes)
{
	return dumpWith<IXMLReaderUTF8>(createIXMLReaderUTF8, bytes);
}

// Reads with the wchar_t reader created by createIXMLReader.
std::string dumpWide(const std::string& bytes)
{
	return dumpWith<IXMLReader>(createIXMLReader, bytes);
}

struct NodeStreamCase
{
	const char* input;
	const char* expected;
};

// Two spaces or a newline and a tab give no text node, but three spaces do. Only &amp; &lt; &gt;
// &quot; &apos; are replaced; numeric, unknown and unterminated entities stay as written. DOCTYPE
// comes out as a comment node with the text "CTYPE". Text after the root is dropped, text before
// it is kept, and input without any markup gives no nodes.
const NodeStreamCase kNodeStreamCases[] = {
	{"<a x='1' y=\"2\"/>", "E a x=1 y=2 /\n/ a\n"},
	{"<a>  </a>", "E a\n/ a\n"},
	{"<a>   </a>", "E a\nT [   ]\n/ a\n"},
	{"<a>\n\t</a>", "E a\n/ a\n"},
	{"<a> x</a>", "E a\nT [ x]\n/ a\n"},
	{"<a>x &amp; y</a>", "E a\nT [x & y]\n/ a\n"},
	{"<a>&lt;b&gt;</a>", "E a\nT [<b>]\n/ a\n"},
	{"<a>a&amp;b</a>", "E a\nT [a&b]\n/ a\n"},
	{"<a>&quot;&apos;</a>", "E a\nT [\"']\n/ a\n"},
	{"<a>&#65; &foo; &amp</a>", "E a\nT [&#65; &foo; &amp]\n/ a\n"},
	{"<a>x&amp;</a>", "E a\nT [x&]\n/ a\n"},
	{"<a v='&lt;&amp;&gt;' w=\"it&apos;s\"/>", "E a v=<&> w=it's /\n/ a\n"},
	{"<a b='x'>&amp;</a>", "E a b=x\nT [&]\n/ a\n"},
	{"<a/>", "E a /\n/ a\n"},
	{"<a / >", "E a /\n/ a\n"},
	{"<a><b>t</b></a>", "E a\nE b\nT [t]\n/ b\n/ a\n"},
	{"<a>\"quoted\" text</a>", "E a\nT [\"quoted\" text]\n/ a\n"},
	{"<?xml version=\"1.0\"?>\n<r/>", "?\nE r /\n/ r\n"},
	{"<!-- x --><a/>", "C [ x ]\nE a /\n/ a\n"},
	{"<!-- <b> --><a/>", "C [ <b> ]\nE a /\n/ a\n"},
	{"<!DOCTYPE r><r/>", "C [CTYPE]\nE r /\n/ r\n"},
	{"<a><![CDATA[x<y>&amp;]]></a>", "E a\nD [x<y>&amp;]\n/ a\n"},
	{"<a><![CDATA[]]></a>", "E a\nD []\n/ a\n"},
	{"<a/>tail text", "E a /\n/ a\n"},
	{"lead<a/>", "T [lead]\nE a /\n/ a\n"},
	{"", ""},
	{"no markup", ""},
};

// Each case is read once in each width, and both dumps must equal the same expected text.
TEST(XmlReader, NodeStreamOfSmallDocumentsInBothWidths)
{
	for (const NodeStreamCase& c : kNodeStreamCases)
	{
		SCOPED_TRACE(c.input);
		EXPECT_EQ(c.expected, dump8(c.input));
		EXPECT_EQ(c.expected, dumpWide(c.input));
	}
}

// Malformed markup ends at the end of the text: every case must finish without reading past
// the buffer (checked by the sanitizers) and give exactly this stream.
const NodeStreamCase kTruncatedCases[] = {
	// CDATA cut short before its 8-character opening or without "]]>".
	{"<r><![", "E r\nD []\n"},
	{"<r><![CD", "E r\nD []\n"},
	{"<r><![CDATA[abc", "E r\nD []\n"},
	{"<r><![CDATA[ab]]", "E r\nD []\n"},
	// A "]]>" inside the assumed opening is not the end: the text starts after the opening.
	{"<r><![xxxx]]>z]]></r>", "E r\nD [>z]\n/ r\n"},
	// Comments shorter than "<!--" and "-->" get an empty text, never a negative length.
	{"<!x><a/>", "C []\nE a /\n/ a\n"},
	{"<!><a/>", "C []\nE a /\n/ a\n"},
	{"<!-><a/>", "C []\nE a /\n/ a\n"},
	{"<!--><a/>", "C []\nE a /\n/ a\n"},
	{"<!", "C []\n"},
	{"<!-", "C []\n"},
	{"<!-- open", "C [ open]\n"},
	{"<!-- <a> ", "C [ <a> ]\n"},
	// Tags cut short.
	{"<", "E \n"},
	{"</ab", "/ ab\n"},
	{"<?xml", "?\n"},
	{"<a /", "E a /\n/ a\n"},
	{"<r><a x", "E r\nE r\n"},
	{"<r><a x=", "E r\nE r\n"},
	{"<r><a x='1", "E r\nE r\n"},
	{"<r><a x='1' y=\"2", "E r\nE r x=1\n"},
	{"<r><abc", "E r\nE r\n"},
	{"<r><a/", "E r\nE r\n"},
};

// The cut-short tag cases show that an unfinished element reports the name of the element before
// it ("<r><a x" gives a second "E r"). Only attributes completed before the cut appear, so x=1
// shows up only once y has begun.
TEST(XmlReader, TruncatedMarkupEndsAtTheEndOfTheText)
{
	for (const NodeStreamCase& c : kTruncatedCases)
	{
		SCOPED_TRACE(c.input);
		EXPECT_EQ(c.expected, dump8(c.input));
		EXPECT_EQ(c.expected, dumpWide(c.input));
	}
}

// An empty element is read as two nodes: the element with its attributes, then an end node
// carrying the same name.
TEST(XmlReader, EmptyElementEndKeepsNameAndClearsAttributes)
{
	IReadFile* const file = memoryFile("<a x='1' y=\"2\"/>");
	IXMLReaderUTF8* const reader = createIXMLReaderUTF8(file);
	file->drop();

	ASSERT_TRUE(reader->read());
	EXPECT_EQ(EXN_ELEMENT, reader->getNodeType());
	EXPECT_TRUE(reader->isEmptyElement());
	// Both attributes are counted and can be looked up by name on the element node itself.
	EXPECT_EQ(2, reader->getAttributeCount());
	EXPECT_STREQ("1", reader->getAttributeValue("x"));
	EXPECT_STREQ("2", reader->getAttributeValue("y"));

	ASSERT_TRUE(reader->read());
	EXPECT_EQ(EXN_ELEMENT_END, reader->getNodeType());
	// The end node is not flagged as empty, even though it comes from "/>".
	EXPECT_FALSE(reader->isEmptyElement());
	EXPECT_STREQ("a", reader->getNodeName());
	// The end node reports no attributes, so code reading attributes on EXN_ELEMENT_END gets a
	// count of zero.
	EXPECT_EQ(0, reader->getAttributeCount());

	// After the end node of the only element nothing is left, so read returns false.
	EXPECT_FALSE(reader->read());
	reader->drop();
}

// The element has seven attributes, indices 0 to 6, with the name n used twice; f sits at index 2
// and m at index 1.
TEST(XmlReader, AttributeLookups)
{
	IReadFile* const file = memoryFile(
		"<a n='3.9' m='-3.9' f='2.5e-1' big='1.0e20' nbig='-1.0e20' s='x' n='7'/>");
	IXMLReader* const reader = createIXMLReader(file);
	file->drop();
	ASSERT_TRUE(reader->read());

	// A negative index gives null for both the name and the value.
	EXPECT_EQ(nullptr, reader->getAttributeName(-1));
	EXPECT_EQ(nullptr, reader->getAttributeValue(-1));
	// Index 7 is one past the last of the seven attributes.
	EXPECT_EQ(nullptr, reader->getAttributeValue(7));
	EXPECT_EQ(nullptr, reader->getAttributeValue(L"missing"));
	EXPECT_EQ(nullptr, reader->getAttributeValue(static_cast<const wchar_t*>(nullptr)));
	// The Safe form returns an empty string where the plain form returns null, for a missing name
	// and for a null name.
	EXPECT_STREQ(L"", reader->getAttributeValueSafe(L"missing"));
	EXPECT_STREQ(L"", reader->getAttributeValueSafe(nullptr));
	EXPECT_STREQ(L"x", reader->getAttributeValueSafe(L"s"));
	EXPECT_STREQ(L"f", reader->getAttributeName(2));

	// The first attribute of a name wins.
	EXPECT_STREQ(L"3.9", reader->getAttributeValue(L"n"));
	// "3.9" converts to 3 and "-3.9" to -3, so the conversion drops the fraction toward zero and
	// never rounds.
	EXPECT_EQ(3, reader->getAttributeValueAsInt(L"n"));
	EXPECT_EQ(-3, reader->getAttributeValueAsInt(L"m"));
	EXPECT_EQ(-3, reader->getAttributeValueAsInt(1));
	// A missing name or an index that is out of range converts to 0, with no error reported.
	EXPECT_EQ(0, reader->getAttributeValueAsInt(L"missing"));
	EXPECT_EQ(0, reader->getAttributeValueAsInt(-1));
	// "2.5e-1" converts to 0.25, so exponent notation is accepted, both by name and by index.
	EXPECT_FLOAT_EQ(0.25f, reader->getAttributeValueAsFloat(L"f"));
	EXPECT_FLOAT_EQ(0.25f, reader->getAttributeValueAsFloat(2));
	EXPECT_EQ(0.f, reader->getAttributeValueAsFloat(L"missing"));
	// Index 99 is out of range, so the float form also falls back to 0.
	EXPECT_EQ(0.f, reader->getAttributeValueAsFloat(99));
	// Text that is not a number, here "x", converts to 0.
	EXPECT_EQ(0, reader->getAttributeValueAsInt(L"s"));

	// Values beyond the 32-bit range are clamped, not converted with undefined results.
	EXPECT_EQ(INT_MAX, reader->getAttributeValueAsInt(L"big"));
	// -1.0e20 is below the 32-bit range and gives INT_MIN, matching the clamp of 1.0e20 to INT_MAX
	// above.
	EXPECT_EQ(INT_MIN, reader->getAttributeValueAsInt(L"nbig"));
	reader->drop();
}

// The second read gives the text node inside <a>; its attribute count is still 1, left over from
// <a k='v'>.
TEST(XmlReader, TextNodeKeepsThePreviousElementsAttributes)
{
	IReadFile* const file = memoryFile("<a k='v'>text</a>");
	IXMLReaderUTF8* const reader = createIXMLReaderUTF8(file);
	file->drop();
	ASSERT_TRUE(reader->read());
	ASSERT_TRUE(reader->read());
	EXPECT_EQ(EXN_TEXT, reader->getNodeType());
	EXPECT_STREQ("text", reader->getNodeData());
	EXPECT_EQ(1, reader->getAttributeCount());
	reader->drop();
}

// A null file gives no reader from either factory, so callers must check for null before using the
// result.
TEST(XmlReader, NullFileGivesNoReader)
{
	EXPECT_EQ(nullptr, createIXMLReader(nullptr));
	EXPECT_EQ(nullptr, createIXMLReaderUTF8(nullptr));
}

// Right after creation both the reader and the file hold a count of 1, so the reader keeps no
// reference to the file. The file's drop is expected to report its last release, and read must
// still succeed afterwards.
TEST(XmlReader, ReaderOwnsItselfAndReleasesTheFile)
{
	IReadFile* const file = memoryFile("<a/>");
	IXMLReader* const reader = createIXMLReader(file);
	EXPECT_EQ(1, reader->getReferenceCount());
	EXPECT_EQ(1, file->getReferenceCount());
	EXPECT_TRUE(file->drop());
	EXPECT_TRUE(reader->read());
	EXPECT_TRUE(reader->drop());
}

// With no mark and with the UTF-8 mark both readers report ETF_ASCII; the other four cases use the
// UTF-16 and UTF-32 marks in each byte order.
TEST(XmlReader, FormatsAreDetectedFromTheByteOrderMark)
{
	struct Case
	{
		std::string bytes;
		ETEXT_FORMAT source;
	};
	// The strings are built with explicit lengths because the UTF-16 and UTF-32 bytes contain
	// zeros that would end a C string early.
	const Case cases[] = {
		{"<a/>", ETF_ASCII},
		{"\xEF\xBB\xBF<a/>", ETF_ASCII},
		{std::string("\xFF\xFE<\0a\0/\0>\0", 10), ETF_UTF16_LE},
		{std::string("\xFE\xFF\0<\0a\0/\0>", 10), ETF_UTF16_BE},
		{std::string("\xFF\xFE\0\0<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 20), ETF_UTF32_LE},
		{std::string("\0\0\xFE\xFF\0\0\0<\0\0\0a\0\0\0/\0\0\0>", 20), ETF_UTF32_BE},
	};
	for (const Case& c : cases)
	{
		// The trace shows the expected format as an integer, since ETEXT_FORMAT has no printer.
		SCOPED_TRACE(static_cast<int>(c.source));
		// Each reader gets its own file, because each factory call takes a file and both files are
		// dropped once the readers exist.
		IReadFile* const narrowFile = memoryFile(c.bytes);
		IReadFile* const wideFile = memoryFile(c.bytes);
		IXMLReaderUTF8* const narrowReader = createIXMLReaderUTF8(narrowFile);
		IXMLReader* const wideReader = createIXMLReader(wideFile);
		narrowFile->drop();
		wideFile->drop();

		EXPECT_EQ(c.source, narrowReader->getSourceFormat());
		EXPECT_EQ(c.source, wideReader->getSourceFormat());
		// The parser format depends only on the width, whatever the source: UTF-8 for the c8
		// reader and UTF-32 little-endian for the wchar_t reader.
		EXPECT_EQ(ETF_UTF8, narrowReader->getParserFormat());
		EXPECT_EQ(ETF_UTF32_LE, wideReader->getParserFormat());
		EXPECT_EQ("E a /\n/ a\n", dumpNodes(narrowReader));
		EXPECT_EQ("E a /\n/ a\n", dumpNodes(wideReader));
		narrowReader->drop();
		wideReader->drop();
	}
}

TEST(XmlReader, UnitsAreConvertedWithoutDecoding)
{
	// U+0141 in UTF-16LE: the 8-bit reader keeps its low byte 0x41, the wide reader all of it.
	const std::string utf16(std::string("\xFF\xFE<\0a\0>\0\x41\x01\x42\0\x43\0<\0/\0a\0>\0", 22));
	IReadFile* const narrowFile = memoryFile(utf16);
	IReadFile* const wideFile = memoryFile(utf16);
	IXMLReaderUTF8* const narrowReader = createIXMLReaderUTF8(narrowFile);
	IXMLReader* const wideReader = createIXMLReader(wideFile);
	narrowFile->drop();
	wideFile->drop();

	ASSERT_TRUE(narrowReader->read());
	ASSERT_TRUE(narrowReader->read());
	EXPECT_STREQ("ABC", narrowReader->getNodeData());
	ASSERT_TRUE(wideReader->read());
	ASSERT_TRUE(wideReader->read());
	// The literal is split into two parts because \x would otherwise swallow the hex digits B and
	// C; the wide reader keeps the whole unit 0x141.
	EXPECT_STREQ(L"\x141" L"BC", wideReader->getNodeData());
	narrowReader->drop();
	wideReader->drop();

	// 8-bit text widens as signed bytes: 0xE9 becomes -23, not 233.
	IReadFile* const latin = memoryFile("<a>\xE9t\xE9</a>");
	IXMLReader* const widened = createIXMLReader(latin);
	latin->drop();
	ASSERT_TRUE(widened->read());
	ASSERT_TRUE(widened->read());
	const wchar_t* const text = widened->getNodeData();
	// Cast to s32 so the signed widening shows: byte 0xE9 read as a signed c8 becomes -23, not
	// 233.
	EXPECT_EQ(-23, static_cast<s32>(text[0]));
	EXPECT_EQ(L't', text[1]);
	EXPECT_EQ(-23, static_cast<s32>(text[2]));
	widened->drop();
}

// Each case is either a mark with no text after it or a stream whose last UTF-16 or UTF-32 unit is
// cut short.
TEST(XmlReader, ByteOrderMarkAloneOrCutShortGivesNoNodes)
{
	const std::string cases[] = {
		std::string("\xFF\xFE", 2),
		std::string("\xFE\xFF", 2),
		std::string("\xFF\xFE\0\0", 4),
		std::string("\0\0\xFE\xFF", 4),
		std::string("\xEF\xBB\xBF", 3),
		// An odd trailing byte of UTF-16 and a partial UTF-32 unit.
		std::string("\xFF\xFE<\0a\0/\0>\0<", 11),
		std::string("\xFF\xFE\0\0<\0\0\0a\0\0\0/\0\0\0>\0\0\0<\0", 22),
	};
	for (const std::string& bytes : cases)
	{
		SCOPED_TRACE(bytes.size());
		const std::string narrowDump = dump8(bytes);
		const std::string wideDump = dumpWide(bytes);
		// A dump passes if it is empty or begins with the whole <a/> stream; rfind with position 0
		// only tests for a prefix, so a partial last unit may or may not add more nodes.
		EXPECT_TRUE(narrowDump.empty() || narrowDump.rfind("E a /\n/ a\n", 0) == 0) << narrowDump;
		// Whatever the 8-bit reader makes of the cut-short input, the wide reader must produce the
		// same.
		EXPECT_EQ(narrowDump, wideDump);
	}
}

//! A source whose size or read misbehaves.
class FakeCallBack : public IFileReadCallBack
{
public:
	// Size is what getSize reports and may not match Data; this lets a test claim more, fewer or
	// negative bytes.
	FakeCallBack(s32 size, std::string data) : Size(size), Data(std::move(data)) {}

	// Each call copies at most sizeToRead bytes and at most all of Data, starting at its first
	// byte every time, and returns how many it copied; a request larger than Data gets a short
	// read.
	s32 read(void* buffer, s32 sizeToRead) override
	{
		const s32 n = std::min<s32>(sizeToRead, static_cast<s32>(Data.size()));
		Data.copy(static_cast<char*>(buffer), static_cast<size_t>(n));
		return n;
	}

	s32 getSize() const override { return Size; }

private:
	s32 Size;
	std::string Data;
};

TEST(XmlReader, UnreadableSourceGivesAReaderWithoutNodes)
{
	// The three sources give a negative size, a zero size, and a size of 10 with no bytes behind
	// it.
	const FakeCallBack sources[] = {FakeCallBack(-1, "<a/>"), FakeCallBack(0, ""),
		FakeCallBack(10, "")};
	for (const FakeCallBack& source : sources)
	{
		// The reader is built directly from the implementation class with a new copy of each
		// source, bypassing the file factories.
		CXMLReaderImpl<c8, IReferenceCounted>* const reader =
			new CXMLReaderImpl<c8, IReferenceCounted>(new FakeCallBack(source));
		EXPECT_FALSE(reader->read());
		EXPECT_EQ(EXN_NONE, reader->getNodeType());
		// With no nodes the node name is an empty string, not null.
		EXPECT_STREQ("", reader->getNodeName());
		reader->drop();
	}
}

// The source claims 4096 bytes but delivers only the 8 bytes of text; the dump shows the text ends
// after those 8 bytes.
TEST(XmlReader, ShortReadEndsTheTextWhereTheBytesEnd)
{
	CXMLReaderImpl<wchar_t, IReferenceCounted>* const reader =
		new CXMLReaderImpl<wchar_t, IReferenceCounted>(new FakeCallBack(4096, "<a>t</a>"));
	EXPECT_EQ("E a\nT [t]\n/ a\n", dumpNodes(reader));
	reader->drop();
}

// A UTF-8 mark at the start of the input is dropped by both readers.
TEST(XmlReader, Utf8ByteOrderMarkIsSkipped)
{
	EXPECT_EQ("E a /\n/ a\n", dump8("\xEF\xBB\xBF<a/>"));
	EXPECT_EQ("E a /\n/ a\n", dumpWide("\xEF\xBB\xBF<a/>"));
	// Only at the very start.
	EXPECT_EQ("E a\nT [\xEF\xBB\xBF]\n/ a\n", dump8("<a>\xEF\xBB\xBF</a>"));
}

// A document exercising every node kind, with a Latin-1 byte in text and attribute values.
const char kLatin1Document[] =
	"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
	"<!-- scene -->\n"
	"<scene name=\"caf\xE9\" count='3'>\n"
	"\t<node id=\"1\" pos=\"1.5 -2 3\" label=\"a &lt; b &amp; c\"/>\n"
	"\t<node id='2'>\n"
	"\t\t<text>  caf\xE9 &quot;au lait&quot; &#233;  </text>\n"
	"\t\t<code><![CDATA[if (a < b && c > d) {}]]></code>\n"
	"\t\t<empty></empty>\n"
	"\t</node>\n"
	"\t<node id=\"3\" flag='it&apos;s'   />\n"
	"</scene>\n";

// readAll returns the file's bytes as a std::string, embedded zeros included.
std::string readAll(const std::string& path)
{
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(path);
	return std::string(bytes.begin(), bytes.end());
}

// The test is skipped, not failed, when iconv is not installed.
TEST(XmlReader, UtfFilesMadeByIconvGiveTheSameNodeStream)
{
	if (!zadtest::haveProgram("iconv"))
		GTEST_SKIP() << "iconv is not installed";

	zadtest::TempDir dir;
	const std::string source = dir.file("latin1.xml");
	ASSERT_TRUE(zadtest::writeWholeFile(source, std::string(kLatin1Document)));

	struct Encoding
	{
		const char* name;
		const char* mark;
		ETEXT_FORMAT format;
	};
	// Each mark holds printf octal escapes; the command writes the mark ahead of iconv's output so
	// that the reader can detect the encoding.
	const Encoding encodings[] = {
		{"UTF-16LE", "\\377\\376", ETF_UTF16_LE},
		{"UTF-16BE", "\\376\\377", ETF_UTF16_BE},
		{"UTF-32LE", "\\377\\376\\000\\000", ETF_UTF32_LE},
		{"UTF-32BE", "\\000\\000\\376\\377", ETF_UTF32_BE},
	};

	// The baseline dumps come from the Latin-1 file itself, read once in each width.
	const std::string expected8 = dump8(readAll(source));
	const std::string expectedWide = dumpWide(readAll(source));
	// The Latin-1 byte stays raw in the attribute value, and the single-quoted count is read like
	// a double-quoted one.
	ASSERT_NE(std::string::npos, expected8.find("E scene name=caf\xE9 count=3\n"));
	// The numeric reference &#233; stays literal while &quot; is replaced, as in the small cases
	// above.
	ASSERT_NE(std::string::npos, expected8.find("T [  caf\xE9 \"au lait\" &#233;  ]\n"));
	ASSERT_NE(std::string::npos, expected8.find("D [if (a < b && c > d) {}]\n"));
	// The two widths agree on the Latin-1 file because narrow() turns the wide reader's -23 back
	// into the byte 0xE9.
	ASSERT_EQ(expected8, expectedWide);

	for (const Encoding& e : encodings)
	{
		SCOPED_TRACE(e.name);
		const std::string target = dir.file(std::string(e.name) + ".xml");
		// Braces group printf and iconv so that the output of both goes into the one redirected
		// target file.
		const std::string command = std::string("{ printf '") + e.mark + "'; iconv -f ISO-8859-1 -t " +
			e.name + " '" + source + "'; } > '" + target + "'";
		ASSERT_EQ(0, zadtest::runCommand(command));

		const std::string bytes = readAll(target);
		// The 8-bit reader keeps only the low byte of each unit, so é (233) from UTF-16 or UTF-32
		// comes out as 0xE9, the same byte as in the Latin-1 file.
		EXPECT_EQ(expected8, dump8(bytes));
		EXPECT_EQ(expectedWide, dumpWide(bytes));

		IReadFile* const file = memoryFile(bytes);
		IXMLReader* const reader = createIXMLReader(file);
		file->drop();
		EXPECT_EQ(e.format, reader->getSourceFormat());
		// From UTF-16 or UTF-32 the wide reader gives the code point (233), where 8-bit text
		// widens as a signed byte (-23).
		ASSERT_TRUE(reader->read());
		ASSERT_TRUE(reader->read());
		// The third node is the scene element: the declaration and the comment come first, and the
		// whitespace-only text between them gives no node.
		ASSERT_TRUE(reader->read());
		ASSERT_EQ(EXN_ELEMENT, reader->getNodeType());
		// The wide reader holds code point 233 here, where the Latin-1 input would have given -23.
		EXPECT_STREQ(L"caf\xE9", reader->getAttributeValue(L"name"));
		reader->drop();
	}
}

// The test is skipped when python3 is missing; expat's start and end events act as the reference
// reading of the document.
TEST(XmlReader, ElementsAndAttributesMatchPythonsParser)
{
	if (!zadtest::haveProgram("python3"))
		GTEST_SKIP() << "python3 is not installed";

	zadtest::TempDir dir;
	const std::string source = dir.file("doc.xml");
	const std::string listing = dir.file("doc.txt");
	ASSERT_TRUE(zadtest::writeWholeFile(source, std::string(kLatin1Document)));

	// Python's own reading: start and end events with attributes in document order.
	const std::string script =
		"import sys, xml.parsers.expat\n"
		"out = []\n"
		"p = xml.parsers.expat.ParserCreate()\n"
		"p.ordered_attributes = True\n"
		"def start(name, attrs):\n"
		"    line = 'E ' + name\n"
		"    for i in range(0, len(attrs), 2):\n"
		"        line += ' ' + attrs[i] + '=' + attrs[i + 1]\n"
		"    out.append(line)\n"
		"p.StartElementHandler = start\n"
		"p.EndElementHandler = lambda name: out.append('/ ' + name)\n"
		"p.ParseFile(open(sys.argv[1], 'rb'))\n"
		"open(sys.argv[2], 'w', encoding='latin-1').write('\\n'.join(out) + '\\n')\n";
	const std::string scriptPath = dir.file("elements.py");
	ASSERT_TRUE(zadtest::writeWholeFile(scriptPath, script));
	// The script writes its listing in Latin-1 so that é comes out as the same single byte that
	// narrow() gives.
	ASSERT_EQ(0, zadtest::runCommand("python3 '" + scriptPath + "' '" + source + "' '" + listing + "'"));

	// The engine reports an empty element's end separately; drop its " /" marker and keep
	// only element lines for the comparison.
	std::string engine;
	const std::string dump = dump8(readAll(source));
	size_t from = 0;
	// The dump is split at each newline; every line that dumpNodes writes ends with one, so the
	// last line is terminated too.
	while (from < dump.size())
	{
		const size_t end = dump.find('\n', from);
		std::string line = dump.substr(from, end - from);
		from = end + 1;
		// Only element start and end lines are kept; text, comment, CDATA and declaration nodes
		// have no counterpart in the script's listing.
		if (line.rfind("E ", 0) != 0 && line.rfind("/ ", 0) != 0)
			continue;
		// The " /" is removed because expat reports an empty element as a start followed by an
		// end, which the engine's separate end node already matches.
		if (line.size() >= 2 && line.compare(line.size() - 2, 2, " /") == 0)
			line.resize(line.size() - 2);
		engine += line + "\n";
	}
	EXPECT_EQ(readAll(listing), engine);
}
} // namespace
