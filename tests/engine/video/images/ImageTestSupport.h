#pragma once
// Shared by the image tests: files over byte vectors, a write file in memory, fixtures made by
// ImageMagick from a small picture of distinct colours, and ImageMagick's own decoding.
#include "../VideoTestHelpers.h"
#include "IImage.h"
#include "IImageLoader.h"
#include "IReadFile.h"
#include "IWriteFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace imagetest
{
using namespace zad;
typedef std::vector<unsigned char> Bytes;

//! A read file over a copy of the bytes; the caller drops it.
inline io::IReadFile* memoryFile(const Bytes& bytes, const char* name)
{
	c8* copy = new c8[bytes.size() ? bytes.size() : 1];
	if (!bytes.empty())
		std::memcpy(copy, bytes.data(), bytes.size());
	return io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true);
}

//! Loads the bytes as a file of that name with the loader, which is dropped afterwards.
inline video::IImage* loadWith(video::IImageLoader* loader, const Bytes& bytes, const char* name)
{
	io::IReadFile* file = memoryFile(bytes, name);
	video::IImage* image = loader->loadImage(file);
	file->drop();
	loader->drop();
	return image;
}

//! A file a loader must refuse, and the line it logs (null: nothing).
struct RefusedFile
{
	const char* name;
	Bytes file;
	const char* message;
};

//! The loader refuses the bytes: no image, and the message logged, or nothing logged without one.
inline void expectRefused(video::IImageLoader* loader, const Bytes& bytes, const char* name, const char* message,
						  const char* what)
{
	videotest::RecordingLogger logger;
	video::IImage* image = loadWith(loader, bytes, name);
	EXPECT_EQ(nullptr, image) << what;
	if (image)
		image->drop();
	if (message)
		EXPECT_TRUE(logger.contains(message)) << what;
	else
		EXPECT_TRUE(logger.Lines.empty()) << what;
}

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

	Bytes Data;
	size_t Limit;
};

//! RGBA bytes of the 7 × 5 test picture: every pixel a different colour, alpha 255 for most,
//! 0 and 128 on a few.
const s32 PictureWidth = 7;
const s32 PictureHeight = 5;
inline Bytes picture()
{
	Bytes rgba;
	for (s32 y = 0; y < PictureHeight; ++y)
		for (s32 x = 0; x < PictureWidth; ++x)
		{
			rgba.push_back(static_cast<unsigned char>(x * 36 + 3));
			rgba.push_back(static_cast<unsigned char>(y * 50 + 7));
			rgba.push_back(static_cast<unsigned char>(((x * 7 + y * 13) * 5) & 255));
			rgba.push_back(static_cast<unsigned char>((x + y) % 3 ? 255 : (x % 2 ? 0 : 128)));
		}
	return rgba;
}

inline bool haveImageMagick()
{
	return zadtest::haveProgram("convert");
}

//! Writes the test picture and runs "convert <picture> <options> <target>" in the folder.
inline bool makeFixture(const zadtest::TempDir& dir, const std::string& options, const std::string& target)
{
	const std::string source = dir.file("picture.rgba");
	if (!zadtest::writeWholeFile(source, picture()))
		return false;
	const std::string command = "cd '" + dir.path() + "' && convert -size 7x5 -depth 8 rgba:picture.rgba " +
								options + " " + target + " 2>/dev/null";
	return zadtest::runCommand(command) == 0;
}

//! ImageMagick's decoding of the file as 8-bit RGBA rows, top row first: its orientation applied,
//! since ImageMagick otherwise hands TGA rows out in file order whatever the header says. Only the
//! first frame: for a PSD that is the merged picture.
inline Bytes magickRGBA(const std::string& path)
{
	const std::string out = path + ".decoded.rgba";
	if (zadtest::runCommand("convert '" + path + "[0]' -auto-orient -depth 8 rgba:'" + out + "' 2>/dev/null") != 0)
		return Bytes();
	return zadtest::readWholeFile(out);
}

//! Each colour channel as a 16-bit pixel holds it: its top five bits, widened by replication.
inline Bytes asFiveBitChannels(Bytes rgba)
{
	for (size_t i = 0; i < rgba.size(); ++i)
		if (i % 4 != 3)
			rgba[i] = static_cast<unsigned char>(((rgba[i] >> 3) << 3) | (rgba[i] >> 5));
	return rgba;
}

//! Compares every pixel of the image with RGBA rows; channels may differ by tolerance. Alpha is
//! compared only when withAlpha is set.
inline void expectPixels(video::IImage* image, const Bytes& rgba, s32 width, s32 height, bool withAlpha,
						 s32 tolerance = 0)
{
	ASSERT_NE(nullptr, image);
	ASSERT_EQ(width, image->getDimension().Width);
	ASSERT_EQ(height, image->getDimension().Height);
	ASSERT_EQ(static_cast<size_t>(width * height * 4), rgba.size());
	int mismatches = 0;
	for (s32 y = 0; y < height; ++y)
		for (s32 x = 0; x < width; ++x)
		{
			const video::SColor c = image->getPixel(x, y);
			const unsigned char* e = &rgba[(y * width + x) * 4];
			const s32 got[4] = {static_cast<s32>(c.getRed()), static_cast<s32>(c.getGreen()),
								static_cast<s32>(c.getBlue()), static_cast<s32>(c.getAlpha())};
			for (int k = 0; k < (withAlpha ? 4 : 3); ++k)
			{
				const s32 d = got[k] - e[k];
				if ((d > tolerance || d < -tolerance) && ++mismatches <= 5)
					ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << ": got " << got[k]
								  << ", expected " << static_cast<int>(e[k]);
			}
		}
	EXPECT_EQ(0, mismatches);
}

} // namespace imagetest
