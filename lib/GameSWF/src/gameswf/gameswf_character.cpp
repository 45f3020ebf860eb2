/*
 * Gives characters their default behaviour: a plain instance for a definition, world matrix and
 * colour transform built up through the parents, the display callback, the owning root and the
 * pixel scale. Generic instances draw, bound and hit-test by handing their definition local
 * coordinates, mapping through their own matrix in one direction or the other. Bitmap definitions
 * draw their picture as a quad of its pixel size in twips.
 */
#include "gameswf_character.h"

#include "gameswf_render_handler.h"
#include "gameswf_root.h"

namespace gameswf
{
character* character_def::create_character_instance(character* parent, int id)
{
	return new generic_character(this, parent, id);
}

void character::set_matrix(const matrix& m)
{
	// Only a real change raises m_matrix_changed, so setting the same matrix every frame leaves
	// the flag clear until clear_changed_flags.
	if (m != m_matrix)
	{
		m_matrix = m;
		m_matrix_changed = true;
	}
}

void character::set_cxform(const cxform& cx)
{
	if (cx != m_cxform)
	{
		m_cxform = cx;
		m_cxform_changed = true;
	}
}

matrix character::get_world_matrix() const
{
	if (!m_parent)
		return m_matrix;
	// Recursion builds the matrix from the root down: the parent's world matrix first, then this
	// placement, so an unscaled child at x 10 inside a parent at x 100 lands at 110.
	matrix m = m_parent->get_world_matrix();
	m.concatenate(m_matrix);
	return m;
}

cxform character::get_world_cxform() const
{
	if (!m_parent)
		return m_cxform;
	cxform cx = m_parent->get_world_cxform();
	cx.concatenate(m_cxform);
	return cx;
}

void character::do_display_callback()
{
	if (!m_display_callback)
		return;
	// The handler may be null; the callback still runs, only without the begin/end bracket.
	render_handler* handler = get_render_handler();
	if (handler)
		handler->begin_display_callback();
	render_state state;
	state.m_world_matrix = get_world_matrix();
	state.m_world_cxform = get_world_cxform();
	m_display_callback(state, m_display_callback_user_data);
	if (handler)
		handler->end_display_callback();
}

bool character::get_bound(rect* /*out*/) const
{
	return false;
}

character* character::get_topmost_mouse_entity(float /*x*/, float /*y*/)
{
	return nullptr;
}

root* character::get_root() const
{
	// Only a parentless character can end the walk; a character with no parent yields null here,
	// and root overrides this to give itself.
	return m_parent ? m_parent->get_root() : nullptr;
}

float character::get_pixel_scale() const
{
	const root* r = get_root();
	// Without a root the scale falls back to 0.05, one pixel per 20 twips; a clip scaled 2x gives
	// 0.1 pixels per twip.
	return (r ? r->get_pixel_scale() : 0.05f) * get_world_matrix().get_max_scale();
}

void generic_character::display()
{
	do_display_callback();
	m_def->display(this);
}

bool generic_character::get_bound(rect* out) const
{
	rect local;
	if (!m_def->get_bound(&local))
		return false;
	// Bounds are reported in the parent's coordinates, so the local box is pushed through this
	// placement.
	m_matrix.transform(&local);
	*out = local;
	return true;
}

character* generic_character::get_topmost_mouse_entity(float x, float y)
{
	if (!m_visible)
		return nullptr;
	matrix inverse;
	// The point arrives in parent coordinates; inverting the placement brings it into the
	// definition's own space for point_test_local.
	inverse.set_inverse(m_matrix);
	const point local = inverse.transform(point(x, y));
	return m_def->point_test_local(local.m_x, local.m_y) ? this : nullptr;
}

bitmap_character_def::bitmap_character_def(bitmap_info* bi) : m_bitmap_info(bi) {}

bool bitmap_character_def::get_bound(rect* out) const
{
	if (!m_bitmap_info)
		return false;
	*out = rect(0, m_bitmap_info->get_width() * 20.0f, 0, m_bitmap_info->get_height() * 20.0f);
	return true;
}

bool bitmap_character_def::point_test_local(float x, float y) const
{
	rect r;
	return get_bound(&r) && r.point_test(x, y);
}

void bitmap_character_def::display(character* instance)
{
	rect coords;
	// A missing picture or one of zero width or height draws nothing.
	if (!get_bound(&coords) || coords.width() <= 0 || coords.height() <= 0)
		return;
	const cxform cx = instance->get_world_cxform();
	// The whole texture (0..1 in both directions) maps onto the quad, and white through the world
	// colour transform gives the picture its alpha and tint.
	render::draw_bitmap(instance->get_world_matrix(), m_bitmap_info.get_ptr(), coords, rect(0, 1, 0, 1),
						cx.transform(rgba(255, 255, 255, 255)));
}
} // namespace gameswf
