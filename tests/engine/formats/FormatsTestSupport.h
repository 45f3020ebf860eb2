#pragma once
// Fixtures of the format tests: a scene manager on the null driver with the layer's kinds
// registered, meshes built from vertex lists, and a write file that keeps what it is given.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AppPath.h"
#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "FormatStockKinds.h"
#include "IFileSystem.h"
#include "IWriteFile.h"
#include "SAnimatedMesh.h"
#include "CZadDeviceSDL.h"
#include "SMesh.h"

namespace formatstest
{
using namespace zad;

//! Keeps what is written; refuses everything past Limit bytes (a full disk).
class MemoryWriteFile : public io::IWriteFile
{
public:
	explicit MemoryWriteFile(size_t limit = ~static_cast<size_t>(0)) : Limit(limit) {}

	s32 write(const void* buffer, u32 count) override
	{
		size_t n = count;
		if (Data.size() + n > Limit)
			n = Limit > Data.size() ? Limit - Data.size() : 0;
		const unsigned char* p = static_cast<const unsigned char*>(buffer);
		Data.insert(Data.end(), p, p + n);
		return static_cast<s32>(n);
	}
	bool seek(s32, bool) override { return false; }
	s32 getPos() const override { return static_cast<s32>(Data.size()); }
	const c8* getFileName() const override { return "memory"; }

	std::string text() const { return std::string(Data.begin(), Data.end()); }

	std::vector<unsigned char> Data;
	size_t Limit;
};

//! Makes a folder the root that engine file names are resolved against, for the object's life.
class AppPathScope
{
public:
	explicit AppPathScope(const std::string& folder)
	{
		std::memcpy(m_previous, g_appPath, sizeof(g_appPath));
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", folder.c_str());
	}
	~AppPathScope() { std::memcpy(g_appPath, m_previous, sizeof(g_appPath)); }
	AppPathScope(const AppPathScope&) = delete;
	AppPathScope& operator=(const AppPathScope&) = delete;

private:
	char m_previous[sizeof(g_appPath)];
};

//! The scene graph of one test: file system, null driver and scene manager.
struct SceneFixture
{
	SceneFixture()
	{
		scene::registerFormatStockKinds();
		fileSystem = io::createFileSystem();
		driver = video::createNullDriver(fileSystem, core::dimension2d<s32>(64, 64));
		manager = new scene::CSceneManager(driver, fileSystem, nullptr, nullptr, nullptr);
	}
	~SceneFixture()
	{
		manager->drop();
		driver->drop();
		fileSystem->drop();
	}
	SceneFixture(const SceneFixture&) = delete;
	SceneFixture& operator=(const SceneFixture&) = delete;

	io::IFileSystem* fileSystem;
	video::IVideoDriver* driver;
	scene::ISceneManager* manager;
};

//! A real device drawing off-screen through GL ES (its driver makes textures); its scene
//! manager comes with the layer's kinds registered. Skips the test when no context can be made.
struct DeviceFixture
{
	DeviceFixture()
	{
		device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(64, 64), 16, false, false, false, nullptr);
		if (!device)
			return;
		fileSystem = device->getFileSystem();
		driver = device->getVideoDriver();
		manager = device->getSceneManager();
	}
	~DeviceFixture()
	{
		if (device)
			device->drop();
	}
	DeviceFixture(const DeviceFixture&) = delete;
	DeviceFixture& operator=(const DeviceFixture&) = delete;

	DozazeviDevice* device = nullptr;
	io::IFileSystem* fileSystem = nullptr;
	video::IVideoDriver* driver = nullptr;
	scene::ISceneManager* manager = nullptr;
};

inline video::S3DVertex vertex(f32 x, f32 y, f32 z)
{
	video::S3DVertex v;
	v.Pos = core::vector3df(x, y, z);
	v.Normal = core::vector3df(0, 1, 0);
	v.Color = video::SColor(255, 255, 255, 255);
	return v;
}

template <class Vertex>
scene::CMeshBuffer<Vertex>* makeBuffer(const std::vector<Vertex>& vertices, const std::vector<u16>& indices)
{
	scene::CMeshBuffer<Vertex>* buffer = new scene::CMeshBuffer<Vertex>();
	for (const Vertex& v : vertices)
		buffer->Vertices.push_back(v);
	for (const u16 i : indices)
		buffer->Indices.push_back(i);
	buffer->recalculateBoundingBox();
	return buffer;
}

//! A mesh holding the buffers (it takes its own references; the caller's are dropped).
inline scene::SMesh* makeMesh(const std::vector<scene::IMeshBuffer*>& buffers)
{
	scene::SMesh* mesh = new scene::SMesh();
	for (scene::IMeshBuffer* buffer : buffers)
	{
		mesh->addMeshBuffer(buffer);
		buffer->drop();
	}
	if (!buffers.empty())
	{
		mesh->BoundingBox = buffers[0]->getBoundingBox();
		for (scene::IMeshBuffer* buffer : buffers)
			mesh->BoundingBox.addInternalBox(buffer->getBoundingBox());
	}
	return mesh;
}

//! A closed box of 12 triangles from (0, 0, 0) to (sx, sy, sz), each face clockwise seen
//! from outside (the engine's front faces).
inline scene::SMesh* makeBox(f32 sx, f32 sy, f32 sz)
{
	std::vector<video::S3DVertex> corners;
	for (int i = 0; i < 8; ++i)
		corners.push_back(vertex(i & 1 ? sx : 0, i & 2 ? sy : 0, i & 4 ? sz : 0));
	const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
	std::vector<u16> indices;
	for (const auto& q : quads)
		for (const int corner : {q[0], q[1], q[2], q[0], q[2], q[3]})
			indices.push_back(static_cast<u16>(corner));
	return makeMesh({makeBuffer(corners, indices)});
}

//! UTF-32 little-endian text (as the XML writer writes it) narrowed to ASCII, without the
//! byte-order mark.
inline std::string narrowUtf32(const std::vector<unsigned char>& bytes)
{
	std::string out;
	for (size_t i = 4; i + 4 <= bytes.size(); i += 4)
		out += static_cast<char>(bytes[i]);
	return out;
}

inline std::vector<std::string> lines(const std::string& text)
{
	std::vector<std::string> out;
	size_t start = 0;
	while (true)
	{
		const size_t end = text.find('\n', start);
		out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
		if (end == std::string::npos)
			return out;
		start = end + 1;
	}
}

} // namespace formatstest
