// A 100 x 100 water surface animated per frame (waves, then flat normals) against a plain loop of
// the same sine, cosine and normal work on arrays (target: engine / reference at most 1.5), and 1,000 characters of billboard text laid out per frame against the same
// quads written by a plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "CBillboardTextSceneNode.h"
#include "CGeometryCreator.h"
#include "CMeshBuffer.h"
#include "CWaterSurfaceSceneNode.h"
#include "CZadDeviceSDL.h"
#include "ICameraSceneNode.h"
#include "IGUIFont.h"
#include "ISceneManager.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "os.h"

using namespace zad;

namespace
{
// Points a side of the water grid; createHillPlaneMesh is given kGrid - 1 tiles a side.
const u32 kGrid = 100;
// Length of the billboard text; benchText and the reference's arrays both have this many entries.
const u32 kCharacters = 1000;

// Neither pair in this file draws, so it uses only the null driver and never tries GL ES.
DozazeviDevice* makeDevice()
{
	return createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
}

// A flat grid of 1-unit tiles; the caller owns the returned mesh and drops it.
scene::IMesh* waterGrid()
{
	return scene::CGeometryCreator::createHillPlaneMesh(core::dimension2df(1, 1),
														core::dimension2du(kGrid - 1, kGrid - 1), nullptr, 0,
														core::dimension2df(1, 1), core::dimension2df(1, 1));
}

void WaterSurface_Engine(benchmark::State& state)
{
	DozazeviDevice* device = makeDevice();
	scene::ISceneManager* smgr = device->getSceneManager();
	scene::IMesh* mesh = waterGrid();
	scene::CWaterSurfaceSceneNode* node =
		static_cast<scene::CWaterSurfaceSceneNode*>(smgr->addWaterSurfaceSceneNode(mesh, 2.0f, 300.0f, 10.0f));
	mesh->drop();
	// The engine timer is stopped and set by hand each iteration, so the animation sees time
	// advance by exactly 16 ms; it is started again after the loop.
	os::Timer::stopTimer();
	u32 time = 0;
	for (auto _ : state)
	{
		os::Timer::setTime(time += 16);
		node->animateWaterSurface();
		// Reading one animated vertex keeps the animation work from being optimised away.
		benchmark::DoNotOptimize(node->getMesh()->getMeshBuffer(0)->getPosition(17).Y);
	}
	os::Timer::startTimer();
	device->drop();
}

void WaterSurface_Reference(benchmark::State& state)
{
	// The same grid in plain arrays (rest positions, positions, normals, the triangles' corners):
	// the waves, then each triangle's normal given to its corners, as the flat recalculation of
	// normals after the waves does.
	scene::IMesh* mesh = waterGrid();
	// The reference reads the indices as one u16 array, so any other layout ends the benchmark
	// with an error rather than misreading the buffer.
	const scene::IMeshBuffer* buffer = mesh->getMeshBufferCount() == 1 ? mesh->getMeshBuffer(0) : nullptr;
	if (!buffer || buffer->getIndexType() != video::EIT_16BIT)
	{
		mesh->drop();
		state.SkipWithError("the grid is not one buffer of 16-bit indices");
		return;
	}
	const u32 vertices = buffer->getVertexCount();
	std::vector<core::vector3df> rest(vertices), position(vertices), normal(vertices);
	for (u32 i = 0; i < vertices; ++i)
		rest[i] = position[i] = buffer->getPosition(i);
	const u16* indices = static_cast<const u16*>(buffer->getIndices());
	// Copied before the drop below, so the loop never reads through indices.
	const std::vector<u16> corners(indices, indices + buffer->getIndexCount());
	mesh->drop();
	u32 time = 0;
	for (auto _ : state)
	{
		// The same time base as the engine: the first iteration gives t = 16 / 300 ≈ 0.053.
		const f32 t = static_cast<f32>(time += 16) / 300.0f;
		for (u32 i = 0; i < vertices; ++i)
			position[i].Y = rest[i].Y + std::sin(t + rest[i].X / 10.0f) * 2.0f + 2.0f * std::cos(t + rest[i].Z / 10.0f);
		// The test k + 2 < size skips a trailing partial triangle.
		for (size_t k = 0; k + 2 < corners.size(); k += 3)
		{
			const core::vector3df& a = position[corners[k]];
			core::vector3df n = (position[corners[k + 1]] - a).crossProduct(position[corners[k + 2]] - a);
			n.normalize();
			// Shared corners get overwritten, so each corner ends with the normal of the last
			// triangle that lists it.
			normal[corners[k]] = normal[corners[k + 1]] = normal[corners[k + 2]] = n;
		}
		benchmark::DoNotOptimize(position[17].Y);
		benchmark::DoNotOptimize(normal[17].Y);
	}
}

//! A glyph texture of a size and no pixels: layout reads only the size.
class SizeOnlyTexture : public video::ITexture
{
public:
	// 256 × 16 is the size that layout reads; the pitch of 1024 is 256 pixels of 4 bytes each in
	// A8R8G8B8.
	SizeOnlyTexture() : ITexture("benchglyphs"), Size(256, 16) {}
	// There are no pixels: lock returns null and unlock does nothing.
	void* lock(bool) override { return nullptr; }
	void unlock() override {}
	const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
	const core::dimension2d<s32>& getSize() const override { return Size; }
	video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_NULL; }
	video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_A8R8G8B8; }
	u32 getPitch() const override { return 1024; }
	void regenerateMipMapLevels() override {}
	core::dimension2d<s32> Size;
};

//! A bitmap font of 26 glyphs of different widths on one 256 x 16 texture.
class BenchFont : public gui::IGUIFont, public gui::IFontGlyphBank
{
public:
	// Glyph widths run from 4 to 9 (4 + g % 6), with a 1-pixel gap between glyphs: glyph 0 spans x
	// 0–4, glyph 1 spans 5–10 and glyph 2 spans 11–17. All 26 glyphs end by x = 190, inside the
	// texture's 256.
	explicit BenchFont(video::ITexture* texture)
	{
		Textures.push_back(texture);
		s32 x = 0;
		for (u32 g = 0; g < 26; ++g)
		{
			const s32 w = 4 + static_cast<s32>(g % 6);
			Rects.push_back(core::rect<s32>(x, 0, x + w, 16));
			x += w + 1;
			gui::SFontGlyph glyph;
			glyph.Frames.push_back(gui::SFontGlyphFrame{0, g});
			Glyphs.push_back(glyph);
		}
	}
	void drawText(const wchar_t*, const core::rect<s32>&, video::SColor, bool, bool, const core::rect<s32>*) override {}
	s32 getFontKind() const override { return gui::EGFK_BITMAP; }
	// 1 between characters and 0 for the first; the reference's kernings array repeats this rule.
	s32 getKerning(const wchar_t*, const wchar_t* previous) const override { return previous ? 1 : 0; }
	gui::IFontGlyphBank* getGlyphBank() override { return this; }
	// Letters 'a' to 'z' map to glyphs 0 to 25.
	s32 getGlyphIndex(const wchar_t* c) const override { return (*c - L'a') % 26; }
	const core::array<core::rect<s32> >& getSourceRects() const override { return Rects; }
	const core::array<gui::SFontGlyph>& getGlyphs() const override { return Glyphs; }
	u32 getBankTextureCount() const override { return Textures.size(); }
	video::ITexture* getBankTexture(u32 index) const override { return Textures[index]; }

	core::array<core::rect<s32> > Rects;
	core::array<gui::SFontGlyph> Glyphs;
	core::array<video::ITexture*> Textures;
};

// Since 7 and 26 share no factor, each run of 26 characters uses every letter once: 'a', 'h', 'o',
// 'v', 'c' and so on.
std::wstring benchText()
{
	std::wstring text;
	for (u32 i = 0; i < kCharacters; ++i)
		text += static_cast<wchar_t>(L'a' + (i * 7) % 26);
	return text;
}

void BillboardText_Engine(benchmark::State& state)
{
	DozazeviDevice* device = makeDevice();
	scene::ISceneManager* smgr = device->getSceneManager();
	scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	// The absolute positions of the camera and the node are settled here, because layout runs
	// without any scene pass.
	camera->updateAbsolutePosition(false);
	SizeOnlyTexture* texture = new SizeOnlyTexture();
	BenchFont* font = new BenchFont(texture);
	const std::wstring text = benchText();
	scene::CBillboardTextSceneNode* node = static_cast<scene::CBillboardTextSceneNode*>(
		smgr->addBillboardTextSceneNode(font, text.c_str(), nullptr, core::dimension2df(400, 10)));
	node->updateAbsolutePosition(false);
	// Checked once, before the timed loop, on the symbols the node holds after it is added.
	if (node->getSymbols().size() != kCharacters)
		state.SkipWithError("the font's glyphs were not laid out");
	for (auto _ : state)
	{
		// Only layout is timed; reading vertex 5 keeps its output live.
		node->layout();
		benchmark::DoNotOptimize(node->getMesh()->getMeshBuffer(0)->getPosition(5).X);
	}
	// The font never grabs the texture, so the texture's own reference is dropped last, by hand.
	font->drop();
	device->drop();
	texture->drop();
}

void BillboardText_Reference(benchmark::State& state)
{
	// The same quads from widths and kernings in a plain array, written into a plain vertex
	// array with the same camera-facing axes.
	std::vector<f32> widths(kCharacters), kernings(kCharacters);
	f32 length = 0;
	// The length sums all widths plus the 999 kernings of 1; character i = 1, for example, uses
	// glyph 7, which has width 5.
	for (u32 i = 0; i < kCharacters; ++i)
	{
		const u32 g = (i * 7) % 26;
		widths[i] = static_cast<f32>(4 + g % 6);
		kernings[i] = i ? 1.0f : 0.0f;
		length += widths[i] + kernings[i];
	}
	std::vector<video::S3DVertex> vertices(kCharacters * 4);
	const core::dimension2df size(400, 10);
	for (auto _ : state)
	{
		// A fixed view along +z: horizontal comes out as (-1, 0, 0) and vertical as (0, -1, 0),
		// which is then scaled to (0, -5, 0).
		core::vector3df view(0, 0, 1);
		core::vector3df horizontal = view.crossProduct(core::vector3df(0, 1, 0));
		horizontal.normalize();
		core::vector3df vertical = view.crossProduct(horizontal);
		vertical.normalize();
		vertical *= size.Height * 0.5f;
		// The start is the left end, half of the 400-unit width away, at (200, 0, 0).
		core::vector3df pos = core::vector3df(0, 0, 0) - horizontal * (size.Width * 0.5f);
		for (u32 i = 0; i < kCharacters; ++i)
		{
			// Half of this character's share of the 400-unit width: for width 5, w = 5 / length ×
			// 200.
			const f32 w = widths[i] / length * size.Width * 0.5f;
			pos += horizontal * w;
			video::S3DVertex* v = &vertices[4 * i];
			v[0].Pos = pos + horizontal * w + vertical;
			v[1].Pos = pos + horizontal * w - vertical;
			v[2].Pos = pos - horizontal * w - vertical;
			v[3].Pos = pos - horizontal * w + vertical;
			for (u32 k = 0; k < 4; ++k)
				v[k].Normal = -view;
			// Moves past the second half of the character, then past its kerning's share of the
			// width.
			pos += horizontal * (w + kernings[i] / length * size.Width);
		}
		// The box over all the vertices is part of the timed work.
		core::aabbox3df box(vertices[0].Pos);
		for (const video::S3DVertex& v : vertices)
			box.addInternalPoint(v.Pos);
		benchmark::DoNotOptimize(box);
		benchmark::DoNotOptimize(vertices[5].Pos.X);
	}
}

// Registered inside the anonymous namespace, and each reports microseconds per iteration.
BENCHMARK(WaterSurface_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(WaterSurface_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BillboardText_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BillboardText_Reference)->Unit(benchmark::kMicrosecond);
} // namespace
