/*
 * Reads a DirectX .x file whole into memory and walks it as a stream of tokens, text or binary,
 * handing each top-level data object to its parser. createMesh owns the cycle for one file: it
 * creates the skinned mesh and calls load, which checks the header, loops parseDataObject until it
 * returns false and then assembles every collected mesh; afterwards createMesh clears all per-file
 * state so the loader can take another file. Cursor and DataEnd are the shared read position, and
 * every reader keeps Cursor within DataEnd. haveBytes pins Cursor to DataEnd when data runs short,
 * so every later read also sees the end. In binary files NumbersLeft carries how many numbers
 * remain in the list that readInt or readFloat is walking through.
 */
#include "CXMeshFileLoader.h"

#include "CSkinnedMesh.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "fast_atof.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
// Whitespace as the text format counts it; the same six characters also end a word in
// getNextToken.
bool isXSpace(c8 c)
{
	return c == ' ' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\v';
}

// Characters that end a word and also form one-character tokens of their own.
bool isXSeparator(c8 c)
{
	return c == ';' || c == ',' || c == '{' || c == '}';
}

// Either character ends a comment line; the '\n' of a "\r\n" pair is then skipped as whitespace.
bool isLineEnd(c8 c)
{
	return c == '\n' || c == '\r';
}

//! A channel value in [0, 1] as a byte; values outside the range are clamped.
u32 channelByte(f32 value)
{
	// Example: 0.5 gives 127.5, truncated to 127; 1.2 gives 306, clamped to 255. The negated test
	// also sends NaN to 0, since every comparison with NaN is false.
	const f32 scaled = value * 255.f;
	if (!(scaled > 0.f))
		return 0;
	return scaled >= 255.f ? 255u : static_cast<u32>(scaled);
}

// Spelling of a binary token code for punctuation or a keyword, so binary and text files are
// compared against the same token text; an unlisted code gives the empty string, which the parse
// loops treat as the end of data.
const c8* binaryTokenText(s16 code)
{
	switch (code)
	{
	case 10: return "{";
	case 11: return "}";
	case 12: return "(";
	case 13: return ")";
	case 14: return "[";
	case 15: return "]";
	case 16: return "<";
	case 17: return ">";
	case 18: return ".";
	case 19: return ",";
	case 20: return ";";
	case 31: return "template";
	case 40: return "WORD";
	case 41: return "DWORD";
	case 42: return "FLOAT";
	case 43: return "DOUBLE";
	case 44: return "CHAR";
	case 45: return "UCHAR";
	case 46: return "SWORD";
	case 47: return "SDWORD";
	case 48: return "void";
	case 49: return "string";
	case 50: return "unicode";
	case 51: return "cstring";
	case 52: return "array";
	default: return "";
	}
}
} // namespace

CXMeshFileLoader::CXMeshFileLoader(ISceneManager* manager, io::IFileSystem* fileSystem)
	: SceneManager(manager), FileSystem(fileSystem), SkinnedMesh(nullptr), MajorVersion(0), MinorVersion(0),
	  IsBinary(false), NumbersLeft(0), Cursor(nullptr), DataEnd(nullptr), FloatBytes(0)
{
}

// Meshes holds owning raw pointers, so each is deleted here as well as after every file in
// createMesh.
CXMeshFileLoader::~CXMeshFileLoader()
{
	for (SXMesh* mesh : Meshes)
		delete mesh;
}

bool CXMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	if (!fileName)
		return false;
	const size_t length = std::strlen(fileName);
	// Only a lowercase ".x" ending matches, so "model.X" is refused; the length test keeps strcmp
	// from starting before a one-character name.
	return length >= 2 && std::strcmp(fileName + length - 2, ".x") == 0;
}

IAnimatedMesh* CXMeshFileLoader::createMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// The member is set before load because the frame, weight and assembly code create joints,
	// weights and buffers in it.
	SkinnedMesh = new CSkinnedMesh();
	IAnimatedMesh* result = SkinnedMesh;
	// load fails only when the header is refused; a parse error later keeps what was read so far,
	// which is still finalized.
	if (load(file))
		SkinnedMesh->finalize();
	else
	{
		// The reference from new is released, so the mesh is destroyed and the caller gets null.
		SkinnedMesh->drop();
		result = nullptr;
	}

	// Nothing of this file stays for the next.
	MajorVersion = MinorVersion = NumbersLeft = 0;
	IsBinary = false;
	FloatBytes = 0;
	Cursor = DataEnd = nullptr;
	GlobalMaterials.clear();
	Data.clear();
	// shrink_to_fit gives back the buffer, which is as large as the file, instead of holding it
	// until the next load.
	Data.shrink_to_fit();
	for (SXMesh* mesh : Meshes)
		delete mesh;
	Meshes.clear();
	SkinnedMesh = nullptr;
	return result;
}

bool CXMeshFileLoader::load(io::IReadFile* file)
{
	if (!readFileIntoMemory(file))
		return false;
	// Objects are parsed until parseDataObject reports the end of data or a failure; in both cases
	// the meshes read so far are still assembled.
	while (parseDataObject())
	{
	}
	// Assembly runs only after the whole file is parsed, so each mesh's children, its skin weights
	// included, are in place before buffers are built.
	for (SXMesh* mesh : Meshes)
		assemble(*mesh);
	return true;
}

// Repeats load's parse loop without reading the file or assembling, and always reports success.
bool CXMeshFileLoader::parseFile()
{
	while (parseDataObject())
	{
	}
	return true;
}

// ---------------------------------------------------------------------------------------------
// Reading the file

bool CXMeshFileLoader::readFileIntoMemory(io::IReadFile* file)
{
	const s32 size = file->getSize();
	// The header alone is 16 bytes.
	if (size < 16)
	{
		os::Printer::log("X File is too small.", ELL_WARNING);
		return false;
	}
	// One zero byte past the data bounds every number conversion.
	Data.assign(static_cast<size_t>(size) + 1, 0);
	// A short read is refused, so the parsers only ever see a complete file.
	if (file->read(Data.data(), static_cast<u32>(size)) != size)
	{
		os::Printer::log("Could not read from x file.", ELL_WARNING);
		return false;
	}
	DataEnd = Data.data() + size;
	// The header is four fields of four bytes: "xof ", the version as two-digit major and minor
	// numbers, the format "txt " or "bin ", and the float width "0032" or "0064".
	if (std::strncmp(Data.data(), "xof ", 4) != 0)
	{
		os::Printer::log("Not an x file, wrong header.", ELL_WARNING);
		return false;
	}
	// Reads up to two decimal digits, stopping at the first non-digit: "03" gives 3, "3x" gives 3.
	auto twoDigits = [](const c8* p) {
		u32 value = 0;
		for (int i = 0; i < 2 && p[i] >= '0' && p[i] <= '9'; ++i)
			value = value * 10 + static_cast<u32>(p[i] - '0');
		return value;
	};
	MajorVersion = twoDigits(Data.data() + 4);
	MinorVersion = twoDigits(Data.data() + 6);
	if (std::strncmp(Data.data() + 8, "txt ", 4) == 0)
		IsBinary = false;
	else if (std::strncmp(Data.data() + 8, "bin ", 4) == 0)
		IsBinary = true;
	else
	{
		os::Printer::log("Only uncompressed x files currently supported.", ELL_WARNING);
		return false;
	}
	// NumbersLeft starts at zero, so the first binary number read opens a new list.
	NumbersLeft = 0;
	if (std::strncmp(Data.data() + 12, "0032", 4) == 0)
		FloatBytes = 4;
	else if (std::strncmp(Data.data() + 12, "0064", 4) == 0)
		FloatBytes = 8;
	else
	{
		os::Printer::log("Float size not supported.", ELL_WARNING);
		return false;
	}
	Cursor = Data.data() + 16;
	// In text the header line may run past its 16 bytes; the rest of that line is skipped.
	if (!IsBinary)
		readUntilEndOfLine();
	// The directory, with its trailing separator, is kept for setTexture's search beside the .x
	// file; a name with no path gives an empty string.
	FileDirectory = stripPathFromString(file->getFileName() ? file->getFileName() : "", true);
	return true;
}

bool CXMeshFileLoader::haveBytes(u64 count)
{
	if (static_cast<u64>(DataEnd - Cursor) >= count)
		return true;
	// On a short read the cursor moves to the end rather than staying put, so every later read
	// also fails and the token loops end on an empty token.
	Cursor = DataEnd;
	return false;
}

void CXMeshFileLoader::readUntilEndOfLine()
{
	if (IsBinary)
		return;
	// The line-end character itself is consumed, so the next read starts on the following line.
	while (Cursor < DataEnd && !isLineEnd(*Cursor))
		++Cursor;
	if (Cursor < DataEnd)
		++Cursor;
}

void CXMeshFileLoader::findNextNoneWhiteSpace()
{
	if (IsBinary)
		return;
	while (Cursor < DataEnd)
	{
		// "#" and "//" start comments that run to the line end.
		if (isXSpace(*Cursor))
			++Cursor;
		else if (*Cursor == '#' || (*Cursor == '/' && Cursor + 1 < DataEnd && Cursor[1] == '/'))
			readUntilEndOfLine();
		else
			return;
	}
}

void CXMeshFileLoader::findNextNoneWhiteSpaceNumber()
{
	if (IsBinary)
		return;
	while (Cursor < DataEnd)
	{
		const c8 c = *Cursor;
		// A number may start with '-', '.' or a digit; everything else, separators and words
		// included, is skipped, so numeric reads need no semicolon checks between values.
		if (c == '-' || c == '.' || (c >= '0' && c <= '9'))
			return;
		if (c == '#' || (c == '/' && Cursor + 1 < DataEnd && Cursor[1] == '/'))
			readUntilEndOfLine();
		else
			++Cursor;
	}
}

core::stringc CXMeshFileLoader::getNextToken()
{
	core::stringc token;
	if (IsBinary)
	{
		// Each binary token begins with a two-byte code.
		if (!haveBytes(2))
			return token;
		const s16 code = static_cast<s16>(readBinWord());
		switch (code)
		{
		case 1:
		case 2:
		{
			// A name, or a string followed by its two-byte terminator token.
			if (!haveBytes(4))
				return token;
			const u32 length = readBinDWord();
			if (!haveBytes(static_cast<u64>(length) + (code == 2 ? 2 : 0)))
				return token;
			// Binary names are not zero-terminated; the length read before them bounds the copy.
			token = core::stringc(Cursor, length);
			Cursor += length + (code == 2 ? 2 : 0);
			return token;
		}
		// Integer and GUID tokens have their values skipped and return a fixed text that matches
		// none of the object names the parsers compare against.
		case 3:
			if (haveBytes(4))
				Cursor += 4;
			return "<integer>";
		case 5:
			if (haveBytes(16))
				Cursor += 16;
			return "<guid>";
		case 6:
		case 7:
		{
			if (!haveBytes(4))
				return token;
			const u32 count = readBinDWord();
			// A list takes count times 4 bytes for integers or FloatBytes for floats; computing in
			// u64 keeps a count near 2^32 from wrapping. Example: 3 floats of 8 bytes skip 24
			// bytes.
			const u64 bytes = static_cast<u64>(count) * (code == 6 ? 4 : static_cast<u64>(FloatBytes));
			if (haveBytes(bytes))
				Cursor += bytes;
			return code == 6 ? "<int_list>" : "<flt_list>";
		}
		default:
			return binaryTokenText(code);
		}
	}

	// A word runs to a space or a separator; a separator alone is a token. Made in one piece:
	// strings grow exactly, so appending character by character would copy a long word over
	// and over.
	findNextNoneWhiteSpace();
	const c8* const begin = Cursor;
	while (Cursor < DataEnd && !isXSpace(*Cursor) && !isXSeparator(*Cursor))
		++Cursor;
	// When the first character is a separator the loop took nothing, so that character alone
	// becomes the token; at the end of data the token is empty.
	if (Cursor == begin && Cursor < DataEnd && isXSeparator(*Cursor))
		++Cursor;
	return core::stringc(begin, static_cast<u32>(Cursor - begin));
}

bool CXMeshFileLoader::getNextTokenAsString(core::stringc& out)
{
	if (IsBinary)
	{
		out = getNextToken();
		return true;
	}
	findNextNoneWhiteSpace();
	// Only a quoted string is accepted; out is appended to, not cleared.
	if (Cursor >= DataEnd || *Cursor != '"')
		return false;
	++Cursor;
	while (Cursor < DataEnd && *Cursor != '"')
		out.append(*Cursor++);
	// The closing quote must be followed directly by ';', and both are consumed: "tex.png"; leaves
	// the cursor after the semicolon.
	if (Cursor + 1 >= DataEnd || Cursor[1] != ';')
		return false;
	Cursor += 2;
	return true;
}

bool CXMeshFileLoader::readHeadOfDataObject(core::stringc* outName)
{
	const core::stringc first = getNextToken();
	// An object may be unnamed and start directly with "{"; otherwise the first token is its name
	// and the brace must follow.
	if (first == "{")
		return true;
	if (outName)
		*outName = first;
	return getNextToken() == "{";
}

bool CXMeshFileLoader::checkForOneFollowingSemicolons()
{
	// In binary mode nothing is read and the check passes.
	return IsBinary || getNextToken() == ";";
}

bool CXMeshFileLoader::checkForTwoFollowingSemicolons()
{
	if (IsBinary)
		return true;
	return getNextToken() == ";" && getNextToken() == ";";
}

bool CXMeshFileLoader::checkForClosingBrace()
{
	return getNextToken() == "}";
}

u16 CXMeshFileLoader::readBinWord()
{
	if (!haveBytes(2))
		return 0;
	u16 value;
	// memcpy reads the bytes regardless of alignment, in the machine's byte order.
	std::memcpy(&value, Cursor, 2);
	Cursor += 2;
	return value;
}

u32 CXMeshFileLoader::readBinDWord()
{
	if (!haveBytes(4))
		return 0;
	u32 value;
	std::memcpy(&value, Cursor, 4);
	Cursor += 4;
	return value;
}

u32 CXMeshFileLoader::readInt()
{
	if (IsBinary)
	{
		// When no list is open, the next word is read as a token code: 6 opens an integer list
		// whose count follows, and any other code counts as a single number. Example: a list of 3
		// sets NumbersLeft to 3, this call takes it to 2 and returns the first element.
		if (!NumbersLeft)
		{
			if (readBinWord() == 6)
				NumbersLeft = readBinDWord();
			else
				NumbersLeft = 1;
		}
		if (NumbersLeft)
			--NumbersLeft;
		return readBinDWord();
	}
	findNextNoneWhiteSpaceNumber();
	if (Cursor >= DataEnd || *Cursor == '-' || *Cursor == '.')
		return 0;
	// Example: "42;" gives 42 and leaves the cursor on the semicolon.
	u32 value = 0;
	while (Cursor < DataEnd && *Cursor >= '0' && *Cursor <= '9')
		value = value * 10 + static_cast<u32>(*Cursor++ - '0');
	return value;
}

f32 CXMeshFileLoader::readFloat()
{
	if (IsBinary)
	{
		if (!NumbersLeft)
		{
			// The same list handling as readInt, with code 7 opening a float list; each element's
			// width comes from the header's float size.
			if (readBinWord() == 7)
				NumbersLeft = readBinDWord();
			else
				NumbersLeft = 1;
		}
		if (NumbersLeft)
			--NumbersLeft;
		if (FloatBytes == 8)
		{
			if (!haveBytes(8))
				return 0.f;
			f64 wide;
			std::memcpy(&wide, Cursor, 8);
			Cursor += 8;
			// Eight-byte floats are narrowed to f32.
			return static_cast<f32>(wide);
		}
		if (!haveBytes(4))
			return 0.f;
		f32 value;
		std::memcpy(&value, Cursor, 4);
		Cursor += 4;
		return value;
	}
	findNextNoneWhiteSpaceNumber();
	if (Cursor >= DataEnd)
		return 0.f;
	f32 value = 0.f;
	// The zero byte after the data ends every number.
	Cursor = core::fast_atof_move(Cursor, value);
	// The conversion may stop on the zero byte past the data; the cursor is then pulled back to
	// DataEnd.
	if (Cursor > DataEnd)
		Cursor = DataEnd;
	return value;
}

bool CXMeshFileLoader::readVector2(core::vector2df& v)
{
	// Components are read in file order; missing values read as 0 and the result is always true.
	v.X = readFloat();
	v.Y = readFloat();
	return true;
}

bool CXMeshFileLoader::readVector3(core::vector3df& v)
{
	v.X = readFloat();
	v.Y = readFloat();
	v.Z = readFloat();
	return true;
}

bool CXMeshFileLoader::readRGB(video::SColor& colour)
{
	const u32 red = channelByte(readFloat());
	const u32 green = channelByte(readFloat());
	const u32 blue = channelByte(readFloat());
	// Alpha is fixed at 255; the colour's own closing semicolon is checked here.
	colour = video::SColor(255, red, green, blue);
	return checkForOneFollowingSemicolons();
}

bool CXMeshFileLoader::readRGBA(video::SColor& colour)
{
	const u32 red = channelByte(readFloat());
	const u32 green = channelByte(readFloat());
	const u32 blue = channelByte(readFloat());
	const u32 alpha = channelByte(readFloat());
	colour = video::SColor(alpha, red, green, blue);
	return checkForOneFollowingSemicolons();
}

bool CXMeshFileLoader::readMatrix(core::matrix4& matrix)
{
	// Elements go in file order into the matrix's linear storage.
	for (u32 i = 0; i < 16; ++i)
		matrix[i] = readFloat();
	return checkForOneFollowingSemicolons();
}

core::stringc CXMeshFileLoader::stripPathFromString(const core::stringc& string, bool returnDirectory) const
{
	// Both separators count and the later one wins. Example: "a/b\\c.png" gives slash 1 and
	// backslash 3, so p = 3, the directory is "a/b\\" and the file part "c.png".
	const s32 slash = string.findLast('/');
	const s32 backslash = string.findLast('\\');
	const s32 p = slash > backslash ? slash : backslash;
	if (p < 0)
		return returnDirectory ? core::stringc() : string;
	if (returnDirectory)
		return string.subString(0, p + 1);
	return string.subString(static_cast<u32>(p) + 1, static_cast<s32>(string.size()) - p - 1);
}

bool CXMeshFileLoader::parseDataObjectTemplate()
{
	core::stringc name;
	if (!readHeadOfDataObject(&name))
	{
		os::Printer::log("Left delimiter in template data object missing.", name.c_str(), ELL_ERROR);
		return false;
	}
	getNextToken(); // the template's identifier
	// The template body is skipped token by token to the first "}", with no nesting tracked.
	while (true)
	{
		const core::stringc token = getNextToken();
		if (token == "}")
			return true;
		if (token.size() == 0)
			return false;
	}
}

bool CXMeshFileLoader::parseUnknownDataObject()
{
	// Tokens up to the opening brace (a name, or none) are skipped, then braces are counted so
	// nested children are skipped too. Example: "X { A { } B { } }" ends when depth returns to 0
	// at the last brace.
	while (true)
	{
		const core::stringc token = getNextToken();
		if (token.size() == 0)
			return false;
		if (token == "{")
			break;
	}
	u32 depth = 1;
	while (depth)
	{
		const core::stringc token = getNextToken();
		if (token.size() == 0)
			return false;
		if (token == "{")
			++depth;
		else if (token == "}")
			--depth;
	}
	return true;
}

bool CXMeshFileLoader::parseDataObject()
{
	const core::stringc token = getNextToken();
	if (token.size() == 0)
		return false;
	if (token == "template")
		return parseDataObjectTemplate();
	if (token == "Frame")
		return parseDataObjectFrame(nullptr);
	if (token == "Mesh")
	{
		SXMesh* mesh = new SXMesh();
		Meshes.push_back(mesh);
		return parseDataObjectMesh(*mesh);
	}
	if (token == "AnimationSet")
		return parseDataObjectAnimationSet();
	// The material's name is taken here, so the head reader in parseDataObjectMaterial sees the
	// brace directly; the entry is kept by name for references from material lists.
	if (token == "Material")
	{
		GlobalMaterials.emplace_back();
		GlobalMaterials.back().Name = getNextToken();
		return parseDataObjectMaterial(GlobalMaterials.back().Material);
	}
	// A stray closing brace is logged and skipped without ending the parse.
	if (token == "}")
	{
		os::Printer::log("} found in dataObject", ELL_WARNING);
		return true;
	}
	// An unknown object is skipped whole, children included.
	os::Printer::log("Unknown data object in animation of .x file", token.c_str(), ELL_WARNING);
	return parseUnknownDataObject();
}

} // namespace scene
} // namespace zad
