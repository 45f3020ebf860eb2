// Texture attributes of a set made without a driver, over real textures: the attribute keeps
// its texture alive and names it, in memory and in the written file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAttributes.h"
#include "IFileSystem.h"
#include "IWriteFile.h"
#include "IXMLWriter.h"
#include "VideoTestHelpers.h"

using namespace zad;
using videotest::FakeTexture;

namespace
{
//! Keeps every byte written.
class MemoryWriteFile : public io::IWriteFile
{
public:
	s32 write(const void* buffer, u32 count) override
	{
		const unsigned char* p = static_cast<const unsigned char*>(buffer);
		Bytes.insert(Bytes.end(), p, p + count);
		return static_cast<s32>(count);
	}
	bool seek(s32, bool) override { return false; }
	s32 getPos() const override { return static_cast<s32>(Bytes.size()); }
	const c8* getFileName() const override { return "material.xml"; }

	std::vector<unsigned char> Bytes;
};

//! The written file is UTF-32LE with a byte-order mark; its text here is ASCII.
std::string asciiOfUtf32(const std::vector<unsigned char>& bytes)
{
	std::string text;
	for (size_t i = 4; i + 3 < bytes.size(); i += 4)
		text += static_cast<char>(bytes[i]);
	return text;
}
} // namespace

TEST(TextureAttribute, WithoutADriverHoldsItsTextureAndWritesItsName)
{
	io::IFileSystem* fs = io::createFileSystem();
	FakeTexture* texture = new FakeTexture("Walls/Stone.PNG");
	io::IAttributes* attributes = fs->createEmptyAttributes(nullptr);
	attributes->addTexture("Texture0", texture);
	EXPECT_EQ(2, texture->getReferenceCount());

	// The caller lets go: the attribute's own reference keeps the texture.
	texture->drop();
	ASSERT_EQ(texture, attributes->getAttributeAsTexture("Texture0"));
	EXPECT_EQ(1, texture->getReferenceCount());
	EXPECT_STREQ("walls/stone.png", attributes->getAttributeAsString("Texture0").c_str());

	MemoryWriteFile* file = new MemoryWriteFile();
	io::IXMLWriter* writer = fs->createXMLWriter(file);
	ASSERT_NE(nullptr, writer);
	EXPECT_TRUE(attributes->write(writer));
	writer->drop();
	const std::string written = asciiOfUtf32(file->Bytes);
	file->drop();
	EXPECT_NE(std::string::npos, written.find("<texture name=\"Texture0\" value=\"walls/stone.png\""))
		<< written;

	// Replacing the texture releases the held one (the leak checker sees a missed drop).
	FakeTexture* other = new FakeTexture("wood.png");
	attributes->setAttribute("Texture0", other);
	EXPECT_EQ(2, other->getReferenceCount());
	EXPECT_STREQ("wood.png", attributes->getAttributeAsString("Texture0").c_str());
	attributes->drop();
	EXPECT_EQ(1, other->getReferenceCount());
	other->drop();
	fs->drop();
}
