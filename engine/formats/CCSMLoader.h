#pragma once
// Reader of ".csm" level files: groups, visibility groups, light maps as raw 32-bit pixels,
// meshes of textured surfaces with two texture-coordinate sets, entities and a camera. The
// file is read into an in-memory copy, the light maps become driver textures and each surface
// one light-mapped buffer.
#include "CByteCursor.h"
#include "IMeshLoader.h"
#include "vector2d.h"
#include "vector3d.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace scene
{
class ISceneManager;
class IMesh;

// The file's records live in their own namespace: their short names belong to this format.
namespace csm
{
//! Reads the little-endian values of one file, held in memory; a value past the end reads as
//! zero and a text ends there.
class BinaryFileReader
{
public:
	//! Takes a reference on the file when dropFileWhenDone is set and drops it when destroyed.
	BinaryFileReader(io::IReadFile* file, bool dropFileWhenDone);
	virtual ~BinaryFileReader();
	//! Fills the destination with up to count bytes, the rest with zeros; the bytes read.
	virtual s32 readBuffer(void* destination, u32 count);

	s32 readLong();
	f32 readFloat();
	u8 readByte();
	core::vector3df readVec3f();
	core::vector2df readVec2f();
	void readString(core::stringc& text);

	u64 bytesLeft() const { return Bytes.left(); }
	bool atEnd() const { return Bytes.atEnd(); }

private:
	io::IReadFile* File;
	bool DropFile;
	core::array<u8> Data;
	CByteCursor Bytes;
};

struct color_rgb_t
{
	s32 red = 0;
	s32 green = 0;
	s32 blue = 0;
	void load(BinaryFileReader* reader);
};

class Header
{
public:
	virtual ~Header() {}
	void load(BinaryFileReader* reader) { version = reader->readLong(); }
	s32 version = 0;
};

class Group
{
public:
	virtual ~Group() {}
	void load(BinaryFileReader* reader);
	s32 flags = 0;
	s32 parentGroup = 0;
	core::stringc props;
	color_rgb_t color;
};

class VisGroup
{
public:
	virtual ~VisGroup() {}
	void load(BinaryFileReader* reader);
	core::stringc name;
	s32 flags = 0;
	color_rgb_t color;
};

class LightMap
{
public:
	virtual ~LightMap() {}
	//! False when the pixels the size announces are not all in the file.
	bool load(BinaryFileReader* reader);
	s32 width = 0;
	s32 height = 0;
	core::array<u8> pixelData;
};

struct Vertex
{
	void load(BinaryFileReader* reader);
	core::vector3df position;
	core::vector3df normal;
	color_rgb_t color;
	core::vector3df textureCoords;
	core::vector3df lightMapCoords;
};

struct Triangle
{
	s32 a = 0, b = 0, c = 0;
};

struct Line
{
	s32 a = 0, b = 0;
};

class Surface
{
public:
	virtual ~Surface() {}
	void load(BinaryFileReader* reader);
	s32 flags = 0;
	core::stringc textureName;
	s32 lightMapId = 0;
	f32 uvOffsetScaleRotation[5] = {0, 0, 0, 0, 0};
	core::array<Vertex> vertices;
	core::array<Triangle> triangles;
	core::array<Line> lines;
};

class Mesh
{
public:
	virtual ~Mesh();
	void load(BinaryFileReader* reader, bool versionFive);
	s32 flags = 0;
	s32 groupId = 0;
	core::stringc props;
	color_rgb_t color;
	core::vector3df position;
	s32 visgroupId = 0;
	core::array<Surface*> surfaces;
};

class Entity
{
public:
	virtual ~Entity() {}
	void load(BinaryFileReader* reader);
	s32 visgroupId = 0;
	s32 groupId = 0;
	core::stringc props;
	core::vector3df position;
};

class CameraData
{
public:
	virtual ~CameraData() {}
	void load(BinaryFileReader* reader);
	core::vector3df position;
	f32 pitch = 0.0f;
	f32 yaw = 0.0f;
};

class CSMFile
{
public:
	virtual ~CSMFile() { clear(); }
	void load(BinaryFileReader* reader);
	void clear();

	Header header;
	core::array<Group*> groups;
	core::array<VisGroup*> visgroups;
	core::array<LightMap*> lightmaps;
	core::array<Mesh*> meshes;
	core::array<Entity*> entities;
	CameraData cameraData;
};
} // namespace csm

class CCSMLoader : public IMeshLoader
{
public:
	CCSMLoader(ISceneManager* manager, io::IFileSystem* fs);

	//! True when ".csm" occurs in the name.
	bool isALoadableFileExtension(const c8* fileName) const override;
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

private:
	IMesh* createCSMMesh(io::IReadFile* file);
	IMesh* createDozazeviMesh(csm::CSMFile* csmFile, core::stringc texturePath, const c8* lightMapPrefix);

	ISceneManager* SceneManager;
	io::IFileSystem* FileSystem;
};

} // namespace scene
} // namespace zad
