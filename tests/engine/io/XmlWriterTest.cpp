// The engine's XML writer: byte-exact UTF-32LE output, escaping, tab indentation, and files
// that iconv and xmllint accept.
#include "CXMLWriter.h"
#include "IReadFile.h"
#include "IXMLReader.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zad;
using namespace zad::io;

namespace
{
//! Keeps every byte written and the size of each write.
class RecordingWriteFile : public IWriteFile
{
public:
	// Every write is kept whole and its count is logged, so the tests can check both the bytes and
	// how many write calls were made; the full count is always reported as written.
	s32 write(const void* buffer, u32 count) override
	{
		const unsigned char* const p = static_cast<const unsigned char*>(buffer);
		Bytes.insert(Bytes.end(), p, p + count);
		Writes.push_back(count);
		return static_cast<s32>(count);
	}
	// Seeking is not supported and always fails.
	bool seek(s32, bool) override { return false; }
	// The position is the number of bytes written so far.
	s32 getPos() const override { return static_cast<s32>(Bytes.size()); }
	const c8* getFileName() const override { return "recording.xml"; }

	//! The output read back as 32-bit little-endian units.
	std::wstring text() const
	{
		std::wstring out;
		// The i + 3 bound skips a trailing unit that has fewer than 4 bytes.
		for (size_t i = 0; i + 3 < Bytes.size(); i += 4)
			out += static_cast<wchar_t>(Bytes[i] | (Bytes[i + 1] << 8) | (Bytes[i + 2] << 16) |
				(static_cast<u32>(Bytes[i + 3]) << 24));
		return out;
	}

	std::vector<unsigned char> Bytes;
	// One entry per write call, holding the byte count of that call.
	std::vector<u32> Writes;
};

struct XmlWriterOutput : public ::testing::Test
{
	// The writer is given the recording file; WriterHoldsOneReferenceToItsFile shows it takes its
	// own reference.
	XmlWriterOutput() : file(new RecordingWriteFile()), writer(new CXMLWriter(file)) {}
	~XmlWriterOutput() override
	{
		// The writer is dropped first, releasing its reference; the fixture's own drop of the file
		// then releases the last one.
		writer->drop();
		file->drop();
	}

	RecordingWriteFile* file;
	CXMLWriter* writer;
};

// The header is a 4-byte mark followed by 22 characters of 4 bytes each: 4 + 22 * 4 = 92.
TEST_F(XmlWriterOutput, HeaderAloneIsNinetyTwoBytes)
{
	writer->writeXMLHeader();

	std::vector<unsigned char> expected = {0xFF, 0xFE, 0x00, 0x00};
	for (const char c : std::string("<?xml version=\"1.0\"?>\n"))
	{
		expected.push_back(static_cast<unsigned char>(c));
		// Each ASCII byte followed by three zero bytes is one UTF-32 little-endian unit.
		expected.insert(expected.end(), 3, 0);
	}
	ASSERT_EQ(92u, expected.size());
	EXPECT_EQ(expected, file->Bytes);
}

// &, <, >, and " are escaped, but the apostrophe is not.
TEST_F(XmlWriterOutput, TextEscapesAllButTheApostrophe)
{
	writer->writeText(L"a&b<c>d\"e'f");
	EXPECT_EQ(L"a&amp;b&lt;c&gt;d&quot;e'f", file->text());
	// Escaped text goes out in one write of 4 bytes per character.
	ASSERT_EQ(1u, file->Writes.size());
	// The output "a&amp;b&lt;c&gt;d&quot;e'f" is 26 characters long, so the single write is 104
	// bytes.
	EXPECT_EQ(4u * 26u, file->Writes[0]);
}

// 5000 characters plus one escaped & still go out in a single write.
TEST_F(XmlWriterOutput, LongTextIsOneWrite)
{
	const std::wstring text(5000, L'x');
	writer->writeText((text + L"&").c_str());
	EXPECT_EQ(text + L"&amp;", file->text());
	EXPECT_EQ(1u, file->Writes.size());
}

// Empty text still makes one write call, of zero bytes.
TEST_F(XmlWriterOutput, EmptyTextIsAWriteOfZeroBytes)
{
	writer->writeText(L"");
	ASSERT_EQ(1u, file->Writes.size());
	EXPECT_EQ(0u, file->Writes[0]);
}

// After a line break each element is indented by one tab per open level; the closing tag at level
// 0 gets none, and the < in the attribute value is escaped.
TEST_F(XmlWriterOutput, NestedElementsAreIndentedByTabs)
{
	writer->writeElement(L"a", false);
	writer->writeLineBreak();
	writer->writeElement(L"b", true, L"x", L"1 < 2");
	writer->writeLineBreak();
	writer->writeClosingTag(L"a");
	writer->writeLineBreak();
	EXPECT_EQ(L"<a>\n\t<b x=\"1 &lt; 2\" />\n</a>\n", file->text());
}

// Element and attribute names are written exactly as given; only text and values are escaped.
TEST_F(XmlWriterOutput, NamesAreWrittenUnescaped)
{
	writer->writeElement(L"a<b", true, L"n<m", L"v");
	EXPECT_EQ(L"<a<b n<m=\"v\" />", file->text());
}

// Pairs are skipped when either the name or the value is null, here b=null and null=3, and the
// pairs after them are still written.
TEST_F(XmlWriterOutput, PairsWithANullPartAreLeftOut)
{
	writer->writeElement(L"e", true, L"a", L"1", L"b", nullptr, nullptr, L"3", L"d", L"4", L"e", L"5");
	EXPECT_EQ(L"<e a=\"1\" d=\"4\" e=\"5\" />", file->text());
}

// Three names but only two values: n2 is left out, and the quotes in the second value are escaped.
TEST_F(XmlWriterOutput, ArrayFormStopsAtTheShorterArray)
{
	core::array<core::stringw> names;
	core::array<core::stringw> values;
	names.push_back(L"n0");
	names.push_back(L"n1");
	names.push_back(L"n2");
	values.push_back(L"v0");
	values.push_back(L"\"v1\"");
	writer->writeElement(L"int", true, names, values);
	EXPECT_EQ(L"<int n0=\"v0\" n1=\"&quot;v1&quot;\" />", file->text());
}

// The second closing tag takes the depth below zero; at a negative depth nothing is indented, and
// the level only gets back to 0 after b, so c is not indented either.
TEST_F(XmlWriterOutput, NegativeDepthWritesNoTabs)
{
	writer->writeElement(L"a");
	writer->writeClosingTag(L"a");
	writer->writeClosingTag(L"a");
	writer->writeElement(L"b");
	writer->writeElement(L"c", true);
	EXPECT_EQ(L"<a></a></a><b><c />", file->text());
}

// Tabs go before each element even without a line break; the comment is not indented and is
// escaped, and the closing tag right after it gets no tabs.
TEST_F(XmlWriterOutput, CommentIsNotIndentedAndKeepsTheNextClosingTagOnItsLine)
{
	writer->writeElement(L"a");
	writer->writeElement(L"b");
	writer->writeElement(L"c");
	writer->writeLineBreak();
	writer->writeComment(L"x < y");
	writer->writeClosingTag(L"c");
	EXPECT_EQ(L"<a>\t<b>\t\t<c>\n<!--x &lt; y--></c>", file->text());
}

// A closing tag after text is not indented, even when a line break comes between them.
TEST_F(XmlWriterOutput, ClosingTagAfterTextAndLineBreakIsNotIndented)
{
	writer->writeElement(L"a");
	writer->writeElement(L"b");
	writer->writeText(L"t");
	writer->writeLineBreak();
	writer->writeClosingTag(L"b");
	writer->writeLineBreak();
	writer->writeClosingTag(L"a");
	EXPECT_EQ(L"<a>\t<b>t\n</b>\n</a>", file->text());
}

// An element after text still gets its tabs, two for depth 2, on the same line.
TEST_F(XmlWriterOutput, ElementAfterTextIsIndentedOnTheSameLine)
{
	writer->writeElement(L"a");
	writer->writeElement(L"b");
	writer->writeText(L"t");
	writer->writeElement(L"c", true);
	EXPECT_EQ(L"<a>\t<b>t\t\t<c />", file->text());
}

// None of these calls with a null name or text reaches the file, not even as a zero-byte write.
TEST_F(XmlWriterOutput, NullNamesAndTextsWriteNothing)
{
	core::array<core::stringw> names;
	core::array<core::stringw> values;
	names.push_back(L"n");
	values.push_back(L"v");
	writer->writeElement(nullptr);
	writer->writeElement(nullptr, false, names, values);
	writer->writeClosingTag(nullptr);
	writer->writeComment(nullptr);
	writer->writeText(nullptr);
	EXPECT_TRUE(file->Bytes.empty());
	EXPECT_TRUE(file->Writes.empty());

	// The depth did not change: b is indented by one level.
	writer->writeElement(L"a");
	writer->writeElement(L"b");
	writer->writeClosingTag(L"b");
	// The closing tag of b right after its element is indented one tab, at the depth of b.
	EXPECT_EQ(L"<a>\t<b>\t</b>", file->text());
}

// With no file every call writes nothing and nothing crashes; the drop is expected to report the
// writer's last release.
TEST(XmlWriter, WriterOverNoFileWritesNothing)
{
	CXMLWriter* const writer = new CXMLWriter(nullptr);
	writer->writeXMLHeader();
	writer->writeElement(L"a", false, L"x", L"1");
	writer->writeComment(L"c");
	writer->writeText(L"t");
	writer->writeClosingTag(L"a");
	writer->writeLineBreak();
	EXPECT_TRUE(writer->drop());
}

// Creating the writer raises the file's count from 1 to 2, and dropping the writer brings it back
// to 1.
TEST(XmlWriter, WriterHoldsOneReferenceToItsFile)
{
	RecordingWriteFile* const file = new RecordingWriteFile();
	CXMLWriter* const writer = new CXMLWriter(file);
	EXPECT_EQ(2, file->getReferenceCount());
	EXPECT_TRUE(writer->drop());
	EXPECT_EQ(1, file->getReferenceCount());
	EXPECT_TRUE(file->drop());
}

//! An attribute-set style document with every kind of output.
void writeSampleDocument(IXMLWriter* writer)
{
	writer->writeXMLHeader();
	writer->writeComment(L"saved by the engine");
	writer->writeLineBreak();
	writer->writeElement(L"attributes");
	writer->writeLineBreak();
	writer->writeElement(L"string", true, L"name", L"Title", L"value", L"Tom & \"Jerry\" <3 it's");
	writer->writeLineBreak();
	writer->writeElement(L"int", true, L"name", L"Count", L"value", L"3");
	writer->writeLineBreak();
	writer->writeElement(L"text");
	writer->writeText(L"caf\xE9 \x4E2D\x6587 \x1F600 a>b");
	writer->writeClosingTag(L"text");
	writer->writeLineBreak();
	writer->writeClosingTag(L"attributes");
	writer->writeLineBreak();
}

//! A file's text without the line break some xmllint versions add after an XPath result.
std::string readLine(const std::string& path)
{
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(path);
	std::string text(bytes.begin(), bytes.end());
	// Only one trailing newline is removed, so a value that ends in a newline of its own keeps it.
	if (!text.empty() && text.back() == '\n')
		text.pop_back();
	return text;
}

TEST(XmlWriter, OutputConvertsWithIconvAndPassesXmllint)
{
	// The test is skipped if either program is missing.
	if (!zadtest::haveProgram("iconv") || !zadtest::haveProgram("xmllint"))
		GTEST_SKIP() << "iconv or xmllint is not installed";

	RecordingWriteFile* const file = new RecordingWriteFile();
	CXMLWriter* const writer = new CXMLWriter(file);
	writeSampleDocument(writer);
	// The writer is dropped before the bytes are saved; the recording file stays alive through the
	// reference created with new.
	writer->drop();

	zadtest::TempDir dir;
	const std::string written = dir.file("out32.xml");
	const std::string converted = dir.file("out8.xml");
	const std::string value = dir.file("value.txt");
	ASSERT_TRUE(zadtest::writeWholeFile(written, file->Bytes));
	file->drop();

	// The UTF-32LE output is converted to UTF-8, and xmllint --noout then checks it for
	// well-formedness.
	ASSERT_EQ(0, zadtest::runCommand("iconv -f UTF-32LE -t UTF-8 '" + written + "' > '" + converted + "'"));
	EXPECT_EQ(0, zadtest::runCommand("xmllint --noout '" + converted + "'"));

	// xmllint's own reading of the escaped attribute and text.
	ASSERT_EQ(0, zadtest::runCommand("xmllint --xpath \"string(/attributes/string/@value)\" '" +
		converted + "' > '" + value + "'"));
	// The XPath result is the attribute value after xmllint has undone the escaping, so it must
	// equal the writer's input text.
	EXPECT_EQ("Tom & \"Jerry\" <3 it's", readLine(value));

	ASSERT_EQ(0, zadtest::runCommand("xmllint --xpath \"string(/attributes/text)\" '" + converted +
		"' > '" + value + "'"));
	// The expected bytes are the UTF-8 form of the same code points the writer was given.
	EXPECT_EQ("caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 a>b", readLine(value));
}

TEST(XmlWriter, EngineReaderReadsTheWriterOutputBack)
{
	RecordingWriteFile* const out = new RecordingWriteFile();
	CXMLWriter* const writer = new CXMLWriter(out);
	writeSampleDocument(writer);
	writer->drop();

	// The block is exactly as large as the output, and the true below hands it to the memory file,
	// which releases it.
	c8* const block = new c8[out->Bytes.size()];
	std::copy(out->Bytes.begin(), out->Bytes.end(), block);
	IReadFile* const file = createMemoryReadFile(block, static_cast<s32>(out->Bytes.size()), "w.xml", true);
	out->drop();
	IXMLReader* const reader = createIXMLReader(file);
	file->drop();

	EXPECT_EQ(ETF_UTF32_LE, reader->getSourceFormat());
	std::wstring stream;
	while (reader->read())
	{
		// Each node is listed as its numeric type and its name; on text and comment nodes the name
		// carries the node's content, as the expected stream shows.
		stream += std::to_wstring(static_cast<int>(reader->getNodeType())) + L":" + reader->getNodeName();
		if (reader->getNodeType() == EXN_ELEMENT)
			for (s32 i = 0; i < reader->getAttributeCount(); ++i)
				stream += std::wstring(L" ") + reader->getAttributeName(i) + L"=" +
					reader->getAttributeValue(i);
		stream += L"\n";
	}
	reader->drop();

	// The line breaks between nodes give no text nodes, each empty element is followed by its own
	// end node, and escaped values come back unescaped.
	EXPECT_EQ(L"6:\n4:saved by the engine\n1:attributes\n"
			  L"1:string name=Title value=Tom & \"Jerry\" <3 it's\n2:string\n"
			  L"1:int name=Count value=3\n2:int\n"
			  L"1:text\n3:caf\xE9 \x4E2D\x6587 \x1F600 a>b\n2:text\n2:attributes\n",
		stream);
}
} // namespace
