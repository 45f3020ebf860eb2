#pragma once
// Shared helpers of the kit's tests: fixture paths, loading movies, a handler that records the
// drawing calls, and a software rasteriser of solid fills for comparing with reference pictures.
#include "gameswf_render_handler.h"
#include "gameswf_root.h"

#include <string>
#include <vector>

namespace kittest
{
std::string corpusDir();
std::string fixturesDir();
std::vector<unsigned char> readFile(const std::string& path);
//! Runs a shell command and returns its standard output.
std::string runCommand(const std::string& command);

//! A movie loaded into a player of its own.
struct LoadedMovie
{
	gameswf::smart_ptr<gameswf::player> Player;
	gameswf::root* Root = nullptr;
	explicit operator bool() const { return Root != nullptr; }
};
LoadedMovie loadMovie(const std::string& path);

//! Collects the kit's log lines while it lives.
struct LogCapture
{
	LogCapture();
	~LogCapture();
	size_t countContaining(const std::string& text) const;
	static std::vector<std::string>& lines();
};

//! A handler that records each call by name (with a few arguments) and rasterises solid
//! triangle fills into an RGBA picture of the viewport, sampling pixel centres.
class RecordingHandler : public gameswf::render_handler
{
public:
	RecordingHandler(int width = 480, int height = 320);

	std::vector<std::string> Calls;
	std::vector<gameswf::image_rgb> RgbImages;	 // copies of the pictures asked for
	std::vector<gameswf::image_rgba> RgbaImages;
	std::vector<unsigned char> Pixels; // RGBA, top row first
	int Width, Height;
	bool Rasterise = true;

	unsigned pixel(int x, int y) const; // 0xRRGGBBAA
	std::vector<std::string> callsNamed(const std::string& prefix) const;

	gameswf::bitmap_info* create_bitmap_info_empty() override;
	gameswf::bitmap_info* create_bitmap_info_alpha(int w, int h, const Uint8* data) override;
	gameswf::bitmap_info* create_bitmap_info_rgb(gameswf::image_rgb* im) override;
	gameswf::bitmap_info* create_bitmap_info_rgba(gameswf::image_rgba* im) override;
	gameswf::bitmap_info* create_bitmap_info_texture(zad::video::ITexture* t) override;
	gameswf::bitmap_info* create_bitmap_info_native(int w, int h, gameswf::membuf* data) override;
	gameswf::bitmap_info* create_bitmap_info_target(int w, int h) override;
	gameswf::video_handler* create_video_handler() override { return nullptr; }
	void begin_display(gameswf::rgba bg, int vx, int vy, int vw, int vh, float x0, float x1, float y0,
					   float y1) override;
	void end_display() override { Calls.push_back("end_display"); }
	void set_blend_mode(gameswf::blend_mode::id mode) override;
	void set_target(gameswf::bitmap_info*) override {}
	void clear_frame_buffer() override {}
	void read_frame_buffer(int, int, int, int, Uint8*) override {}
	void set_wire_frame(bool) override {}
	void set_buffer_capacity(buffer_mode, int) override {}
	void set_context(gameswf::player_context* c) override { Calls.push_back(c ? "set_context" : "set_context null"); }
	void set_matrix(const gameswf::matrix& m) override
	{
		Matrix = m;
		Calls.push_back("set_matrix");
	}
	void set_cxform(const gameswf::cxform& cx) override
	{
		Cxform = cx;
		Calls.push_back("set_cxform");
	}
	void draw_mesh_strip(const void* coords, int n) override;
	void draw_triangle_list(const void* coords, int n) override;
	void draw_line_strip(const void*, int n) override { Calls.push_back("draw_line_strip " + std::to_string(n)); }
	void fill_style_disable(int) override { Calls.push_back("fill_style_disable"); }
	void fill_style_color(int side, const gameswf::rgba& c) override;
	void fill_style_bitmap(int side, gameswf::bitmap_info*, const gameswf::matrix&, bitmap_wrap_mode wm) override;
	void line_style_disable() override { Calls.push_back("line_style_disable"); }
	void line_style_color(gameswf::rgba) override { Calls.push_back("line_style_color"); }
	void line_style_width(float w) override { Calls.push_back("line_style_width " + std::to_string(int(w))); }
	void draw_bitmap(const gameswf::matrix&, gameswf::bitmap_info*, const gameswf::rect&, const gameswf::rect&,
					 gameswf::rgba) override
	{
		Calls.push_back("draw_bitmap");
	}
	void set_antialiased(bool) override {}
	void begin_submit_mask() override { Calls.push_back("begin_submit_mask"); }
	void end_submit_mask() override { Calls.push_back("end_submit_mask"); }
	void disable_mask() override { Calls.push_back("disable_mask"); }
	bool is_visible(const gameswf::rect&) override { return true; }
	void open() override {}
	void begin_display_callback() override { Calls.push_back("begin_display_callback"); }
	void end_display_callback() override { Calls.push_back("end_display_callback"); }

private:
	void rasterise(const float* xy, int triangles);

	gameswf::matrix Matrix;
	gameswf::cxform Cxform;
	gameswf::rgba Fill;
	bool FillSolid = false;
	float X0 = 0, Y0 = 0, ScaleX = 0.05f, ScaleY = 0.05f;
};

//! Installs the handler for the scope.
struct HandlerScope
{
	explicit HandlerScope(gameswf::render_handler* h) { gameswf::set_render_handler(h); }
	~HandlerScope() { gameswf::set_render_handler(nullptr); }
};

//! The SVG rendered by rsvg-convert to RGBA (width x height); empty when the tool is missing.
std::vector<unsigned char> renderSvg(const std::string& svgPath, int width, int height);
} // namespace kittest
