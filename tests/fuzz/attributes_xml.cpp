// Reads arbitrary bytes as an XML attribute set, converts every attribute to every value
// form, writes the set back as XML and reads that again: the second reading must give the
// same attributes.
#include "CAttributes.h"
#include "CXMLWriter.h"
#include "IReadFile.h"
#include "ITextureProvider.h"
#include "IWriteFile.h"
#include "IXMLReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace zad;
using namespace zad::io;

namespace
{
//! Every name finds the same texture, which is only counted, never looked into.
class CountingTextures : public ITextureProvider
{
public:
	// Any name starting with 't' gets the same non-null pointer, built from the address of
	// References; other names and null get null. The pointer is only ever passed back to
	// grabTexture and dropTexture, never read through.
	video::ITexture* getTexture(const c8* name) override
	{
		return name && name[0] == 't' ? reinterpret_cast<video::ITexture*>(&References) : nullptr;
	}
	// Every texture is written out as "t", so a set read back from its own XML finds the same
	// pointer again through getTexture.
	core::stringc getTextureName(const video::ITexture*) const override { return core::stringc("t"); }
	// Grabs and drops from both attribute sets land on this one count; the target aborts at the
	// end unless they balance to 0.
	void grabTexture(video::ITexture*) override { ++References; }
	void dropTexture(video::ITexture*) override { --References; }

	int References = 0;
};

// Keeps everything written in Bytes so the XML can be read back straight away; seek always fails,
// so writes only append, and the position is the byte count.
class MemoryWriteFile : public IWriteFile
{
public:
	s32 write(const void* buffer, u32 count) override
	{
		const uint8_t* p = static_cast<const uint8_t*>(buffer);
		Bytes.insert(Bytes.end(), p, p + count);
		return static_cast<s32>(count);
	}
	bool seek(s32, bool) override { return false; }
	s32 getPos() const override { return static_cast<s32>(Bytes.size()); }
	const c8* getFileName() const override { return "fuzz.xml"; }

	std::vector<uint8_t> Bytes;
};

// The returned flag is ignored by both callers, so a partial or failed read still goes on to the
// conversion and round-trip steps.
bool readSet(CAttributes* set, const uint8_t* data, size_t size)
{
	IReadFile* file = createMemoryReadFile(const_cast<uint8_t*>(data), static_cast<s32>(size), "fuzz.xml", false);
	IXMLReader* reader = createIXMLReader(file);
	file->drop();
	const bool result = set->read(reader);
	reader->drop();
	return result;
}

// The sums land in this volatile global, so every conversion result is stored and the calls count
// as used.
volatile size_t g_sink = 0;

// For each index, every value form is asked for; the string forms are also asked for by name into
// fixed buffers of 16 bytes, 8 chars and 8 wide chars, which are far shorter than most values.
void convertEverything(CAttributes* set)
{
	size_t sink = 0;
	uint8_t bytes[16];
	c8 text[8];
	wchar_t wideText[8];
	for (u32 i = 0; i < set->getAttributeCount(); ++i)
	{
		const s32 index = static_cast<s32>(i);
		const c8* name = set->getAttributeName(index);
		sink += set->getAttributeAsString(index).size() + set->getAttributeAsStringW(index).size();
		sink += static_cast<size_t>(set->getAttributeAsInt(index));
		sink += set->getAttributeAsFloat(index) != 0.f;
		sink += set->getAttributeAsBool(index);
		sink += set->getAttributeAsColor(index).getWord();
		sink += set->getAttributeAsColorf(index).a != 0.f;
		sink += set->getAttributeAsMatrix(index)[5] != 0.f;
		sink += set->getAttributeAsQuaternion(index).W != 0.f;
		sink += set->getAttributeAsPlane3d(index).D != 0.f;
		sink += set->getAttributeAsRect(index).LowerRightCorner.X;
		sink += set->getAttributeAsArray(index).size();
		sink += set->getAttributeAsEnumeration(index) != nullptr;
		set->getAttributeAsBinaryData(index, bytes, sizeof(bytes));
		set->getAttributeAsString(name, text, sizeof(text));
		// The size is given in elements (8), not bytes (8 × sizeof(wchar_t)).
		set->getAttributeAsStringW(name, wideText, sizeof(wideText) / sizeof(wideText[0]));
		sink += bytes[0] + static_cast<size_t>(text[0]) + static_cast<size_t>(wideText[0]);
	}
	g_sink = sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Inputs over 1 << 20 = 1,048,576 bytes are skipped.
	if (size > 1 << 20)
		return 0;
	CountingTextures* textures = new CountingTextures();
	CAttributes* set = new CAttributes(textures);
	readSet(set, data, size);
	convertEverything(set);

	MemoryWriteFile* file = new MemoryWriteFile();
	CXMLWriter* writer = new CXMLWriter(file);
	set->write(writer, true);
	writer->drop();

	CAttributes* again = new CAttributes(textures);
	readSet(again, file->Bytes.data(), file->Bytes.size());
	file->drop();
	// The second reading must give the same count and the same type at each index; any difference
	// aborts, which the fuzzer records as a crash.
	if (again->getAttributeCount() != set->getAttributeCount())
		abort();
	for (u32 i = 0; i < set->getAttributeCount(); ++i)
	{
		if (set->getAttributeType(static_cast<s32>(i)) != again->getAttributeType(static_cast<s32>(i)))
			abort();
	}
	again->drop();
	set->drop();
	// By now both sets are dropped, so every grab must have met its drop.
	if (textures->References != 0)
		abort();
	textures->drop();
	return 0;
}
