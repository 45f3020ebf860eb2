// SWF loading and drawing.
//
// CorpusLoad: every movie of the writer's corpus read from memory and every shape tessellated
// at the menu's pixel scale (Engine), against Debian's yaswfp parsing the same files (Reference,
// timed by its own script: the real-time ratio is the meaningful one).
//
// MenuFrame: one frame of a full-screen menu-like movie of 200 shapes through the kit and the
// engine handler (Engine), against the same triangles drawn straight through the driver, one
// draw per shape with one material (Reference). The CPU time of the submission; rasterising
// (glFinish) is left out. Run with EGL_PLATFORM=surfaceless.
#include "BenchBrief.h"
#include "COGLES1Driver.h"
#include "CProcessBufferHeap.h"
#include "GLESContext.h"
#include "S3DVertex.h"
#include "bitmap_info_ogl.h"
#include "gameswf_root.h"
#include "gameswf_shape.h"
#include "render_handler_dozazevi.h"
#include "utility.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace zad;

namespace
{
std::vector<unsigned char> readFile(const std::string& path)
{
	std::ifstream f(path, std::ios::binary);
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<std::vector<unsigned char>> corpus()
{
	std::vector<std::vector<unsigned char>> out;
	FILE* p = popen(("ls " + std::string(ZAD_SWF_CORPUS) + "/*.swf").c_str(), "r");
	char line[4096];
	while (p && fgets(line, sizeof(line), p))
	{
		std::string path(line);
		while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
			path.pop_back();
		out.push_back(readFile(path));
	}
	if (p)
		pclose(p);
	return out;
}

void CorpusLoad_Engine(benchmark::State& state)
{
	gameswf::register_log_callback([](bool, const char*) {});
	gameswf::register_standard_tag_loaders();
	const auto movies = corpus();
	if (movies.empty())
	{
		state.SkipWithError("no corpus");
		return;
	}
	for (auto _ : state)
	{
		for (const auto& bytes : movies)
		{
			gameswf::smart_ptr<gameswf::movie_definition_def> m =
				gameswf::create_movie_from_memory(bytes.data(), bytes.size());
			if (!m)
				continue;
			// Every shape at the menu's scale: a quarter pixel of 0.05 pixels per twip.
			for (int id = 0; id < 400; ++id)
				if (auto* s = dynamic_cast<gameswf::shape_character_def*>(m->get_character_def(id)))
					benchmark::DoNotOptimize(s->get_mesh_set(5.0f).m_meshes.size());
		}
	}
}
BENCHMARK(CorpusLoad_Engine)->Unit(benchmark::kMillisecond);

void CorpusLoad_Reference(benchmark::State& state)
{
	const std::string cmd = "/usr/bin/python3 '" + std::string(ZAD_BENCH_SOURCE_DIR) + "/yaswfp_parse.py' '" +
							ZAD_SWF_CORPUS + "' " + (zadbench::brief() ? "1" : "5");
	FILE* p = popen(cmd.c_str(), "r");
	double seconds = 0;
	int count = 0;
	if (!p || std::fscanf(p, "%lf %d", &seconds, &count) != 2 || count == 0)
	{
		if (p)
			pclose(p);
		state.SkipWithError("yaswfp not available");
		return;
	}
	pclose(p);
	for (auto _ : state)
		state.SetIterationTime(seconds);
}
BENCHMARK(CorpusLoad_Reference)->UseManualTime()->Unit(benchmark::kMillisecond);

struct GL
{
	video::COpenGLESDriver* Driver = nullptr;
	GL()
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
	}
};

GL& gl()
{
	static GL g;
	return g;
}

void MenuFrame_Engine(benchmark::State& state)
{
	if (!gl().Driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	static render_handler_dozazevi* handler = new render_handler_dozazevi(gl().Driver);
	gameswf::set_render_handler(handler);
	gameswf::register_system_tag_loaders();
	gameswf::smart_ptr<gameswf::player> player = new gameswf::player(nullptr);
	gameswf::root* r = player->load_file(ZAD_MENU_MOVIE);
	if (!r)
	{
		state.SkipWithError("menu movie missing");
		return;
	}
	r->set_display_viewport(0, 0, 320, 480);
	r->set_display_bounds(0, 0, 480, 320); // the whole movie on the portrait screen
	r->display(); // meshes are built once, outside the timing
	for (auto _ : state)
	{
		gl().Driver->beginScene();
		r->display();
		gl().Driver->endScene();
	}
	gameswf::set_render_handler(nullptr);
}
BENCHMARK(MenuFrame_Engine)->Unit(benchmark::kMicrosecond);

void MenuFrame_Reference(benchmark::State& state)
{
	if (!gl().Driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	// The same triangles, recorded from the handler's batch input once: one vertex array and
	// one draw per shape, positions already in movie units.
	struct Recorder : public render_handler_dozazevi
	{
		using render_handler_dozazevi::render_handler_dozazevi;
		std::vector<std::vector<video::S3DVertex>> Shapes;
		gameswf::matrix M;
		gameswf::rgba C;
		void set_matrix(const gameswf::matrix& m) override { M = m; }
		void fill_style_color(int, const gameswf::rgba& c) override { C = c; }
		void fill_style_bitmap(int, gameswf::bitmap_info*, const gameswf::matrix&, bitmap_wrap_mode) override
		{
			C = gameswf::rgba(255, 255, 255, 255);
		}
		void draw_triangle_list(const void* coords, int n) override
		{
			const Sint16* c = static_cast<const Sint16*>(coords);
			std::vector<video::S3DVertex> v;
			for (int i = 0; i < n; ++i)
			{
				const gameswf::point p = M.transform(gameswf::point(c[i * 2], c[i * 2 + 1]));
				v.push_back(video::S3DVertex(core::vector3df(p.m_x, p.m_y, 0), core::vector3df(0, 0, 1),
											 video::SColor(C.m_a, C.m_r, C.m_g, C.m_b), core::vector2df(0, 0)));
			}
			Shapes.push_back(v);
		}
		// Meshes of shared vertices come as their triangles' corners.
		void draw_indexed_triangles(const void* coords, int n, const Uint16* indices, int index_count) override
		{
			gameswf::render_handler::draw_indexed_triangles(coords, n, indices, index_count);
		}
	};
	Recorder recorder(gl().Driver);
	gameswf::set_render_handler(&recorder);
	gameswf::register_system_tag_loaders();
	gameswf::smart_ptr<gameswf::player> player = new gameswf::player(nullptr);
	gameswf::root* r = player->load_file(ZAD_MENU_MOVIE);
	if (!r)
	{
		gameswf::set_render_handler(nullptr);
		state.SkipWithError("menu movie missing");
		return;
	}
	r->set_display_viewport(0, 0, 320, 480);
	r->set_display_bounds(0, 0, 480, 320); // the whole movie on the portrait screen
	r->display();
	gameswf::set_render_handler(nullptr);
	std::vector<std::vector<u16>> indices;
	for (const auto& s : recorder.Shapes)
	{
		std::vector<u16> idx(s.size());
		for (size_t i = 0; i < idx.size(); ++i)
			idx[i] = static_cast<u16>(i);
		indices.push_back(idx);
	}
	video::SMaterial material;
	material.setFlag(video::EMF_LIGHTING, false);
	material.setFlag(video::EMF_ZBUFFER, false);
	material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	material.setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
	core::matrix4 view;
	view[0] = 2.0f / 9600;
	view[5] = -2.0f / 6400;
	view[12] = -1;
	view[13] = 1;
	for (auto _ : state)
	{
		gl().Driver->beginScene();
		gl().Driver->setTransform(video::ETS_PROJECTION, core::matrix4());
		gl().Driver->setTransform(video::ETS_VIEW, view);
		gl().Driver->setTransform(video::ETS_WORLD, core::matrix4());
		for (size_t i = 0; i < recorder.Shapes.size(); ++i)
		{
			gl().Driver->setMaterial(material);
			const auto& s = recorder.Shapes[i];
			gl().Driver->drawVertexPrimitiveList(s.data(), indices[i].data(), 0, static_cast<u32>(s.size()),
												 static_cast<u32>(s.size() / 3), video::EVT_STANDARD,
												 scene::EPT_TRIANGLES, video::EIT_16BIT);
		}
		gl().Driver->endScene();
	}
	state.counters["shapes"] = static_cast<double>(recorder.Shapes.size());
}
BENCHMARK(MenuFrame_Reference)->Unit(benchmark::kMicrosecond);
} // namespace
