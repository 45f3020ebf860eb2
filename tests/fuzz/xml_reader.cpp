// Feeds arbitrary bytes to both widths of the XML reader and walks every node and attribute.
#include "IReadFile.h"
#include "IXMLReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace zad;
using namespace zad::io;

namespace
{
// Walks every node and folds its type, name characters and attribute reads into a sink, so each
// reader call must run; attributes are read both by index and by name, and the name and value of
// one attribute are also reused as lookup keys.
template <class char_type>
void walk(IZadXMLReader<char_type, IReferenceCounted>* reader)
{
	// The key is spelled as a character array so the same literal serves both the narrow and the
	// wide character type.
	static const char_type nameKey[] = {'n', 'a', 'm', 'e', 0};
	// Volatile so that none of the accumulated reads can be optimised away.
	volatile size_t sink = 0;
	while (reader->read())
	{
		sink += reader->getNodeType();
		for (const char_type* p = reader->getNodeName(); *p; ++p)
			sink += static_cast<size_t>(*p);
		const s32 count = reader->getAttributeCount();
		// The index runs from -1 to count inclusive, so one index below and one above the valid
		// range are asked for too.
		for (s32 i = -1; i <= count; ++i)
		{
			const char_type* const name = reader->getAttributeName(i);
			const char_type* const value = reader->getAttributeValue(i);
			// Only a pair where both pointers are non-null is used for the further lookups.
			if (name && value)
			{
				sink += static_cast<size_t>(reader->getAttributeValueAsInt(name));
				sink += static_cast<size_t>(reader->getAttributeValueAsFloat(i) != 0.f);
				sink += static_cast<size_t>(*reader->getAttributeValueSafe(value));
			}
		}
		sink += static_cast<size_t>(reader->getAttributeValueAsInt(nameKey));
		sink += reader->isEmptyElement();
	}
	sink += reader->getSourceFormat();
}

// Copies the input into a fresh heap block; an empty input still gets a one-byte block so the
// pointer is never null.
IReadFile* copyToFile(const uint8_t* data, size_t size)
{
	c8* const block = new c8[size ? size : 1];
	if (size)
		memcpy(block, data, size);
	return createMemoryReadFile(block, static_cast<s32>(size), "fuzz.xml", true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Inputs over 1,048,576 bytes are skipped, which also keeps the size within the s32 passed to
	// the memory file.
	if (size > (1u << 20))
		return 0;

	IReadFile* file = copyToFile(data, size);
	IXMLReaderUTF8* const narrowReader = createIXMLReaderUTF8(file);
	file->drop();
	walk(narrowReader);
	narrowReader->drop();

	// A second copy gives the wide reader its own file, read from the first byte.
	file = copyToFile(data, size);
	IXMLReader* const wideReader = createIXMLReader(file);
	file->drop();
	walk(wideReader);
	wideReader->drop();
	return 0;
}
