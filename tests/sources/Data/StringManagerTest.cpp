/*
 * Tests StringManager on a fixture set of text sheets written once per suite by a python3 writer,
 * with PyDataArrays loaded from the same files. Each test gets a fresh manager switched to pack 0.
 * String ids address sheet*4096+index, and an optional argument selects another pack. The tests
 * cover loading sheets on first use, switching and unloading packs, replaced or corrupt sheet
 * files, colour markup converted at load, and the value codes of parse and parseEx formatted with
 * each language's separators.
 */
#include "DataTestSupport.h"
#include "PyDataArrays.h"
#include "StringManager.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace
{
class Strings : public ::testing::Test
{
protected:
	// Runs once for the suite, so all tests share the fixture files and the loaded arrays. If
	// writing the fixtures fails, no loader is made and every SetUp fails its assertion.
	static void SetUpTestSuite()
	{
		s_set = new FixtureSet();
		if (s_set->ok())
			s_loader = loadAll(*s_set).release();
	}
	// Deletes the loader before the set whose files it was loaded from.
	static void TearDownTestSuite()
	{
		delete s_loader;
		delete s_set;
		s_loader = nullptr;
		s_set = nullptr;
	}
	void SetUp() override
	{
		ASSERT_TRUE(s_set && s_set->ok()) << "python3 fixture writer failed";
		// A new manager per test keeps loaded sheets and the pack choice of one test away from the
		// next, while the static files stay shared.
		m_strings.reset(new StringManager(&s_set->files()));
		m_strings->switchPack(0, false);
	}

	//! Replaces a sheet file of the set for one test.
	struct ReplacedFile
	{
		// Saves the file's bytes and writes the replacement. The destructor restores the saved
		// bytes, so even a failed assertion leaves the fixture intact for later tests.
		ReplacedFile(const std::string& path, const Bytes& bytes) : m_path(path), m_keep(zadtest::readWholeFile(path))
		{
			zadtest::writeWholeFile(path, bytes.bytes());
		}
		~ReplacedFile() { zadtest::writeWholeFile(m_path, m_keep); }
		std::string m_path;
		std::vector<unsigned char> m_keep;
	};

	// The output starts as "=" and the "=" is stripped afterwards, so a parse that replaced the
	// string instead of appending to it would lose a character and fail.
	std::string format(const char* templ, const std::vector<StringManager::Arg>& args)
	{
		std::string out = "=";
		m_strings->parse(out, templ, args.data(), static_cast<zad::u32>(args.size()));
		return out.substr(1);
	}
	// Each value is added both as a float and as its int truncation, so each code can take
	// whichever form it reads.
	std::string formatEx(const char* templ, const std::vector<float>& values)
	{
		VarArgs args;
		for (float v : values)
			args.add(v, static_cast<int>(v));
		std::string out;
		m_strings->parseEx(out, templ, args);
		return out;
	}

	static FixtureSet* s_set;
	static PyDataArrays* s_loader;
	std::unique_ptr<StringManager> m_strings;
};
FixtureSet* Strings::s_set = nullptr;
PyDataArrays* Strings::s_loader = nullptr;

// The id step between sheets; for example, 3*4096+186 is index 186 of sheet 3.
const int k_sheet = 4096;
} // namespace

TEST_F(Strings, IdsAddressSheetAndIndexOfTheCurrentPack)
{
	// Id -1 gives null, whereas ids past the loaded strings give k_missing.
	EXPECT_EQ(nullptr, m_strings->getString(-1));
	EXPECT_FALSE(m_strings->isPackSheetLoaded(0, 0));
	EXPECT_STREQ("EN Trophy 0", m_strings->getString(0));
	EXPECT_TRUE(m_strings->isPackSheetLoaded(0, 0));
	EXPECT_EQ(static_cast<int>(s_set->manifest().sheetStrings), m_strings->getNumberOfStrings(0));
	EXPECT_STREQ(".", m_strings->getString(3 * k_sheet + 186));
	EXPECT_STREQ("EN Levels 5", m_strings->getStringIdx(8, 5));
	EXPECT_STREQ("FR Levels 5", m_strings->getStringIdx(8, 5, 1));
	// Pack 6 answers with the symbol name rather than text.
	EXPECT_STREQ("LEVELS_STR_0005", m_strings->getString(8 * k_sheet + 5, 6));
	EXPECT_STREQ(StringManager::k_missing, m_strings->getString(9 * k_sheet));
	EXPECT_STREQ(StringManager::k_missing, m_strings->getString(4095));
	EXPECT_STREQ(StringManager::k_missing, m_strings->getStringIdx(-1, 0));
	EXPECT_EQ(3, m_strings->getNumberOfLoadedPack()); // packs 0, 1 and 6
	char name[32];
	m_strings->getSheetFilename(1, 2, name, sizeof(name));
	EXPECT_STREQ("text/fr/menu.bin", name);
	// A buffer of 8 bytes keeps 7 characters and the terminator.
	m_strings->getSheetFilename(1, 2, name, 8);
	EXPECT_STREQ("text/fr", name);
	EXPECT_STREQ("COMMON", m_strings->getSheetName(3));
}

TEST_F(Strings, ColourCodesAndBarsAreConvertedAtLoadValueCodesKept)
{
	// Colour codes in stored text become font tags when the sheet loads, while ^d stays for parse
	// to fill later.
	EXPECT_STREQ("<font color=\"#9CFF9A\">EN Trophy 1</font>", m_strings->getString(1));
	EXPECT_STREQ("EN Trophy 2: ^d coins", m_strings->getString(2));
	EXPECT_STREQ("EN Trophy 3\x11\nEN Trophy 3", m_strings->getString(3));
}

TEST_F(Strings, SymbolsAreFoundWithoutRegardToCase)
{
	EXPECT_STREQ("EN Items 5", m_strings->getStringFromSymbol("items_str_0005"));
	EXPECT_STREQ("EN Quests 12", m_strings->getStringFromSymbol("QUESTS_STR_0012"));
	EXPECT_EQ(nullptr, m_strings->getStringFromSymbol("NOPE_STR_0001"));
	EXPECT_EQ(nullptr, m_strings->getStringFromSymbol("ITEMS_STR_9999"));
	EXPECT_EQ(nullptr, m_strings->getStringFromSymbol(nullptr));
	// After switching to pack 2, the same symbol resolves in that pack's text.
	m_strings->switchPack(2, true);
	EXPECT_STREQ("DE Items 5", m_strings->getStringFromSymbol("Items_Str_0005"));
}

TEST_F(Strings, SwitchingPacksFreesOnlyWhenAsked)
{
	StringManager s(&s_set->files());
	EXPECT_TRUE(s.switchPack(2, false));
	s.preloadPack(2);
	// Switching to the current pack returns false and frees nothing.
	EXPECT_FALSE(s.switchPack(2, true));
	EXPECT_TRUE(s.isPackLoaded(2));
	// With true the pack left behind is freed; with false, as in the next switch, pack 3's
	// preloaded sheet stays loaded.
	EXPECT_TRUE(s.switchPack(3, true));
	EXPECT_FALSE(s.isPackLoaded(2));
	s.preloadPackSheet(3, 4, false);
	EXPECT_TRUE(s.switchPack(2, false));
	EXPECT_TRUE(s.isPackSheetLoaded(3, 4));
	EXPECT_EQ(1, s.getNumberOfLoadedPack());
	s.unloadAllPacks();
	EXPECT_EQ(0, s.getNumberOfLoadedPack());
}

TEST_F(Strings, PackNumbersAboveSixAreRefusedAndLanguageZeroUsed)
{
	StringManager s(&s_set->files());
	s.switchPack(3, false);
	LogCapture log;
	// Pack 7 is refused with one log line and pack 0 is used. 0xFFFFFFFF then returns false, with
	// pack 0 staying current.
	EXPECT_TRUE(s.switchPack(7, true));
	EXPECT_EQ(0, s.getCurrentPack());
	EXPECT_EQ(1, log.count("language pack", "instead of: 7")) << log.all();
	EXPECT_FALSE(s.switchPack(0xFFFFFFFFu, false));
	EXPECT_EQ(0, s.getCurrentPack());
	EXPECT_STREQ("EN Trophy 0", s.getString(0));
	EXPECT_STREQ(StringManager::k_missing, s.getString(0, 7));
	// Out-of-range pack or sheet numbers load nothing and count no strings, and unloading an
	// invalid pack must simply return.
	EXPECT_EQ(0, s.preloadPackSheet(9, 0, false));
	EXPECT_EQ(0, s.preloadPackSheet(0, 9, false));
	EXPECT_EQ(0, s.getNumberOfStrings(0, 12));
	EXPECT_FALSE(s.isPackLoaded(100));
	s.unloadPack(0xFFFFFFFFu);
}

TEST_F(Strings, ReloadReadsTheSheetFileAgain)
{
	const std::string path = s_set->dataFile("text/es/hints.bin");
	EXPECT_STREQ("ES Hints 0", m_strings->getString(7 * k_sheet, 5));
	// The replacement holds two strings with u16 lengths, the first one empty.
	ReplacedFile replaced(path, Bytes().u16(2).str16("").str16("nuevo"));
	// Without reload the sheet already loaded is kept, so the old text still shows. With reload
	// the file is read again, and the empty first string answers k_missing.
	EXPECT_EQ(1, m_strings->preloadPackSheet(5, 7, false));
	EXPECT_STREQ("ES Hints 0", m_strings->getString(7 * k_sheet, 5));
	EXPECT_EQ(1, m_strings->preloadPackSheet(5, 7, true));
	EXPECT_STREQ(StringManager::k_missing, m_strings->getString(7 * k_sheet, 5)); // empty text
	EXPECT_STREQ("nuevo", m_strings->getString(7 * k_sheet + 1, 5));
	EXPECT_EQ(2, m_strings->getNumberOfStrings(7, 5));
}

TEST_F(Strings, CorruptSheetIsNotLoadedAndLogsItsFile)
{
	const std::string path = s_set->dataFile("text/es/levels.bin");
	struct Case
	{
		const char* what;
		Bytes bytes;
	};
	const Case cases[] = {
		{"count beyond the file", Bytes().u16(60000).str16("a")},
		{"string cut short", Bytes().u16(2).str16("a").u16(50).raw("bc", 2)},
		{"no count", Bytes().u8(1)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		ReplacedFile replaced(path, c.bytes);
		LogCapture log;
		EXPECT_EQ(0, m_strings->preloadPackSheet(5, 8, true));
		EXPECT_FALSE(m_strings->isPackSheetLoaded(5, 8));
		EXPECT_STREQ(StringManager::k_missing, m_strings->getString(8 * k_sheet, 5));
		// One clear line naming the file, without a doubled colon.
		ASSERT_EQ(1u, log.lines.size()) << log.all();
		EXPECT_EQ(1, log.count("corrupt text sheet, not loaded: text/es/levels.bin")) << log.all();
		EXPECT_EQ(0, log.count("::")) << log.all();
	}
}

TEST_F(Strings, CorruptSheetIsLoggedOnceAndReadAgainOnlyWhenReloaded)
{
	const std::string path = s_set->dataFile("text/es/levels.bin");
	LogCapture log;
	{
		ReplacedFile replaced(path, Bytes().u16(60000).str16("a"));
		// Five lookups into the corrupt sheet and a preload without reload log the file only once,
		// because the failure is remembered.
		for (int i = 0; i < 5; ++i)
			EXPECT_STREQ(StringManager::k_missing, m_strings->getString(8 * k_sheet + i, 5));
		EXPECT_EQ(0, m_strings->preloadPackSheet(5, 8, false));
		EXPECT_EQ(1, log.count("es/levels.bin")) << log.all();
		EXPECT_FALSE(m_strings->isPackSheetLoaded(5, 8));
		// An explicit reload reads the file again.
		EXPECT_EQ(0, m_strings->preloadPackSheet(5, 8, true));
		EXPECT_EQ(2, log.count("es/levels.bin")) << log.all();
	}
	// Mended on disc: remembered until reloaded or unloaded.
	EXPECT_STREQ(StringManager::k_missing, m_strings->getString(8 * k_sheet, 5));
	// Unloading forgets the failure, so the next lookup reads the restored file without logging
	// again.
	m_strings->unloadPackSheet(5, 8);
	EXPECT_STRNE(StringManager::k_missing, m_strings->getString(8 * k_sheet, 5));
	EXPECT_TRUE(m_strings->isPackSheetLoaded(5, 8));
	EXPECT_EQ(2, log.count("es/levels.bin")) << log.all();
}

TEST(StringManagerMarkup, ParseColorsConvertsColourLineResetAndBar)
{
	struct Case
	{
		const char* source;
		const char* out;
		bool converted;
	};
	// converted reports whether any code became markup. ^d and ^^ are kept unconverted, while an
	// unknown ^x and a trailing lone ^ are dropped from the output.
	const Case cases[] = {
		{"^1Gold^r", "<font color=\"#9CFF9A\">Gold</font>", true},
		{"^6!^0", "<font color=\"#FF0000\">!<font color=\"#FFFFFF\">", true},
		{"^d coins", "^d coins", false},
		{"ends^", "ends", false},
		{"a^xb^^", "ab^^", false},
		{"A|B", "A\x11" "B", true},
		{"^n", "\n", true},
		{"", "", false},
	};
	for (const Case& c : cases)
	{
		std::string out;
		EXPECT_EQ(c.converted, StringManager::parseColors(out, c.source)) << c.source;
		EXPECT_EQ(c.out, out) << c.source;
	}
	std::string out;
	EXPECT_FALSE(StringManager::parseColors(out, nullptr));
	EXPECT_TRUE(out.empty());
}

TEST_F(Strings, ValueCodesFollowTheLanguageNumberLayout)
{
	using A = StringManager::Arg;
	struct Case
	{
		const char* templ;
		std::vector<A> args;
		const char* out;
	};
	// Grouping starts at five digits, and negatives stay ungrouped. ^f prints whole values without
	// decimals, yet 2.999 gives "3.00", so the whole-number check is made before rounding. A
	// missing argument leaves its code empty, and text given to ^d ends the output.
	const Case cases[] = {
		{"^d", {1234}, "1234"},
		{"^d", {12345}, "12,345"},
		{"^d", {1234567}, "1,234,567"},
		{"^d", {10000000}, "10,000,000"},
		{"^d", {-50000}, "-50000"},
		{"^k", {1999}, "1"},
		{"^p", {7}, "700"},
		{"^v", {12}, "2"},
		{"^f", {2.5}, "2.50"},
		{"^f", {3.0}, "3"},
		{"^f", {2.999}, "3.00"},
		{"^f", {1.995}, "2.00"},
		{"^g", {2500.0}, "2.50"},
		{"^i", {7.0}, "1.40"},
		{"^h", {0.125}, "12.50"},
		{"^f", {-0.5}, "-0.50"},
		{"^f", {-0.25}, "-0.25"},
		{"^f", {-1.5}, "-1.50"},
		{"^f", {12345.5}, "12,345.50"},
		{"^s!", {"abc"}, "abc!"},
		{"^^ ^# ^* ^x.", {}, "^ # * ."},
		{"A|B^nC", {}, "A\x11" "B\nC"},
		{"^d and ^d", {5}, "5 and "},
		{"[^s]", {static_cast<const char*>(nullptr)}, "[]"},
		{"^d^s", {"text", 4}, ""},
		{"", {1}, ""},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.out, format(c.templ, c.args)) << c.templ;
	std::string out = "x";
	// A null template or null arguments leave the output unchanged.
	m_strings->parse(out, nullptr, nullptr, 0);
	m_strings->parse(out, "^d", nullptr, 3);
	EXPECT_EQ("x", out);
	// The unsigned value beyond the int range comes out as 2147483647.
	m_strings->parse(out, " ^d ^s ^d", 42, "gold", 4000000000u);
	EXPECT_EQ("x 42 gold 2147,483,647", out); // millions are not grouped further
}

TEST_F(Strings, ArgumentListFormattingRoundsAndDropsCodesWithoutValues)
{
	// parseEx rounds where parse truncates: ^k of 1999 gives 2 here but 1 through parse, and -2.5
	// rounds away from zero to -3.
	EXPECT_EQ("2", formatEx("^k", {1999.0f}));
	EXPECT_EQ("2", formatEx("^k", {1500.0f}));
	EXPECT_EQ("-3", formatEx("^d", {-2.5f}));
	EXPECT_EQ("2.50", formatEx("^f", {2.5f}));
	EXPECT_EQ("1 2 ", formatEx("^d ^d ^d", {1.0f, 2.0f}));
	EXPECT_EQ("12,346", formatEx("^d", {12345.6f}));
	VarArgs args;
	args.addText("Sword");
	// addFixed takes fixed point with 256 per unit, so 3*256+128 prints as 3.50.
	args.addFixed(3 * 256 + 128);
	std::string out;
	m_strings->parseEx(out, "^s +^f", args);
	EXPECT_EQ("Sword +3.50", out);
}

TEST_F(Strings, LayoutOfAnotherLanguageUsesItsSeparators)
{
	m_strings->switchPack(1, true); // French: "," decimal, " " thousands
	std::string out;
	m_strings->parse(out, "^d ^f", 1234567, 2.5);
	EXPECT_EQ("1 234 567 2,50", out);
}
