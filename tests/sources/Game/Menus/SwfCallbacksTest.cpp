// The SWF player's file and font callbacks: whole files served from memory with clamped reads
// and seeks, and the font-name table.
#include "FileSystemBase.h"
#include "SwfCallbacks.h"
#include "gameswf_freetype.h"
#include "membuf.h"
#include "tu_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace
{
// A stream over bytes that may claim more than it delivers.
class BytesStream : public IFileStream
{
public:
	// size() reports the claimed length, which may exceed the bytes actually held. This lets a
	// test make a reader stop when fewer bytes arrive than announced.
	BytesStream(std::string bytes, unsigned claimed) : m_bytes(std::move(bytes)), m_claimed(claimed) {}
	unsigned int size() const override { return m_claimed; }
	bool canRead() const override { return true; }
	bool canWrite() const override { return false; }
	unsigned int peek(void* out, unsigned int n) const override
	{
		// Clamps to the bytes left after m_pos. m_pos never passes the real length, because seek
		// clamps and read adds only what peek copied, so the subtraction cannot wrap.
		const unsigned k = std::min<unsigned>(n, static_cast<unsigned>(m_bytes.size()) - m_pos);
		std::memcpy(out, m_bytes.data() + m_pos, k);
		return k;
	}
	unsigned int read(void* out, unsigned int n) override
	{
		const unsigned k = peek(out, n);
		m_pos += k;
		return k;
	}
	unsigned int write(const void*, unsigned int) override { return 0; }
	// Seeks past the real bytes stop at their end, not at the claimed size.
	void seek(unsigned int p) override { m_pos = std::min<unsigned>(p, static_cast<unsigned>(m_bytes.size())); }
	unsigned int tell() const override { return m_pos; }

private:
	std::string m_bytes;
	unsigned m_claimed;
	unsigned m_pos = 0;
};

// File system stub: openResource serves the Content map, where each name maps to its bytes and
// claimed size. It records every requested name in Opened and counts closeFile calls in Closed;
// the other open calls find nothing.
class Files : public FileSystemBase
{
public:
	std::map<std::string, std::pair<std::string, unsigned>> Content;
	std::vector<std::string> Opened;
	int Closed = 0;
	const char* getRootPath() const override { return ""; }
	const char* getResourcesPath() const override { return ""; }
	// Deletes the stream and nulls the caller's pointer, so a second close through the same
	// variable sees null.
	void closeFile(IFileStream*& s) override
	{
		++Closed;
		delete s;
		s = nullptr;
	}
	IFileStream* openFile(char const*) override { return nullptr; }
	IFileStream* openResource(char const* name) override
	{
		Opened.push_back(name);
		const auto it = Content.find(name);
		return it == Content.end() ? nullptr : new BytesStream(it->second.first, it->second.second);
	}
	IFileStream* openSavefile(char const*, bool) override { return nullptr; }
	bool deleteSavefile(char const*) const override { return false; }
	std::vector<std::string> getFiles(char const*) const override { return {}; }
	bool isFileNewerThan(char const*, char const*) const override { return false; }
};

// Three resources: a 10-byte SWF, an empty file, and one holding 3 bytes while claiming 8.
// TearDown unregisters the file system and both gameswf callbacks so later tests never reach this
// destroyed stub.
class SwfCallbacksTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FilesystemStub.Content["menus/a.swf"] = {"0123456789", 10};
		FilesystemStub.Content["empty.bin"] = {"", 0};
		FilesystemStub.Content["short.bin"] = {"abc", 8};
		SwfCallbacks::SetFileSystem(&FilesystemStub);
	}
	void TearDown() override
	{
		SwfCallbacks::SetFileSystem(nullptr);
		gameswf::register_file_opener_callback(nullptr);
		gameswf::register_fontfile_callback(nullptr);
	}
	Files FilesystemStub;
};
} // namespace

using namespace SwfCallbacks;

TEST_F(SwfCallbacksTest, FilesAreReadWholeAndServedFromMemory)
{
	FileHandle* h = fs_open_func("menus/a.swf", "rb");
	ASSERT_NE(h, nullptr);
	// Closed is already 1 right after opening, so reads and seeks below are served from the copied
	// buffer only.
	EXPECT_EQ(FilesystemStub.Closed, 1); // the stream is closed at once
	EXPECT_EQ(h->size, 10);
	char buf[16] = {};
	EXPECT_EQ(fs_read_func(buf, 4, h), 4);
	EXPECT_EQ(std::string(buf, 4), "0123");
	EXPECT_EQ(fs_tell_func(h), 4);
	// More than remains: only the rest.
	EXPECT_EQ(fs_read_func(buf, 100, h), 6);
	EXPECT_EQ(std::string(buf, 6), "456789");
	EXPECT_TRUE(fs_get_eof_func(h));
	EXPECT_EQ(fs_read_func(buf, 1, h), 0);
	// Seeks outside 0..size leave the position and answer 0.
	EXPECT_EQ(fs_seek_func(3, h), 0);
	EXPECT_EQ(fs_tell_func(h), 3);
	EXPECT_EQ(fs_seek_func(-1, h), 0);
	EXPECT_EQ(fs_tell_func(h), 3);
	EXPECT_EQ(fs_seek_func(11, h), 0);
	EXPECT_EQ(fs_tell_func(h), 3);
	EXPECT_FALSE(fs_get_eof_func(h));
	// Seeking to the end puts the position at the size, 10.
	EXPECT_EQ(fs_seek_to_end_func(h), 0);
	EXPECT_EQ(fs_tell_func(h), 10);
	EXPECT_EQ(fs_write_func("xy", 2, h), 2);
	EXPECT_EQ(fs_close_func(h), 0);

	EXPECT_EQ(fs_open_func("missing.swf", "rb"), nullptr);

	FileHandle* empty = fs_open_func("empty.bin", "rb");
	ASSERT_NE(empty, nullptr);
	// An empty file gives a handle with no buffer and size 0, which is at end of file at once.
	EXPECT_EQ(empty->data, nullptr);
	EXPECT_EQ(empty->size, 0);
	EXPECT_TRUE(fs_get_eof_func(empty));
	fs_close_func(empty);

	// A stream that delivers fewer bytes than it claims ends the read loop.
	FileHandle* cut = fs_open_func("short.bin", "rb");
	ASSERT_NE(cut, nullptr);
	EXPECT_EQ(cut->size, 3);
	fs_close_func(cut);
}

// Register installs the callbacks in gameswf, so tu_file_read_all reaches the stub through
// fs_open_func. An unknown name fails, and the "Symbol" lookup goes through the same font table
// tested below.
TEST_F(SwfCallbacksTest, TheKitReadsThroughTheCallbacks)
{
	Register();
	gameswf::membuf bytes;
	ASSERT_TRUE(gameswf::tu_file_read_all("menus/a.swf", &bytes));
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "0123456789");
	EXPECT_FALSE(gameswf::tu_file_read_all("nothing", &bytes));
	std::string path;
	ASSERT_TRUE(gameswf::get_fontfile("Symbol", &path, false, false));
	EXPECT_EQ(path, "menus/SCT_Font_3.fnt");
}

// The three generic names pick a face by bold and italic, while "Symbol" ignores style. Matching
// is case-sensitive, so "symbol" and "_SANS" fall to the default file, as does any other name.
TEST_F(SwfCallbacksTest, FontNamesMapToTheGamesFontFiles)
{
	struct Case
	{
		const char* Name;
		bool Bold, Italic;
		const char* File;
	};
	const Case cases[] = {
		{"_sans", false, false, "#/System/Library/Fonts/Cache/Helvetica.ttf"},
		{"_sans", false, true, "#/System/Library/Fonts/Cache/HelveticaOblique.ttf"},
		{"_sans", true, false, "#/System/Library/Fonts/Cache/HelveticaBold.ttf"},
		{"_sans", true, true, "#/System/Library/Fonts/Cache/HelveticaBoldOblique.ttf"},
		{"_serif", false, false, "#/System/Library/Fonts/Cache/TimesNewRoman.ttf"},
		{"_serif", false, true, "#/System/Library/Fonts/Cache/TimesNewRomanItalic.ttf"},
		{"_serif", true, false, "#/System/Library/Fonts/Cache/TimesNewRomanBold.ttf"},
		{"_serif", true, true, "#/System/Library/Fonts/Cache/TimesNewRomanBoldItalic.ttf"},
		{"_typewriter", false, false, "#/System/Library/Fonts/Cache/Courier.ttf"},
		{"_typewriter", false, true, "#/System/Library/Fonts/Cache/CourierOblique.ttf"},
		{"_typewriter", true, false, "#/System/Library/Fonts/Cache/CourierBold.ttf"},
		{"_typewriter", true, true, "#/System/Library/Fonts/Cache/CourierBoldOblique.ttf"},
		{"Symbol", false, false, "menus/SCT_Font_3.fnt"},
		{"Symbol", true, true, "menus/SCT_Font_3.fnt"},
		{"symbol", false, false, "Komatuna P.ttf"},
		{"_SANS", false, false, "Komatuna P.ttf"},
		{"Komatuna P", true, false, "Komatuna P.ttf"},
		{"Arial", true, true, "Komatuna P.ttf"},
	};
	for (const Case& c : cases)
	{
		char out[256];
		// Pre-filling with 'x' makes a missing terminator show up as a string mismatch.
		std::memset(out, 'x', sizeof(out));
		EXPECT_TRUE(get_fontfile(c.Name, c.Bold, c.Italic, out, sizeof(out)));
		EXPECT_STREQ(out, c.File) << c.Name << c.Bold << c.Italic;
		// Each answer, with its terminator, fits in 57 bytes.
		EXPECT_LE(std::strlen(out) + 1, 57u);
	}
}
