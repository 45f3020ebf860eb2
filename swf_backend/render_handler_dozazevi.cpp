/*
 * Draws gameswf output through the engine's video driver: shapes and bitmaps are queued in the
 * BufferedRenderer batch with a copy of the static material s_material, while line strips are sent
 * to the driver at once. begin_display saves the driver's transforms and batching option and
 * installs matrices that map the movie frame onto the viewport; end_display flushes the batch and
 * restores them. Masks work through the depth buffer: each nesting level raises m_mask_depth, mask
 * shapes write depth with colour writes off, and masked content passes only where the depth equals
 * the current level. A nested mask is clipped against the triangles its enclosing level kept, so
 * it covers only their overlap. Style calls store fill and line state that the draw calls then
 * read.
 */
#include "render_handler_dozazevi.h"

#include "CCommonGLDriver.h"
#include "MaterialRenderer_GameSWF.h"
#include "TriangleClipper.h"
#include "bitmap_info_ogl.h"
#include "utility.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace zad;

namespace
{
// The handler's current material: every operation edits it, every queued primitive copies it.
video::SMaterial s_material;

// The registered name by which a handler finds the blend-mode renderer that another handler has
// already added to the same driver.
const char* const MaterialRendererName = "MaterialRenderer_GameSWF";
// Ambient colour given to textured fills; it is set only when it differs, so the material is not
// marked changed needlessly.
const video::SColor OpaqueWhite(255, 255, 255, 255);

// Whole pixels of 20 movie units, rounding half up by integer arithmetic.
float snap_to_pixel(float v)
{
	// Worked example: 29.9 becomes 29, (29 + 10) / 20 * 20 = 20; 30 gives 40 / 20 * 20 = 40.
	const int i = static_cast<int>(v);
	return static_cast<float>((i + 10) / 20 * 20);
}
} // namespace

video::SMaterial& render_handler_dozazevi::material()
{
	// The same static material serves every handler, so one handler's settings are what the next
	// one starts from.
	return s_material;
}

render_handler_dozazevi::render_handler_dozazevi(video::IVideoDriver* driver) : m_driver(driver)
{
	// The driver is referenced for the handler's lifetime and dropped in the destructor.
	m_batch.allocateBuffers(InitialBatchCapacity);
	if (m_driver)
		m_driver->addReference();
	allocate_scratch(InitialScratchCapacity);
	m_batch.setDriver(m_driver);
	if (!m_driver)
		return;
	// One blend-mode renderer per driver: a second handler reuses the first one's.
	for (u32 i = 0; i < m_driver->getMaterialRendererCount(); ++i)
	{
		const c8* name = m_driver->getMaterialRendererName(i);
		if (name && std::strcmp(name, MaterialRendererName) == 0)
		{
			// If several renderers carry the name, the last matching one found is kept; the
			// previous one's reference is given back.
			auto* r = dynamic_cast<MaterialRenderer_GameSWF*>(m_driver->getMaterialRenderer(i));
			if (!r)
				continue;
			if (m_material_renderer)
				m_material_renderer->drop();
			m_material_renderer = r;
			m_material_renderer->addReference();
			m_material_type = static_cast<int>(i);
		}
	}
	if (!m_material_renderer)
	{
		// The reference from new is the handler's own and is dropped in the destructor, just like
		// the reference taken on a found renderer.
		m_material_renderer = new MaterialRenderer_GameSWF(dynamic_cast<video::CCommonGLDriver*>(m_driver));
		m_material_type = m_driver->addMaterialRenderer(m_material_renderer, MaterialRendererName);
	}
}

render_handler_dozazevi::~render_handler_dozazevi()
{
	// Nothing is drawn any more; the textures the materials hold go before the driver.
	m_batch.reset();
	// Giving the batch a plain material lets go of the texture its last material pointed at,
	// before the driver is dropped.
	video::SMaterial plain;
	m_batch.setMaterial(plain);
	m_batch.freeBuffers();
	if (m_material_renderer)
		m_material_renderer->drop();
	// The static material would otherwise keep pointing at a texture of this driver after the
	// handler is gone.
	s_material.setTexture(0, nullptr);
	if (m_driver)
		m_driver->drop();
}

void render_handler_dozazevi::allocate_scratch(int count)
{
	// Capacity is counted in vertices: three floats of position, two of texture coordinates, four
	// colour bytes and one index each; assign discards whatever was there.
	m_scratch_capacity = count;
	const size_t n = static_cast<size_t>(count);
	m_scratch_positions.assign(n * 3, 0.0f);
	m_scratch_texcoords.assign(n * 2, 0.0f);
	m_scratch_colors.assign(n * 4, 0);
	m_scratch_indices.assign(n, 0);
}

// Bitmaps

gameswf::bitmap_info* render_handler_dozazevi::create_bitmap_info_empty()
{
	return new bitmap_info_ogl(m_driver);
}

gameswf::bitmap_info* render_handler_dozazevi::create_bitmap_info_alpha(int width, int height, const Uint8* data)
{
	return new bitmap_info_ogl(m_driver, width, height, data);
}

gameswf::bitmap_info* render_handler_dozazevi::create_bitmap_info_rgb(gameswf::image_rgb* image)
{
	return new bitmap_info_ogl(m_driver, image);
}

gameswf::bitmap_info* render_handler_dozazevi::create_bitmap_info_rgba(gameswf::image_rgba* image)
{
	return new bitmap_info_ogl(m_driver, image);
}

gameswf::bitmap_info* render_handler_dozazevi::create_bitmap_info_texture(video::ITexture* texture)
{
	return new bitmap_info_ogl(m_driver, texture);
}

gameswf::bitmap_info* render_handler_dozazevi::create_bitmap_info_native(int width, int height, gameswf::membuf* data)
{
	return new bitmap_info_ogl(m_driver, width, height, data);
}

gameswf::bitmap_info* render_handler_dozazevi::create_bitmap_info_target(int width, int height)
{
	return bitmap_info_ogl::create_target(m_driver, width, height);
}

// Display

void render_handler_dozazevi::set_context(gameswf::player_context* context)
{
	// A context may be set once and then cleared; replacing one context directly by another is not
	// expected.
	assert(m_context == nullptr || context == nullptr);
	m_context = context;
	m_batch.setContext(context);
}

void render_handler_dozazevi::begin_display(gameswf::rgba, int viewport_x, int viewport_y, int viewport_width,
											int viewport_height, float x0, float x1, float y0, float y1)
{
	// Kept for is_visible; set even without a driver.
	m_display_width = std::fabs(x1 - x0);
	m_display_height = std::fabs(y1 - y0);
	if (!m_driver)
		return;
	// Saved here and put back in end_display, so the game's own 3D state survives the movie.
	m_saved_projection = m_driver->getTransform(video::ETS_PROJECTION);
	m_saved_view = m_driver->getTransform(video::ETS_VIEW);
	m_saved_world = m_driver->getTransform(video::ETS_WORLD);
	m_saved_batching = m_driver->getOption(video::EDO_BATCHING);

	m_driver->setViewPort(core::rect<s32>(viewport_x, viewport_y, viewport_x + viewport_width,
										  viewport_y + viewport_height));
	m_driver->setColorMask(true, true, true, true);
	m_batch.reset();
	// Batching in the driver stays off for the whole display and is restored at end_display.
	m_driver->setOption(video::EDO_BATCHING, false);
	m_driver->clearBuffers(2);

	// Mask state starts over every frame; the level vectors keep their capacity.
	m_mask_level = 0;
	m_mask_depth = 0;
	for (auto& level : m_mask_triangles)
		level.clear();

	s_material.setMaterialType(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
	s_material.setFlag(video::EMF_ZBUFFER, false);
	s_material.setFlag(video::EMF_ZWRITE_ENABLE, false);
	s_material.setFlag(video::EMF_LIGHTING, false);
	s_material.setFlag(video::EMF_FRONT_FACE_CULLING, false);
	s_material.setFlag(video::EMF_BACK_FACE_CULLING, false);

	// Movie y grows downwards; depth maps into the middle of the range; the screen turns.
	core::matrix4 projection(core::matrix4::EM4CONST_NOTHING);
	for (int i = 0; i < 16; ++i)
		projection[i] = 0;
	projection[0] = 1;
	// The negative y scale flips the movie's downward y axis to the upward axis of clip space.
	projection[5] = -1;
	projection[10] = 0.5f;
	projection[14] = 0.5f;
	projection[15] = 1;
	float degrees = 0;
	// Each orientation the driver reports adds a rotation about the view axis; any other value
	// leaves the picture upright.
	switch (m_driver->getOrthoOrientation())
	{
	case 1: degrees = -90; break;
	case 2: degrees = 180; break;
	case 3: degrees = 90; break;
	default: break;
	}
	if (degrees != 0)
	{
		core::matrix4 rotation;
		rotation.setRotationDegrees(core::vector3df(0, 0, degrees));
		projection *= rotation;
	}
	m_projection = projection;
	m_driver->setTransform(video::ETS_PROJECTION, m_projection);

	// The visible frame onto the unit square.
	core::matrix4 view(core::matrix4::EM4CONST_NOTHING);
	for (int i = 0; i < 16; ++i)
		view[i] = 0;
	const float w = x1 - x0, h = y1 - y0;
	// Maps x0..x1 onto -1..1: with x0 = 0 and x1 = 200, x = 0 gives 0 * 0.01 - 1 = -1 and x = 200
	// gives 2 - 1 = 1; a zero-width frame collapses to 0.
	view[0] = w != 0 ? 2 / w : 0;
	view[5] = h != 0 ? 2 / h : 0;
	view[10] = -1;
	view[12] = w != 0 ? -(x1 + x0) / w : 0;
	view[13] = h != 0 ? -(y1 + y0) / h : 0;
	view[14] = -0.0f;
	view[15] = 1;
	m_view = view;
	m_driver->setTransform(video::ETS_VIEW, m_view);

	m_world = core::matrix4();
	m_driver->setTransform(video::ETS_WORLD, m_world);
}

void render_handler_dozazevi::end_display()
{
	// Anything still queued is drawn under the movie's matrices before the saved ones return.
	m_batch.flush();
	if (!m_driver)
		return;
	m_driver->setTransform(video::ETS_PROJECTION, m_saved_projection);
	m_driver->setTransform(video::ETS_VIEW, m_saved_view);
	m_driver->setTransform(video::ETS_WORLD, m_saved_world);
	m_driver->setOption(video::EDO_BATCHING, m_saved_batching);
}

void render_handler_dozazevi::end_display_callback()
{
	if (!m_driver)
		return;
	// Puts back the handler's own matrices from begin_display, leaving the saved game matrices for
	// end_display.
	m_driver->setTransform(video::ETS_PROJECTION, m_projection);
	m_driver->setTransform(video::ETS_VIEW, m_view);
	m_driver->setTransform(video::ETS_WORLD, m_world);
}

bool render_handler_dozazevi::is_visible(const gameswf::rect& bound)
{
	// The test rectangle starts at the origin and has the display size computed in begin_display.
	return gameswf::rect(0, m_display_width, 0, m_display_height).bound_test(bound);
}

void render_handler_dozazevi::set_target(gameswf::bitmap_info* target)
{
	if (!m_driver)
		return;
	auto* ogl = dynamic_cast<bitmap_info_ogl*>(target);
	// A target that is not a bitmap_info_ogl, or a null one, passes a null texture.
	m_driver->setRenderTarget(ogl ? ogl->get_texture() : nullptr, 3);
}

void render_handler_dozazevi::clear_frame_buffer()
{
	// Only a GL driver is reached; with any other driver the call does nothing.
	auto* gl = dynamic_cast<video::CCommonGLDriver*>(m_driver);
	if (!gl)
		return;
	// Colour is cleared to transparent black, and depth is cleared too, which also wipes any mask
	// written into it.
	gl->getGL().glClearColor(0, 0, 0, 0);
	gl->getGL().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void render_handler_dozazevi::read_frame_buffer(int x, int y, int width, int height, Uint8* out)
{
	auto* gl = dynamic_cast<video::CCommonGLDriver*>(m_driver);
	if (!gl || !out || width <= 0 || height <= 0)
		return;
	// out must have room for width * height * 4 bytes in RGBA order.
	gl->getGL().glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

void render_handler_dozazevi::set_buffer_capacity(buffer_mode mode, int vertex_count)
{
	m_batch.setBufferMode(mode);
	m_batch.setCapacity(vertex_count);
}

void render_handler_dozazevi::reset()
{
	if (m_driver)
		m_driver->setMaterial(video::SMaterial());
}

int render_handler_dozazevi::get_orientation()
{
	return m_driver ? static_cast<int>(m_driver->getOrthoOrientation()) : 0;
}

// Styles

void render_handler_dozazevi::fill_style_disable(int fill_side)
{
	assert(fill_side >= 0 && fill_side < 2);
	if (fill_side >= 0 && fill_side < 2)
		m_current_styles[fill_side].m_mode = fill_style::INVALID;
}

void render_handler_dozazevi::fill_style_color(int fill_side, const gameswf::rgba& color)
{
	assert(fill_side >= 0 && fill_side < 2);
	if (fill_side < 0 || fill_side >= 2)
		return;
	m_current_styles[fill_side].m_mode = fill_style::COLOR;
	// The colour transform in force at this moment is baked into the colour; later changes to it
	// do not affect this style.
	m_current_styles[fill_side].m_color = m_current_cxform.transform(color);
}

void render_handler_dozazevi::fill_style_bitmap(int fill_side, gameswf::bitmap_info* bi, const gameswf::matrix& m,
												bitmap_wrap_mode wm)
{
	assert(fill_side >= 0 && fill_side < 2);
	if (fill_side < 0 || fill_side >= 2)
		return;
	fill_style& style = m_current_styles[fill_side];
	style.m_mode = wm == WRAP_REPEAT ? fill_style::BITMAP_REPEAT : fill_style::BITMAP_CLAMP;
	style.m_bitmap_info = bi;
	style.m_bitmap_matrix = m;
	gameswf::cxform cx = m_current_cxform;
	cx.clamp();
	// The tint modulates the bitmap: a negative multiplier (a movie may ask for one) has no
	// modulating colour and takes the channel out.
	const auto tint = [&cx](int channel) { return static_cast<Uint8>(std::fmax(0.0f, cx.m_[channel][0]) * 255); };
	// Example: a red multiplier of 0.5 gives 0.5 * 255 = 127.5, stored as 127; a multiplier of -1
	// gives 0.
	style.m_color = gameswf::rgba(tint(0), tint(1), tint(2), tint(3));
}

void render_handler_dozazevi::line_style_disable()
{
	m_current_styles[2].m_mode = fill_style::INVALID;
}

void render_handler_dozazevi::line_style_color(gameswf::rgba color)
{
	m_current_styles[2].m_mode = fill_style::COLOR;
	m_current_styles[2].m_color = m_current_cxform.transform(color);
}

void render_handler_dozazevi::line_style_width(float width)
{
	m_current_styles[2].m_width = width;
}

bool render_handler_dozazevi::apply_fill_style(int n)
{
	// Only side 0 is drawn; the other fill side's settings are never read here.
	const fill_style& style = m_current_styles[0];
	assert(style.m_mode != fill_style::INVALID);
	if (style.m_mode == fill_style::INVALID)
		return false;
	if (style.m_mode == fill_style::COLOR)
	{
		s_material.setTexture(0, nullptr);
	}
	else
	{
		gameswf::bitmap_info* bi = style.m_bitmap_info;
		if (!bi)
			return false;
		bi->layout();
		bitmap_info_ogl* ogl = dynamic_cast<bitmap_info_ogl*>(bi);
		video::ITexture* texture = ogl ? ogl->get_texture() : nullptr;
		// A picture without texture or without size (texture coordinates divide by it) draws
		// nothing.
		if (!texture || bi->get_width() <= 0 || bi->get_height() <= 0)
			return false;
		if (s_material.AmbientColor != OpaqueWhite)
			s_material.setAmbientColor(OpaqueWhite);
		s_material.setTexture(0, texture);
		// The wrap is set on the texture itself, so every fill that shares the texture sees the
		// last setting.
		const u8 wrap = style.m_mode == fill_style::BITMAP_REPEAT ? 0 : 2;
		texture->setWrapU(wrap);
		texture->setWrapV(wrap);
		const gameswf::matrix& b = style.m_bitmap_matrix;
		const float inv_w = 1.0f / static_cast<float>(bi->get_width());
		const float inv_h = 1.0f / static_cast<float>(bi->get_height());
		// Texture coordinates come from the shape's own coordinates, before prepare_shape_vertices
		// applies the current matrix, and are divided by the bitmap size to fall in 0..1 across
		// one copy.
		for (int i = 0; i < n; ++i)
		{
			const float x = m_scratch_positions[i * 3], y = m_scratch_positions[i * 3 + 1];
			m_scratch_texcoords[i * 2] = (b.m_[0][0] * x + b.m_[0][1] * y + b.m_[0][2]) * inv_w;
			m_scratch_texcoords[i * 2 + 1] = (b.m_[1][0] * x + b.m_[1][1] * y + b.m_[1][2]) * inv_h;
		}
	}
	// For bitmap fills this colour is the tint that fill_style_bitmap computed, and it modulates
	// the texture.
	for (int i = 0; i < n; ++i)
	{
		Uint8* c = &m_scratch_colors[static_cast<size_t>(i) * 4];
		c[0] = style.m_color.m_r;
		c[1] = style.m_color.m_g;
		c[2] = style.m_color.m_b;
		c[3] = style.m_color.m_a;
	}
	return true;
}

// Primitives

void render_handler_dozazevi::draw_mesh_strip(const void* coords, int vertex_count)
{
	draw_shape_primitive(coords, vertex_count, scene::EPT_TRIANGLE_STRIP);
}

void render_handler_dozazevi::draw_triangle_list(const void* coords, int vertex_count)
{
	draw_shape_primitive(coords, vertex_count, scene::EPT_TRIANGLES);
}

// When this is false, a shape is dropped before any vertex work is done.
bool render_handler_dozazevi::fill_style_shows() const
{
	// A fully transparent fill blended normally leaves the picture as it was; a mask being
	// drawn writes depth whatever its colour, and the wire-frame view shows every triangle.
	return m_current_styles[0].m_color.m_a != 0 ||
		   s_material.MaterialType != video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA || m_batch.getWireframe();
}

bool render_handler_dozazevi::prepare_shape_vertices(const void* coords, int n)
{
	if (!fill_style_shows())
		return false;
	// Scratch space only ever grows, with two vertices to spare.
	if (m_scratch_capacity < n + 2)
		allocate_scratch(n + 2);
	const Sint16* c = static_cast<const Sint16*>(coords);
	for (int i = 0; i < n; ++i)
	{
		m_scratch_positions[i * 3] = c[i * 2];
		m_scratch_positions[i * 3 + 1] = c[i * 2 + 1];
		// Every shape sits at the current mask depth, so with the equality test of
		// set_masked_drawing_state only pixels that the innermost mask wrote pass.
		m_scratch_positions[i * 3 + 2] = m_mask_depth;
	}
	// Texture coordinates need the untransformed positions, so the fill is applied before the
	// matrix below overwrites them.
	if (!apply_fill_style(n))
		return false;
	// The batch takes a copy of the material as it now stands, texture and mask flags included.
	m_batch.setMaterial(s_material);
	const gameswf::matrix& m = m_current_matrix;
	for (int i = 0; i < n; ++i)
	{
		float* p = &m_scratch_positions[static_cast<size_t>(i) * 3];
		const float x = p[0], y = p[1];
		p[0] = m.m_[0][0] * x + m.m_[0][1] * y + m.m_[0][2];
		p[1] = m.m_[1][0] * x + m.m_[1][1] * y + m.m_[1][2];
	}
	return true;
}

void render_handler_dozazevi::draw_shape_primitive(const void* coords, int n, scene::E_PRIMITIVE_TYPE primitive)
{
	if (!coords || n < 3 || !prepare_shape_vertices(coords, n))
		return;
	// While a mask is being drawn, the triangles are recorded, and for nested masks they are also
	// held back from drawing.
	if (take_for_mask(n, primitive))
		return;
	m_batch.queueBuffer(m_scratch_positions.data(), m_scratch_texcoords.data(), m_scratch_colors.data(), n, n,
						primitive);
}

void render_handler_dozazevi::draw_indexed_triangles(const void* coords, int n, const Uint16* indices,
													 int index_count)
{
	if (!coords || !indices || n < 3 || index_count < 3)
		return;
	// More vertices than one draw can index go as their triangles' corners.
	if (n > BufferedRenderer::MaxVertices)
	{
		// The base class draws the listed triangles from their corners, without this handler's
		// index buffer.
		gameswf::render_handler::draw_indexed_triangles(coords, n, indices, index_count);
		return;
	}
	// Every index is checked against the vertex count before any vertex is read, so a bad index
	// drops the whole call.
	for (int k = 0; k < index_count; ++k)
		if (indices[k] >= n)
		{
			gameswf::log_error("indexed triangles: index %d of %d vertices refused; drawn as nothing", indices[k], n);
			return;
		}
	if (!prepare_shape_vertices(coords, n) || take_for_mask(n, scene::EPT_TRIANGLES, indices, index_count))
		return;
	m_batch.queueIndexed(m_scratch_positions.data(), m_scratch_texcoords.data(), m_scratch_colors.data(), n, indices,
						 index_count);
}

void render_handler_dozazevi::draw_line_strip(const void* coords, int n)
{
	// A strip needs two points for its first segment.
	if (!coords || n < 2)
		return;
	// Lines go straight to the driver, so queued shapes are drawn first to keep the drawing order.
	m_batch.flush();
	const fill_style& line = m_current_styles[2];
	// Line width scales with the mean of the matrix scales and is turned from movie units into
	// pixels: scales of 1 and a width of 40 give (1 + 1) * 40 * 0.5 / 20 = 2 pixels; results up to
	// 1 are drawn as 1.
	float thickness = (std::fabs(m_current_matrix.get_x_scale()) + std::fabs(m_current_matrix.get_y_scale())) *
					  line.m_width * 0.5f / 20.0f;
	if (thickness <= 1)
		thickness = 1;
	if (s_material.Thickness != thickness)
	{
		s_material.Thickness = thickness;
		// The state change is marked so that the driver applies the new thickness.
		s_material.ChangeMask |= video::EMC_STATE;
	}
	s_material.setTexture(0, nullptr);
	if (m_driver)
		m_driver->setMaterial(s_material);
	if (m_scratch_capacity < n)
		allocate_scratch(n);
	const Sint16* c = static_cast<const Sint16*>(coords);
	const gameswf::matrix& m = m_current_matrix;
	for (int i = 0; i < n; ++i)
	{
		const float x = c[i * 2], y = c[i * 2 + 1];
		m_scratch_positions[i * 3] = m.m_[0][0] * x + m.m_[0][1] * y + m.m_[0][2];
		m_scratch_positions[i * 3 + 1] = m.m_[1][0] * x + m.m_[1][1] * y + m.m_[1][2];
		m_scratch_positions[i * 3 + 2] = m_mask_depth;
		Uint8* col = &m_scratch_colors[static_cast<size_t>(i) * 4];
		col[0] = line.m_color.m_r;
		col[1] = line.m_color.m_g;
		col[2] = line.m_color.m_b;
		col[3] = line.m_color.m_a;
		m_scratch_indices[i] = static_cast<Uint16>(i);
	}
	if (!m_driver)
		return;
	// Lines are drawn at once, one draw per at most 65,535 points (16-bit indices).
	for (int first = 0; first + 1 < n; first += BufferedRenderer::MaxVertices - 1)
	{
		// Consecutive chunks overlap by one point, so the segment across a chunk boundary is still
		// drawn: with at most M points per draw, the second chunk starts at point M - 1.
		const int count = n - first < BufferedRenderer::MaxVertices ? n - first : BufferedRenderer::MaxVertices;
		video::S3DVertexComponentArrays arrays;
		arrays.Position.Type = video::EVCT_FLOAT;
		arrays.Position.Pointer = &m_scratch_positions[static_cast<size_t>(first) * 3];
		arrays.Position.Stride = 12;
		arrays.Color0.Type = video::EVCT_UNSIGNED_BYTE;
		arrays.Color0.Pointer = &m_scratch_colors[static_cast<size_t>(first) * 4];
		arrays.Color0.Stride = 4;
		// Each chunk indexes from 0 because the position and colour pointers already start at its
		// first point.
		m_driver->drawVertexPrimitiveList(&arrays, m_scratch_indices.data(), 0, static_cast<u32>(count),
										  static_cast<u32>(count - 1), video::EVT_COMPONENT_ARRAYS,
										  scene::EPT_LINE_STRIP, video::EIT_16BIT);
	}
}

void render_handler_dozazevi::draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* bi,
										  const gameswf::rect& coords, const gameswf::rect& uv, gameswf::rgba color)
{
	assert(bi);
	// A fully transparent bitmap is dropped before its texture is ever created.
	if (!bi || color.m_a == 0)
		return;
	const gameswf::point a = m.transform(gameswf::point(coords.m_x_min, coords.m_y_min));
	const gameswf::point b = m.transform(gameswf::point(coords.m_x_max, coords.m_y_min));
	const gameswf::point c = m.transform(gameswf::point(coords.m_x_min, coords.m_y_max));
	// The fourth corner completes the parallelogram, so sheared or rotated matrices stay exact
	// with only three transformed points.
	const gameswf::point d(b.m_x + c.m_x - a.m_x, b.m_y + c.m_y - a.m_y);
	bi->layout();
	bitmap_info_ogl* ogl = dynamic_cast<bitmap_info_ogl*>(bi);
	video::ITexture* texture = ogl ? ogl->get_texture() : nullptr;
	// An empty picture (JPEG tags, a failed decode) draws nothing.
	if (!texture)
		return;
	s_material.setTexture(0, texture);
	// Bitmaps set their own wrap value on the texture, replacing whatever a bitmap fill last set
	// there.
	texture->setWrapU(1);
	texture->setWrapV(1);
	m_batch.setMaterial(s_material);
	// The order min-min, max-min, min-max, max-max makes a two-triangle strip that covers the
	// quad.
	const gameswf::point corners[4] = {a, b, c, d};
	const float uvs[8] = {uv.m_x_min, uv.m_y_min, uv.m_x_max, uv.m_y_min,
	                      uv.m_x_min, uv.m_y_max, uv.m_x_max, uv.m_y_max};
	for (int i = 0; i < 4; ++i)
	{
		// Corners are snapped to whole pixels so that bitmaps are not sampled between texels.
		m_scratch_positions[i * 3] = snap_to_pixel(corners[i].m_x);
		m_scratch_positions[i * 3 + 1] = snap_to_pixel(corners[i].m_y);
		m_scratch_positions[i * 3 + 2] = m_mask_depth;
		m_scratch_texcoords[i * 2] = uvs[i * 2];
		m_scratch_texcoords[i * 2 + 1] = uvs[i * 2 + 1];
		Uint8* col = &m_scratch_colors[static_cast<size_t>(i) * 4];
		col[0] = color.m_r;
		col[1] = color.m_g;
		col[2] = color.m_b;
		col[3] = color.m_a;
	}
	if (take_for_mask(4, scene::EPT_TRIANGLE_STRIP))
		return;
	m_batch.queueBuffer(m_scratch_positions.data(), m_scratch_texcoords.data(), m_scratch_colors.data(), 4, 4,
						scene::EPT_TRIANGLE_STRIP);
}

// Masks

void render_handler_dozazevi::set_mask_drawing_state()
{
	// Mask shapes write depth wherever they are nearer or level with what is there, while colour
	// writes are switched off, so they leave only depth behind.
	s_material.setFlag(video::EMF_ZBUFFER, true);
	s_material.setZBufferFunc(video::ECFN_LESSEQUAL);
	s_material.setFlag(video::EMF_ZWRITE_ENABLE, true);
	s_material.setMaterialType(video::EMT_SOLID);
	if (m_driver)
		m_driver->setColorMask(false, false, false, false);
}

void render_handler_dozazevi::set_masked_drawing_state()
{
	s_material.setFlag(video::EMF_ZBUFFER, true);
	// Masked content passes only where the depth equals the current mask depth, which the shapes
	// themselves carry, and it leaves the depth unchanged.
	s_material.setZBufferFunc(video::ECFN_EQUAL);
	s_material.setFlag(video::EMF_ZWRITE_ENABLE, false);
	s_material.setMaterialType(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
	if (m_driver)
		m_driver->setColorMask(true, true, true, true);
}

void render_handler_dozazevi::begin_submit_mask()
{
	// Queued content is drawn under the old state before the mask state is set.
	m_batch.flush();
	++m_mask_level;
	// Each level gets a new depth 0.001 above the last; the value only grows during a display, so
	// a newer mask always lies on top of older depths.
	m_mask_depth += 0.001f;
	// The vector of levels grows by at most one per call and is reused across frames.
	if (static_cast<int>(m_mask_triangles.size()) < m_mask_level)
		m_mask_triangles.emplace_back();
	set_mask_drawing_state();
}

bool render_handler_dozazevi::take_for_mask(int n, scene::E_PRIMITIVE_TYPE primitive, const Uint16* indices,
											 int index_count)
{
	// Only mask drawing counts, and that is recognised by the solid material that
	// set_mask_drawing_state sets.
	if (m_mask_level <= 0 || s_material.MaterialType != video::EMT_SOLID || n <= 2)
		return false;
	// The primitive's triangles: consecutive triples of a strip, the list's own triangles, or
	// the corners its indices name.
	m_triangle_scratch.clear();
	auto corner = [this](int i) {
		m_triangle_scratch.emplace_back(m_scratch_positions[i * 3], m_scratch_positions[i * 3 + 1]);
	};
	if (indices)
	{
		// A trailing one or two indices that make no whole triangle are left out.
		for (int k = 0; k < index_count - index_count % 3; ++k)
			corner(indices[k]);
	}
	else
	{
		const bool list = primitive == scene::EPT_TRIANGLES;
		// A strip contributes each run of three consecutive vertices; their winding does not
		// matter, because intersectTriangles works with either orientation.
		for (int i = 0; i + 2 < n; i += list ? 3 : 1)
			for (int k = 0; k < 3; ++k)
				corner(i + k);
	}
	std::vector<gameswf::point>& level = m_mask_triangles[static_cast<size_t>(m_mask_level - 1)];
	if (m_mask_level == 1)
	{
		// The outermost mask is drawn as it is and writes its depth; its triangles are kept for
		// the masks nested in it.
		level.insert(level.end(), m_triangle_scratch.begin(), m_triangle_scratch.end());
		return false;
	}
	// Nested: only the intersection with the enclosing mask is kept, drawn at end_submit_mask.
	const std::vector<gameswf::point>& parent = m_mask_triangles[static_cast<size_t>(m_mask_level - 2)];
	swfmask::Point strip[swfmask::MaxIntersectionPoints];
	for (size_t s = 0; s + 2 < m_triangle_scratch.size(); s += 3)
	{
		const swfmask::Point subject[3] = {{m_triangle_scratch[s].m_x, m_triangle_scratch[s].m_y},
										   {m_triangle_scratch[s + 1].m_x, m_triangle_scratch[s + 1].m_y},
										   {m_triangle_scratch[s + 2].m_x, m_triangle_scratch[s + 2].m_y}};
		for (size_t p = 0; p + 2 < parent.size(); p += 3)
		{
			const swfmask::Point clip[3] = {{parent[p].m_x, parent[p].m_y},
											{parent[p + 1].m_x, parent[p + 1].m_y},
											{parent[p + 2].m_x, parent[p + 2].m_y}};
			// Every subject triangle is clipped against every triangle of the enclosing level, so
			// the work grows with the product of their counts.
			const int count = swfmask::intersectTriangles(subject, clip, strip);
			// A strip of count points yields count - 2 triangles, stored as a plain list: a
			// pentagon gives 3 triangles, 9 points.
			for (int i = 0; i + 2 < count; ++i)
				for (int k = 0; k < 3; ++k)
					level.emplace_back(strip[i + k].X, strip[i + k].Y);
		}
	}
	return true;
}

void render_handler_dozazevi::draw_mask_level(int level_number)
{
	// Level numbers start at 1; a number outside the stored levels does nothing.
	if (level_number <= 0 || level_number > static_cast<int>(m_mask_triangles.size()))
		return;
	s_material.setTexture(0, nullptr);
	m_batch.setMaterial(s_material);
	const std::vector<gameswf::point>& level = m_mask_triangles[static_cast<size_t>(level_number - 1)];
	float positions[MaskChunkVertices * 3];
	// Mask triangles are untextured and white, and only their depth matters.
	float texcoords[MaskChunkVertices * 2] = {};
	Uint8 colors[MaskChunkVertices * 4];
	std::memset(colors, 255, sizeof(colors));
	for (size_t first = 0; first < level.size(); first += MaskChunkVertices)
	{
		// Each chunk is at most MaskChunkVertices points long, copied into stack arrays of that
		// size.
		const size_t count = level.size() - first < static_cast<size_t>(MaskChunkVertices) ? level.size() - first
																							: MaskChunkVertices;
		for (size_t i = 0; i < count; ++i)
		{
			positions[i * 3] = level[first + i].m_x;
			positions[i * 3 + 1] = level[first + i].m_y;
			positions[i * 3 + 2] = m_mask_depth;
		}
		m_batch.queueBuffer(positions, texcoords, colors, static_cast<int>(count), static_cast<int>(count),
							scene::EPT_TRIANGLES);
	}
	// The flush draws the triangles while the mask state is still set.
	m_batch.flush();
}

void render_handler_dozazevi::end_submit_mask()
{
	// The outermost level was drawn as its shapes arrived; only nested levels were held back and
	// are drawn now.
	if (m_mask_level > 1)
		draw_mask_level(m_mask_level);
	m_batch.flush();
	set_masked_drawing_state();
}

void render_handler_dozazevi::disable_mask()
{
	// Content drawn under the ending mask is flushed while its depth test still applies.
	m_batch.flush();
	assert(m_mask_level > 0);
	if (m_mask_level <= 0)
		return;
	--m_mask_level;
	s_material.setFlag(video::EMF_ZBUFFER, false);
	s_material.setFlag(video::EMF_ZWRITE_ENABLE, false);
	if (m_driver)
		m_driver->setColorMask(true, true, true, true);
	// The level ending here is emptied, so the next mask at this depth starts fresh.
	m_mask_triangles[static_cast<size_t>(m_mask_level)].clear();
	if (m_mask_level > 0)
	{
		// The enclosing mask takes the newest depth again over its whole area.
		set_mask_drawing_state();
		// Redrawn at the current, highest depth, so the enclosing mask's area passes the equality
		// test again for the content that follows.
		draw_mask_level(m_mask_level);
		set_masked_drawing_state();
	}
}

// Blend modes

void render_handler_dozazevi::set_blend_mode(gameswf::blend_mode::id mode)
{
	// While a mask is being drawn the solid material stays, so a blend mode cannot break depth
	// writes.
	if (s_material.MaterialType == video::EMT_SOLID)
		return;
	if (mode == gameswf::blend_mode::BLEND_MULTIPLY || mode == gameswf::blend_mode::BLEND_SCREEN ||
		mode == gameswf::blend_mode::BLEND_OVERLAY)
	{
		if (s_material.MaterialType != m_material_type)
			s_material.setMaterialType(m_material_type);
		// The chosen mode goes to the blend renderer as its material parameter.
		if (s_material.MaterialTypeParam != static_cast<float>(mode))
			s_material.setMaterialTypeParam(static_cast<float>(mode));
		return;
	}
	// Every other mode, normal included, falls back to plain vertex-alpha blending.
	if (s_material.MaterialType != video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA)
		s_material.setMaterialType(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
}

namespace gameswf
{
render_handler* create_render_handler_dozazevi(void* driver)
{
	// The pointer must be an IVideoDriver; null gives a handler that skips all driver work.
	return new render_handler_dozazevi(static_cast<video::IVideoDriver*>(driver));
}
} // namespace gameswf
