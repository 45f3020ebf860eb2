// Design-table files of any content: the first byte picks one of the 64 registered files,
// the rest is its content. Whatever loads is then walked by the condition and class helpers.
#include "Arrays.h"
#include "PyDataArrays.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
zad::s32 questState(void*, zad::s32 quest)
{
	return quest & 3;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static PyDataArrays* loader = new PyDataArrays(nullptr, nullptr);
	if (size < 1)
		return 0;
	const unsigned file = data[0] % (2 * PyDataArrays::k_fileCount);
	const std::string name = std::string(PyDataArrays::k_fileStems[file % PyDataArrays::k_fileCount]) +
							 (file < PyDataArrays::k_fileCount ? "_pyarray.bin" : "_pyarraynames.bin");
	loader->readFile(data + 1, size - 1, name.c_str());

	for (zad::u32 r = 0; r < Arrays::ConditionTable::size && Arrays::ConditionTable::members; ++r)
		Arrays::ConditionTable::Evaluate(static_cast<zad::s32>(r), &questState, nullptr);
	zad::s32 sheet[Structs::k_characterPropertyCount] = {};
	for (zad::u32 r = 0; r < Arrays::ClassTable::size && Arrays::ClassTable::members; ++r)
		Arrays::ClassTable::Apply(static_cast<zad::s32>(r), sheet, nullptr, nullptr);
	return 0;
}
