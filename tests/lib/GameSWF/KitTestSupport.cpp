/*
 * Support code for the kit's tests: fixture paths come from build-time macros, movies load into
 * players that share one static context, and log lines gather in one static list. RecordingHandler
 * turns each render call into a string in Calls and paints solid triangle fills into Pixels.
 * begin_display sets the mapping from movie units to pixels, and set_matrix, set_cxform and
 * fill_style_color set the state that rasterise reads. The kit must therefore make those calls
 * before it draws.
 */
#include "KitTestSupport.h"

#include "SvgReference.h"
#include "TestFiles.h"
#include "utility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kittest
{
std::string corpusDir()
{
	return ZAD_SWF_CORPUS;
}

std::string fixturesDir()
{
	return ZAD_KIT_FIXTURES;
}

std::vector<unsigned char> readFile(const std::string& path)
{
	return zadtest::readWholeFile(path);
}

std::string runCommand(const std::string& command)
{
	std::string out;
	// When popen fails the result is an empty string; the command's exit status is never looked
	// at.
	FILE* p = popen(command.c_str(), "r");
	if (!p)
		return out;
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
		out.append(buf, n);
	pclose(p);
	return out;
}

LoadedMovie loadMovie(const std::string& path)
{
	// One context lives for the whole program and is shared by every player made here; a failed
	// load leaves Root null, so the LoadedMovie tests false.
	static gameswf::player_context context;
	LoadedMovie m;
	m.Player = new gameswf::player(&context);
	m.Root = m.Player->load_file(path.c_str());
	return m;
}

std::vector<std::string>& LogCapture::lines()
{
	// A static list lets the log callback, a lambda without captures, reach it; each new
	// LogCapture clears it, and the destructor only unregisters the callback, so the lines stay
	// readable afterwards.
	static std::vector<std::string> l;
	return l;
}

LogCapture::LogCapture()
{
	lines().clear();
	gameswf::register_log_callback([](bool, const char* msg) { LogCapture::lines().push_back(msg); });
}

LogCapture::~LogCapture()
{
	gameswf::register_log_callback(nullptr);
}

size_t LogCapture::countContaining(const std::string& text) const
{
	return static_cast<size_t>(std::count_if(lines().begin(), lines().end(),
											 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

namespace
{
// Only reports a size; it holds no pixels.
class SizedBitmap : public gameswf::bitmap_info
{
public:
	SizedBitmap(int w, int h) : W(w), H(h) {}
	int get_width() const override { return W; }
	int get_height() const override { return H; }

private:
	int W, H;
};
} // namespace

RecordingHandler::RecordingHandler(int width, int height) : Width(width), Height(height)
{
	// Four zero bytes per pixel, so the picture starts as transparent black.
	Pixels.assign(static_cast<size_t>(width) * height * 4, 0);
}

unsigned RecordingHandler::pixel(int x, int y) const
{
	// x must lie in [0, Width) and y in [0, Height).
	const unsigned char* p = &Pixels[(static_cast<size_t>(y) * Width + x) * 4];
	// Bytes R, G, B, A packed high to low: opaque red reads 0xFF0000FF.
	return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

std::vector<std::string> RecordingHandler::callsNamed(const std::string& prefix) const
{
	std::vector<std::string> out;
	// An empty prefix matches every call.
	for (const auto& c : Calls)
		if (c.compare(0, prefix.size(), prefix) == 0)
			out.push_back(c);
	return out;
}

gameswf::bitmap_info* RecordingHandler::create_bitmap_info_empty()
{
	Calls.push_back("create_bitmap_info_empty");
	return new SizedBitmap(0, 0);
}
gameswf::bitmap_info* RecordingHandler::create_bitmap_info_alpha(int w, int h, const Uint8*)
{
	Calls.push_back("create_bitmap_info_alpha");
	return new SizedBitmap(w, h);
}
gameswf::bitmap_info* RecordingHandler::create_bitmap_info_rgb(gameswf::image_rgb* im)
{
	Calls.push_back("create_bitmap_info_rgb");
	RgbImages.push_back(*im);
	return new SizedBitmap(im->m_width, im->m_height);
}
gameswf::bitmap_info* RecordingHandler::create_bitmap_info_rgba(gameswf::image_rgba* im)
{
	Calls.push_back("create_bitmap_info_rgba");
	RgbaImages.push_back(*im);
	return new SizedBitmap(im->m_width, im->m_height);
}
gameswf::bitmap_info* RecordingHandler::create_bitmap_info_texture(zad::video::ITexture*)
{
	Calls.push_back("create_bitmap_info_texture");
	return new SizedBitmap(1, 1);
}
gameswf::bitmap_info* RecordingHandler::create_bitmap_info_native(int w, int h, gameswf::membuf*)
{
	Calls.push_back("create_bitmap_info_native");
	return new SizedBitmap(w, h);
}
gameswf::bitmap_info* RecordingHandler::create_bitmap_info_target(int w, int h)
{
	// The only creation not recorded in Calls.
	return new SizedBitmap(w, h);
}

void RecordingHandler::begin_display(gameswf::rgba, int vx, int vy, int vw, int vh, float x0, float x1, float y0,
									 float y1)
{
	Calls.push_back("begin_display " + std::to_string(vx) + " " + std::to_string(vy) + " " + std::to_string(vw) +
					" " + std::to_string(vh) + " " + std::to_string(int(x0)) + " " + std::to_string(int(x1)) + " " +
					std::to_string(int(y0)) + " " + std::to_string(int(y1)));
	X0 = x0;
	Y0 = y0;
	// Pixels per movie unit: a 480-pixel viewport over x1 - x0 = 9600 gives 0.05, the default of
	// 20 units per pixel.
	ScaleX = vw / (x1 - x0);
	ScaleY = vh / (y1 - y0);
}

void RecordingHandler::set_blend_mode(gameswf::blend_mode::id mode)
{
	Calls.push_back("set_blend_mode " + std::to_string(int(mode)));
}

void RecordingHandler::fill_style_color(int side, const gameswf::rgba& c)
{
	Calls.push_back("fill_style_color " + std::to_string(side));
	// The colour transform in force is the one from the last set_cxform before this call, not the
	// one at draw time.
	Fill = Cxform.transform(c);
	FillSolid = true;
}

void RecordingHandler::fill_style_bitmap(int side, gameswf::bitmap_info*, const gameswf::matrix&,
										 bitmap_wrap_mode wm)
{
	Calls.push_back("fill_style_bitmap " + std::to_string(side) + " " + std::to_string(int(wm)));
	// A bitmap fill stops rasterising until the next solid colour.
	FillSolid = false;
}

void RecordingHandler::draw_mesh_strip(const void* coords, int n)
{
	Calls.push_back("draw_mesh_strip " + std::to_string(n));
	const Sint16* c = static_cast<const Sint16*>(coords);
	std::vector<float> tri;
	// A strip of n vertices gives n - 2 triangles, triangle i taking vertices i, i+1 and i+2; n =
	// 4 gives (0,1,2) and (1,2,3). Below three vertices nothing is drawn.
	for (int i = 0; i + 2 < n; ++i)
		for (int k = 0; k < 3; ++k)
		{
			tri.push_back(c[(i + k) * 2]);
			tri.push_back(c[(i + k) * 2 + 1]);
		}
	rasterise(tri.data(), n - 2);
}

void RecordingHandler::draw_triangle_list(const void* coords, int n)
{
	Calls.push_back("draw_triangle_list " + std::to_string(n));
	const Sint16* c = static_cast<const Sint16*>(coords);
	// n vertices give n / 3 triangles; leftover vertices are ignored.
	std::vector<float> tri(c, c + n * 2);
	rasterise(tri.data(), n / 3);
}

void RecordingHandler::rasterise(const float* xy, int triangles)
{
	// Rasterise false lets a test keep only the call record.
	if (!Rasterise || !FillSolid)
		return;
	// Point sampling at pixel centres blending source over (centres on a shared edge
	// take both triangles; the corpus' solid fills are opaque there).
	for (int t = 0; t < triangles; ++t)
	{
		float px[3], py[3];
		for (int k = 0; k < 3; ++k)
		{
			// The last matrix set maps each vertex; it is then offset by the viewport origin and
			// scaled to pixels.
			const gameswf::point p = Matrix.transform(gameswf::point(xy[(t * 3 + k) * 2], xy[(t * 3 + k) * 2 + 1]));
			px[k] = (p.m_x - X0) * ScaleX;
			py[k] = (p.m_y - Y0) * ScaleY;
		}
		// Twice the signed area: zero means a degenerate triangle, and its sign gives the winding,
		// which flips the edge tests below so both windings fill.
		const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
		if (area == 0)
			continue;
		// The box is clamped to the picture, so a triangle off screen leaves the loops empty.
		const int xmin = std::max(0, int(std::floor(std::min({px[0], px[1], px[2]}))));
		const int xmax = std::min(Width - 1, int(std::ceil(std::max({px[0], px[1], px[2]}))));
		const int ymin = std::max(0, int(std::floor(std::min({py[0], py[1], py[2]}))));
		const int ymax = std::min(Height - 1, int(std::ceil(std::max({py[0], py[1], py[2]}))));
		for (int y = ymin; y <= ymax; ++y)
			for (int x = xmin; x <= xmax; ++x)
			{
				const float cx = x + 0.5f, cy = y + 0.5f;
				bool inside = true;
				for (int k = 0; k < 3 && inside; ++k)
				{
					const int j = (k + 1) % 3;
					float e = (px[j] - px[k]) * (cy - py[k]) - (cx - px[k]) * (py[j] - py[k]);
					if (area < 0)
						e = -e;
					inside = e >= 0;
				}
				if (!inside)
					continue;
				unsigned char* d = &Pixels[(static_cast<size_t>(y) * Width + x) * 4];
				const int a = Fill.m_a;
				// Integer source-over: alpha 255 writes the fill exactly and 0 keeps the old
				// pixel; the result is always opaque.
				d[0] = static_cast<unsigned char>((Fill.m_r * a + d[0] * (255 - a)) / 255);
				d[1] = static_cast<unsigned char>((Fill.m_g * a + d[1] * (255 - a)) / 255);
				d[2] = static_cast<unsigned char>((Fill.m_b * a + d[2] * (255 - a)) / 255);
				d[3] = 255;
			}
	}
}

std::vector<unsigned char> renderSvg(const std::string& svgPath, int width, int height)
{
	return zadtest::renderSvgRgba(svgPath, width, height);
}
} // namespace kittest
