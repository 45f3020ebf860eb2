/*
 * Tests the fake texture and mesh buffer types along with CTextureManager. They cover lowercase
 * names, the dirty flags set by sampler setters, how the manager orders, finds and
 * reference-counts its cached textures, and the order in which a mesh buffer tears down its driver
 * binding.
 */
#include "CTextureManager.h"
#include "VideoTestHelpers.h"

#include <gtest/gtest.h>

using namespace zad;
using namespace zad::video;
using videotest::FakeMeshBuffer;
using videotest::FakeTexture;

TEST(Texture, NamesAreStoredLowerCase)
{
	FakeTexture t("Data/Hero.PNG");
	EXPECT_STREQ("data/hero.png", t.getName().c_str());
	FakeTexture unnamed(nullptr);
	EXPECT_STREQ("", unnamed.getName().c_str());
}

TEST(Texture, SamplerSettingsAreMarkedOnlyWhenTheyChange)
{
	FakeTexture t("t");
	// A fresh texture starts with every state bit set, so its first use applies all sampler
	// settings.
	EXPECT_EQ(0xFFu, t.getState());
	EXPECT_EQ(0, t.getMinFilter());
	EXPECT_EQ(1, t.getMagFilter());

	struct Probe : FakeTexture
	{
		// Clearing State here lets the asserts below see only the bits that the setters themselves
		// raise.
		Probe() : FakeTexture("p") { State = 0; }
	} p;
	p.setMinFilter(0);
	p.setMagFilter(1);
	p.setWrapU(0);
	p.setWrapV(0);
	// Each setter above passed the value the texture already had, so no bit was raised.
	EXPECT_EQ(0u, p.getState());
	p.setMagFilter(0);
	p.setWrapV(1);
	// Only the two setters that changed a value leave a flag, here mag filter 1→0 and wrap V 0→1.
	EXPECT_EQ(static_cast<u32>(ETS_APPLY_MAG_FILTER | ETS_APPLY_WRAP_V), p.getState());
	EXPECT_EQ(1, p.getWrapV());
}

TEST(TextureManager, SurfaceOrderComparesSignedCharactersThenLength)
{
	FakeTexture ab("ab");
	FakeTexture abc("abc");
	FakeTexture high("a\xE9"); // a negative char sorts before every ASCII letter
	CTextureManager::SSurface sAb{&ab};
	CTextureManager::SSurface sAbc{&abc};
	CTextureManager::SSurface sHigh{&high};
	// "ab" is a prefix of "abc", so the shorter name sorts first.
	EXPECT_TRUE(sAb < sAbc);
	EXPECT_FALSE(sAbc < sAb);
	EXPECT_TRUE(sHigh < sAb);
	EXPECT_FALSE(sAb < sAb);
}

TEST(TextureManager, DuplicateNamesBecomeSecondEntriesAndAllAreDroppedAtTheEnd)
{
	FakeTexture* first = new FakeTexture("same");
	FakeTexture* second = new FakeTexture("SAME");
	{
		CTextureManager manager(nullptr);
		manager.addTexture(first);
		manager.addTexture(second);
		// A null texture is ignored, so the count stays at two.
		manager.addTexture(static_cast<ITexture*>(nullptr));
		EXPECT_EQ(2u, manager.getTextureCount());
		ITexture* found = manager.findTexture("Same");
		EXPECT_TRUE(found == first || found == second);
		EXPECT_EQ(nullptr, manager.findTexture("other"));
		EXPECT_EQ(nullptr, manager.findTexture(nullptr));
		// One reference comes from the test's new and one from the manager.
		EXPECT_EQ(2, first->getReferenceCount());
		manager.removeTexture(first);
		EXPECT_EQ(1, first->getReferenceCount());
		EXPECT_EQ(second, manager.findTexture("same"));
		manager.removeTexture(first); // no longer held: nothing happens
		EXPECT_EQ(1u, manager.getTextureCount());
	}
	// Destroying the manager released its reference to every texture it still held.
	EXPECT_EQ(1, second->getReferenceCount());
	first->drop();
	second->drop();
}

TEST(TextureManager, BisectionFindsEveryNameOfALargeCache)
{
	CTextureManager manager(nullptr);
	std::vector<FakeTexture*> textures;
	for (int i = 0; i < 50; ++i)
	{
		// Since 7 and 50 share no factor, i*7%50 visits each of 0..49 exactly once in scrambled
		// order, for example i=8 gives 6.
		textures.push_back(new FakeTexture(("tex" + std::to_string(i * 7 % 50) + ".png").c_str()));
		manager.addTexture(textures.back());
		// After this drop the manager holds the only reference.
		textures.back()->drop();
	}
	for (int i = 0; i < 50; ++i)
	{
		const std::string name = "TEX" + std::to_string(i) + ".PNG";
		ITexture* t = manager.findTexture(name.c_str());
		ASSERT_NE(nullptr, t) << name;
		EXPECT_STREQ(("tex" + std::to_string(i) + ".png").c_str(), t->getName().c_str());
	}
	// No entry sorts before its predecessor, so the cache stays sorted for bisection.
	for (u32 i = 1; i < manager.getTextureCount(); ++i)
		EXPECT_FALSE(CTextureManager::SSurface{manager.getTextureByIndex(i)} <
					 CTextureManager::SSurface{manager.getTextureByIndex(i - 1)});
}

namespace
{
struct RecordingBinding : IDriverBinding
{
	explicit RecordingBinding(std::vector<std::string>& log) : Log(log) {}
	~RecordingBinding() override { Log.push_back("deleted"); }
	E_DRIVER_TYPE getDriverType() const override { return EDT_COMMON_GL; }
	void onDelete() override { Log.push_back("told"); }
	std::vector<std::string>& Log;
};
} // namespace

TEST(MeshBuffer, LastDropTellsTheBindingThenDeletesIt)
{
	std::vector<std::string> log;
	FakeMeshBuffer* mb = new FakeMeshBuffer(scene::EPT_TRIANGLES, 3, {0, 1, 2});
	mb->DriverBinding = new RecordingBinding(log);
	EXPECT_EQ(0u, mb->getVertexIndexStart());
	// Dropping the last reference calls onDelete on the binding before deleting it.
	mb->drop();
	EXPECT_EQ((std::vector<std::string>{"told", "deleted"}), log);
}
