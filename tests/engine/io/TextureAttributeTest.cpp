// A texture attribute without a driver names and references its texture through what the
// video layer installs for textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTextureAttribute.h"
#include "FakeTextureProvider.h"
#include "ITextureReferences.h"

using namespace zad;
using namespace zad::io;
using zadtest::FakeTextureProvider;

namespace
{
//! Stands in for the video layer's installed references, over the fake texture records.
class FakeReferences : public ITextureReferences
{
public:
	explicit FakeReferences(FakeTextureProvider& textures) : Textures(textures) {}
	core::stringc getTextureName(const video::ITexture* texture) const override
	{
		return Textures.getTextureName(texture);
	}
	void grabTexture(video::ITexture* texture) override { Textures.grabTexture(texture); }
	void dropTexture(video::ITexture* texture) override { Textures.dropTexture(texture); }

private:
	FakeTextureProvider& Textures;
};

//! Installs the references for the lifetime of the object.
class InstalledScope
{
public:
	explicit InstalledScope(ITextureReferences* references) : Previous(ITextureReferences::installed())
	{
		ITextureReferences::install(references);
	}
	~InstalledScope() { ITextureReferences::install(Previous); }

private:
	ITextureReferences* Previous;
};
} // namespace

TEST(TextureAttribute, WithoutADriverReferencesAndNamesThroughTheInstalledReferences)
{
	std::vector<std::string> events;
	FakeTextureProvider textures(&events);
	FakeReferences references(textures);
	InstalledScope scope(&references);
	video::ITexture* wood = textures.add("wood.png");
	{
		CTextureAttribute attribute("t", wood, nullptr, false);
		textures.release(wood); // the cache lets go; the attribute holds it
		EXPECT_FALSE(FakeTextureProvider::fake(wood)->destroyed);
		EXPECT_EQ(wood, attribute.getTexture());
		EXPECT_EQ(std::string("wood.png"), attribute.getString().c_str());
		EXPECT_EQ(std::wstring(L"wood.png"), attribute.getStringW().c_str());
	}
	EXPECT_TRUE(FakeTextureProvider::fake(wood)->destroyed);
	EXPECT_EQ((std::vector<std::string>{"grab wood.png", "drop wood.png", "drop wood.png"}), events);
}

TEST(TextureAttribute, ReleasesThroughWhatReferencedTheTexture)
{
	// Made before anything was installed, the texture was never referenced: it must not be
	// released through references installed later.
	std::vector<std::string> events;
	FakeTextureProvider textures(&events);
	video::ITexture* stone = textures.add("stone.png");
	FakeReferences references(textures);
	{
		InstalledScope none(nullptr);
		CTextureAttribute* attribute = new CTextureAttribute("t", stone, nullptr, false);
		EXPECT_EQ(stone, attribute->getTexture());
		EXPECT_EQ(0u, attribute->getString().size());
		ITextureReferences::install(&references);
		attribute->drop();
	}
	{
		CTextureAttribute attribute("t", nullptr, nullptr, false);
		InstalledScope later(&references);
		attribute.setTexture(stone);
		InstalledScope none(nullptr);
		attribute.setTexture(nullptr);
	}
	EXPECT_EQ((std::vector<std::string>{"grab stone.png", "drop stone.png"}), events);
	EXPECT_FALSE(FakeTextureProvider::fake(stone)->destroyed);
}
