/*
 * Exercises CNullDriver through TestDriver, a subclass that records the lines and images its
 * composite drawing produces, counts the textures it makes and keeps a map of hardware-buffer
 * links. The tests cover the material renderer table, driver options, primitive counting and the
 * refusal of unusable draw arguments, and statistics of the last completed frame. They also cover
 * the ageing of buffer links, the order in which image loaders and writers are tried, the
 * name-keyed texture cache and material attribute round trips. The rest covers orientation
 * transforms, clipping and the texture tools. Reference-counted objects are released with drop,
 * often through Ref.
 */
#include "CAttributes.h"
#include "CFileSystem.h"
#include "CNullDriver.h"
#include "CTextureManager.h"
#include "IMaterialRenderer.h"
#include "TestFiles.h"
#include "VideoTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace zad;
using namespace zad::video;
using videotest::FakeImage;
using videotest::FakeLoader;
using videotest::FakeMeshBuffer;
using videotest::FakeTexture;
using videotest::FakeWriter;
using videotest::AppPathScope;
using videotest::RecordingLogger;

namespace
{
//! A null driver that records what its composite operations draw and makes fake textures.
class TestDriver : public CNullDriver
{
public:
	// Defaults to no file system and a 320 × 480 screen; the numbers in the orientation test rely
	// on that size.
	explicit TestDriver(io::IFileSystem* fs = nullptr, core::dimension2d<s32> size = core::dimension2d<s32>(320, 480))
		: CNullDriver(fs, size)
	{
	}

	// The tests set Orientation to steer the screen-position conversions.
	E_ORTHO_ORIENTATION getOrientation3D() const override { return Orientation; }

	void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor) override
	{
		Lines3D.push_back({start, end});
	}
	void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end, SColor) override
	{
		Lines2D.push_back({start, end});
	}
	// Records only the position and source rectangle. The base class's simpler draw2DImage
	// overloads, kept visible by the using declaration below, reach this override, so
	// whole-texture draws and glyph strips are recorded too.
	void draw2DImage(const ITexture*, const core::position2d<s32>& pos, const core::rect<s32>& source,
					 const core::rect<s32>*, SColor, bool) override
	{
		ImagePositions.push_back(pos);
		ImageSources.push_back(source);
	}
	using CNullDriver::draw2DImage;

	// Every decoded image becomes a fake texture, and TexturesMade shows how often decoding
	// reached this step.
	ITexture* createDeviceDependentTexture(IImage*, const c8* name) override
	{
		++TexturesMade;
		return new FakeTexture(name);
	}
	// NativeSucceeds lets a test make the native path fail even though the file was found.
	ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile*, const c8* name, bool) override
	{
		++NativeTexturesMade;
		return NativeSucceeds ? new FakeTexture(name) : nullptr;
	}
	// Hands back RenderTarget without grabbing it; the test owns that reference.
	ITexture* addRenderTargetTexture(const core::dimension2d<s32>&, const c8*, ECOLOR_FORMAT) override
	{
		return RenderTarget;
	}

	// As the GL driver does: a link registered in the map for each mesh buffer asking for one.
	SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb) override
	{
		if (!mb)
			return nullptr;
		SHWBufferLink* link = new SHWBufferLink(mb);
		// The map keeps the first link made for a buffer; a later link is returned but not
		// registered.
		if (!HWBufferMap.find(mb))
			HWBufferMap.insert(mb, link);
		return link;
	}
	void drawHardwareBuffer(SHWBufferLink* link) override
	{
		++HardwareDraws;
		// Setting LastUsed to 0 restarts the link's idle count, which endScene ages.
		link->LastUsed = 0;
	}
	// The number of buffers with a registered link.
	u32 getLinkCount() const { return HWBufferMap.size(); }

	struct Line3D
	{
		core::vector3df a, b;
	};
	struct Line2D
	{
		core::position2d<s32> a, b;
	};
	E_ORTHO_ORIENTATION Orientation = EOO_0;
	std::vector<Line3D> Lines3D;
	std::vector<Line2D> Lines2D;
	std::vector<core::position2d<s32> > ImagePositions;
	std::vector<core::rect<s32> > ImageSources;
	int TexturesMade = 0;
	int NativeTexturesMade = 0;
	bool NativeSucceeds = true;
	int HardwareDraws = 0;
	ITexture* RenderTarget = nullptr;
};

struct DriverDeleter
{
	// Releases through drop, so Ref owns one reference rather than the object's memory.
	void operator()(IReferenceCounted* object) const { object->drop(); }
};
template <class T>
using Ref = std::unique_ptr<T, DriverDeleter>;

// Statistics describe the last completed frame, so the frame is ended before mode 0 is read.
u32 primitivesOfOneFrame(CNullDriver& driver, const scene::IMeshBuffer& mb)
{
	driver.beginScene();
	driver.drawMeshBuffer(&mb);
	driver.endScene();
	return driver.getPrimitiveCountDrawn(0);
}
} // namespace

TEST(NullDriver, CreatedWithANullRendererPerBuiltInType)
{
	Ref<IVideoDriver> driver(createNullDriver(nullptr, core::dimension2d<s32>(320, 480)));
	// There is one null renderer for each built-in type name, and the driver holds the only
	// reference to each.
	ASSERT_EQ(27u, driver->getMaterialRendererCount());
	for (u32 i = 0; i < 27; ++i)
	{
		EXPECT_STREQ(sBuiltInMaterialTypeNames[i], driver->getMaterialRendererName(i));
		ASSERT_NE(nullptr, driver->getMaterialRenderer(i));
		EXPECT_EQ(0u, driver->getMaterialRenderer(i)->getVertexAttributeMask());
		EXPECT_EQ(1, driver->getMaterialRenderer(i)->getReferenceCount());
	}
	// 27 is one past the last built-in index.
	EXPECT_EQ(nullptr, driver->getMaterialRenderer(27));
	EXPECT_EQ(nullptr, driver->getMaterialRendererName(27));
	EXPECT_EQ(EDT_NULL, driver->getDriverType());
	EXPECT_EQ(ECF_R5G6B5, driver->getColorFormat());
	EXPECT_STREQ(L"Dozazevi NullDevice", driver->getName());
	EXPECT_EQ(0xFFFFFFFFu, driver->getMaximalPrimitiveCount());
	EXPECT_EQ(0u, driver->getMaximalDynamicLightAmount());
	EXPECT_EQ(1.0f, driver->getClearDepth());
	EXPECT_EQ(1.0f, driver->getAmbientLight().a);
	S3DVertexComponentArrays arrays;
	// The null driver has no process buffers: it answers EPBR_NONE and leaves the arrays
	// untouched.
	EXPECT_EQ(static_cast<u32>(EPBR_NONE),
			  driver->getProcessBuffer(0, 1, EVCM_POSITION, EPBT_SCRATCH, arrays, nullptr, false));
	EXPECT_EQ(nullptr, arrays.Position.Pointer);
}

TEST(NullDriver, MaterialRendererTableNamesAndRefusals)
{
	Ref<IVideoDriver> video(createNullDriver(nullptr, core::dimension2d<s32>(320, 480)));
	CNullDriver* driver = static_cast<CNullDriver*>(video.get());
	// A null renderer is refused with -1, and the table keeps its 27 entries.
	EXPECT_EQ(-1, driver->addMaterialRenderer(nullptr));
	EXPECT_EQ(27u, driver->getMaterialRendererCount());

	CNullMaterialRenderer* renderer = new CNullMaterialRenderer();
	EXPECT_EQ(27, driver->addMaterialRenderer(renderer));
	// 2: the caller's reference and the table's.
	EXPECT_EQ(2, renderer->getReferenceCount());
	EXPECT_STREQ("", driver->getMaterialRendererName(27));
	// addAndDrop leaves the table with the only reference, at index 28.
	EXPECT_EQ(28, driver->addAndDropMaterialRenderer(new CNullMaterialRenderer()));

	// Built-in names cannot be renamed, so index 5 keeps its table name.
	driver->setMaterialRendererName(5, "renamed");
	EXPECT_STREQ("lightmap_m2", driver->getMaterialRendererName(5));
	driver->setMaterialRendererName(27, "custom");
	EXPECT_STREQ("custom", driver->getMaterialRendererName(27));
	driver->setMaterialRendererName(27, nullptr);
	EXPECT_STREQ("", driver->getMaterialRendererName(27));
	// 29 is one past the last entry and -1 precedes the first; neither call adds an entry.
	driver->setMaterialRendererName(29, "beyond");
	driver->setMaterialRendererName(-1, "before");
	EXPECT_EQ(29u, driver->getMaterialRendererCount());

	// The same renderer can hold two slots, so it now has three references.
	EXPECT_EQ(29, driver->addMaterialRenderer(renderer, "named"));
	EXPECT_STREQ("named", driver->getMaterialRendererName(29));
	driver->deleteMaterialRenders();
	EXPECT_EQ(0u, driver->getMaterialRendererCount());
	// Emptying the table dropped both of the table's references.
	EXPECT_EQ(1, renderer->getReferenceCount());
	renderer->drop();
}

TEST(NullDriver, OptionsKeepOneTextureDepthAndDefaultTo0x12)
{
	TestDriver driver;
	EXPECT_TRUE(driver.getOption(0x2));
	EXPECT_TRUE(driver.getOption(0x10));
	EXPECT_FALSE(driver.getOption(0x80));
	// 0x2 and 0x8 exclude each other: setting 0x8 clears 0x2, while 0x10 and 0x80 are set
	// independently.
	driver.setOption(0x8 | 0x80, true);
	EXPECT_FALSE(driver.getOption(0x2));
	EXPECT_TRUE(driver.getOption(0x8));
	EXPECT_TRUE(driver.getOption(0x80));
	EXPECT_TRUE(driver.getOption(0x10));
	driver.setOption(0x40, true); // outside the group: the depth stays
	EXPECT_TRUE(driver.getOption(0x8));
	driver.setOption(0x8 | 0x10, false);
	// Clearing both bits leaves neither set, so asking for both answers false.
	EXPECT_FALSE(driver.getOption(0x8 | 0x10));
	EXPECT_TRUE(driver.getOption(0x40 | 0x8)); // any of the bits
}

TEST(NullDriver, MeshBufferPrimitivesAreCountedPerPrimitiveType)
{
	struct Case
	{
		scene::E_PRIMITIVE_TYPE type;
		u32 indices;
		u32 primitives;
	};
	// With six vertices, 12 triangle indices give 4 triangles. A strip or fan of 6 gives 6 − 2, a
	// line strip 6 − 1 and a loop 6. Eight quad indices give 2, a quad strip (8 − 2) / 2 = 3, and
	// points and polygons give one per index.
	const Case cases[] = {
		{scene::EPT_TRIANGLES, 12, 4},     {scene::EPT_TRIANGLE_STRIP, 6, 4}, {scene::EPT_TRIANGLE_FAN, 6, 4},
		{scene::EPT_LINES, 6, 3},          {scene::EPT_LINE_STRIP, 6, 5},     {scene::EPT_LINE_LOOP, 6, 6},
		{scene::EPT_QUADS, 8, 2},          {scene::EPT_QUAD_STRIP, 8, 3},     {scene::EPT_POINTS, 6, 6},
		{scene::EPT_POLYGON, 6, 6},
	};
	TestDriver driver;
	for (const Case& c : cases)
	{
		std::vector<u16> indices;
		for (u32 i = 0; i < c.indices; ++i)
			indices.push_back(static_cast<u16>(i % 6));
		FakeMeshBuffer mb(c.type, 6, indices);
		EXPECT_EQ(c.primitives, primitivesOfOneFrame(driver, mb)) << c.type;
		// The count is per frame, so each case starts again at one draw call.
		EXPECT_EQ(1u, driver.getDrawCallCount()) << c.type;
	}
}

TEST(NullDriver, MeshBufferWithIndicesOutsideItsRangeIsRefused)
{
	RecordingLogger logger;
	TestDriver driver;
	// Index 3 is used although only vertices 0-2 exist.
	FakeMeshBuffer beyond(scene::EPT_TRIANGLES, 3, {0, 1, 3});
	EXPECT_EQ(0u, primitivesOfOneFrame(driver, beyond));
	EXPECT_EQ(0u, driver.getDrawCallCount());
	// The refusal is logged with the offending index.
	EXPECT_TRUE(logger.contains("index 3 lies outside"));

	FakeMeshBuffer belowStart(scene::EPT_TRIANGLES, 4, {0, 1, 2});
	// Index 0 lies below the buffer's first vertex, 1.
	belowStart.Start = 1;
	EXPECT_EQ(0u, primitivesOfOneFrame(driver, belowStart));

	FakeMeshBuffer longRange(scene::EPT_TRIANGLES, 3, {0, 1, 2});
	// The range claims a vertex 3 that the buffer does not have.
	longRange.End = 4;
	EXPECT_EQ(0u, primitivesOfOneFrame(driver, longRange));
	EXPECT_TRUE(logger.contains("vertex range does not fit"));

	FakeMeshBuffer good(scene::EPT_TRIANGLES, 3, {0, 1, 2});
	EXPECT_EQ(1u, primitivesOfOneFrame(driver, good));
}

TEST(NullDriver, DrawCallsWithUnusableArgumentsAreRefusedAndNotCounted)
{
	RecordingLogger logger;
	TestDriver driver;
	S3DVertex vertices[4];
	const u16 indices[6] = {0, 1, 2, 0, 2, 3};
	struct Case
	{
		const void* vertices;
		const void* indices;
		u32 start, end, count;
		u32 vType, pType, iType;
		const char* log;
	};
	// Each case has exactly one unusable argument. None of them is drawn or counted, and each
	// leaves its own log line.
	const Case cases[] = {
		{vertices, indices, 0, 4, 2, 9, 6, 0, "unknown vertex type 9"},
		{vertices, indices, 0, 4, 2, 0, 11, 0, "unknown primitive type 11"},
		{vertices, indices, 0, 4, 2, 0, 6, 2, "unknown index type 2"},
		{vertices, indices, 3, 2, 1, 0, 6, 0, "range ends before vertex 3"},
		{nullptr, indices, 0, 4, 2, 0, 6, 0, "no vertices"},
		{vertices, nullptr, 0, 4, 2, 0, 6, 0, "no indices"},
		{vertices, nullptr, 0, 4, 5, 0, 0, 0, "more than the vertex range"},
	};
	driver.beginScene();
	for (const Case& c : cases)
	{
		driver.drawVertexPrimitiveList(c.vertices, c.indices, c.start, c.end, c.count,
									   static_cast<E_VERTEX_TYPE>(c.vType),
									   static_cast<scene::E_PRIMITIVE_TYPE>(c.pType),
									   static_cast<E_INDEX_TYPE>(c.iType));
		EXPECT_TRUE(logger.contains(c.log)) << c.log;
	}
	// Without indices the vertices are drawn in order, and four points plus two triangles make six
	// primitives in two calls. The count of 5 above was refused as more than the four vertices
	// hold.
	driver.drawVertexPrimitiveList(vertices, nullptr, 0, 4, 4, EVT_STANDARD, scene::EPT_POINTS, EIT_16BIT);
	driver.drawVertexPrimitiveList(vertices, indices, 0, 4, 2, EVT_STANDARD, scene::EPT_TRIANGLES, EIT_16BIT);
	driver.endScene();
	EXPECT_EQ(6u, driver.getPrimitiveCountDrawn(0));
	EXPECT_EQ(2u, driver.getDrawCallCount());
}

TEST(NullDriver, PrimitiveCountAboveTheMaximumIsRefusedWithTheMessage)
{
	class LimitedDriver : public TestDriver
	{
	public:
		// Lowers the limit so the boundary can be tested at 65535.
		u32 getMaximalPrimitiveCount() const override { return 65535; }
	};
	RecordingLogger logger;
	LimitedDriver driver;
	EXPECT_TRUE(driver.checkPrimitiveCount(65535));
	// One past the limit is refused and logged at error level.
	EXPECT_FALSE(driver.checkPrimitiveCount(65536));
	EXPECT_TRUE(logger.contains("Could not draw triangles, too many primitives(65536), maxium is 65535."));
	EXPECT_EQ(ELL_ERROR, logger.Levels.back());
}

TEST(NullDriver, StatisticsComeFromTheLastCompletedFrame)
{
	TestDriver driver;
	S3DVertex vertices[3];
	const u16 indices[3] = {0, 1, 2};
	// The three frames draw one, two and three triangles.
	for (int frame = 0; frame < 3; ++frame)
	{
		driver.beginScene();
		for (int i = 0; i <= frame; ++i)
			driver.drawVertexPrimitiveList(vertices, indices, 0, 3, 1, EVT_STANDARD, scene::EPT_TRIANGLES,
										   EIT_16BIT);
		driver.endScene();
	}
	// Mode 0 gives the last frame's 3; mode 7 below sums all three frames, 1 + 2 + 3.
	EXPECT_EQ(3u, driver.getPrimitiveCountDrawn(0));
	EXPECT_EQ(3u, driver.getDrawCallCount());
	EXPECT_EQ(6u, driver.getPrimitiveCountDrawn(7)); // any other mode: the total
}

TEST(NullDriver, HardwareBufferLinksAgeAndAreDeletedAfter20000IdleFrames)
{
	TestDriver driver;
	// With the default hints the buffer gets no link, and drawHardwareBuffer is never called.
	FakeMeshBuffer never(scene::EPT_TRIANGLES, 3, {0, 1, 2});
	driver.drawMeshBuffer(&never);
	EXPECT_EQ(0, driver.HardwareDraws);
	EXPECT_EQ(0u, driver.getLinkCount());

	FakeMeshBuffer* mapped = new FakeMeshBuffer(scene::EPT_TRIANGLES, 3, {0, 1, 2});
	// A static index hint asks for a link; with the link registered, the buffer has two
	// references.
	mapped->IndexHint = scene::EHM_STATIC;
	driver.drawMeshBuffer(mapped);
	EXPECT_EQ(1, driver.HardwareDraws);
	EXPECT_EQ(1u, driver.getLinkCount());
	EXPECT_EQ(2, mapped->getReferenceCount());

	// endScene ages each link by one frame, and 20000 idle frames are still tolerated.
	for (int frame = 0; frame < 20000; ++frame)
		driver.endScene();
	EXPECT_EQ(1u, driver.getLinkCount());
	driver.endScene(); // the 20001st idle frame
	EXPECT_EQ(0u, driver.getLinkCount());
	// Deleting the link dropped its reference to the buffer.
	EXPECT_EQ(1, mapped->getReferenceCount());
	mapped->drop();
}

TEST(NullDriver, DeletingASecondLinkKeepsTheFirstLinksEntry)
{
	TestDriver driver;
	FakeMeshBuffer mb(scene::EPT_TRIANGLES, 3, {0, 1, 2});
	mb.VertexHint = scene::EHM_DYNAMIC;
	// A dynamic vertex hint makes getBufferLink create a link and register it.
	CNullDriver::SHWBufferLink* first = driver.getBufferLink(&mb);
	CNullDriver::SHWBufferLink* second = driver.createHardwareBuffer(&mb); // map keeps the first
	ASSERT_NE(first, second);
	// Deleting an unregistered link leaves the first link's entry in place.
	driver.deleteHardwareBuffer(second);
	EXPECT_EQ(first, driver.getBufferLink(&mb));
	// Removing by buffer deletes the registered link and its map entry, and the buffer is back to
	// its own reference.
	driver.removeHardwareBuffer(&mb);
	EXPECT_EQ(0u, driver.getLinkCount());
	EXPECT_EQ(1, mb.getReferenceCount());
	mb.VertexHint = scene::EHM_NEVER;
	// With no hint asking for one, no link is made.
	EXPECT_EQ(nullptr, driver.getBufferLink(&mb));
}

TEST(NullDriver, CreateRenderTargetTextureGrabsOnlyARealTexture)
{
	RecordingLogger logger;
	TestDriver driver;
	// With no real target the deprecated call returns null and logs its notice.
	EXPECT_EQ(nullptr, driver.createRenderTargetTexture(core::dimension2d<s32>(64, 64), "rt"));
	EXPECT_TRUE(logger.contains("createRenderTargetTexture is deprecated, use addRenderTargetTexture istead"));

	FakeTexture* target = new FakeTexture("rt");
	driver.RenderTarget = target;
	EXPECT_EQ(target, driver.createRenderTargetTexture(core::dimension2d<s32>(64, 64), "rt"));
	EXPECT_EQ(2, target->getReferenceCount()); // the caller's own reference
	target->drop();
	// Drops the caller's reference and then the one made with new.
	target->drop();
}

TEST(NullDriver, LightsViewportFogAndResize)
{
	TestDriver driver;
	SLight light;
	light.Radius = 5.0f;
	driver.addDynamicLight(light);
	ASSERT_EQ(1u, driver.getDynamicLightCount());
	EXPECT_EQ(5.0f, driver.getDynamicLight(0)->Radius);
	// Index 1 is past the only light.
	EXPECT_EQ(nullptr, driver.getDynamicLight(1));
	driver.deleteAllDynamicLights();
	EXPECT_EQ(0u, driver.getDynamicLightCount());

	driver.setTransform(ETS_WORLD, core::matrix4(core::matrix4::EM4CONST_NOTHING));
	EXPECT_TRUE(driver.getTransform(ETS_WORLD).getDefinitelyIdentityMatrix() ||
				driver.getTransform(ETS_WORLD) == core::IdentityMatrix);

	driver.OnResize(core::dimension2d<s32>(480, 320));
	EXPECT_EQ(core::rect<s32>(0, 0, 480, 320), driver.getViewPort());
	EXPECT_EQ(480, driver.getScreenSize().Width);

	class SmallViewport : public TestDriver
	{
	public:
		void shrink() { ViewPort = core::rect<s32>(0, 0, 100, 100); }
	} small;
	small.shrink();
	// A viewport smaller than the screen is kept through a resize, while the render-target size
	// still follows the new screen.
	small.OnResize(core::dimension2d<s32>(480, 320));
	EXPECT_EQ(core::rect<s32>(0, 0, 100, 100), small.getViewPort());
	EXPECT_EQ(320, small.getCurrentRenderTargetSize().Height);
}

TEST(NullDriver, ImageLoadersAreTriedByExtensionThenByContent)
{
	io::CFileSystem* fs = new io::CFileSystem();
	{
		TestDriver driver(fs);
		// An extension and contents that no built-in loader claims.
		FakeLoader* failingLoader = new FakeLoader(".qqq", "NONE", false, 1);
		// Claims .xyz and reads the IMGB contents that the .qqq file holds.
		FakeLoader* contentReader = new FakeLoader(".xyz", "IMGB", true, 2);
		driver.addExternalImageLoader(failingLoader);
		driver.addExternalImageLoader(contentReader);
		driver.addExternalImageLoader(nullptr);

		char data[] = "IMGB and more";
		// The memory file is named picture.qqq, so its extension is .qqq.
		io::IReadFile* file = fs->createMemoryReadFile(data, 13, "picture.qqq");
		// The .qqq claimant is tried first and fails, then the content check picks the reader
		// tagged 2.
		IImage* image = driver.createImageFromFile(file);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(2, static_cast<FakeImage*>(image)->Tag);
		EXPECT_EQ(1, failingLoader->Loads);
		image->drop();

		// With two loaders claiming the extension the one registered first wins.
		FakeLoader* secondClaimer = new FakeLoader(".qqq", "NONE", true, 3);
		FakeLoader* thirdClaimer = new FakeLoader(".qqq", "NONE", true, 4);
		driver.addExternalImageLoader(secondClaimer);
		driver.addExternalImageLoader(thirdClaimer);
		// failingLoader still comes first and fails; of the two new claimants, the first
		// registered, tag 3, loads the file.
		image = driver.createImageFromFile(file);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(3, static_cast<FakeImage*>(image)->Tag);
		image->drop();

		char other[] = "\x01\x02\x03\x04";
		io::IReadFile* unknown = fs->createMemoryReadFile(other, 4, "picture.bin");
		// Neither the .bin extension nor the four bytes are claimed by any loader.
		EXPECT_EQ(nullptr, driver.createImageFromFile(unknown));
		EXPECT_EQ(nullptr, driver.createImageFromFile(static_cast<io::IReadFile*>(nullptr)));
		unknown->drop();
		file->drop();
		for (FakeLoader* l : {failingLoader, contentReader, secondClaimer, thirdClaimer})
			l->drop();
	}
	fs->drop();
}

TEST(NullDriver, MissingImageFileIsLoggedWithItsName)
{
	RecordingLogger logger;
	io::CFileSystem* fs = new io::CFileSystem();
	{
		TestDriver driver(fs);
		// A path with no file is logged under the name given.
		EXPECT_EQ(nullptr, driver.createImageFromFile("no/such/picture.png"));
		EXPECT_TRUE(logger.contains("Could not open file of image: no/such/picture.png"));
	}
	fs->drop();
}

TEST(NullDriver, ImageFileNoLoaderDecodesIsLoggedWithItsName)
{
	Ref<io::CFileSystem> fs(new io::CFileSystem());
	TestDriver driver(fs.get());
	// This loader refuses its own extension's file, so no loader decodes picture.qqq.
	Ref<FakeLoader> refusing(new FakeLoader(".qqq", "QQQQ", false, 1));
	Ref<FakeLoader> accepting(new FakeLoader(".yyy", "YYYY", true, 2));
	driver.addExternalImageLoader(refusing.get());
	driver.addExternalImageLoader(accepting.get());
	char refused[] = "QQQQ";
	char accepted[] = "YYYY";
	Ref<io::IReadFile> refusedFile(fs->createMemoryReadFile(refused, 4, "picture.qqq"));
	Ref<io::IReadFile> acceptedFile(fs->createMemoryReadFile(accepted, 4, "picture.yyy"));

	RecordingLogger logger;
	EXPECT_EQ(nullptr, driver.createImageFromFile(refusedFile.get()));
	ASSERT_FALSE(logger.Lines.empty());
	EXPECT_EQ("Could not load image from file: picture.qqq", logger.Lines.back());
	EXPECT_EQ(ELL_WARNING, logger.Levels.back());

	logger.Lines.clear();
	Ref<IImage> image(driver.createImageFromFile(acceptedFile.get()));
	EXPECT_NE(nullptr, image);
	EXPECT_FALSE(logger.contains("Could not load image from file"));
}

TEST(NullDriver, WritingTriesEveryWriterOfTheExtensionInOrder)
{
	zadtest::TempDir dir;
	AppPathScope appPath(dir.path());
	io::CFileSystem* fs = new io::CFileSystem();
	{
		TestDriver driver(fs);
		FakeImage image;
		// No writer handles .pcx, so writing fails.
		EXPECT_FALSE(driver.writeImageToFile(&image, "out.pcx"));

		FakeWriter* refusing = new FakeWriter(".pcx", false);
		driver.addExternalImageWriter(refusing);
		// A writer that refuses still counts as tried once.
		EXPECT_FALSE(driver.writeImageToFile(&image, "out.pcx"));
		EXPECT_EQ(1, refusing->Writes);

		FakeWriter* writing = new FakeWriter(".pcx", true);
		driver.addExternalImageWriter(writing);
		// Writers are tried in registration order: the refusing one again, then the one that
		// writes the file.
		EXPECT_TRUE(driver.writeImageToFile(&image, "out.pcx"));
		EXPECT_EQ(2, refusing->Writes);
		const std::vector<unsigned char> written = zadtest::readWholeFile(dir.file("out.pcx"));
		// The file is written into the temporary folder that was made the app path above.
		EXPECT_EQ(std::string("written"), std::string(written.begin(), written.end()));
		refusing->drop();
		writing->drop();
	}
	fs->drop();
}

TEST(NullDriver, TexturesAreCachedByNameWhateverTheCase)
{
	zadtest::TempDir dir;
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("Tex.qqq"), std::string("PNGDATA")));
	AppPathScope appPath(dir.path());
	io::CFileSystem* fs = new io::CFileSystem();
	{
		TestDriver driver(fs);
		FakeLoader* png = new FakeLoader(".qqq", "PNGD", true, 7);
		driver.addExternalImageLoader(png);

		const std::string mixed = "Tex.qqq";
		// The first request reads Tex.qqq through the .qqq loader.
		ITexture* first = driver.getTexture(mixed.c_str());
		ASSERT_NE(nullptr, first);
		const std::string upper = "TEX.QQQ"; // no such file: found in the cache
		ITexture* second = driver.getTexture(upper.c_str());
		EXPECT_EQ(first, second);
		EXPECT_EQ(1, png->Loads);
		// One load and one device texture serve both names.
		EXPECT_EQ(1, driver.TexturesMade);
		EXPECT_EQ(1u, driver.getTextureCount());
		EXPECT_EQ(1, first->getReferenceCount()); // only the cache holds it
		EXPECT_EQ(first, driver.findTexture(upper.c_str()));
		EXPECT_EQ(first, driver.getTextureByIndex(0));
		EXPECT_EQ(nullptr, driver.getTextureByIndex(1));

		// Removing drops the cache's reference, so the next request reads the file again.
		driver.removeTexture(first);
		EXPECT_EQ(0u, driver.getTextureCount());
		EXPECT_NE(nullptr, driver.getTexture(mixed.c_str())); // loaded again
		EXPECT_EQ(2, png->Loads);
		png->drop();
	}
	fs->drop();
}

TEST(NullDriver, NativeTextureFilesSkipImageDecoding)
{
	RecordingLogger logger;
	zadtest::TempDir dir;
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("hero.btex"), std::string("BTEXpvr")));
	AppPathScope appPath(dir.path());
	io::CFileSystem* fs = new io::CFileSystem();
	{
		TestDriver driver(fs);
		FakeLoader* any = new FakeLoader(".btex", "BTEX", true, 1);
		driver.addExternalImageLoader(any);
		EXPECT_NE(nullptr, driver.getTexture("hero.btex"));
		// The .btex file takes the native texture path instead of an image loader.
		EXPECT_EQ(1, driver.NativeTexturesMade);

		driver.removeAllTextures();
		driver.NativeSucceeds = false;
		EXPECT_EQ(nullptr, driver.getTexture("hero.btex"));
		// When the native path fails, the image loaders are not tried as a fallback.
		EXPECT_EQ(0, any->Loads);
		EXPECT_TRUE(logger.contains("Could not load texture"));

		// A missing file gets its own message, distinct from a failed load.
		EXPECT_EQ(nullptr, driver.getTexture("missing.png"));
		EXPECT_TRUE(logger.contains("Could not open file of texture"));
		any->drop();
	}
	fs->drop();
}

TEST(NullDriver, RenamedTexturesAreFoundUnderTheirNewLowerCaseName)
{
	TestDriver driver;
	CTextureManager* manager = driver.getTextureManager();
	ASSERT_NE(nullptr, manager);
	FakeTexture* b = new FakeTexture("B.png");
	FakeTexture* a = new FakeTexture("a.png");
	// Adding lower-cases the name and keeps the list sorted, so a.png comes before b.png.
	manager->addTexture(b);
	manager->addTexture(a);
	EXPECT_STREQ("b.png", b->getName().c_str());
	EXPECT_EQ(a, driver.getTextureByIndex(0));

	driver.renameTexture(a, "c.png");
	EXPECT_EQ(b, driver.getTextureByIndex(0)); // sorted again
	EXPECT_EQ(a, driver.findTexture("C.PNG"));
	driver.renameTexture(a, "Upper.png");
	EXPECT_EQ(nullptr, driver.findTexture("Upper.png")); // stored unchanged, found by nobody
	b->drop();
	a->drop();
}

TEST(NullDriver, MaterialAttributesRoundTrip)
{
	TestDriver driver;
	for (u32 i = 0; i < 27; ++i)
		driver.addAndDropMaterialRenderer(new CNullMaterialRenderer());
	FakeTexture* texture = new FakeTexture("stone.png");
	driver.getTextureManager()->addTexture(texture);

	SMaterial m;
	m.setMaterialType(EMT_TRANSPARENT_ADD_COLOR);
	m.setAmbientColor(SColor(255, 10, 20, 30));
	m.setDiffuseColor(SColor(128, 40, 50, 60));
	m.setEmissiveColor(SColor(1, 2, 3, 4));
	m.setSpecularColor(SColor(5, 6, 7, 8));
	m.setShininess(12.5f);
	m.setMaterialTypeParam(0.25f);
	m.setMaterialTypeParam2(0.75f);
	m.setTexture(1, texture);
	m.setFlag(EMF_WIREFRAME, true);
	m.setFlag(EMF_BACK_FACE_CULLING, false);
	m.setFlag(EMF_FOG_ENABLE, true);
	m.setZBufferFunc(ECFN_GREATER);

	io::IAttributes* attributes = driver.createAttributesFromMaterial(m);
	// There are 22 attributes in a fixed order: the type first, Texture1 at 8, the depth function
	// at 17 and normalize-normals last.
	ASSERT_EQ(22u, attributes->getAttributeCount());
	EXPECT_STREQ("Type", attributes->getAttributeName(0));
	EXPECT_STREQ("Texture1", attributes->getAttributeName(8));
	EXPECT_STREQ("ZBufferFunc", attributes->getAttributeName(17));
	EXPECT_STREQ("NormalizeNormals", attributes->getAttributeName(21));
	// The type is written by name: EMT_TRANSPARENT_ADD_COLOR is type 13, whose built-in name is
	// trans_add.
	EXPECT_STREQ("trans_add", attributes->getAttributeAsString("Type").c_str());

	SMaterial back;
	driver.fillMaterialStructureFromAttributes(back, attributes);
	EXPECT_EQ(13, back.MaterialType);
	// Texture attributes count from 1, so layer 1 travels as Texture2 and comes back to layer 1.
	EXPECT_EQ(texture, back.TextureLayer[1].Texture);
	EXPECT_EQ(nullptr, back.TextureLayer[0].Texture);
	// ECFN_GREATER comes back as code 4 in the low three bits.
	EXPECT_EQ(4u, back.ZBufferFunc & 7);
	EXPECT_TRUE(back.getFlag(EMF_WIREFRAME));
	EXPECT_FALSE(back.getFlag(EMF_BACK_FACE_CULLING));
	// Flags without attributes stay as the target had them: compare the written fields.
	back.setFlag(EMF_VERTEX_COLOR_DIFFUSE, m.getFlag(EMF_VERTEX_COLOR_DIFFUSE));
	EXPECT_TRUE(back == m);

	// A texture attribute set by name finds the cached texture through the driver.
	attributes->setAttribute("Texture1", "STONE.png");
	// An empty name clears layer 1.
	attributes->setAttribute("Texture2", "");
	// An unknown type name reads back as type 0.
	attributes->setAttribute("Type", "no such type");
	driver.fillMaterialStructureFromAttributes(back, attributes);
	// Texture1 is layer 0, and the upper-case name finds the cached stone.png.
	EXPECT_EQ(texture, back.TextureLayer[0].Texture);
	EXPECT_EQ(nullptr, back.TextureLayer[1].Texture);
	EXPECT_EQ(0, back.MaterialType);
	attributes->drop();

	// A partial list resets what it does not hold.
	io::CAttributes* partial = new io::CAttributes(&driver);
	partial->addBool("Lighting", true);
	driver.fillMaterialStructureFromAttributes(back, partial);
	// Missing colours read as 0, missing flags as false and a missing depth function as code 0.
	EXPECT_EQ(0u, back.AmbientColor.getWord());
	EXPECT_FALSE(back.getFlag(EMF_ZBUFFER));
	EXPECT_EQ(0u, back.ZBufferFunc & 7);
	partial->drop();
	back.setTexture(0, nullptr);
	m.setTexture(1, nullptr);
	texture->drop();
}

TEST(NullDriver, DepthFunctionOutsideItsCodesIsIgnoredWithALogLine)
{
	RecordingLogger logger;
	TestDriver driver;
	io::CAttributes* attributes = new io::CAttributes(&driver);
	attributes->addInt("ZBufferFunc", 1000);
	SMaterial m;
	m.setZBufferFunc(ECFN_EQUAL);
	driver.fillMaterialStructureFromAttributes(m, attributes);
	// 1000 is outside codes 0-7, so the earlier ECFN_EQUAL stays.
	EXPECT_EQ(static_cast<u32>(ECFN_EQUAL), m.ZBufferFunc);
	EXPECT_TRUE(logger.contains("depth function outside 0 to 7: 1000"));
	attributes->drop();
}

TEST(NullDriver, ScreenPositionsFollowTheThreeDOrientation)
{
	TestDriver driver;
	struct Case
	{
		E_ORTHO_ORIENTATION orientation;
		s32 x, y;
	};
	// On the 320 × 480 screen, (10, 20) maps to (y, 480 − x) at 90°, to (320 − x, 480 − y) at 180°
	// and to (320 − y, x) at 270°; the inverse maps each back.
	const Case cases[] = {{EOO_0, 10, 20}, {EOO_90, 20, 470}, {EOO_180, 310, 460}, {EOO_270, 300, 10}};
	for (const Case& c : cases)
	{
		driver.Orientation = c.orientation;
		s32 x = 10;
		s32 y = 20;
		driver.Orientation3D_ScreenPos2Internal(x, y);
		EXPECT_EQ(c.x, x) << c.orientation;
		EXPECT_EQ(c.y, y) << c.orientation;
		driver.Orientation3D_Internal2ScreenPos(x, y);
		EXPECT_EQ(10, x) << c.orientation;
		EXPECT_EQ(20, y) << c.orientation;
	}
}

TEST(NullDriver, ViewTransformSwapsAndNegatesRowElements)
{
	TestDriver driver;
	struct Case
	{
		E_ORTHO_ORIENTATION orientation;
		f32 row[4]; // expected row (1, 2, 3, 4) afterwards
	};
	// Per row, 90° turns (x, y) into (−y, x), 180° negates both and 270° gives (y, −x); the last
	// two elements stay.
	const Case cases[] = {{EOO_0, {1, 2, 3, 4}},
						  {EOO_90, {-2, 1, 3, 4}},
						  {EOO_180, {-1, -2, 3, 4}},
						  {EOO_270, {2, -1, 3, 4}}};
	for (const Case& c : cases)
	{
		f32 m[16];
		for (u32 row = 0; row < 4; ++row)
			for (u32 k = 0; k < 4; ++k)
				m[row * 4 + k] = static_cast<f32>(k + 1);
		driver.Orientation3DViewTransform(m, c.orientation);
		for (u32 row = 0; row < 4; ++row)
			for (u32 k = 0; k < 4; ++k)
				EXPECT_EQ(c.row[k], m[row * 4 + k]) << c.orientation << " row " << row;
	}
}

TEST(NullDriver, ProjectionTransformRefitsTheFieldOfViewForQuarterTurns)
{
	TestDriver driver;
	// A perspective projection with aspect 2: m0 = m5 / 2.
	const f32 b = 1.0f / std::tan(0.5f);
	f32 m[16] = {};
	m[0] = b / 2.0f;
	m[5] = b;
	f32 unchanged[16];
	std::copy(m, m + 16, unchanged);
	// Half turns keep the projection as it is.
	driver.Orientation3DProjectionTransform(unchanged, EOO_180);
	EXPECT_EQ(m[0], unchanged[0]);
	EXPECT_EQ(m[5], unchanged[5]);

	driver.Orientation3DProjectionTransform(m, EOO_90);
	// The new vertical field of view is the old horizontal one: tan(fov'/2) = tan(fov/2) × a / b.
	const f64 expected = 1.0 / (std::tan(0.5) * 0.5);
	EXPECT_NEAR(expected, m[5], 1e-4);
	// Numerically, m5 becomes 2b ≈ 3.661 and m0 becomes b ≈ 1.830, so m0 stays half of m5.
	EXPECT_NEAR(expected / 2.0, m[0], 1e-4);
}

TEST(NullDriver, ClipKeepsTheVisiblePartOfTextureAndColours)
{
	const core::rect<s32> clipRect(0, 0, 100, 100);
	core::rect<s32> dest(50, 10, 150, 20);
	core::rect<f32> tex(0.0f, 0.0f, 1.0f, 1.0f);
	SColor colors[4] = {SColor(255, 0, 0, 0), SColor(255, 0, 0, 0), SColor(255, 200, 200, 200),
						SColor(255, 200, 200, 200)};
	ASSERT_TRUE(CNullDriver::clip(dest, tex, clipRect, colors));
	// Half of the 100-wide rectangle is visible, so the texture's right edge moves to 0.5.
	EXPECT_EQ(core::rect<s32>(50, 10, 100, 20), dest);
	EXPECT_FLOAT_EQ(0.5f, tex.LowerRightCorner.X);
	EXPECT_FLOAT_EQ(0.0f, tex.UpperLeftCorner.X);
	// The two colours that change become the halfway mix of 0 and 200, which is 100.
	EXPECT_EQ(SColor(255, 100, 100, 100), colors[2]);
	EXPECT_EQ(SColor(255, 100, 100, 100), colors[3]);
	EXPECT_EQ(SColor(255, 0, 0, 0), colors[0]);

	core::rect<s32> topLeft(-10, -10, 10, 10);
	core::rect<f32> tex2(0.0f, 0.0f, 1.0f, 1.0f);
	ASSERT_TRUE(CNullDriver::clip(topLeft, tex2, clipRect));
	// Cutting 10 of 20 on the left and the top moves the texture's upper-left corner to (0.5,
	// 0.5).
	EXPECT_EQ(core::rect<s32>(0, 0, 10, 10), topLeft);
	EXPECT_FLOAT_EQ(0.5f, tex2.UpperLeftCorner.X);
	EXPECT_FLOAT_EQ(0.5f, tex2.UpperLeftCorner.Y);

	core::rect<s32> outside(200, 200, 300, 300);
	core::rect<f32> tex3(0.0f, 0.0f, 1.0f, 1.0f);
	// Nothing is visible: the call answers false and leaves the rectangle and texture as they
	// were.
	EXPECT_FALSE(CNullDriver::clip(outside, tex3, clipRect, colors));
	EXPECT_EQ(core::rect<s32>(200, 200, 300, 300), outside);
	EXPECT_EQ(1.0f, tex3.LowerRightCorner.X);

	// Coordinates far apart do not overflow the differences.
	core::rect<s32> huge(-2000000000, 0, 2000000000, 10);
	core::rect<f32> tex4(0.0f, 0.0f, 1.0f, 1.0f);
	// The width is 4e9, beyond the range of s32; the visible part 0-100 starts 2e9 in, half the
	// width.
	ASSERT_TRUE(CNullDriver::clip(huge, tex4, clipRect));
	EXPECT_EQ(core::rect<s32>(0, 0, 100, 10), huge);
	EXPECT_NEAR(0.5f, tex4.UpperLeftCorner.X, 1e-6);
}

TEST(NullDriver, CompositeDrawingUsesTheDriversPrimitives)
{
	TestDriver driver;
	driver.draw3DTriangle(core::triangle3df(core::vector3df(0, 0, 0), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0)),
						  SColor());
	// A triangle is drawn as three lines, the last from the third vertex back to the first.
	ASSERT_EQ(3u, driver.Lines3D.size());
	EXPECT_EQ(core::vector3df(0, 1, 0), driver.Lines3D[2].a);
	EXPECT_EQ(core::vector3df(0, 0, 0), driver.Lines3D[2].b);

	driver.Lines3D.clear();
	driver.draw3DBox(core::aabbox3df(-1, -2, -3, 1, 2, 3), SColor());
	// A box is drawn as its 12 edges.
	ASSERT_EQ(12u, driver.Lines3D.size());
	for (const TestDriver::Line3D& line : driver.Lines3D)
	{
		const core::vector3df d = line.b - line.a;
		const int axes = (d.X != 0) + (d.Y != 0) + (d.Z != 0);
		EXPECT_EQ(1, axes); // every edge runs along one axis
	}

	driver.draw2DPolygon(core::position2d<s32>(50, 50), 10.0f, SColor(), 1);
	// A one-vertex polygon draws nothing.
	EXPECT_TRUE(driver.Lines2D.empty());
	driver.draw2DPolygon(core::position2d<s32>(50, 50), 10.0f, SColor(), 4);
	ASSERT_EQ(4u, driver.Lines2D.size());
	// sin of the single-precision quarter turn is just below 1: truncated to 9.
	EXPECT_EQ(core::position2d<s32>(59, 50), driver.Lines2D[0].a); // second vertex, to the first
	EXPECT_EQ(core::position2d<s32>(50, 60), driver.Lines2D[0].b); // first vertex below the centre
	EXPECT_EQ(core::position2d<s32>(50, 60), driver.Lines2D[3].b);
}

TEST(NullDriver, ImageStripAdvancesByWidthAndKerningAndRefusesBadIndices)
{
	RecordingLogger logger;
	TestDriver driver;
	FakeTexture font("font", ECF_A8R8G8B8, 64, 64);
	core::array<core::rect<s32> > glyphs;
	glyphs.push_back(core::rect<s32>(0, 0, 8, 10));
	glyphs.push_back(core::rect<s32>(8, 0, 20, 10));
	core::array<s32> text;
	text.push_back(1);
	text.push_back(0);
	text.push_back(1);
	driver.draw2DImage(&font, core::position2d<s32>(5, 7), glyphs, text, -1, nullptr, SColor(), true);
	ASSERT_EQ(3u, driver.ImagePositions.size());
	// The glyphs are 8 and 12 wide and kerning is −1, giving 5, then 5 + 12 − 1 = 16, then 16 + 8
	// − 1 = 23.
	EXPECT_EQ(core::position2d<s32>(5, 7), driver.ImagePositions[0]);
	EXPECT_EQ(core::position2d<s32>(16, 7), driver.ImagePositions[1]);
	EXPECT_EQ(core::position2d<s32>(23, 7), driver.ImagePositions[2]);

	driver.ImagePositions.clear();
	text.push_back(2);
	driver.draw2DImage(&font, core::position2d<s32>(5, 7), glyphs, text, 0, nullptr, SColor(), true);
	// One bad index refuses the whole strip before any glyph is drawn.
	EXPECT_TRUE(driver.ImagePositions.empty());
	EXPECT_TRUE(logger.contains("rectangle index is outside the list: 2"));

	driver.draw2DImage(&font, core::position2d<s32>(1, 2));
	// The whole-texture overload draws the full 64 × 64 source, after the three glyphs of the
	// strip.
	ASSERT_EQ(1u, driver.ImageSources.size() - 3);
	EXPECT_EQ(core::rect<s32>(0, 0, 64, 64), driver.ImageSources.back());
	driver.draw2DImage(nullptr, core::position2d<s32>(1, 2));
	// A null texture draws nothing.
	EXPECT_EQ(4u, driver.ImageSources.size());
}

TEST(NullDriver, ColorKeyClearsMatchingTexelsAndMakesTheRestOpaque)
{
	TestDriver driver;
	FakeTexture argb("argb", ECF_A8R8G8B8, 2, 1);
	const u32 texels[2] = {0x00112233u, 0x00445566u};
	std::memcpy(argb.Pixels.data(), texels, 8);
	// Only the colour bits are compared. The key's alpha 0x12 differs, yet the first texel matches
	// and is cleared, and the other texel gets alpha 0xFF.
	driver.makeColorKeyTexture(&argb, SColor::fromARGB(0x12112233u));
	u32 out[2];
	std::memcpy(out, argb.Pixels.data(), 8);
	EXPECT_EQ(0u, out[0]);
	EXPECT_EQ(0xFF445566u, out[1]);
	EXPECT_EQ(1, argb.Unlocks);

	FakeTexture a1("a1", ECF_A1R5G5B5, 2, 2);
	const u16 small[4] = {0x7C00, 0x001F, 0x7C00, 0x03E0};
	std::memcpy(a1.Pixels.data(), small, 8);
	// The key is the texel at (0, 1), 0x7C00. Both such texels become 0, and the others gain the
	// alpha bit 0x8000.
	driver.makeColorKeyTexture(&a1, core::position2d<s32>(0, 1));
	u16 keyed[4];
	std::memcpy(keyed, a1.Pixels.data(), 8);
	EXPECT_EQ(0, keyed[0]);
	EXPECT_EQ(0x801F, keyed[1]);
	EXPECT_EQ(0, keyed[2]);
	EXPECT_EQ(0x83E0, keyed[3]);

	// A position outside the texture leaves it unchanged.
	driver.makeColorKeyTexture(&a1, core::position2d<s32>(2, 0));
	driver.makeColorKeyTexture(&a1, core::position2d<s32>(0, -1));
	// The count is still the one lock from before, because a position outside is refused before
	// locking.
	EXPECT_EQ(1, a1.Locks);
}

TEST(NullDriver, TextureToolsRefuseOtherFormatsWithTheirMessages)
{
	RecordingLogger logger;
	TestDriver driver;
	FakeTexture rgb("rgb", ECF_R8G8B8, 2, 2);
	driver.makeColorKeyTexture(&rgb, SColor());
	EXPECT_TRUE(logger.contains("Error: Unsupported texture color format for making color key channel."));
	driver.makeNormalMapTexture(&rgb, 1.0f);
	EXPECT_TRUE(logger.contains("Error: Unsupported texture color format for making normal map."));
	// Both tools refuse the format before locking.
	EXPECT_EQ(0, rgb.Locks);

	FakeTexture empty("empty", ECF_A8R8G8B8, 0, 0);
	empty.Size = core::dimension2d<s32>(2, 2); // reports a size but has no pixels to lock
	driver.makeColorKeyTexture(&empty, SColor());
	EXPECT_TRUE(logger.contains("Could not lock texture for making color key channel."));
	driver.makeNormalMapTexture(&empty, 1.0f);
	EXPECT_TRUE(logger.contains("Could not lock texture for making normal map."));
	driver.makeNormalMapTexture(nullptr, 1.0f);
}

TEST(NullDriver, NormalMapOfAFlatTexturePointsStraightOut)
{
	TestDriver driver;
	FakeTexture flat("flat", ECF_A8R8G8B8, 4, 4);
	for (u32 i = 0; i < 16; ++i)
	{
		const u32 texel = 0xFF808080u;
		std::memcpy(flat.Pixels.data() + i * 4, &texel, 4);
	}
	driver.makeNormalMapTexture(&flat, 1.0f);
	for (u32 i = 0; i < 16; ++i)
	{
		u32 texel;
		std::memcpy(&texel, flat.Pixels.data() + i * 4, 4);
		// Alpha is the height (0x80); the normal (0, -1, 0) gives red 127 (first component),
		// green 127 (third) and blue 0 (second).
		EXPECT_EQ(0x807F7F00u, texel) << i;
	}
	// The mip maps are rebuilt once after the change.
	EXPECT_EQ(1, flat.MipMapRegenerations);

	// A slope along x tilts the normal: red moves away from the middle.
	FakeTexture slope("slope", ECF_A8R8G8B8, 4, 1);
	for (u32 x = 0; x < 4; ++x)
	{
		// Red rises by 60 per texel, from 0 to 180.
		const u32 texel = (x * 60u) << 16;
		std::memcpy(slope.Pixels.data() + x * 4, &texel, 4);
	}
	driver.makeNormalMapTexture(&slope, 8.0f);
	u32 second;
	std::memcpy(&second, slope.Pixels.data() + 4, 4);
	// The height comes from the source red, 60, and lands in alpha.
	EXPECT_EQ(60u, second >> 24);
	EXPECT_NE(0x7Fu, (second >> 16) & 0xFF);
}

TEST(NullDriver, ShaderMaterialsAreRefused)
{
	RecordingLogger logger;
	zadtest::TempDir dir;
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("v.vsh"), std::string("vertex program")));
	AppPathScope appPath(dir.path());
	io::CFileSystem* fs = new io::CFileSystem();
	{
		TestDriver driver(fs);
		// Shaders are refused with -1 and the driver's own message.
		EXPECT_EQ(-1, driver.addShaderMaterial("v", "p"));
		EXPECT_TRUE(logger.contains("Shader materials not implemented yet in this driver, sorry."));
		EXPECT_EQ(-1, driver.addHighLevelShaderMaterialFromFiles("v.vsh", "main", 0,
																 "p.psh", "main", 0));
		// The vertex file exists but the pixel file does not.
		EXPECT_TRUE(logger.contains("Could not open pixel shader program file: p.psh"));
		// A null pixel file still returns -1.
		EXPECT_EQ(-1, driver.addShaderMaterialFromFiles("v.vsh", nullptr));
		EXPECT_EQ(-1, driver.addHighLevelShaderMaterialFromFiles("v.vsh", "main", 0, nullptr,
																 "main", 0));
		EXPECT_TRUE(logger.contains("High level shader materials not available (yet) in this driver, sorry"));
		EXPECT_EQ(nullptr, driver.getGPUProgrammingServices());
	}
	fs->drop();
}

TEST(NullDriver, FeaturesOptionsAndDefaultsOfTheNullDriver)
{
	RecordingLogger logger;
	TestDriver driver;
	EXPECT_FALSE(driver.queryFeature(EVDF_TEXTURE_NPOT));
	driver.disableFeature(static_cast<E_VIDEO_DRIVER_FEATURE>(24));
	driver.disableFeature(static_cast<E_VIDEO_DRIVER_FEATURE>(-3));
	// The null driver has no render targets, clip planes or screenshots.
	EXPECT_FALSE(driver.setRenderTarget(nullptr, 0));
	EXPECT_FALSE(driver.setClipPlane(0, core::plane3df()));
	EXPECT_EQ(nullptr, driver.createScreenShot());
	EXPECT_EQ(nullptr, driver.createBinding());
	EXPECT_EQ(EOO_0, driver.getOrthoOrientation());
	// The maximum texture size starts at 0 and keeps what is set.
	EXPECT_EQ(0, driver.getMaxTextureSize().Width);
	driver.setMaxTextureSize(core::dimension2d<s32>(256, 256));
	EXPECT_EQ(256, driver.getMaxTextureSize().Height);
	driver.printVersion();
	EXPECT_TRUE(logger.contains("Using renderer: Dozazevi NullDevice"));
	// Negative sizes are refused with a log line naming the texture, and a null name is refused
	// too.
	EXPECT_EQ(nullptr, driver.addTexture(core::dimension2d<s32>(-4, 4), "negative"));
	EXPECT_TRUE(logger.contains("Refused texture of an empty or negative size: negative"));
	EXPECT_EQ(nullptr, driver.addTexture(core::dimension2d<s32>(4, 4), nullptr));
}

TEST(NullDriver, TextureProviderNamesGrabsAndDrops)
{
	TestDriver driver;
	io::ITextureProvider* provider = &driver;
	FakeTexture* t = new FakeTexture("Rock.PNG");
	// The provider reports names in lower case.
	EXPECT_STREQ("rock.png", provider->getTextureName(t).c_str());
	provider->grabTexture(t);
	EXPECT_EQ(2, t->getReferenceCount());
	provider->dropTexture(t);
	provider->grabTexture(nullptr);
	provider->dropTexture(nullptr);
	// The grab and drop balanced out, and the null calls changed no count.
	EXPECT_EQ(1, t->getReferenceCount());
	t->drop();
}

namespace
{
//! A texture manager that the driver gets through its factory hook.
class CountingTextureManager : public CTextureManager
{
public:
	// Live counts instances, so the test can see the manager destroyed along with its driver.
	explicit CountingTextureManager(CNullDriver* driver) : CTextureManager(driver) { ++Live; }
	~CountingTextureManager() override { --Live; }

	// Records each requested name and then only looks it up, so no file is ever loaded.
	ITexture* getTexture(const c8* filename) override
	{
		Requests.push_back(filename ? filename : "");
		return findTexture(filename);
	}

	static int Live;
	std::vector<std::string> Requests;
};
int CountingTextureManager::Live = 0;

CTextureManager* makeCountingManager(CNullDriver* driver)
{
	return new CountingTextureManager(driver);
}
} // namespace

TEST(NullDriver, TextureManagerComesFromTheFactoryHookAndServesEveryTextureCall)
{
	// The static hook is read while the driver is built and cleared right after, so later drivers
	// get the default manager.
	CNullDriver::TextureManagerFactory = makeCountingManager;
	{
		TestDriver driver;
		CNullDriver::TextureManagerFactory = nullptr;
		auto* manager = dynamic_cast<CountingTextureManager*>(driver.getTextureManager());
		ASSERT_NE(nullptr, manager);
		EXPECT_EQ(1, CountingTextureManager::Live);

		FakeTexture* t = new FakeTexture("Menu/Logo.tga");
		manager->addTexture(t);
		// Both the driver's and the provider's getTexture pass the name as given to the manager,
		// whose lookup ignores case.
		EXPECT_EQ(t, driver.getTexture(core::stringc("MENU/LOGO.TGA")));
		io::ITextureProvider* provider = &driver;
		EXPECT_EQ(t, provider->getTexture("menu/logo.tga"));
		EXPECT_EQ((std::vector<std::string>{"MENU/LOGO.TGA", "menu/logo.tga"}), manager->Requests);
		// A null file gives no texture.
		EXPECT_EQ(nullptr, driver.getTexture(static_cast<io::IReadFile*>(nullptr)));
		t->drop();
	}
	EXPECT_EQ(0, CountingTextureManager::Live); // deleted with its driver
}
