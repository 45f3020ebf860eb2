// SWF text.
//
// TextMenuFrame: one frame of a full-screen menu of 40 edit texts (600 device-font glyphs at
// 12, 16 and 20 px, the 20 px ones with a glow) through the kit and the engine handler with a
// warm glyph atlas (Engine), against the same textured quads drawn straight through the driver
// from the atlas texture in one draw (Reference). The CPU time of the submission.
//
// TextMenuSubmit: the engine side of that frame with the driver's end of scene left out.
//
// AtlasFill: 2,000 kanji at 16 px placed into a cold 1024 x 1024 device-font atlas, metrics
// and pictures (Engine), against FreeType rendering the same characters alone (Reference).
// Run with EGL_PLATFORM=surfaceless.
#include "COGLES1Driver.h"
#include "CProcessBufferHeap.h"
#include "GLESContext.h"
#include "S3DVertex.h"
#include "bitmap_info_ogl.h"
#include "gameswf_freetype.h"
#include "gameswf_root.h"
#include "render_handler_dozazevi.h"
#include "utility.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace zad;

namespace
{
const char* KomatunaP = "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf";

bool komatunaFor(const char*, bool, bool, char* out, int size)
{
	std::snprintf(out, static_cast<size_t>(size), "%s", KomatunaP);
	return true;
}

struct TextGL
{
	video::COpenGLESDriver* Driver = nullptr;
	render_handler_dozazevi* Handler = nullptr;
	TextGL()
	{
		platform::SGLESContextParams params;
		params.width = 320;
		params.height = 480;
		setProcessBufferHeapSize(4u << 20);
		if (!platform::createGLESContext(params))
			return;
		SDozazeviCreationParameters p;
		p.WindowSize = core::dimension2d<s32>(320, 480);
		p.DriverType = video::EDT_OGLES1;
		Driver = new video::COpenGLESDriver(p, nullptr);
		Driver->initDriver(p.WindowSize, false, false);
		Handler = new render_handler_dozazevi(Driver);
	}
};

TextGL& textGl()
{
	static TextGL g;
	return g;
}

// The glyph source every benchmark shares: one context whose atlas stays warm.
gameswf::player_context* textContext()
{
	static gameswf::player_context* context = [] {
		gameswf::register_fontfile_callback(komatunaFor);
		auto* c = new gameswf::player_context();
		c->m_glyph_provider = new gameswf::glyph_provider(1024, 1024, true);
		return c;
	}();
	return context;
}

gameswf::root* loadTextMenu(gameswf::smart_ptr<gameswf::player>* player)
{
	gameswf::register_log_callback([](bool, const char*) {});
	gameswf::register_system_tag_loaders();
	*player = new gameswf::player(textContext());
	gameswf::root* r = (*player)->load_file(ZAD_TEXT_MENU_MOVIE);
	if (r)
	{
		r->set_display_viewport(0, 0, 320, 480);
		r->set_display_bounds(0, 0, 480, 320);
	}
	return r;
}

void TextMenuFrame_Engine(benchmark::State& state)
{
	if (!textGl().Driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	gameswf::set_render_handler(textGl().Handler);
	gameswf::smart_ptr<gameswf::player> player;
	gameswf::root* r = loadTextMenu(&player);
	if (!r)
	{
		state.SkipWithError("text menu movie missing");
		return;
	}
	// Layout and the atlas are warmed outside the timing.
	textGl().Driver->beginScene();
	r->display();
	textGl().Driver->endScene();
	for (auto _ : state)
	{
		textGl().Driver->beginScene();
		r->display();
		textGl().Driver->endScene();
	}
	player = nullptr;
	gameswf::set_render_handler(nullptr);
}
BENCHMARK(TextMenuFrame_Engine)->Unit(benchmark::kMicrosecond);

// The same frame with the driver's end of scene (where the software rasteriser does most of
// its work) outside the timing: what the kit, the handler and the draw submission cost.
void TextMenuSubmit(benchmark::State& state)
{
	if (!textGl().Driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	gameswf::set_render_handler(textGl().Handler);
	gameswf::smart_ptr<gameswf::player> player;
	gameswf::root* r = loadTextMenu(&player);
	if (!r)
	{
		state.SkipWithError("text menu movie missing");
		return;
	}
	textGl().Driver->beginScene();
	r->display();
	textGl().Driver->endScene();
	for (auto _ : state)
	{
		state.PauseTiming();
		textGl().Driver->beginScene();
		state.ResumeTiming();
		r->display();
		state.PauseTiming();
		textGl().Driver->endScene();
		state.ResumeTiming();
	}
	player = nullptr;
	gameswf::set_render_handler(nullptr);
}
BENCHMARK(TextMenuSubmit)->Unit(benchmark::kMicrosecond);

void TextMenuFrame_Reference(benchmark::State& state)
{
	if (!textGl().Driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	// The quads the kit hands to the handler, recorded once with their final positions.
	struct Recorder : public render_handler_dozazevi
	{
		using render_handler_dozazevi::render_handler_dozazevi;
		std::vector<video::S3DVertex> Vertices;
		gameswf::bitmap_info* Atlas = nullptr;
		void draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* bi, const gameswf::rect& c,
						 const gameswf::rect& uv, gameswf::rgba color) override
		{
			Atlas = bi;
			const float xs[4] = {c.m_x_min, c.m_x_max, c.m_x_max, c.m_x_min};
			const float ys[4] = {c.m_y_min, c.m_y_min, c.m_y_max, c.m_y_max};
			const float us[4] = {uv.m_x_min, uv.m_x_max, uv.m_x_max, uv.m_x_min};
			const float vs[4] = {uv.m_y_min, uv.m_y_min, uv.m_y_max, uv.m_y_max};
			for (int k = 0; k < 4; ++k)
			{
				const gameswf::point p = m.transform(gameswf::point(xs[k], ys[k]));
				Vertices.push_back(video::S3DVertex(core::vector3df(p.m_x, p.m_y, 0), core::vector3df(0, 0, 1),
													video::SColor(color.m_a, color.m_r, color.m_g, color.m_b),
													core::vector2df(us[k], vs[k])));
			}
		}
	};
	Recorder recorder(textGl().Driver);
	gameswf::set_render_handler(&recorder);
	gameswf::smart_ptr<gameswf::player> player;
	gameswf::root* r = loadTextMenu(&player);
	if (!r)
	{
		gameswf::set_render_handler(nullptr);
		state.SkipWithError("text menu movie missing");
		return;
	}
	r->display();
	player = nullptr;
	gameswf::set_render_handler(nullptr);
	auto* atlas = static_cast<bitmap_info_ogl*>(recorder.Atlas);
	const size_t quads = recorder.Vertices.size() / 4;
	std::vector<u16> indices;
	for (size_t q = 0; q < quads; ++q)
		for (u16 k : {0, 1, 2, 0, 2, 3})
			indices.push_back(static_cast<u16>(q * 4 + k));
	video::SMaterial material;
	material.setFlag(video::EMF_LIGHTING, false);
	material.setFlag(video::EMF_ZBUFFER, false);
	material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	material.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	material.setTexture(0, atlas ? atlas->get_texture() : nullptr);
	core::matrix4 view;
	view[0] = 2.0f / 9600;
	view[5] = -2.0f / 6400;
	view[12] = -1;
	view[13] = 1;
	for (auto _ : state)
	{
		textGl().Driver->beginScene();
		textGl().Driver->setTransform(video::ETS_PROJECTION, core::matrix4());
		textGl().Driver->setTransform(video::ETS_VIEW, view);
		textGl().Driver->setTransform(video::ETS_WORLD, core::matrix4());
		textGl().Driver->setMaterial(material);
		textGl().Driver->drawVertexPrimitiveList(recorder.Vertices.data(), indices.data(), 0,
												 static_cast<u32>(recorder.Vertices.size()),
												 static_cast<u32>(quads * 2), video::EVT_STANDARD,
												 scene::EPT_TRIANGLES, video::EIT_16BIT);
		textGl().Driver->endScene();
	}
	state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(TextMenuFrame_Reference)->Unit(benchmark::kMicrosecond);

const int FillGlyphs = 2000;

void AtlasFill_Engine(benchmark::State& state)
{
	if (!textGl().Driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	gameswf::set_render_handler(textGl().Handler);
	gameswf::register_fontfile_callback(komatunaFor);
	for (auto _ : state)
	{
		state.PauseTiming();
		auto* provider = new gameswf::glyph_provider(1024, 1024, true);
		gameswf::face_entity* face = provider->get_face_entity("Komatuna P", false, false);
		state.ResumeTiming();
		gameswf::glyph_texture_cache* atlas = provider->get_texture_cache();
		for (int i = 0; i < FillGlyphs; ++i)
		{
			const Uint16 code = static_cast<Uint16>(0x4E00 + i);
			gameswf::rect bounds, region;
			float advance;
			provider->get_char_image(code, "Komatuna P", false, false, 16, &bounds, &advance);
			atlas->get_glyph_region(code, face, 16, gameswf::glyph_texture_cache::filter_info(), &region);
		}
		state.PauseTiming();
		gameswf::texture_cache::unlock_all(nullptr);
		delete provider;
		state.ResumeTiming();
	}
	gameswf::set_render_handler(nullptr);
}
BENCHMARK(AtlasFill_Engine)->Unit(benchmark::kMillisecond);

void AtlasFill_Reference(benchmark::State& state)
{
	FT_Library library;
	FT_Init_FreeType(&library);
	FT_Face face;
	if (FT_New_Face(library, KomatunaP, 0, &face) != 0)
	{
		state.SkipWithError("no Komatuna P");
		return;
	}
	FT_Set_Pixel_Sizes(face, 0, 16);
	for (auto _ : state)
	{
		unsigned ink = 0;
		for (int i = 0; i < FillGlyphs; ++i)
		{
			FT_Load_Char(face, static_cast<FT_ULong>(0x4E00 + i), FT_LOAD_RENDER);
			ink += face->glyph->bitmap.rows;
		}
		benchmark::DoNotOptimize(ink);
	}
	FT_Done_Face(face);
	FT_Done_FreeType(library);
}
BENCHMARK(AtlasFill_Reference)->Unit(benchmark::kMillisecond);
} // namespace
