#include "gameswf_filter_engine.h"

#include "gameswf_character.h"
#include "gameswf_render_handler.h"
#include "gameswf_root.h"
#include "gameswf_sprite.h"
#include "utility.h"

#include <algorithm>
#include <cstring>

namespace gameswf
{
const Uint8 sqrt_table[256] = {
	0, 15, 22, 27, 31, 35, 39, 42, 45, 47, 50, 52, 55, 57, 59, 61,
	63, 65, 67, 69, 71, 73, 74, 76, 78, 79, 81, 82, 84, 85, 87, 88,
	90, 91, 93, 94, 95, 97, 98, 99, 100, 102, 103, 104, 105, 107, 108, 109,
	110, 111, 112, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126,
	127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 141,
	142, 143, 144, 145, 146, 147, 148, 148, 149, 150, 151, 152, 153, 153, 154, 155,
	156, 157, 158, 158, 159, 160, 161, 162, 162, 163, 164, 165, 165, 166, 167, 168,
	168, 169, 170, 171, 171, 172, 173, 174, 174, 175, 176, 177, 177, 178, 179, 179,
	180, 181, 182, 182, 183, 184, 184, 185, 186, 186, 187, 188, 188, 189, 190, 190,
	191, 192, 192, 193, 194, 194, 195, 196, 196, 197, 198, 198, 199, 200, 200, 201,
	201, 202, 203, 203, 204, 205, 205, 206, 206, 207, 208, 208, 209, 210, 210, 211,
	211, 212, 213, 213, 214, 214, 215, 216, 216, 217, 217, 218, 218, 219, 220, 220,
	221, 221, 222, 222, 223, 224, 224, 225, 225, 226, 226, 227, 228, 228, 229, 229,
	230, 230, 231, 231, 232, 233, 233, 234, 234, 235, 235, 236, 236, 237, 237, 238,
	238, 239, 240, 240, 241, 241, 242, 242, 243, 243, 244, 244, 245, 245, 246, 246,
	247, 247, 248, 248, 249, 249, 250, 250, 251, 251, 252, 252, 253, 253, 254, 255,
};

filter_texture_cache* filter_engine::s_instance = nullptr;

namespace
{
// Cell size of the atlas: regions are whole cells.
const int Cell = 16;

int round_to_cells(int pixels)
{
	return pixels <= Cell ? Cell : (pixels + Cell - 1) / Cell * Cell;
}

bool is_drawn_filter(const filter& f)
{
	return f.id == filter::DROP_SHADOW || f.id == filter::BLUR || f.id == filter::GLOW;
}

// The picture a filter list makes of a w x h picture: its size and where the unfiltered
// picture lies in it. Each filter grows what the ones before it made.
void measure(const effect& e, int w, int h, int* width, int* height, int* left, int* top)
{
	*width = w;
	*height = h;
	*left = *top = 0;
	for (const filter& f : e.m_filters)
	{
		if (!is_drawn_filter(f))
			continue;
		filter_engine::params p;
		p.filter = &f;
		p.src.width = *width;
		p.src.height = *height;
		p.src.bpp = 4;
		filter_engine::prepare(&p);
		int l, t;
		filter_engine::get_source_offset(f, &l, &t);
		*left += l;
		*top += t;
		*width = p.dst.width;
		*height = p.dst.height;
	}
}
} // namespace

filter_texture_cache::filter_texture_cache(std::unique_ptr<filter_atlas> atlas) : m_atlas(std::move(atlas))
{
	if (m_atlas && m_atlas->get_bitmap())
		m_atlas->get_bitmap()->layout();
}

filter_texture_cache::~filter_texture_cache()
{
	m_map.clear();
	if (m_atlas)
		m_atlas->reset();
}

const filter_cache_infos* filter_texture_cache::find(const character* ch) const
{
	const auto it = m_map.find(const_cast<character*>(ch));
	return it == m_map.end() ? nullptr : &it->second;
}

void filter_texture_cache::drop(std::unordered_map<character*, filter_cache_infos>::iterator it)
{
	if (it->second.region)
	{
		m_atlas->release(it->second.region);
		m_room_freed = true;
	}
	m_map.erase(it);
}

// Depth first: hidden and fully transparent clips are left out with their children.
void filter_texture_cache::collect_filtered_characters(character* ch)
{
	if (!ch || !ch->get_visible() || ch->get_world_cxform().m_[3][0] == 0)
		return;
	if (!ch->get_effect().m_filters.empty())
	{
		m_list.push_back(ch);
		const auto it = m_map.find(ch);
		if (it != m_map.end())
			it->second.collected = m_pass;
	}
	if (!ch->is(character::SPRITE))
		return;
	const display_list& children = static_cast<sprite_instance*>(ch)->get_display_list();
	for (size_t i = 0; i < children.size(); ++i)
		collect_filtered_characters(children.get(i));
}

bool filter_texture_cache::place(character* ch)
{
	auto it = m_map.find(ch);
	rect bounds;
	const bool has_bounds = ch->get_bound(&bounds);
	const int w = has_bounds ? static_cast<int>(bounds.width() / 20.0f) : 0;
	const int h = has_bounds ? static_cast<int>(bounds.height() / 20.0f) : 0;
	if (w < 1 || h < 1)
	{
		// Nothing to draw: the character draws itself.
		if (it != m_map.end())
			drop(it);
		return true;
	}
	if (it == m_map.end())
		it = m_map.emplace(ch, filter_cache_infos()).first;
	filter_cache_infos& e = it->second;
	if (e.region)
	{
		m_atlas->release(e.region);
		e.region = nullptr;
	}
	e.character_ = ch;
	e.bounds = bounds;
	e.character_width = w;
	e.character_height = h;
	e.collected = m_pass;
	e.captured_matrix = ch->get_matrix();
	measure(ch->get_effect(), w, h, &e.width, &e.height, &e.margin_left, &e.margin_top);
	e.dirty = 1;
	if (e.width > ATLAS_SIZE || e.height > ATLAS_SIZE)
	{
		// Never fits: kept without a picture so that it is not measured again every frame.
		log_error("filter texture cache allocation failed");
		e.dirty = 0;
		return true;
	}
	e.region = m_atlas->allocate(round_to_cells(e.width), round_to_cells(e.height));
	if (!e.region)
		return false;
	m_atlas->stamp(e.region);
	return true;
}

void filter_texture_cache::run(root* r)
{
	if (!r || !r->get_root_movie() || !m_atlas)
		return;
	++m_pass;
	m_list.clear();
	collect_filtered_characters(r->get_root_movie());
	// Entries of this movie's characters that the pass no longer finds (removed, hidden) are
	// dropped, so a character that is gone is never drawn from the cache. Their characters are
	// not asked anything: their parents may be gone.
	for (auto it = m_map.begin(); it != m_map.end();)
	{
		const auto next = std::next(it);
		if (it->second.collected != m_pass && it->second.owner == r)
			drop(it);
		it = next;
	}
	// Pictures left waiting for room by the last start-over try again now that some was freed.
	if (m_room_freed)
	{
		for (auto& entry : m_map)
		{
			filter_cache_infos& e = entry.second;
			if (!e.region && e.width <= ATLAS_SIZE && e.height <= ATLAS_SIZE)
				e.dirty = 1;
		}
		m_room_freed = false;
	}
	if (m_list.empty())
		return;

	bool full = false;
	for (character* ch : m_list)
	{
		const auto it = m_map.find(ch);
		if (it != m_map.end() && !it->second.dirty)
			continue;
		if (!place(ch))
			full = true;
		const auto placed = m_map.find(ch);
		if (placed != m_map.end())
			placed->second.owner = r;
	}
	if (full)
	{
		// Once per pass: start the atlas over and place every picture again.
		m_atlas->reset();
		for (auto& entry : m_map)
		{
			filter_cache_infos& e = entry.second;
			e.region = nullptr;
			if (e.width > ATLAS_SIZE || e.height > ATLAS_SIZE)
				continue;
			e.dirty = 1;
			e.region = m_atlas->allocate(round_to_cells(e.width), round_to_cells(e.height));
			if (!e.region)
			{
				// It waits, drawn plainly, until room is freed: trying again every pass would
				// start the atlas over and draw every picture again each frame.
				log_error("filter texture cache allocation failed");
				e.dirty = 0;
				continue;
			}
			m_atlas->stamp(e.region);
		}
	}
	for (character* ch : m_list)
	{
		const auto it = m_map.find(ch);
		if (it != m_map.end() && it->second.region && it->second.dirty)
			draw_into_atlas(r, &it->second);
	}
}

void filter_texture_cache::draw_into_atlas(root* r, filter_cache_infos* e)
{
	render_handler* handler = get_render_handler();
	bitmap_info* atlas = m_atlas->get_bitmap();
	if (!handler || !atlas)
		return;
	character* ch = e->character_.get_ptr();
	const rect area = m_atlas->get_bounds(e->region);
	const int left = static_cast<int>(area.m_x_min), top = static_cast<int>(area.m_y_min);

	// The character alone, upside down so that the read-back rows come top row first, into a
	// picture of the atlas' size that has an alpha channel (screens often have none).
	if (!m_target)
		m_target = handler->create_bitmap_info_target(atlas->get_width(), atlas->get_height());
	handler->set_target(m_target.get_ptr());
	handler->clear_frame_buffer();
	const matrix saved_matrix = ch->get_matrix();
	const cxform saved_cxform = ch->get_cxform();
	character* parent = ch->get_parent();
	ch->set_parent(nullptr);
	ch->set_cxform(cxform::identity);
	// Moved so that its bounds start at the origin: handlers cull against a frame from there.
	matrix shifted;
	shifted.concatenate_translation(-e->bounds.m_x_min, -e->bounds.m_y_min);
	shifted.concatenate(saved_matrix);
	ch->set_matrix(shifted);
	m_drawing = ch;
	// Upside down the margins swap too: the bottom one is what reads back as the top one.
	const int viewport_top = top + e->height - e->character_height - e->margin_top;
	handler->begin_display(rgba(255, 255, 255, 255), left + e->margin_left, viewport_top, e->character_width,
						   e->character_height, 0, e->bounds.width(), e->bounds.height(), 0);
	ch->display();
	handler->end_display();
	ch->set_matrix(saved_matrix);
	ch->set_cxform(saved_cxform);
	ch->set_parent(parent);
	m_drawing = nullptr;

	const int buffer_height =
		m_target && m_target->get_height() > 0 ? m_target->get_height() : r->get_viewport_height();
	read_frame_buffer(left, buffer_height - e->height - top, e->width, e->height);
	handler->set_target(nullptr);
	apply_filters(*e);

	const int aw = atlas->get_width(), ah = atlas->get_height();
	if (area.m_x_max > static_cast<float>(aw) || area.m_y_max > static_cast<float>(ah))
		return;
	Uint8* pixels = static_cast<Uint8*>(atlas->lock());
	if (!pixels)
		return;
	const size_t atlas_pitch = static_cast<size_t>(aw) * 4;
	const size_t region_row = static_cast<size_t>(area.m_x_max - area.m_x_min) * 4;
	for (int y = static_cast<int>(area.m_y_min); y < static_cast<int>(area.m_y_max); ++y)
		std::memset(pixels + static_cast<size_t>(y) * atlas_pitch + static_cast<size_t>(left) * 4, 0, region_row);
	const size_t row = static_cast<size_t>(e->width) * 4;
	for (int y = 0; y < e->height; ++y)
		std::memcpy(pixels + static_cast<size_t>(top + y) * atlas_pitch + static_cast<size_t>(left) * 4,
					m_read_back.data() + static_cast<size_t>(y) * row, row);
	atlas->unlock();
	e->dirty = 0;
}

// The filters run one after the other in three planes of the picture's size: the picture so
// far, the next one, and the scratch plane of shadows and glows.
void filter_texture_cache::apply_filters(const filter_cache_infos& e)
{
	const size_t plane = static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
	if (m_planes.size() < plane * 3)
		m_planes.resize(plane * 3);
	Uint8* planes[3] = {m_planes.data(), m_planes.data() + plane, m_planes.data() + plane * 2};
	std::memcpy(planes[0], m_read_back.data(), plane);
	int current = 0;
	int x0 = e.margin_left, y0 = e.margin_top, w = e.character_width, h = e.character_height;
	const std::vector<filter> filters = e.character_->get_effect().m_filters;
	auto plane_raster = [&](int index, int x, int y, int width, int height)
	{
		filter_engine::raster r;
		r.data = planes[index];
		r.x = x * 4;
		r.y = y;
		r.width = width;
		r.height = height;
		r.pitch = e.width * 4;
		r.bpp = 4;
		return r;
	};
	for (const filter& f : filters)
	{
		if (!is_drawn_filter(f))
			continue;
		filter_engine::params p;
		p.filter = &f;
		p.src.width = w;
		p.src.height = h;
		p.src.bpp = 4;
		filter_engine::prepare(&p);
		int l, t;
		filter_engine::get_source_offset(f, &l, &t);
		const int nx = x0 - l, ny = y0 - t, nw = p.dst.width, nh = p.dst.height;
		if (nx < 0 || ny < 0 || nx + nw > e.width || ny + nh > e.height)
			break;
		const int next = (current + 1) % 3, spare = (current + 2) % 3;
		std::memset(planes[next], 0, plane);
		std::memset(planes[spare], 0, plane);
		if (f.id == filter::BLUR)
		{
			// The blur spreads into the margin around the picture, so it runs over the grown
			// rectangle (empty outside the picture).
			p.src = plane_raster(current, nx, ny, nw, nh);
			p.dst = plane_raster(next, nx, ny, nw, nh);
		}
		else
		{
			p.src = plane_raster(current, x0, y0, w, h);
			p.dst = plane_raster(next, nx, ny, nw, nh);
			p.scratch = plane_raster(spare, nx, ny, nw, nh);
		}
		filter_engine::apply(&p);
		filter_engine::demultiply(p.dst);
		for (int i = 0; i < 3; ++i)
			if (p.dst.data == planes[i])
				current = i;
		x0 = nx;
		y0 = ny;
		w = nw;
		h = nh;
	}
	std::memcpy(m_read_back.data(), planes[current], plane);
}

void filter_texture_cache::read_frame_buffer(int x, int y, int width, int height)
{
	if (width <= 0 || height <= 0)
		return;
	const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
	if (m_read_back.size() < size)
		m_read_back.resize(size, 0);
	render_handler* handler = get_render_handler();
	if (handler)
		handler->read_frame_buffer(x, y, width, height, m_read_back.data());
	// Alpha blended onto a cleared buffer ends as A = a * a / 255 with colours multiplied by a:
	// S(A) gives a back, and 255 / S(A) undoes both.
	Uint8* p = m_read_back.data();
	for (size_t i = 0; i < size; i += 4, p += 4)
	{
		const int a = p[3];
		if (a == 0 || a == 255)
		{
			std::swap(p[0], p[2]);
			continue;
		}
		const float f = 255.0f / static_cast<float>(sqrt_table[a]);
		const Uint8 red = p[0];
		p[0] = static_cast<Uint8>(std::min(255.0f, static_cast<float>(p[2]) * f));
		p[1] = static_cast<Uint8>(std::min(255.0f, static_cast<float>(p[1]) * f));
		p[2] = static_cast<Uint8>(std::min(255.0f, static_cast<float>(red) * f));
		p[3] = static_cast<Uint8>(std::min(255.0f, static_cast<float>(a) * f));
	}
}

bool filter_texture_cache::display_cached(character* ch)
{
	if (!ch || ch == m_drawing)
		return false;
	const auto it = m_map.find(ch);
	if (it == m_map.end() || !it->second.region || it->second.dirty)
		return false;
	const filter_cache_infos& e = it->second;
	bitmap_info* atlas = m_atlas->get_bitmap();
	if (!atlas || atlas->get_width() <= 0 || atlas->get_height() <= 0)
		return false;
	const float aw = static_cast<float>(atlas->get_width()), ah = static_cast<float>(atlas->get_height());
	const rect area = m_atlas->get_bounds(e.region);
	const rect uv(area.m_x_min / aw, (area.m_x_min + static_cast<float>(e.width)) / aw, area.m_y_min / ah,
				  (area.m_y_min + static_cast<float>(e.height)) / ah);
	// The picture covers the bounds it was drawn over (the parent's space at that time) and the
	// filters' margins, at the same twips per pixel.
	const float sx = e.bounds.width() / static_cast<float>(e.character_width);
	const float sy = e.bounds.height() / static_cast<float>(e.character_height);
	const rect coords(e.bounds.m_x_min - static_cast<float>(e.margin_left) * sx,
					  e.bounds.m_x_min + static_cast<float>(e.width - e.margin_left) * sx,
					  e.bounds.m_y_min - static_cast<float>(e.margin_top) * sy,
					  e.bounds.m_y_min + static_cast<float>(e.height - e.margin_top) * sy);
	// A clip moved since its picture was taken carries the picture along.
	matrix m = ch->get_parent() ? ch->get_parent()->get_world_matrix() : matrix::identity;
	m.concatenate(ch->get_matrix());
	matrix undo;
	undo.set_inverse(e.captured_matrix);
	m.concatenate(undo);
	render::draw_bitmap(m, atlas, coords, uv, ch->get_world_cxform().transform(rgba(255, 255, 255, 255)));
	return true;
}

void create_filter_engine(std::unique_ptr<filter_atlas> atlas)
{
	if (filter_engine::s_instance || !atlas)
		return;
	filter_engine::s_instance = new filter_texture_cache(std::move(atlas));
}

void close_filter_engine()
{
	delete filter_engine::s_instance;
	filter_engine::s_instance = nullptr;
}

void filter_engine::run(root* r)
{
	if (s_instance)
		s_instance->run(r);
}

bool filter_engine::display_cached(character* ch)
{
	return s_instance && s_instance->display_cached(ch);
}

void filter_engine::collect_filtered_characters(character* ch)
{
	if (s_instance)
		s_instance->collect_filtered_characters(ch);
}

void filter_engine::read_frame_buffer(int x, int y, int width, int height)
{
	if (s_instance)
		s_instance->read_frame_buffer(x, y, width, height);
}
} // namespace gameswf
