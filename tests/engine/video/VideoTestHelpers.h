/*
 * Provides test doubles for the video engine interfaces. Each one records what was done to it in
 * public counters or vectors for the tests to assert on. Two helpers swap process-wide state for
 * their lifetime: RecordingLogger replaces `os::Printer::Logger` and AppPathScope rewrites
 * `g_appPath`. Both restore on destruction, so nested instances must end in reverse order of
 * creation. FakeImage, FakeLoader and FakeWriter let image loading and writing be driven by file
 * name, leading bytes and a success switch.
 */
#pragma once
// Small stand-ins for the video tests: a texture with a pixel buffer, a mesh buffer over plain
// arrays, a logger that keeps the engine's log lines and a scope that moves the application path.
#include "AppPath.h"
#include "ILogger.h"
#include "IMeshBuffer.h"
#include "ITexture.h"
#include "os.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace videotest
{
using namespace zad;

// A texture whose pixels are a zeroed byte vector. Lock, unlock and mipmap calls are counted so
// tests can check that the engine pairs them.
class FakeTexture : public video::ITexture
{
public:
	// Two bytes per pixel for A1R5G5B5 and four otherwise; a 4×2 A1R5G5B5 texture holds 16 bytes.
	// The default 0×0 size gives an empty buffer.
	FakeTexture(const c8* name, video::ECOLOR_FORMAT format = video::ECF_A8R8G8B8, s32 width = 0, s32 height = 0)
		: ITexture(name), Format(format), Size(width, height),
		  Pixels(static_cast<size_t>(width) * height * (format == video::ECF_A1R5G5B5 ? 2 : 4), 0)
	{
	}

	// Counts every call, even one that returns null for an empty buffer.
	void* lock(bool) override
	{
		++Locks;
		return Pixels.empty() ? nullptr : Pixels.data();
	}
	void unlock() override { ++Unlocks; }
	const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
	const core::dimension2d<s32>& getSize() const override { return Size; }
	video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_NULL; }
	video::ECOLOR_FORMAT getColorFormat() const override { return Format; }
	// Uses the same bytes-per-pixel rule as the constructor, so pitch × height equals the buffer
	// size.
	u32 getPitch() const override
	{
		return static_cast<u32>(Size.Width) * (Format == video::ECF_A1R5G5B5 ? 2 : 4);
	}
	void regenerateMipMapLevels() override { ++MipMapRegenerations; }

	video::ECOLOR_FORMAT Format;
	core::dimension2d<s32> Size;
	std::vector<u8> Pixels;
	int Locks = 0;
	int Unlocks = 0;
	int MipMapRegenerations = 0;
};

//! A mesh buffer over 16-bit indices and standard vertices.
class FakeMeshBuffer : public scene::IMeshBuffer
{
public:
	// The vertices start default-constructed; tests write positions and other fields through the
	// public Vertices.
	FakeMeshBuffer(scene::E_PRIMITIVE_TYPE type, u32 vertexCount, std::vector<u16> indices)
		: Type(type), Vertices(vertexCount), Indices(std::move(indices))
	{
	}

	scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return Type; }
	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_STANDARD; }
	const void* getVertices() const override { return Vertices.empty() ? nullptr : Vertices.data(); }
	void* getVertices() override { return Vertices.empty() ? nullptr : Vertices.data(); }
	u32 getVertexCount() const override { return static_cast<u32>(Vertices.size()); }
	u32 getVertexIndexStart() const override { return Start; }
	// `End` at its `~0u` default means "through the last vertex", so the range follows later
	// changes in the vertex count.
	u32 getVertexIndexEnd() const override { return End == ~0u ? getVertexCount() : End; }
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return Indices.empty() ? nullptr : Indices.data(); }
	void* getIndices() override { return Indices.empty() ? nullptr : Indices.data(); }
	u32 getIndexCount() const override { return static_cast<u32>(Indices.size()); }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
	void recalculateBoundingBox() override {}
	// Indexes Vertices directly, so callers must keep i below getVertexCount().
	const core::vector3df& getPosition(u32 i) const override { return Vertices[i].Pos; }
	core::vector3df& getPosition(u32 i) override { return Vertices[i].Pos; }
	const core::vector3df& getNormal(u32 i) const override { return Vertices[i].Normal; }
	core::vector3df& getNormal(u32 i) override { return Vertices[i].Normal; }
	// The texture set argument is ignored; every set reads the one TCoords of the standard vertex.
	const core::vector2df& getTCoords(u32 i, u32) const override { return Vertices[i].TCoords; }
	core::vector2df& getTCoords(u32 i, u32) override { return Vertices[i].TCoords; }
	void append(const void*, u32, const u16*, u32) override {}
	void append(const IMeshBuffer*) override {}
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return VertexHint; }
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return IndexHint; }
	// The buffer type is tested bit by bit, so a value carrying both bits updates both hints.
	void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint, scene::E_BUFFER_TYPE buffer) override
	{
		if (buffer & scene::EBT_VERTEX)
			VertexHint = hint;
		if (buffer & scene::EBT_INDEX)
			IndexHint = hint;
	}
	void setDirty(scene::E_BUFFER_TYPE) override {}
	// Change IDs never move; setDirty above has no effect on them.
	u32 getChangedID_Vertex() const override { return 1; }
	u32 getChangedID_Index() const override { return 1; }

	scene::E_PRIMITIVE_TYPE Type;
	std::vector<video::S3DVertex> Vertices;
	std::vector<u16> Indices;
	video::SMaterial Material;
	core::aabbox3df Box;
	u32 Start = 0;
	u32 End = ~0u;
	scene::E_HARDWARE_MAPPING VertexHint = scene::EHM_NEVER;
	scene::E_HARDWARE_MAPPING IndexHint = scene::EHM_NEVER;
};

//! Installed as the engine's logger for its lifetime; keeps every line with its level.
class RecordingLogger : public ILogger
{
public:
	// Saves the current global logger and installs this one, and the destructor puts the saved one
	// back. A logger made inside another's lifetime must therefore end first.
	RecordingLogger() : Previous(os::Printer::Logger) { os::Printer::Logger = this; }
	~RecordingLogger() override { os::Printer::Logger = Previous; }

	// Reports information level whatever setLogLevel is given.
	ELOG_LEVEL getLogLevel() const override { return ELL_INFORMATION; }
	void setLogLevel(ELOG_LEVEL) override {}
	void log(const c8* text, ELOG_LEVEL ll) override { record(text, ll); }
	// A null hint still records the ": " separator, followed by nothing.
	void log(const c8* text, const c8* hint, ELOG_LEVEL ll) override
	{
		record(std::string(text) + ": " + (hint ? hint : ""), ll);
	}
	void log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL ll) override
	{
		record(narrow(text) + ": " + narrow(hint), ll);
	}
	void log(const wchar_t* text, ELOG_LEVEL ll) override { record(narrow(text), ll); }

	// Substring search over all recorded lines; true on the first line that contains part.
	bool contains(const std::string& part) const
	{
		for (const std::string& line : Lines)
			if (line.find(part) != std::string::npos)
				return true;
		return false;
	}

	// Lines and Levels grow together, so the same index gives a line and its level.
	std::vector<std::string> Lines;
	std::vector<ELOG_LEVEL> Levels;

private:
	// Keeps only the low byte of each wide character, which is faithful for ASCII text only. A
	// null pointer gives an empty string.
	static std::string narrow(const wchar_t* text)
	{
		std::string s;
		for (; text && *text; ++text)
			s += static_cast<char>(*text);
		return s;
	}

	void record(const std::string& line, ELOG_LEVEL ll)
	{
		Lines.push_back(line);
		Levels.push_back(ll);
	}

	ILogger* Previous;
};

//! Loose files of the engine's file system open below the application path: points it at a
//! temporary folder for the scope's lifetime.
class AppPathScope
{
public:
	// Copies the whole g_appPath buffer before writing folder plus "/". snprintf cuts the path to
	// the buffer size, always ending it with a terminator.
	explicit AppPathScope(const std::string& folder)
	{
		std::memcpy(Saved, g_appPath, sizeof(Saved));
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", folder.c_str());
	}
	~AppPathScope() { std::memcpy(g_appPath, Saved, sizeof(Saved)); }
	// Copying is deleted so that only one destructor restores the saved path.
	AppPathScope(const AppPathScope&) = delete;
	AppPathScope& operator=(const AppPathScope&) = delete;

private:
	char Saved[sizeof(g_appPath)];
};

} // namespace videotest

#include "IImage.h"
#include "IImageLoader.h"
#include "IImageWriter.h"
#include "IReadFile.h"
#include "IWriteFile.h"

namespace videotest
{
//! An image that only knows its size and format.
class FakeImage : public video::IImage
{
public:
	// A 1×1 image whose lock hands out the address of Tag, so each image carries the tag of the
	// loader that made it.
	explicit FakeImage(int tag = 0) : Tag(tag), Size(1, 1) {}

	void* lock() override { return &Tag; }
	void unlock() override {}
	const core::dimension2d<s32>& getDimension() const override { return Size; }
	u32 getBitsPerPixel() const override { return 32; }
	u32 getBytesPerPixel() const override { return 4; }
	u32 getImageDataSizeInBytes() const override { return 4; }
	u32 getImageDataSizeInPixels() const override { return 1; }
	video::SColor getPixel(u32, u32) const override { return video::SColor(); }
	void setPixel(u32, u32, const video::SColor&) override {}
	video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_A8R8G8B8; }
	u32 getRedMask() const override { return 0xFF0000; }
	u32 getGreenMask() const override { return 0xFF00; }
	u32 getBlueMask() const override { return 0xFF; }
	u32 getAlphaMask() const override { return 0xFF000000; }
	u32 getPitch() const override { return 4; }
	void copyToScaling(void*, s32, s32, video::ECOLOR_FORMAT, u32) override {}
	void copyToScaling(IImage*) override {}
	void copyTo(IImage*, const core::position2d<s32>&) override {}
	void copyTo(IImage*, const core::position2d<s32>&, const core::rect<s32>&, const core::rect<s32>*) override {}
	void copyToWithAlpha(IImage*, const core::position2d<s32>&, const core::rect<s32>&, const video::SColor&,
						 const core::rect<s32>*) override
	{
	}
	void fill(const video::SColor&) override {}

	int Tag;
	core::dimension2d<s32> Size;
};

//! Claims names containing Extension and content starting with Magic; loads when Succeeds.
class FakeLoader : public video::IImageLoader
{
public:
	FakeLoader(const char* extension, const char* magic, bool succeeds, int tag)
		: Extension(extension), Magic(magic), Succeeds(succeeds), Tag(tag)
	{
	}

	bool isALoadableFileExtension(const c8* fileName) const override
	{
		return fileName && std::string(fileName).find(Extension) != std::string::npos;
	}
	// Reads the first four bytes and compares them as a four-character string, so a Magic of any
	// other length never matches.
	bool isALoadableFileFormat(io::IReadFile* file) const override
	{
		char head[4] = {};
		return file->read(head, 4) == 4 && std::string(head, 4) == Magic;
	}
	// Counts every load, including ones that fail and return null; the count is mutable because
	// the interface method is const.
	video::IImage* loadImage(io::IReadFile*) const override
	{
		++Loads;
		return Succeeds ? new FakeImage(Tag) : nullptr;
	}

	std::string Extension;
	std::string Magic;
	bool Succeeds;
	int Tag;
	mutable int Loads = 0;
};

//! Accepts names containing Extension; writes Text when Succeeds.
class FakeWriter : public video::IImageWriter
{
public:
	FakeWriter(const char* extension, bool succeeds) : Extension(extension), Succeeds(succeeds) {}

	bool isAWriteableFileExtension(const c8* fileName) const override
	{
		return fileName && std::string(fileName).find(Extension) != std::string::npos;
	}
	// Counts every attempt. On success it reports true only if all seven bytes of "written" reach
	// the file.
	bool writeImage(io::IWriteFile* file, video::IImage*, u32) const override
	{
		++Writes;
		if (!Succeeds)
			return false;
		return file->write("written", 7) == 7;
	}

	std::string Extension;
	bool Succeeds;
	mutable int Writes = 0;
};
} // namespace videotest
