// Quake 3 shader scripts and entity text: the tokenizer and parser of the level mesh, its
// shader and entity lists, and the keyword functions of the quake3 namespace.
#include "CQ3LevelMesh.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "IVideoDriver.h"
#include "fast_atof.h"
#include "os.h"

#include <cmath>
#include <cstring>

namespace zad
{
namespace scene
{
namespace quake3
{

// Shared empty string that getContent returns by reference for a missing variable, so the returned
// reference stays valid after the call.
const core::stringc zadEmptyStringc;

namespace
{
// Blend factor keywords, whose order getBlendFunc relies on because isEqual returns the index of
// the match: 0 gl_zero, 1 gl_one, 6 gl_src_alpha, 7 gl_one_minus_src_alpha, and 11 to 15 add,
// filter, blend, ge128 and gt0. The fallback packs the indices of the first eleven into the
// material parameter, so inserting or reordering entries changes what is drawn.
const c8* const kBlendKeywords[] = {"gl_zero",
									"gl_one",
									"gl_dst_color",
									"gl_one_minus_dst_color",
									"gl_src_color",
									"gl_one_minus_src_color",
									"gl_src_alpha",
									"gl_one_minus_src_alpha",
									"gl_dst_alpha",
									"gl_one_minus_dst_alpha",
									"gl_src_alpha_sat",
									"add",
									"filter",
									"blend",
									"ge128",
									"gt0"};
const c8* const kCullKeywords[] = {"none", "disable"};
const c8* const kDepthKeywords[] = {"lequal", "equal"};
// The order gives the wave index that getModifierFunc stores: sin is 0 and inversesawtooth is 5.
const c8* const kWaveFunctions[] = {"sin", "cos", "square", "triangle", "sawtooth", "inversesawtooth"};
// getTextures tries these in order, so a .jpg is taken before a .tga of the same base name.
const c8* const kTextureExtensions[] = {".jpg", ".tga"};

const f64 kPi = 3.141592653589793;

bool isDigit(c8 c) { return c >= '0' && c <= '9'; }

//! Reads decimal digits from i (below n) into a wrapping 32-bit value; count receives how many
//! were taken. With a limit, digits past it are stepped over (a fraction keeps its first nine).
u32 readDigits(const c8* s, u32 n, u32& i, u32& count, u32 limit = 0xFFFFFFFFu)
{
	u32 value = 0;
	count = 0;
	while (i < n && isDigit(s[i]))
	{
		if (count < limit)
		{
			value = value * 10u + static_cast<u32>(s[i] - '0');
			++count;
		}
		++i;
	}
	return value;
}
} // namespace

// Searches by exact, case-sensitive name, and the first match wins when a name repeats. The parser
// lowercases every line, so a name passed here must be lowercase to match.
s32 SVarGroup::getIndex(const c8* name) const
{
	const core::stringc wanted(name);
	for (u32 i = 0; i < Variables.size(); ++i)
		if (Variables[i].Name == wanted)
			return static_cast<s32>(i);
	return -1;
}

const core::stringc& SVarGroup::getContent(const c8* name) const
{
	const s32 index = getIndex(name);
	return index < 0 ? zadEmptyStringc : Variables[static_cast<u32>(index)].Content;
}

// True only for a line whose name and whole content both match exactly, so "surfaceparm trans"
// does not match a line whose content is "trans nodraw".
bool SVarGroup::hasVariable(const c8* name, const c8* content) const
{
	for (u32 i = 0; i < Variables.size(); ++i)
		if (std::strcmp(Variables[i].Name.c_str(), name) == 0 && std::strcmp(Variables[i].Content.c_str(), content) == 0)
			return true;
	return false;
}

// Maps time to a periodic wave: t = (time + Phase) * Frequency, and x is its fractional part in
// [0, 1). For time 0.3, Phase 0 and Frequency 2, t and x are 0.6. The square then gives -1, the
// sawtooth 0.6 and the sine about -0.59. The result is Base + value * Amplitude, and an unknown
// Func gives just Base.
f32 SModifierFunction::evaluate(f32 time) const
{
	const f32 t = (time + Phase) * Frequency;
	const f32 x = t - std::floor(t);
	f32 value = 0.0f;
	switch (Func)
	{
	case EQW_SIN:
		value = static_cast<f32>(std::sin(2.0 * (x * kPi)));
		break;
	case EQW_COS:
		value = static_cast<f32>(std::cos(2.0 * (x * kPi)));
		break;
	case EQW_SQUARE:
		value = x < 0.5f ? 1.0f : -1.0f;
		break;
	case EQW_TRIANGLE:
		// In phase with the sine and continuous: 0, up to 1 at a quarter, down to -1 at three
		// quarters, back to 0.
		if (x < 0.25f)
			value = 4.0f * x;
		else if (x < 0.75f)
			value = 2.0f - 4.0f * x;
		else
			value = 4.0f * x - 4.0f;
		break;
	case EQW_SAWTOOTH:
		value = x;
		break;
	case EQW_INVERSESAWTOOTH:
		value = 1.0f - x;
		break;
	default:
		break;
	}
	return Base + value * Amplitude;
}

// Matches a listed keyword at pos only when a space or the end of the text follows it, so "gl_one"
// never matches the start of "gl_one_minus_src_alpha". On a match, pos moves past the keyword and
// its space and the list index is returned. Otherwise pos is unchanged and -2 is returned. For
// "gl_one gl_zero", the first call returns 1 with pos 7, and the second returns 0 with pos 15, one
// past the end.
s32 isEqual(const core::stringc& text, u32& pos, const c8* const* list, u32 listSize)
{
	// A position past the end, as left by a match on the last word, gives -2 without reading.
	if (listSize == 0 || text.size() < pos)
		return -2;
	const c8* const s = text.c_str();
	for (u32 i = 0; i < listSize; ++i)
	{
		const u64 n = std::strlen(list[i]);
		// After this check, s[pos + n] is at most the terminating zero.
		if (text.size() < pos + n)
			continue;
		const c8 after = s[pos + n];
		if ((after == ' ' || after == 0) && std::memcmp(s + pos, list[i], n) == 0)
		{
			pos += static_cast<u32>(n) + 1;
			return static_cast<s32>(i);
		}
	}
	return -2;
}

// Reads an optional minus sign and integer digits. Then comes an optional fraction, of which only
// the first nine digits count, and, only after a fraction, an optional 'e' exponent. pos ends one
// past the character that stopped the number, which steps over the separating space. For "1.5 2",
// the first call stops at the space and leaves pos at 4, and the second reads 2 and leaves pos at
// 6.
f32 getAsFloat(const core::stringc& text, u32& pos)
{
	const c8* const s = text.c_str();
	const u32 n = text.size();
	// A position past the text (a line with fewer numbers than its keyword reads) gives 0.
	if (pos > n)
		return 0.0f;
	u32 i = pos;
	u32 digits = 0;
	const bool negative = i < n && s[i] == '-';
	if (negative)
		++i;
	f32 value = static_cast<f32>(readDigits(s, n, i, digits));
	if (i < n && s[i] == '.')
	{
		++i;
		const u32 fraction = readDigits(s, n, i, digits, 9);
		// The fraction's digits are scaled by the fast_atof_table entry for their count; a bare
		// point with no digits adds nothing.
		const f32 scale = digits == 0 ? 0.0f : core::fast_atof_table[digits];
		value += static_cast<f32>(fraction) * scale;
		if (i < n && s[i] == 'e')
		{
			++i;
			const bool negativeExponent = i < n && s[i] == '-';
			if (negativeExponent)
				++i;
			const f64 exponent = static_cast<f64>(readDigits(s, n, i, digits));
			value = static_cast<f32>(value * std::pow(10.0, negativeExponent ? -exponent : exponent));
		}
	}
	if (negative)
		value = -value;
	pos = i + 1;
	return value;
}

// Turns a blendfunc or alphafunc value into a material type, a parameter and a transparency flag.
// Named pairs and the single keywords add, filter, blend, ge128 and gt0 get fixed settings, and an
// unknown first word leaves blendfunc untouched. Any other pair is packed as (Modulate << 16) |
// (source << 8) | destination. For example, "gl_src_color gl_zero" gives 4 and 0 and a parameter
// of Modulate * 65536 + 1024; it is the only packed pair that stays opaque.
void getBlendFunc(const core::stringc& text, SBlendFunc& blendfunc)
{
	if (text.size() == 0)
		return;
	u32 pos = 0;
	const s32 srcFact = isEqual(text, pos, kBlendKeywords, 16);
	if (srcFact == -2)
		return;
	// The second word is read from where the first one ended; a value of a single word gives -2
	// here.
	const s32 dstFact = isEqual(text, pos, kBlendKeywords, 16);

	switch (srcFact)
	{
	case 1:
		if (dstFact == 0)
		{
			blendfunc.Type = 0;
			blendfunc.IsTransparent = false;
			return;
		}
		if (dstFact == 1)
		{
			blendfunc.Type = 13;
			blendfunc.IsTransparent = true;
			return;
		}
		break;
	case 6:
		if (dstFact == 7)
		{
			blendfunc.Type = 14;
			blendfunc.Param = 1.0f / 255.0f;
			blendfunc.IsTransparent = true;
			return;
		}
		break;
	case 11:
		blendfunc.Type = 13;
		blendfunc.IsTransparent = true;
		return;
	case 12:
		blendfunc.Type = 24;
		blendfunc.Param = 262656.0f;
		blendfunc.IsTransparent = false;
		return;
	case 13:
		blendfunc.Type = 14;
		blendfunc.Param = 1.0f / 255.0f;
		blendfunc.IsTransparent = true;
		return;
	case 14:
		blendfunc.Type = 15;
		blendfunc.Param = 0.5f;
		blendfunc.IsTransparent = true;
		return;
	case 15:
		blendfunc.Type = 15;
		blendfunc.Param = 1.0f / 255.0f;
		blendfunc.IsTransparent = true;
		return;
	default:
		break;
	}

	// A factor pair without its second factor names no blend: draw it opaque rather than pack
	// the "not found" value into the factors.
	if (dstFact < 0)
	{
		blendfunc.Type = 0;
		blendfunc.IsTransparent = false;
		return;
	}
	blendfunc.Type = 24;
	blendfunc.Param = static_cast<f32>((blendfunc.Modulate << 16) | (srcFact << 8) | dstFact);
	blendfunc.IsTransparent = !(srcFact == 4 && dstFact == 0);
}

u32 getDepthFunction(const core::stringc& text)
{
	if (text.size() == 0)
		return 3;
	u32 pos = 0;
	switch (isEqual(text, pos, kDepthKeywords, 2))
	{
	case 1:
		return 2; // equal
	default:
		return 3; // lequal and anything else: less or equal
	}
}

// True when the text is empty or its first word is neither "none" nor "disable". readStageStates
// feeds this straight into the back-face culling flag, so culling stays on unless a cull line
// turns it off.
bool isDisabled(const core::stringc& text)
{
	if (text.size() == 0)
		return true;
	u32 pos = 0;
	return isEqual(text, pos, kCullKeywords, 2) < 0;
}

// Reads a wave name, then base, amplitude, phase and frequency, in that order, starting at pos. An
// unknown or absent wave name falls back to index 0 and does not advance pos. Numbers missing at
// the end of the line read as 0.
void getModifierFunc(SModifierFunction& fill, const core::stringc& text, u32& pos)
{
	if (text.size() == 0)
		return;
	if (pos > text.size())
		fill.Func = 0;
	else
	{
		const s32 func = isEqual(text, pos, kWaveFunctions, 6);
		fill.Func = func < 0 ? 0 : func;
	}
	fill.Base = getAsFloat(text, pos);
	fill.Amplitude = getAsFloat(text, pos);
	fill.Phase = getAsFloat(text, pos);
	fill.Frequency = getAsFloat(text, pos);
}

// Replaces textures with one entry per space-separated name from pos to the end of the text. Each
// name loses its last extension and is looked up as .jpg, then as .tga. A name with neither file,
// or a call without a file system or driver, still adds a null entry, so frame positions keep
// matching the names. pos is left one past the end, which getAsFloat treats as an exhausted line.
void getTextures(core::array<video::ITexture*>& textures, const core::stringc& text, u32& pos,
				 io::IFileSystem* fileSystem, video::IVideoDriver* driver)
{
	textures.clear();
	const u32 n = text.size();
	u32 start = pos > n ? n : pos;
	for (;;)
	{
		u32 end = start;
		while (end < n && text.c_str()[end] != ' ')
			++end;
		const core::stringc piece = text.subString(start, static_cast<s32>(end - start));
		const s32 dot = piece.findLast('.');
		const core::stringc base = dot < 0 ? piece : piece.subString(0, dot);

		video::ITexture* found = nullptr;
		for (u32 e = 0; e < 2 && !found; ++e)
		{
			const core::stringc name = base + kTextureExtensions[e];
			if (fileSystem && driver && fileSystem->existFile(name))
				found = driver->getTexture(name);
		}
		textures.push_back(found);
		if (end >= n)
		{
			pos = n + 1;
			return;
		}
		start = end + 1;
	}
}

} // namespace quake3

using namespace quake3;

namespace
{
// Token kinds that parser_nextToken leaves in TokenKind. parser_parse acts only on END, OPEN,
// CLOSE, WORD, QUOTED and LINE_END, so comments and lone slashes are dropped.
enum E_Q3_TOKEN
{
	EQT_NONE = 0,
	EQT_END,
	EQT_OPEN,
	EQT_CLOSE,
	EQT_QUOTED,
	EQT_WORD,
	EQT_LINE_END,
	EQT_COMMENT,
	EQT_DIVIDE
};

// Line feeds are not white space here: they end a script line and come out as their own token.
bool isScriptWhite(c8 c) { return c == ' ' || c == '\t' || c == '\r'; }

// Only ASCII capitals are lowered; every other byte passes through unchanged.
void lowerCase(core::stringc& text)
{
	for (u32 i = 0; i < text.size(); ++i)
		if (text[i] >= 'A' && text[i] <= 'Z')
			text[i] = static_cast<c8>(text[i] - 'A' + 'a');
}

// Every list starts with group 0, which collects the lines read outside any brace.
SVarGroupList* newGroupList()
{
	SVarGroupList* list = new SVarGroupList();
	list->Groups.push_back(SVarGroup());
	return list;
}
} // namespace

// Words and comments end at a line feed without taking it, so that scripts with bare line
// feeds read as those with carriage returns before them.
void CQ3LevelMesh::parser_nextToken()
{
	// Reads one token from ParserSource at ParserIndex; running out of input at any point gives
	// EQT_END.
	Token = "";
	TokenKind = EQT_NONE;
	const c8* const s = ParserSource;

	c8 c;
	do
	{
		if (ParserIndex >= ParserSize)
		{
			TokenKind = EQT_END;
			return;
		}
		c = s[ParserIndex++];
	} while (isScriptWhite(c));

	bool afterSlash = false;
	// A slash followed by white space or a line feed is a divide, and two slashes skip to the line
	// feed. A slash followed by any other character starts a word at that character, so the slash
	// is dropped and a brace after it reads as a word.
	if (c == '/')
	{
		if (ParserIndex >= ParserSize)
		{
			TokenKind = EQT_END;
			return;
		}
		c = s[ParserIndex++];
		if (isScriptWhite(c))
		{
			TokenKind = EQT_DIVIDE;
			return;
		}
		if (c == '\n')
		{
			// The line feed is left for the next call, so the line still gets its end token.
			--ParserIndex;
			TokenKind = EQT_DIVIDE;
			return;
		}
		if (c == '/')
		{
			while (ParserIndex < ParserSize && s[ParserIndex] != '\n')
				++ParserIndex;
			TokenKind = EQT_COMMENT;
			return;
		}
		afterSlash = true;
	}

	if (!afterSlash)
	{
		switch (c)
		{
		case '{':
			TokenKind = EQT_OPEN;
			return;
		case '}':
			TokenKind = EQT_CLOSE;
			return;
		case 0:
			TokenKind = EQT_END;
			return;
		case '\n':
			TokenKind = EQT_LINE_END;
			return;
		case '"':
			while (ParserIndex < ParserSize)
			{
				c = s[ParserIndex++];
				if (c == '"')
				{
					TokenKind = EQT_QUOTED;
					return;
				}
				// A zero byte inside quotes becomes a space, and a quote that never closes ends
				// the input.
				Token.append(c == 0 ? ' ' : c);
			}
			TokenKind = EQT_END;
			return;
		default:
			break;
		}
	}

	if (c == 0)
	{
		TokenKind = EQT_END;
		return;
	}
	// The word starts at c, the character just read, and is made in one piece: strings grow
	// exactly, so appending character by character would copy a long word over and over.
	const u32 begin = ParserIndex - 1;
	while (ParserIndex < ParserSize)
	{
		c = s[ParserIndex];
		if (isScriptWhite(c) || c == '\n' || c == 0)
			break;
		++ParserIndex;
	}
	Token = core::stringc(s + begin, ParserIndex - begin);
	// One white-space character after a word is consumed here; the skip loop of the next call
	// takes any others.
	if (ParserIndex < ParserSize && isScriptWhite(s[ParserIndex]))
		++ParserIndex;
	TokenKind = EQT_WORD;
}

// Each brace pushes the enclosing group on a stack, so blocks of any depth return to their
// parent and the top-level block is always seen to close.
void CQ3LevelMesh::parser_parse(const void* data, u32 size, ParserCallback callback)
{
	// ParserSource points into the caller's buffer only while this call runs and is cleared at the
	// end of the input.
	ParserSource = static_cast<const c8*>(data);
	ParserSize = data ? size : 0;
	ParserIndex = 0;

	SVariable entry;
	SVarGroupList* groupList = newGroupList();
	core::array<u32> parents;
	// active is the index of the group that receives finished lines, and parents holds the groups
	// to return to.
	u32 active = 0;

	for (;;)
	{
		parser_nextToken();
		switch (TokenKind)
		{
		// A block still open at the end of the input is dropped without reaching the callback.
		case EQT_END:
			groupList->drop();
			ParserSource = nullptr;
			return;
		case EQT_OPEN:
			groupList->Groups.push_back(SVarGroup());
			parents.push_back(active);
			active = groupList->Groups.size() - 1;
			// A line not ended by a line feed before its brace is discarded, so a shader name must
			// stand on a line of its own.
			entry.clear();
			break;
		case EQT_CLOSE:
			// Closing group 1, the first brace level after a reset, completes a block. The
			// callback then sees group 0 with the lines before the block, group 1 with its body,
			// and one group per nested block in opening order. A fresh list follows, and the
			// callback must take its own reference to keep the old one.
			if (active == 1)
			{
				(this->*callback)(groupList);
				groupList->drop();
				groupList = newGroupList();
				parents.clear();
				active = 0;
			}
			else if (!parents.empty())
			{
				active = parents.getLast();
				parents.erase(parents.size() - 1);
			}
			entry.clear();
			break;
		case EQT_WORD:
		case EQT_QUOTED:
			lowerCase(Token);
			// The first token of a line is its name, and later tokens are joined into the content
			// with single spaces. So "animmap 10 a.tga b.tga" gives name "animmap" and content "10
			// a.tga b.tga", lowercased.
			if (entry.Name.size() == 0)
			{
				entry.Name = Token;
				entry.Content = "";
			}
			else
			{
				if (entry.Content.size() != 0)
					entry.Content.append(' ');
				entry.Content.append(Token);
			}
			break;
		case EQT_LINE_END:
			if (entry.Name.size() != 0)
			{
				groupList->Groups[active].Variables.push_back(entry);
				entry.clear();
			}
			break;
		default:
			break;
		}
	}
}

// Keeps a block whose group 0 has a line. The name is that first line's name and the ID is the
// shader's index in Shader. The added reference is dropped by ReleaseShader.
void CQ3LevelMesh::scriptcallback_shader(SVarGroupList*& groupList)
{
	if (groupList->Groups[0].Variables.empty())
		return;
	groupList->addReference();
	SShader element;
	element.ID = static_cast<s32>(Shader.size());
	element.Name = groupList->Groups[0].Variables[0].Name;
	element.GroupList = groupList;
	Shader.push_back(element);
}

// Takes only blocks of a single brace level, which gives exactly groups 0 and 1. The name is the
// classname value, or empty without one, and ReleaseEntity drops the added reference.
void CQ3LevelMesh::scriptcallback_entity(SVarGroupList*& groupList)
{
	if (groupList->Groups.size() != 2)
		return;
	groupList->addReference();
	SShader element;
	element.Name = groupList->Groups[1].getContent("classname");
	element.ID = static_cast<s32>(Shader.size());
	element.GroupList = groupList;
	Entity.push_back(element);
}

// Looks a shader up by name, with backslashes turned into slashes, and loads its script file on a
// miss. With fileLoad the name is the file itself. Otherwise the file comes from the directory
// above the last part: "textures/base_wall/metal" gives "scripts/base_wall.shader", and a name
// with fewer than two slashes gives "scripts.shader". Every block in the file is added, then the
// search is repeated.
const SShader* CQ3LevelMesh::getShader(const c8* name, bool fileLoad)
{
	if (!name)
		return nullptr;
	core::stringc search(name);
	for (u32 i = 0; i < search.size(); ++i)
		if (search[i] == '\\')
			search[i] = '/';

	for (u32 i = 0; i < Shader.size(); ++i)
		if (Shader[i].Name == search)
			return &Shader[i];

	core::stringc fileName;
	if (fileLoad)
		fileName = search;
	else
	{
		// "textures/<set>/<name>" lives in "scripts/<set>.shader".
		const s32 last = search.findLast('/');
		s32 before = -1;
		if (last > 0)
		{
			for (s32 i = last - 1; i >= 0 && before < 0; --i)
				if (search[static_cast<u32>(i)] == '/')
					before = i;
		}
		fileName = "scripts";
		if (before >= 0 && before != last)
			fileName.append(search.subString(static_cast<u32>(before), last - before));
		fileName.append(".shader");
	}

	// The file name is recorded before the attempt, so a missing file counts as tried as well.
	if (ShaderFile.find_sorted(fileName) >= 0)
		return nullptr;
	ShaderFile.push_back(fileName);

	if (!FileSystem || !FileSystem->existFile(fileName))
		return nullptr;
	io::IReadFile* file = FileSystem->createAndOpenFile(fileName.c_str());
	if (!file)
		return nullptr;

	core::stringc hint = fileName;
	hint.append(" for ");
	hint.append(name);
	os::Printer::log("Loaded shader", hint.c_str(), ELL_INFORMATION);

	// A negative size reads as empty, and two zero bytes follow whatever is read.
	const s32 size = file->getSize() > 0 ? file->getSize() : 0;
	c8* const buffer = new c8[static_cast<u64>(size) + 2];
	buffer[size] = 0;
	buffer[size + 1] = 0;
	file->seek(0);
	const s32 got = file->read(buffer, static_cast<u32>(size));
	file->drop();

	parser_parse(buffer, got > 0 ? static_cast<u32>(got) : 0, &CQ3LevelMesh::scriptcallback_shader);
	delete[] buffer;

	// Returned pointers point into Shader, so a later load that grows the list can move them.
	for (u32 i = 0; i < Shader.size(); ++i)
		if (Shader[i].Name == search)
			return &Shader[i];
	return nullptr;
}

// Only the low 16 bits select the shader, so 0x10003 gives entry 3, and an index past the list
// gives null.
const SShader* CQ3LevelMesh::getShader(u32 index) const
{
	index &= 0xFFFF;
	return index < Shader.size() ? &Shader[index] : nullptr;
}

// Rebuilds the list with entry 0, "noshader", a one-group list that canDraw refuses for lack of a
// second group. It then loads scripts/common.shader.
void CQ3LevelMesh::InitShader()
{
	ReleaseShader();

	SVarGroupList* list = newGroupList();
	SVariable noshader;
	noshader.Name = "noshader";
	list->Groups[0].Variables.push_back(noshader);
	SShader element;
	element.ID = 0;
	element.Name = "noshader";
	element.GroupList = list;
	Shader.push_back(element);

	getShader("scripts/common.shader", true);
}

// Drops the reference each shader holds on its group list and forgets the tried files, so their
// scripts can load again.
bool CQ3LevelMesh::ReleaseShader()
{
	for (u32 i = 0; i < Shader.size(); ++i)
		Shader[i].GroupList->drop();
	Shader.clear();
	ShaderFile.clear();
	return true;
}

void CQ3LevelMesh::ReleaseEntity()
{
	for (u32 i = 0; i < Entity.size(); ++i)
		Entity[i].GroupList->drop();
	Entity.clear();
}

// Sorts Entity in place by SShader's ordering, so after a call the list is no longer in load
// order.
core::array<SShader>& CQ3LevelMesh::getEntityList()
{
	Entity.sort();
	return Entity;
}

// The lump lies inside the file (checked by loadFile); only what was read is parsed.
void CQ3LevelMesh::loadEntities(const tBSPLump& lump, io::IReadFile* file)
{
	// Two zero bytes follow the lump, as in getShader.
	c8* const buffer = new c8[static_cast<u64>(lump.Length) + 2];
	buffer[lump.Length] = 0;
	buffer[static_cast<u64>(lump.Length) + 1] = 0;
	file->seek(static_cast<s32>(lump.Offset));
	const s32 got = file->read(buffer, lump.Length);
	parser_parse(buffer, got > 0 ? static_cast<u32>(got) : 0, &CQ3LevelMesh::scriptcallback_entity);
	delete[] buffer;
}

} // namespace scene
} // namespace zad
