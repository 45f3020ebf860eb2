/*
 * Looks up text by pack and sheet, loading a sheet file under "text/" on first use into one block
 * that holds both its pointer table and its NUL-terminated texts, and keeping it until unloaded.
 * File and sheet names come from each pack's Arrays::StrID_Languages row. Id lookups take the
 * sheet from bits 12 to 15 and the index from the low 12 bits, while symbol lookups search names
 * in the k_symbolPack sheets. m_currentPack, set only by switchPack and -1 until then, serves the
 * overloads that take no pack. Colour and bar codes are converted once at load by parseColors;
 * _format expands argument codes later.
 */
#include "StringManager.h"

#include "Arrays.h"
#include "DataReader.h"
#include "FileSystemBase.h"
#include "Memory.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using namespace zad;

// Placeholder that _text returns for any absent, out-of-range or empty text, so most lookups never
// yield null.
const char* const StringManager::k_missing = "#!SNL!#";

namespace
{
const u32 k_colorCount = 10;
// Ten colours as 0xRRGGBB. The digit after '^' picks one in parseColors, printed as '#' plus six
// hex digits.
const u32 k_colors[k_colorCount] = {0xFFFFFF, 0x9CFF9A, 0x9ADEFF, 0xD49AFF, 0xFFE89A,
									0x00FFFF, 0xFF0000, 0x666666, 0x333333, 0xAAAAAA};
// Byte that replaces each '|' in loaded texts and in formatted output.
const char k_bar = 17;
// Number layout of the current language: strings 186 to 188 of sheet 3.
const int k_layoutSheet = 3;
const int k_decimalSeparator = 186;
const int k_thousandsSeparator = 187;
const int k_groupingThreshold = 188;

// The codes _format expands, minus 'n', which parseColors turns into a newline itself. The c != 0
// test is needed because strchr also finds the terminating NUL.
bool isKeptCode(char c)
{
	return c != 0 && std::strchr("#*^dfghikpsv", c) != nullptr;
}

// Clamps to the s32 range, so 3000000000 gives 2147483647.
s32 clampWhole(s64 v)
{
	return v > 2147483647LL ? 2147483647 : (v < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<s32>(v));
}

// Float to whole number toward zero; values beyond 32 bits stop at the limits.
s32 toWhole(f32 v)
{
	// NaN fails v == v and becomes 0. The next test uses >= because 2147483647.0f rounds to 2^31,
	// which no s32 can hold.
	if (!(v == v))
		return 0;
	if (v >= 2147483647.0f)
		return 2147483647;
	if (v <= -2147483648.0f)
		return -2147483647 - 1;
	return static_cast<s32>(v);
}

void appendGrouped(std::string& out, s32 w, s32 threshold, const char* sep)
{
	char buffer[32];
	// Below threshold the number prints plainly. Otherwise it splits into millions, thousands and
	// units with zero-padded groups: with sep ",", 1234567 gives "1,234,567", 5007 gives "5,007"
	// and 42 gives "42".
	if (w < threshold)
		std::snprintf(buffer, sizeof(buffer), "%d", w);
	else
	{
		const s32 m = w / 1000000;
		const s32 k = (w % 1000000) / 1000;
		const s32 u = w % 1000;
		if (m != 0)
			std::snprintf(buffer, sizeof(buffer), "%d%s%03d%s%03d", m, sep, k, sep, u);
		else if (k != 0)
			std::snprintf(buffer, sizeof(buffer), "%d%s%03d", k, sep, u);
		else
			std::snprintf(buffer, sizeof(buffer), "%d", u);
	}
	out += buffer;
}

// Two decimals in single precision, as the layout rule gives them; a value between -1 and 0
// keeps its minus sign, which the whole part alone would lose.
void appendDecimal(std::string& out, f32 e, s32 threshold, const char* sep, const char* point)
{
	// Shifting 0.005 away from zero rounds to two decimals before truncation. For example, 1.234
	// becomes 1.239, whole 1, fraction about 0.239, and q removes the shift again, giving about
	// 0.234, printed "1.23". For 3.0, q falls below 0.0001, so "3" prints with no point.
	const f32 shifted = e < 0.0f ? e - 0.005f : e + 0.005f;
	const s32 whole = toWhole(shifted);
	f32 fraction = shifted - static_cast<f32>(whole);
	// NaN or a magnitude of 1 or more drops the fraction.
	if (!(std::fabs(fraction) < 1.0f))
		fraction = 0.0f;
	const f32 q = shifted >= 0.0f ? std::fabs(fraction - 0.005f) : std::fabs(fraction + 0.005f);
	const bool decimals = q >= 0.0001f;
	if (decimals && whole == 0 && shifted < 0.0f)
		out += '-';
	appendGrouped(out, whole, threshold, sep);
	if (!decimals)
		return;
	char digits[16];
	std::snprintf(digits, sizeof(digits), "%.2f", static_cast<double>(q));
	out += point;
	// q stays below 1, so "%.2f" yields "0.xx", and only the two digits after "0." are appended.
	out.append(digits + 2, 2);
}

s32 leadingInteger(const char* text)
{
	// Text with no leading number, such as k_missing, gives 0.
	const long v = std::strtol(text, nullptr, 10);
	return clampWhole(v);
}
} // namespace

// -1 turns into a huge value when cast to unsigned, so lookups fail _validPack and return
// k_missing until switchPack runs.
StringManager::StringManager(FileSystemBase* files) : m_files(files), m_currentPack(-1)
{
}

StringManager::~StringManager()
{
	unloadAllPacks();
}

bool StringManager::_validPack(unsigned int pack) const
{
	return pack < k_packCount;
}

StringManager::Sheet& StringManager::_sheet(unsigned int pack, unsigned int sheet) const
{
	// Sheets live in one flat, pack-major array. This does no range check, so callers test pack
	// and sheet first.
	return m_sheets[pack * k_sheetCount + sheet];
}

const char* StringManager::_sheetFileName(unsigned int pack, unsigned int sheet) const
{
	const Structs::LangSheetList* const row = Arrays::StrID_Languages::row(static_cast<s32>(pack));
	// Null when the pack has no row or its sheet list is shorter than sheet.
	if (!row || sheet >= row->sheets.count)
		return nullptr;
	return row->sheets[sheet].fileName.c_str();
}

void StringManager::_freeSheet(unsigned int pack, unsigned int sheet) const
{
	Sheet& s = _sheet(pack, sheet);
	// Clearing refused lets a freed sheet be tried again.
	s.refused = false;
	if (!s.texts)
		return;
	GameFree(s.texts);
	s.texts = nullptr;
	s.count = 0;
}

// Returns 1 when the sheet is in memory and 0 otherwise. Without reload, a loaded sheet gives 1
// and a refused one gives 0 without touching the file; with reload, both are freed and read again.
int StringManager::_loadSheet(unsigned int pack, unsigned int sheet, bool reload) const
{
	if (!_validPack(pack) || sheet >= k_sheetCount)
		return 0;
	Sheet& s = _sheet(pack, sheet);
	if (!reload && (s.texts || s.refused))
		return s.texts ? 1 : 0;
	_freeSheet(pack, sheet);
	const char* const name = _sheetFileName(pack, sheet);
	if (!name || !m_files)
		return 0;
	char path[100];
	std::snprintf(path, sizeof(path), "text/%s", name);
	IFileStream* stream = m_files->openResource(path);
	if (!stream)
		return 0;
	data::u64 size = 0;
	data::u8* const bytes = data::readWholeStream(stream, size);
	// The file closes at once; until the copy below, texts still point into bytes.
	m_files->closeFile(stream);

	// The sheet is one block: the n + 1 text pointers, then the texts with their NULs. A
	// first pass finds each text (in the file, or converted in the scratch text) and the
	// block's size; the second fills the block.
	data::DataReader in(bytes, size, path);
	// Layout: a u16 count n, then n entries, each a u16 length and that many bytes with no
	// terminator.
	const u16 n = in.get<u16>();
	m_scratchTexts.clear();
	m_scratchConverted.clear();
	size_t textBytes = 0;
	// Entries are read only when in.count(n, 2) accepts n.
	if (in.count(n, 2))
	{
		std::string& raw = m_scratchRaw;
		for (u32 i = 0; i < n; ++i)
		{
			const u16 length = in.get<u16>();
			const char* const text = reinterpret_cast<const char*>(in.take(length));
			if (!text)
				break;
			ScratchText entry{text, 0, length};
			// The text is copied to raw to get a NUL-terminated string for parseColors. A
			// converted text is kept as an offset rather than a pointer, since later appends may
			// move m_scratchConverted's buffer. When nothing converts, the appended bytes are cut
			// off again and the entry keeps pointing into the file.
			if (std::memchr(text, '^', length) || std::memchr(text, '|', length))
			{
				raw.assign(text, length);
				const size_t at = m_scratchConverted.size();
				if (parseColors(m_scratchConverted, raw.c_str()))
					entry = ScratchText{nullptr, static_cast<u32>(at), static_cast<u32>(m_scratchConverted.size() - at)};
				else
					m_scratchConverted.resize(at);
			}
			// The +1 makes room for each text's NUL.
			textBytes += static_cast<size_t>(entry.length) + 1;
			m_scratchTexts.push_back(entry);
		}
	}
	if (in.failed())
	{
		GameFree(bytes);
		data::logDataError("[StringManager] : corrupt text sheet, not loaded", path);
		// Once refused, the sheet makes later lookups return 0 without rereading the file until it
		// is freed or reloaded.
		s.refused = true;
		return 0;
	}
	// Example with n = 2, texts "ab" and "c" and 8-byte pointers: 24 bytes of pointers plus 5 of
	// text make one 29-byte block, which _freeSheet releases with a single GameFree.
	const size_t pointers = (static_cast<size_t>(n) + 1) * sizeof(char*);
	char** const texts = static_cast<char**>(GameAlloc(pointers + textBytes));
	char* out = reinterpret_cast<char*>(texts) + pointers;
	for (u32 i = 0; i < n; ++i)
	{
		const ScratchText& t = m_scratchTexts[i];
		std::memcpy(out, t.text ? t.text : m_scratchConverted.data() + t.offset, t.length);
		out[t.length] = 0;
		texts[i] = out;
		out += t.length + 1;
	}
	texts[n] = nullptr;
	// bytes can be freed only now, because unconverted scratch entries point into them.
	GameFree(bytes);
	s.texts = texts;
	s.count = n;
	return 1;
}

const char* StringManager::_text(unsigned int pack, unsigned int sheet, int index) const
{
	if (!_validPack(pack) || sheet >= k_sheetCount || index < 0)
		return k_missing;
	if (!_loadSheet(pack, sheet, false))
		return k_missing;
	const Sheet& s = _sheet(pack, sheet);
	// An empty text counts as absent.
	if (index >= s.count || !s.texts[index] || !s.texts[index][0])
		return k_missing;
	return s.texts[index];
}

const char* StringManager::getString(int id) const
{
	// Only this overload returns null for a negative id.
	if (id < 0)
		return nullptr;
	return getString(id, static_cast<unsigned int>(m_currentPack));
}

const char* StringManager::getString(int id, unsigned int pack) const
{
	// For example, id 0x3042 gives sheet 3 and index 66.
	const unsigned int sheet = static_cast<unsigned int>(id >> 12) & 15u;
	if (sheet >= k_sheetCount)
		return k_missing;
	return _text(pack, sheet, id & 4095);
}

const char* StringManager::getStringIdx(int sheet, int index) const
{
	return getStringIdx(sheet, index, static_cast<unsigned int>(m_currentPack));
}

const char* StringManager::getStringIdx(int sheet, int index, unsigned int pack) const
{
	if (sheet < 0)
		return k_missing;
	return _text(pack, static_cast<unsigned int>(sheet), index);
}

const char* StringManager::getStringFromSymbol(const char* symbol) const
{
	if (!symbol)
		return nullptr;
	const Structs::LangSheetList* const row = Arrays::StrID_Languages::row(m_currentPack);
	if (!row)
		return nullptr;
	const char* const underscore = std::strchr(symbol, '_');
	// The text before the first '_' must match the start of a sheet name, case-insensitively.
	// Without '_', the whole symbol must equal the name. A leading '_' gives prefix 0, and every
	// sheet matches.
	const size_t prefix = underscore ? static_cast<size_t>(underscore - symbol) : 0;
	for (u32 s = 0; s < k_sheetCount && s < row->sheets.count; ++s)
	{
		const char* const sheetName = row->sheets[s].sheetName.c_str();
		const bool matches = underscore ? strncasecmp(sheetName, symbol, prefix) == 0
										: strcasecmp(sheetName, symbol) == 0;
		// The k_symbolPack sheet holds the names; a match at index j is then read from the current
		// pack's sheet s.
		if (!matches || !_loadSheet(k_symbolPack, s, false))
			continue;
		const Sheet& names = _sheet(k_symbolPack, s);
		for (s32 j = 0; j < names.count; ++j)
		{
			const char* const name = names.texts[j] && names.texts[j][0] ? names.texts[j] : k_missing;
			if (strcasecmp(symbol, name) == 0)
				return _text(static_cast<unsigned int>(m_currentPack), s, j);
		}
	}
	// Null, not k_missing, when no sheet holds the symbol.
	return nullptr;
}

bool StringManager::switchPack(unsigned int pack, bool freePrevious)
{
	// An out-of-range pack is logged and replaced by pack 0 rather than rejected.
	if (!_validPack(pack))
	{
		char text[64];
		std::snprintf(text, sizeof(text), "%u", pack);
		data::logDataError("[StringManager] : no such language pack, language 0 used instead of", text);
		pack = 0;
	}
	const s32 wanted = static_cast<s32>(pack);
	// With freePrevious, the old pack's sheets are freed only when the pack really changes.
	// Returns true only on a change, and loads nothing; sheets load on their first lookup.
	if (freePrevious)
	{
		if (wanted == m_currentPack)
			return false;
		if (m_currentPack != -1)
			unloadPack(static_cast<unsigned int>(m_currentPack));
	}
	if (wanted == m_currentPack)
		return false;
	m_currentPack = wanted;
	return true;
}

int StringManager::preloadPackSheet(unsigned int pack, unsigned int sheet, bool reload)
{
	// reload forces a re-read even of a loaded or refused sheet.
	return _loadSheet(pack, sheet, reload);
}

int StringManager::preloadPack(unsigned int pack)
{
	if (!_validPack(pack))
		return 0;
	for (unsigned int s = 0; s < k_sheetCount; ++s)
		_loadSheet(pack, s, false);
	// Returns 1 for any valid pack, even if some of its sheets failed to load.
	return 1;
}

void StringManager::unloadPackSheet(unsigned int pack, unsigned int sheet)
{
	if (_validPack(pack) && sheet < k_sheetCount)
		_freeSheet(pack, sheet);
}

void StringManager::unloadPack(unsigned int pack)
{
	if (!_validPack(pack))
		return;
	for (unsigned int s = 0; s < k_sheetCount; ++s)
		_freeSheet(pack, s);
}

void StringManager::unloadAllPacks()
{
	for (unsigned int p = 0; p < k_packCount; ++p)
		unloadPack(p);
}

bool StringManager::isPackLoaded(unsigned int pack) const
{
	if (!_validPack(pack))
		return false;
	// A pack counts as loaded when any one of its sheets is.
	for (unsigned int s = 0; s < k_sheetCount; ++s)
		if (_sheet(pack, s).texts)
			return true;
	return false;
}

bool StringManager::isPackSheetLoaded(unsigned int pack, unsigned int sheet) const
{
	return _validPack(pack) && sheet < k_sheetCount && _sheet(pack, sheet).texts != nullptr;
}

int StringManager::getNumberOfLoadedPack() const
{
	int n = 0;
	for (unsigned int p = 0; p < k_packCount; ++p)
		n += isPackLoaded(p) ? 1 : 0;
	return n;
}

int StringManager::getNumberOfStrings(int sheet) const
{
	return getNumberOfStrings(sheet, m_currentPack);
}

int StringManager::getNumberOfStrings(int sheet, int pack) const
{
	if (pack < 0 || !_validPack(static_cast<unsigned int>(pack)) || sheet < 0 ||
		static_cast<unsigned int>(sheet) >= k_sheetCount)
		return 0;
	// Nothing loads here, so an unloaded sheet reports 0 strings.
	return _sheet(static_cast<unsigned int>(pack), static_cast<unsigned int>(sheet)).count;
}

const char* StringManager::getSheetName(unsigned int sheet) const
{
	const Structs::LangSheetList* const row = Arrays::StrID_Languages::row(m_currentPack);
	// Names come from the current pack's row; this returns "" rather than null when the sheet is
	// unknown.
	if (!row || sheet >= row->sheets.count)
		return "";
	return row->sheets[sheet].sheetName.c_str();
}

void StringManager::getSheetFilename(unsigned int pack, unsigned int sheet, char* buffer, int bufferSize) const
{
	if (!buffer || bufferSize <= 0)
		return;
	const char* const name = _validPack(pack) ? _sheetFileName(pack, sheet) : nullptr;
	if (!name)
	{
		buffer[0] = 0;
		return;
	}
	// The same "text/<name>" path _loadSheet opens, truncated to bufferSize. Unknown sheets leave
	// an empty string.
	std::snprintf(buffer, static_cast<size_t>(bufferSize), "text/%s", name);
}

bool StringManager::parseColors(std::string& out, const char* source)
{
	// Appends to out without clearing it. "^0" to "^9" open a font tag and "^r" closes one. Codes
	// accepted by isKeptCode stay as "^c", while any other "^x" or a trailing '^' is dropped.
	if (!source || !source[0])
		return false;
	bool pending = false;
	bool converted = false;
	for (const char* p = source; *p; ++p)
	{
		const char c = *p;
		if (!pending)
		{
			if (c == '^')
				pending = true;
			else if (c == '|')
			{
				out += k_bar;
				converted = true;
			}
			else
				out += c;
			continue;
		}
		pending = false;
		if (c >= '0' && c <= '9')
		{
			char tag[32];
			std::snprintf(tag, sizeof(tag), "<font color=\"#%06X\">", k_colors[c - '0']);
			out += tag;
			converted = true;
		}
		else if (c == 'n')
		{
			out += '\n';
			converted = true;
		}
		else if (c == 'r')
		{
			out += "</font>";
			converted = true;
		}
		else if (isKeptCode(c))
		{
			out += '^';
			out += c;
		}
	}
	// True only if some code or bar was converted, so a text with only kept codes returns false
	// and _loadSheet discards the copy.
	return converted;
}

int StringManager::parse(std::string& out, const char* templ, const Arg* args, u32 count) const
{
	// A null args array counts as zero arguments, so every argument code formats as empty.
	return _format(out, templ, args, args ? count : 0, nullptr);
}

int StringManager::parseEx(std::string& out, const char* templ, const VarArgs& args) const
{
	return _format(out, templ, nullptr, 0, &args);
}

int StringManager::_format(std::string& out, const char* templ, const Arg* args, u32 count,
						   const VarArgs* varArgs) const
{
	// Appends to out and returns how many arguments the codes consumed. A null or empty template
	// leaves out untouched and returns 0.
	if (!templ || !templ[0])
		return 0;
	const unsigned int pack = static_cast<unsigned int>(m_currentPack);
	// These are read from the current pack on each call. When absent, k_missing serves as the
	// separator text, and the threshold parses as 0.
	const char* const point = _text(pack, k_layoutSheet, k_decimalSeparator);
	const char* const sep = _text(pack, k_layoutSheet, k_thousandsSeparator);
	const s32 threshold = leadingInteger(_text(pack, k_layoutSheet, k_groupingThreshold));
	const u32 available = varArgs ? varArgs->count() : count;
	u32 next = 0;
	bool pending = false;
	for (const char* p = templ; *p; ++p)
	{
		const char c = *p;
		if (!pending)
		{
			if (c == '^')
				pending = true;
			else
				out += c == '|' ? k_bar : c;
			continue;
		}
		pending = false;
		// "^#", "^*" and "^^" print that character. A letter not handled below prints nothing and
		// uses no argument.
		if (c == '#' || c == '*' || c == '^')
		{
			out += c;
			continue;
		}
		if (c == 'n')
		{
			out += '\n';
			continue;
		}
		const bool whole = c == 'd' || c == 'k' || c == 'p' || c == 'v';
		const bool decimal = c == 'f' || c == 'g' || c == 'h' || c == 'i';
		if (!whole && !decimal && c != 's')
			continue;
		// A code without an argument left formats as empty text.
		if (next >= available)
			continue;
		// The argument is consumed before the kind check. With args {text, int 5}, "^d ^s" prints
		// only " " and returns 2.
		const u32 index = next++;
		// A text given for a number code, or a number for the text code, formats as empty.
		if (!varArgs && (args[index].kind == Arg::k_text) != (c == 's'))
			continue;
		if (c == 's')
		{
			const char* const text = varArgs ? (*varArgs)[index].m_text : args[index].text;
			if (text)
				out += text;
			continue;
		}
		if (whole)
		{
			s32 w = 0;
			if (varArgs)
			{
				f32 v = (*varArgs)[index].m_floatValue;
				// VarArgs values scale in float and round half away from zero, so 2500 with 'k'
				// gives 3.
				v = c == 'k' ? v / 1000.0f : c == 'p' ? v * 100.0f : c == 'v' ? v / 5.0f : v;
				w = toWhole(v < 0.0f ? v - 0.5f : v + 0.5f);
			}
			else
			{
				const Arg& a = args[index];
				// An Arg int divides in integer arithmetic (2500 with 'k' gives 2), and a double
				// is truncated before scaling (2.7 with 'p' gives 200, not 270). s64 lets 30000000
				// × 100 reach clampWhole, which gives 2147483647.
				const s64 v = a.kind == Arg::k_int ? a.intValue : toWhole(static_cast<f32>(a.doubleValue));
				w = clampWhole(c == 'k' ? v / 1000 : c == 'p' ? v * 100 : c == 'v' ? v / 5 : v);
			}
			appendGrouped(out, w, threshold, sep);
			continue;
		}
		f32 e = 0.0f;
		if (varArgs)
			e = (*varArgs)[index].m_floatValue;
		else
		{
			const Arg& a = args[index];
			e = a.kind == Arg::k_int ? static_cast<f32>(a.intValue) : static_cast<f32>(a.doubleValue);
		}
		// Decimal codes scale in float: 'h' on 0.1234 gives 12.34, printed "12.34" with a "."
		// point.
		e = c == 'g' ? e / 1000.0f : c == 'h' ? e * 100.0f : c == 'i' ? e / 5.0f : e;
		appendDecimal(out, e, threshold, sep, point);
	}
	return static_cast<int>(next);
}
