#pragma once
// Shared by the mesh loader tests: a scene manager over a real file system and a null driver
// whose textures keep their pixels, files in memory, and oracle programs run as black boxes.
#include "AppPath.h"
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "EngineLogCapture.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "IMeshBuffer.h"
#include "IReadFile.h"
#include "ITexture.h"
#include "StaticMeshLoaderKinds.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace meshtest
{
using namespace zad;
typedef std::vector<unsigned char> Bytes;

//! A texture over the image it was made from, so tests can read its pixels back.
class PixelTexture : public video::ITexture
{
public:
	PixelTexture(const c8* name, video::IImage* image) : ITexture(name), Image(image)
	{
		Image->addReference();
	}
	~PixelTexture() override { Image->drop(); }
	void* lock(bool) override { return Image->lock(); }
	void unlock() override { Image->unlock(); }
	const core::dimension2d<s32>& getOriginalSize() const override { return Image->getDimension(); }
	const core::dimension2d<s32>& getSize() const override { return Image->getDimension(); }
	video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_NULL; }
	video::ECOLOR_FORMAT getColorFormat() const override { return Image->getColorFormat(); }
	u32 getPitch() const override { return Image->getPitch(); }
	void regenerateMipMapLevels() override { ++MipMapRegenerations; }

	video::IImage* Image;
	int MipMapRegenerations = 0;
};

class PixelDriver : public video::CNullDriver
{
public:
	explicit PixelDriver(io::IFileSystem* fs) : video::CNullDriver(fs, core::dimension2d<s32>(320, 480)) {}
	video::ITexture* createDeviceDependentTexture(video::IImage* image, const c8* name) override
	{
		return image ? new PixelTexture(name, image) : nullptr;
	}
	void setOption(u32 option, bool value) override
	{
		OptionCalls.push_back(std::make_pair(option, value));
		video::CNullDriver::setOption(option, value);
	}
	std::vector<std::pair<u32, bool> > OptionCalls;
};

//! A file system, a pixel-keeping driver and a scene manager with the stock loaders.
class LoaderFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Loose files resolve under the application path: the test's own folder.
		std::memcpy(savedAppPath, g_appPath, sizeof(savedAppPath));
		const std::string root = dir.path() + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		scene::registerStaticMeshLoaderKinds();
		fileSystem = io::createFileSystem();
		driver = new PixelDriver(fileSystem);
		manager = new scene::CSceneManager(driver, fileSystem, nullptr);
	}
	void TearDown() override
	{
		manager->drop();
		driver->drop();
		fileSystem->drop();
		std::memcpy(g_appPath, savedAppPath, sizeof(savedAppPath));
	}

	//! Writes a file under the test's folder; the name is what the engine opens it by.
	bool writeFile(const std::string& name, const Bytes& bytes) { return zadtest::writeWholeFile(dir.file(name), bytes); }
	bool writeFile(const std::string& name, const std::string& text)
	{
		return zadtest::writeWholeFile(dir.file(name), text);
	}

	io::IReadFile* memoryFile(const Bytes& bytes, const char* name)
	{
		c8* copy = new c8[bytes.size() ? bytes.size() : 1];
		if (!bytes.empty())
			std::memcpy(copy, bytes.data(), bytes.size());
		return io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true);
	}

	//! The loader's mesh of the bytes, or null; the caller drops it.
	scene::IAnimatedMesh* load(scene::IMeshLoader* loader, const Bytes& bytes, const char* name)
	{
		io::IReadFile* file = memoryFile(bytes, name);
		scene::IAnimatedMesh* mesh = loader->createMesh(file);
		file->drop();
		return mesh;
	}

	scene::IAnimatedMesh* loadPath(scene::IMeshLoader* loader, const std::string& path)
	{
		io::IReadFile* file = fileSystem->createAndOpenFile(path.c_str());
		if (!file)
			return nullptr;
		scene::IAnimatedMesh* mesh = loader->createMesh(file);
		file->drop();
		return mesh;
	}

	zadtest::TempDir dir;
	char savedAppPath[256];
	io::IFileSystem* fileSystem = nullptr;
	PixelDriver* driver = nullptr;
	scene::CSceneManager* manager = nullptr;
};

//! Drops the mesh at the end of the scope.
struct MeshHolder
{
	explicit MeshHolder(scene::IAnimatedMesh* m) : mesh(m) {}
	~MeshHolder()
	{
		if (mesh)
			mesh->drop();
	}
	scene::IAnimatedMesh* mesh;
	scene::IAnimatedMesh* operator->() const { return mesh; }
	explicit operator bool() const { return mesh != nullptr; }
};

template <class V>
const V* vertices(scene::IMeshBuffer* buffer)
{
	return static_cast<const V*>(buffer->getVertices());
}

inline const u16* indices(scene::IMeshBuffer* buffer)
{
	return static_cast<const u16*>(buffer->getIndices());
}

//! Standard output of a shell command, empty when it failed.
inline std::string commandOutput(const std::string& command)
{
	std::string out;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return out;
	char chunk[4096];
	size_t n;
	while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
		out.append(chunk, n);
	if (pclose(pipe) != 0)
		out.clear();
	return out;
}

//! The repository's fixture writers under tools/meshfixtures.
inline std::string fixtureTool(const std::string& script)
{
	return std::string("/usr/bin/python3 ") + ZAD_SOURCE_ROOT + "/tools/meshfixtures/" + script;
}

inline bool havePythonModule(const std::string& module)
{
	return zadtest::runCommand("/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1") == 0;
}

//! Little-endian byte building for hand-made edge cases.
struct ByteWriter
{
	Bytes bytes;
	ByteWriter& u8v(u32 v)
	{
		bytes.push_back(static_cast<unsigned char>(v));
		return *this;
	}
	ByteWriter& u16v(u32 v) { return u8v(v).u8v(v >> 8); }
	ByteWriter& u32v(u32 v) { return u16v(v).u16v(v >> 16); }
	ByteWriter& f32v(f32 f)
	{
		u32 v;
		std::memcpy(&v, &f, 4);
		return u32v(v);
	}
	ByteWriter& text(const std::string& s, bool zero = true)
	{
		bytes.insert(bytes.end(), s.begin(), s.end());
		if (zero)
			bytes.push_back(0);
		return *this;
	}
	ByteWriter& fixed(const std::string& s, size_t width)
	{
		for (size_t i = 0; i < width; ++i)
			bytes.push_back(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
		return *this;
	}
	ByteWriter& zeros(size_t n)
	{
		bytes.insert(bytes.end(), n, 0);
		return *this;
	}
};

} // namespace meshtest
