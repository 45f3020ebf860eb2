#pragma once
// Every text the player reads: seven packs (six languages and the symbolic names) of nine
// sheets each, loaded from "text/" on first use, with colour markup converted at load and
// value codes filled at run time (parse, parseEx).
#include "zadTypes.h"

#include <string>
#include <vector>

class FileSystemBase;

//! Argument list of parseEx.
class VarArgs
{
public:
	struct Variant
	{
		//! The number that the number codes format.
		zad::f32 m_floatValue;
		//! Whole-number form, filled by the callers; not read by the formatting.
		zad::s32 m_intValue;
		//! Text of the code s; null for a number.
		const char* m_text;
	};

	virtual ~VarArgs() {}

	void add(zad::f32 value, zad::s32 wholeValue) { m_values.push_back(Variant{value, wholeValue, nullptr}); }
	//! 8.8 fixed point: the number value / 256, the whole number value >> 8.
	void addFixed(zad::s32 value) { add(static_cast<zad::f32>(value) / 256.0f, value >> 8); }
	void addText(const char* text) { m_values.push_back(Variant{0.0f, 0, text}); }
	//! A value that the number codes read as a number and the text code as text.
	void add(zad::f32 value, zad::s32 wholeValue, const char* text)
	{
		m_values.push_back(Variant{value, wholeValue, text});
	}

	zad::u32 count() const { return static_cast<zad::u32>(m_values.size()); }
	const Variant& operator[](zad::u32 i) const { return m_values[i]; }

private:
	std::vector<Variant> m_values;
};

class StringManager
{
public:
	//! One argument of parse: a whole number (codes d k p v), a number (f g h i) or a text (s).
	//! A whole number given to a decimal code, or a number to a whole code, is converted.
	struct Arg
	{
		enum Kind
		{
			k_int,
			k_double,
			k_text
		};
		Kind kind;
		zad::s32 intValue;
		double doubleValue;
		const char* text;

		Arg(int v) : kind(k_int), intValue(v), doubleValue(v), text(nullptr) {}
		//! Values beyond the signed range stop at its top.
		Arg(unsigned int v)
			: kind(k_int), intValue(v > 2147483647u ? 2147483647 : static_cast<zad::s32>(v)), doubleValue(v),
			  text(nullptr)
		{
		}
		Arg(double v) : kind(k_double), intValue(0), doubleValue(v), text(nullptr) {}
		Arg(float v) : kind(k_double), intValue(0), doubleValue(v), text(nullptr) {}
		Arg(const char* v) : kind(k_text), intValue(0), doubleValue(0), text(v) {}
	};

	static const zad::u32 k_packCount = 7;
	static const zad::u32 k_sheetCount = 9;
	static const zad::s32 k_symbolPack = 6;
	//! What every lookup of a missing, empty or out-of-range text returns.
	static const char* const k_missing;

	//! Sheets are opened as resources of files (the data folder).
	explicit StringManager(FileSystemBase* files);
	virtual ~StringManager();
	StringManager(const StringManager&) = delete;
	StringManager& operator=(const StringManager&) = delete;

	const char* getString(int id) const;
	const char* getString(int id, unsigned int pack) const;
	const char* getStringIdx(int sheet, int index) const;
	const char* getStringIdx(int sheet, int index, unsigned int pack) const;
	//! Text of the current pack for a symbolic name of pack 6, or null.
	const char* getStringFromSymbol(const char* symbol) const;

	//! Makes the pack current; true when the current pack changed. Packs above 6 are
	//! refused with a log line and language 0 is used instead.
	bool switchPack(unsigned int pack, bool freePrevious);
	int preloadPackSheet(unsigned int pack, unsigned int sheet, bool reload);
	int preloadPack(unsigned int pack);
	void unloadPackSheet(unsigned int pack, unsigned int sheet);
	void unloadPack(unsigned int pack);
	void unloadAllPacks();
	bool isPackLoaded(unsigned int pack) const;
	bool isPackSheetLoaded(unsigned int pack, unsigned int sheet) const;
	int getNumberOfLoadedPack() const;
	int getNumberOfStrings(int sheet) const;
	int getNumberOfStrings(int sheet, int pack) const;
	//! Symbolic-name prefix of the sheet in the current pack; "" when the table has none.
	const char* getSheetName(unsigned int sheet) const;
	void getSheetFilename(unsigned int pack, unsigned int sheet, char* buffer, int bufferSize) const;
	int getSymbolPack() const { return k_symbolPack; }
	int getCurrentPack() const { return m_currentPack; }

	//! Converts colour, line and reset codes and bars of source, appending to out; true when
	//! something was converted. Value codes stay for parse.
	static bool parseColors(std::string& out, const char* source);

	//! Fills the value codes of templ from args (count of them), appending to out. A code
	//! without an argument left, or with a null text, adds nothing.
	int parse(std::string& out, const char* templ, const Arg* args, zad::u32 count) const;
	template <class... A>
	int parse(std::string& out, const char* templ, const A&... args) const
	{
		const Arg list[sizeof...(A) + 1] = {Arg(args)..., Arg(0)};
		return parse(out, templ, list, static_cast<zad::u32>(sizeof...(A)));
	}
	int parseEx(std::string& out, const char* templ, const VarArgs& args) const;

private:
	//! One block per sheet: count + 1 text pointers (the last null), then the texts.
	struct Sheet
	{
		char** texts = nullptr;
		// Kept wider than the file's 16 bits so that large sheets never read back negative.
		zad::s32 count = 0;
		//! The file was refused (and logged): look-ups find no text and do not read it again
		//! until the sheet is reloaded or unloaded.
		bool refused = false;
	};

	bool _validPack(unsigned int pack) const;
	Sheet& _sheet(unsigned int pack, unsigned int sheet) const;
	//! 1 when the sheet is loaded afterwards, 0 when it cannot be.
	int _loadSheet(unsigned int pack, unsigned int sheet, bool reload) const;
	void _freeSheet(unsigned int pack, unsigned int sheet) const;
	const char* _text(unsigned int pack, unsigned int sheet, int index) const;
	const char* _sheetFileName(unsigned int pack, unsigned int sheet) const;
	int _format(std::string& out, const char* templ, const Arg* args, zad::u32 count, const VarArgs* varArgs) const;

	//! A text of a sheet being loaded: in the file (text) or in the converted scratch text.
	struct ScratchText
	{
		const char* text;
		zad::u32 offset;
		zad::u32 length;
	};

	FileSystemBase* m_files;
	zad::s32 m_currentPack;
	// Sheets load on first use from const lookups.
	mutable Sheet m_sheets[k_packCount * k_sheetCount];
	// Reused by every sheet load, so that loading allocates little besides the sheet.
	mutable std::vector<ScratchText> m_scratchTexts;
	mutable std::string m_scratchConverted;
	mutable std::string m_scratchRaw;
};
