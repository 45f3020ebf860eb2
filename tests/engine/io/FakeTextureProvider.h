#pragma once
// A stand-in for the video driver's texture cache: textures are plain records handed out as
// opaque video::ITexture pointers (the io layer never looks inside one), with reference
// counts and an event log so tests can see what was grabbed, dropped and destroyed.
#include "ITextureProvider.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zadtest
{
struct FakeTexture
{
	std::string name;
	int references = 1; // the cache's own
	bool destroyed = false;
};

class FakeTextureProvider : public zad::io::ITextureProvider
{
public:
	explicit FakeTextureProvider(std::vector<std::string>* log = nullptr) : Log(log) {}
	~FakeTextureProvider() override { log("provider destroyed"); }

	//! Adds a texture to the cache.
	zad::video::ITexture* add(const std::string& name)
	{
		Textures.push_back(std::unique_ptr<FakeTexture>(new FakeTexture{name}));
		return asTexture(Textures.back().get());
	}

	static FakeTexture* fake(zad::video::ITexture* texture)
	{
		return reinterpret_cast<FakeTexture*>(texture);
	}
	static zad::video::ITexture* asTexture(FakeTexture* texture)
	{
		return reinterpret_cast<zad::video::ITexture*>(texture);
	}

	zad::video::ITexture* getTexture(const zad::c8* name) override
	{
		for (auto& t : Textures)
			if (!t->destroyed && t->name == name)
				return asTexture(t.get());
		return nullptr;
	}

	zad::core::stringc getTextureName(const zad::video::ITexture* texture) const override
	{
		return zad::core::stringc(reinterpret_cast<const FakeTexture*>(texture)->name.c_str());
	}

	void grabTexture(zad::video::ITexture* texture) override
	{
		FakeTexture* t = fake(texture);
		++t->references;
		log("grab " + t->name);
	}

	void dropTexture(zad::video::ITexture* texture) override
	{
		FakeTexture* t = fake(texture);
		log("drop " + t->name);
		if (--t->references == 0)
			t->destroyed = true;
	}

	//! The cache lets go of its own reference.
	void release(zad::video::ITexture* texture) { dropTexture(texture); }

private:
	void log(const std::string& event)
	{
		if (Log)
			Log->push_back(event);
	}

	std::vector<std::unique_ptr<FakeTexture>> Textures;
	std::vector<std::string>* Log;
};
} // namespace zadtest
