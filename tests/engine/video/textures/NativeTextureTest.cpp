// Native texture files written by write_btex.py (its own encoder of the layout and of PVRTC
// blocks, with the colours each file must show): texels read back from the screen, refusal of
// hostile headers, level sizes and mipmap state.
#include "CNativeTextureFile.h"
#include "CPVRTCDecoder.h"
#include "COGLES1Texture.h"
#include "TestFiles.h"
#include "TextureTestSupport.h"

#include <GLES/glext.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

using namespace zad;
using namespace textest;

namespace
{
// One texel the writer promises: its position inside the texture and the red, green, blue and
// alpha it must show.
struct ExpectedTexel
{
	s32 X, Y;
	u32 R, G, B, A;
};

// Everything expected.txt lists: texels by fixture name (one name may have several), and the names
// of files the loader must refuse.
struct Fixtures
{
	std::map<std::string, std::vector<ExpectedTexel> > Texels;
	std::vector<std::string> Refused;
};

// Parses expected.txt once, on the first call, into a static that every test then shares. Each
// line is a name followed either by the word "refused" or by X Y R G B A. A missing file yields
// empty lists, which SetUp turns into a failure.
const Fixtures& fixtures()
{
	static Fixtures result = [] {
		Fixtures f;
		std::ifstream in(btexFolder() + "/expected.txt");
		std::string line;
		while (std::getline(in, line))
		{
			std::istringstream fields(line);
			std::string name, second;
			fields >> name >> second;
			if (second == "refused")
			{
				f.Refused.push_back(name);
				continue;
			}
			// The second field is X here; the stream then fills Y and the four channels in that
			// order.
			ExpectedTexel t = {std::stoi(second), 0, 0, 0, 0, 0};
			fields >> t.Y >> t.R >> t.G >> t.B >> t.A;
			// Each line appends, so repeated names gather all their texels under one entry.
			f.Texels[name].push_back(t);
		}
		return f;
	}();
	return result;
}

// The whole file "<name>.btex" from the folder the writer filled.
std::vector<u8> fixtureBytes(const std::string& name)
{
	return zadtest::readWholeFile(btexFolder() + "/" + name + ".btex");
}

//! The container header checked and the payload after it read, as the texture reads a file.
bool layoutOf(const std::string& name, video::SNativeTextureLayout& layout)
{
	const std::vector<u8> bytes = fixtureBytes(name);
	// Eight bytes are compared, so the seven tag letters and the terminating NUL of the literal
	// must all match.
	if (bytes.size() < video::NATIVE_TEXTURE_CONTAINER_SIZE || std::memcmp(bytes.data(), "BTEXpvr", 8) != 0)
		return false;
	// The layout is parsed only from what follows the container, with the length cut by the same
	// amount.
	return video::readNativeTextureLayout(bytes.data() + video::NATIVE_TEXTURE_CONTAINER_SIZE,
										  bytes.size() - video::NATIVE_TEXTURE_CONTAINER_SIZE, layout);
}

// Skips every test when no GL ES driver exists. Fails at once when the writer script did not run
// or expected.txt gave no texels.
class NativeTexture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		REQUIRE_DEVICE();
		ASSERT_FALSE(btexFolder().empty()) << "write_btex.py failed";
		ASSERT_FALSE(fixtures().Texels.empty());
	}
};
} // namespace

// Each fixture with texels is drawn unscaled at (10, 20) with alpha blending. Every listed texel
// is then read back from the screen at that offset.
TEST_F(NativeTexture, DecodedTexelsReadBackAsTheWriterEncodedThem)
{
	// Opaque magenta clear colour: a texel with zero alpha must read back as exactly this.
	const video::SColor background(255, 255, 0, 255);
	for (const auto& entry : fixtures().Texels)
	{
		SCOPED_TRACE(entry.first);
		video::ITexture* texture = loadTexture(fixtureBytes(entry.first), entry.first + ".btex");
		ASSERT_NE(texture, nullptr);
		drawTexture(texture, 10, 20, background, true);
		for (const ExpectedTexel& t : entry.second)
		{
			// The frame buffer has no alpha: a transparent texel shows the background.
			const video::SColor wanted = t.A == 0 ? background : video::SColor(255, t.R, t.G, t.B);
			// colorNear's default tolerance is 0, so every channel must match exactly.
			EXPECT_TRUE(colorNear(readPixel(10 + t.X, 20 + t.Y), wanted)) << "texel " << t.X << ", " << t.Y;
		}
	}
}

TEST_F(NativeTexture, HostileFilesAreRefusedAndNotCached)
{
	// With fewer than 15 refused names the test fails, so an empty or shortened list cannot pass.
	ASSERT_GE(fixtures().Refused.size(), 15u);
	for (const std::string& name : fixtures().Refused)
	{
		SCOPED_TRACE(name);
		videotest::RecordingLogger log;
		// The texture count taken before the load must be unchanged after it: a refused file
		// leaves no texture behind in the driver.
		const u32 count = getDriver()->getTextureCount();
		EXPECT_EQ(loadTexture(fixtureBytes(name), name + ".btex"), nullptr);
		EXPECT_TRUE(log.contains("Could not load texture: " + name + ".btex"));
		EXPECT_EQ(getDriver()->getTextureCount(), count);
		video::SNativeTextureLayout layout;
		// The layout reader must refuse the same bytes, either at the container check or in
		// readNativeTextureLayout.
		EXPECT_FALSE(layoutOf(name, layout));
	}
}

// pvrtc4_chain is 256 × 256 at 4 bits per pixel, so level 0 is 256·256·4/8 = 32768 bytes. Each
// level is a quarter of the one before until 8 × 8 (32 bytes); 4 × 4, 2 × 2 and 1 × 1 stay at the
// 32-byte minimum. The levels lie back to back from the header.
TEST_F(NativeTexture, LevelSizesFollowTheFormatNotTheBitCountField)
{
	video::SNativeTextureLayout layout;
	ASSERT_TRUE(layoutOf("pvrtc4_chain", layout));
	const u32 sizes[] = {32768, 8192, 2048, 512, 128, 32, 32, 32, 32};
	ASSERT_EQ(layout.LevelCount, 9u);
	u32 offset = video::NATIVE_TEXTURE_HEADER_SIZE;
	for (u32 i = 0; i < 9; ++i)
	{
		EXPECT_EQ(layout.Levels[i].Size, sizes[i]) << i;
		EXPECT_EQ(layout.Levels[i].Offset, offset) << i;
		offset += sizes[i];
	}
	// 32768 + 8192 + 2048 + 512 + 128 + 4 · 32 = 43776 bytes of payload.
	EXPECT_EQ(offset - video::NATIVE_TEXTURE_HEADER_SIZE, 43776u);
	EXPECT_EQ(layout.Levels[8].Width, 1u);

	// 128 · 64 pixels at 2 bits is 2048 bytes.
	EXPECT_EQ(video::getNativeTextureLevelSize(video::NATIVE_TEXTURE_PVRTC2, 128, 64), 2048u);
	// 64 · 32 = 2048 pixels at 2 bytes each gives 4096.
	EXPECT_EQ(video::getNativeTextureLevelSize(0x13, 64, 32), 4096u);
	// 2^31 × 2 pixels of 32 bits: a 32-bit product would wrap to 0.
	EXPECT_EQ(video::getNativeTextureLevelSize(0x12, 0x80000000u, 2), static_cast<u64>(1) << 34);

	// The bit-count field is 0 in this file, yet the level still gets its size from the format.
	ASSERT_TRUE(layoutOf("raw565_bitcount0", layout));
	EXPECT_EQ(layout.Levels[0].Size, 4096u);
	// A mip count far beyond what the header's size allows still yields only 4 levels.
	ASSERT_TRUE(layoutOf("raw8888_mipcount_huge", layout));
	EXPECT_EQ(layout.LevelCount, 4u);
}

// Both PVRTC formats report GL_UNSIGNED_BYTE as their pixel type. Only pvrtc4_punch, with its
// alpha bit, gets the RGBA PVRTC format; pvrtc2_both stays RGB.
TEST_F(NativeTexture, FormatsComeFromTheCodeAndTheAlphaBit)
{
	struct Case
	{
		const char* Name;
		u32 InternalFormat;
		u32 PixelType;
		bool Compressed;
	};
	const Case cases[] = {
		{"raw565", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false},
		{"raw8888_mips", GL_RGBA, GL_UNSIGNED_BYTE, false},
		{"pvrtc4_solid", GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_UNSIGNED_BYTE, true},
		{"pvrtc4_punch", GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_UNSIGNED_BYTE, true},
		{"pvrtc2_modulation", GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_UNSIGNED_BYTE, true},
		{"pvrtc2_both", GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_UNSIGNED_BYTE, true},
	};
	for (const Case& c : cases)
	{
		video::SNativeTextureLayout layout;
		ASSERT_TRUE(layoutOf(c.Name, layout)) << c.Name;
		EXPECT_EQ(layout.InternalFormat, c.InternalFormat) << c.Name;
		EXPECT_EQ(layout.PixelType, c.PixelType) << c.Name;
		EXPECT_EQ(layout.Compressed, c.Compressed) << c.Name;
	}
}

// Mipmaps are expected only when the file has more than one level and the driver option is on. The
// minimum filter then reads 3, otherwise 0. The magnification filter must be 1 and the U wrap 0 in
// every case.
TEST_F(NativeTexture, MipmapStateFollowsTheLevelsAndTheOption)
{
	video::CCommonGLDriver* driver = getDriver();
	struct Case
	{
		const char* Name;
		bool Option;
		bool Mipmaps;
		u8 MinFilter;
	};
	const Case cases[] = {{"raw565", true, false, 0},
						  {"raw8888_mips", true, true, 3},
						  {"raw8888_mips", false, false, 0},
						  {"pvrtc4_chain", true, true, 3}};
	const bool saved = driver->getOption(video::EDO_CREATE_MIP_MAPS);
	int serial = 0;
	for (const Case& c : cases)
	{
		driver->setOption(video::EDO_CREATE_MIP_MAPS, c.Option);
		// The serial gives every case its own file name, so the two raw8888_mips loads under
		// different options are separate textures.
		const std::string name = std::string(c.Name) + "_mip" + std::to_string(serial++) + ".btex";
		video::ITexture* texture = loadTexture(fixtureBytes(c.Name), name);
		ASSERT_NE(texture, nullptr) << name;
		EXPECT_EQ((texture->getState() & video::ETS_MIPMAPS) != 0, c.Mipmaps) << name;
		EXPECT_EQ(texture->getMinFilter(), c.MinFilter) << name;
		EXPECT_EQ(texture->getMagFilter(), 1) << name;
		EXPECT_EQ(texture->getWrapU(), 0) << name;
		EXPECT_EQ(texture->getDriverType(), video::EDT_OGLES1_IMPL);
	}
	driver->setOption(video::EDO_CREATE_MIP_MAPS, saved);
}

TEST_F(NativeTexture, PVRTCLevelsAreDecodedWhereGLLacksTheExtension)
{
	// On a GL with the extension, the levels would go up compressed, so this test has nothing to
	// check there.
	if (video::CCommonGLTexture::hasGLExtension(getDriver()->getGL(), "GL_IMG_texture_compression_pvrtc"))
		GTEST_SKIP() << "this GL takes PVRTC itself";
	gltest::GLRecorder recorder;
	video::ITexture* texture = loadTexture(fixtureBytes("pvrtc4_chain"), "chain_recorded.btex");
	ASSERT_NE(texture, nullptr);
	// Every level must have been decoded on the CPU, none sent compressed.
	EXPECT_EQ(recorder.count("glCompressedTexImage2D"), 0u);
	const std::vector<gltest::GLCall> uploads = recorder.named("glTexImage2D");
	ASSERT_EQ(uploads.size(), 9u);
	for (size_t i = 0; i < uploads.size(); ++i)
	{
		// Side of level i: 256 >> i, from 256 down to 1 at i = 8.
		const double side = static_cast<double>(256 >> i);
		EXPECT_EQ(uploads[i].Args, (std::vector<double>{GL_TEXTURE_2D, static_cast<double>(i), GL_RGBA, side, side, 0,
														 GL_RGBA, GL_UNSIGNED_BYTE, 0}));
	}
	// What GL holds is what the texture reports.
	EXPECT_EQ(texture->getColorFormat(), video::ECF_A8R8G8B8);
	EXPECT_EQ(texture->getOriginalSize(), core::dimension2d<s32>(256, 256));
}

TEST_F(NativeTexture, RawLevelsGoToGLAsStoredWithByteAlignment)
{
	gltest::GLRecorder recorder;
	video::ITexture* texture = loadTexture(fixtureBytes("raw565"), "raw565_recorded.btex");
	ASSERT_NE(texture, nullptr);
	const std::vector<gltest::GLCall> uploads = recorder.named("glTexImage2D");
	ASSERT_EQ(uploads.size(), 1u);
	// The single 64 × 32 level goes up in its stored 5-6-5 layout, with no conversion.
	EXPECT_EQ(uploads[0].Args,
			  (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGB, 64, 32, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0}));
	const std::vector<gltest::GLCall> store = recorder.named("glPixelStorei");
	// Unpack alignment is set to 1 for the upload and put back to 4 afterwards: exactly two
	// glPixelStorei calls.
	ASSERT_EQ(store.size(), 2u);
	EXPECT_EQ(store[0].Args, (std::vector<double>{GL_UNPACK_ALIGNMENT, 1}));
	EXPECT_EQ(store[1].Args, (std::vector<double>{GL_UNPACK_ALIGNMENT, 4}));
	EXPECT_EQ(texture->getColorFormat(), video::ECF_R5G6B5);
	// A native texture keeps no pixels: a lock hands out nothing rather than made-up texels.
	videotest::RecordingLogger log;
	EXPECT_EQ(texture->lock(), nullptr);
	EXPECT_TRUE(log.contains("Texture keeps no pixels to lock"));
}

// Calls the driver's native-texture entry point directly, bypassing the texture manager. A file
// with a wrong tag must give null, and so must a null file.
TEST_F(NativeTexture, DriverDestroysTheTextureOfARefusedFile)
{
	const std::vector<u8> bytes = fixtureBytes("tag_wrong");
	c8* copy = new (EMH_DEFAULT) c8[bytes.size()];
	std::memcpy(copy, bytes.data(), bytes.size());
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), "direct.btex", true);
	EXPECT_EQ(getDriver()->createDeviceDependentNativeTextureFromFile(file, "direct.btex", false), nullptr);
	file->drop();
	EXPECT_EQ(getDriver()->createDeviceDependentNativeTextureFromFile(nullptr, "none", false), nullptr);
}

TEST(PVRTCDecoder, RefusesShortDataAndBlockCountsThatAreNotPowersOfTwo)
{
	// 72 zero bytes hold nine 8-byte blocks, enough for each call below. The output is filled with
	// 7 so that any write is visible.
	std::vector<u8> data(3 * 3 * 8, 0);
	std::vector<u8> rgba(12 * 12 * 4, 7);
	// 12 × 12 at 4 bits per pixel is 3 × 3 blocks: the block order cannot address them.
	EXPECT_FALSE(video::decodePVRTC(data.data(), data.size(), 12, 12, false, false, rgba.data()));
	// 10 pixels are more than 2 blocks of 4 cover.
	EXPECT_FALSE(video::decodePVRTC(data.data(), data.size(), 10, 8, false, false, rgba.data()));
	// An 8 × 8 image at 4 bits takes 2 × 2 blocks of 8 bytes, 32 bytes; 31 is one short.
	EXPECT_FALSE(video::decodePVRTC(data.data(), 31, 8, 8, false, false, rgba.data()));
	// Refused calls leave the output untouched.
	EXPECT_EQ(rgba[0], 7);
	// The smallest levels still take 2 × 2 blocks.
	EXPECT_EQ(video::getPVRTCLevelSize(1, 1, true), 32u);
	EXPECT_TRUE(video::decodePVRTC(data.data(), 32, 1, 1, true, false, rgba.data()));
	// The all-zero blocks decode to a 1 × 1 texel with alpha 255.
	EXPECT_EQ(rgba[3], 255);
}
