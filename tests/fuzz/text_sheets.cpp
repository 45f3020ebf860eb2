// Text sheets of any content, served from memory as the sheet file of every pack, then
// looked up, formatted and searched by symbol. The first two bytes pick a sheet and an id.
#include "Arrays.h"
#include "FuzzSupport.h"
#include "PyDataArrays.h"
#include "StringManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Seven packs of nine sheets, all named; sheet names "S0" to "S8".
void loadLanguages(PyDataArrays& loader)
{
	std::vector<uint8_t> b;
	auto u32 = [&b](uint32_t v) { b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
	auto str = [&](const std::string& s) { u32(static_cast<uint32_t>(s.size())); b.insert(b.end(), s.begin(), s.end()); };
	u32(7);
	for (int p = 0; p < 7; ++p)
	{
		u32(9);
		for (int s = 0; s < 9; ++s)
			str("p" + std::to_string(p) + "s" + std::to_string(s)), str("S" + std::to_string(s));
	}
	loader.readFile(b.data(), b.size(), "Common_text_pyarray.bin");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static PyDataArrays* loader = [] {
		PyDataArrays* l = new PyDataArrays(nullptr, nullptr);
		loadLanguages(*l);
		return l;
	}();
	(void)loader;
	if (size < 2)
		return 0;
	static fuzz::MemoryFiles files(fuzz::MemoryFiles::Resources);
	files.data = data + 2;
	files.size = size - 2;
	StringManager strings(&files);
	strings.switchPack(data[0] % 9, data[0] & 0x80);
	const int sheet = data[1] % 9;
	const bool loaded = strings.preloadPackSheet(0, static_cast<unsigned int>(sheet), false) != 0;
	const int count = loaded ? strings.getNumberOfStrings(sheet, 0) : 0;
	std::string out;
	for (int i = 0; i < count && i < 64; ++i)
	{
		const char* text = strings.getStringIdx(sheet, i);
		strings.parse(out, text, 12345, -0.5, "txt");
		VarArgs args;
		args.add(-2.5f, -2);
		args.addText(text);
		strings.parseEx(out, text, args);
		StringManager::parseColors(out, text);
		strings.getStringFromSymbol(text);
		out.clear();
	}
	// The fuzz input itself as a template.
	const std::string templ(reinterpret_cast<const char*>(data + 2), size - 2);
	strings.parse(out, templ.c_str(), 1, 2.5f, "x", 1999999999);
	strings.getString(static_cast<int>(data[1]) << 8 | data[0]);
	return 0;
}
