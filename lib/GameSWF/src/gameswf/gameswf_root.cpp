#include "gameswf_root.h"

#include "gameswf_render_handler.h"
#include "gameswf_stream.h"
#include "utility.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{
namespace
{
// A script that keeps queueing gotos is cut off instead of hanging the frame.
const size_t MaxActionsPerFrame = 100000;
} // namespace

root::root(movie_definition_def* def, player* owner)
	: m_def(def), m_player(owner), m_viewport_width(static_cast<int>(def->get_width_pixels())),
	  m_viewport_height(static_cast<int>(def->get_height_pixels())), m_bounds_width(m_viewport_width),
	  m_bounds_height(m_viewport_height)
{
	owner_scope scope(this);
	m_vm = new as_vm(this);
	m_movie = new sprite_instance(def, def, def, this, nullptr, -1);
	// The first frame's actions wait for the first advance: the game holds the root by then
	// and can answer the commands they send.
	m_movie->construct();
}

root::~root()
{
	m_action_queue.clear();
	// Scripts may have tied objects into cycles; clearing what this movie's scripts made
	// frees them.
	as_object::release_owned_objects(this);
	if (m_vm)
		m_vm->release();
	if (m_movie)
		m_movie->get_display_list().clear();
}

void root::advance(float delta_seconds, bool catchup)
{
	smart_ptr<root> keep(this);
	owner_scope scope(this);
	if (!m_action_queue.empty())
	{
		m_vm->new_frame();
		do_actions();
	}
	if (!(delta_seconds > 0) || m_detached)
		return;
	const float period = 1.0f / m_def->get_frame_rate();
	m_time_remainder += delta_seconds;
	if (m_time_remainder < period)
		return;
	if (!catchup)
	{
		advance_frame();
		m_time_remainder = std::fmod(m_time_remainder, period);
		return;
	}
	// Catch up: one frame per whole period; a huge jump is limited to a second of frames.
	int frames = static_cast<int>(m_time_remainder / period);
	m_time_remainder -= static_cast<float>(frames) * period;
	frames = std::min(frames, static_cast<int>(std::ceil(m_def->get_frame_rate())));
	for (int i = 0; i < frames && !m_detached; ++i)
		advance_frame();
}

void root::advance_frame()
{
	smart_ptr<root> keep(this);
	owner_scope scope(this);
	m_vm->new_frame();
	do_actions();
	if (m_detached)
		return;
	m_movie->advance(1.0f / m_def->get_frame_rate());
	do_actions();
}

rect root::get_visible_frame() const
{
	// Content shows moved by the bounds' offset: the visible frame starts at minus the offset.
	const float x0 = -static_cast<float>(m_bounds_x) * 20.0f;
	const float y0 = -static_cast<float>(m_bounds_y) * 20.0f;
	return rect(x0, x0 + static_cast<float>(m_bounds_width) * 20.0f, y0,
				y0 + static_cast<float>(m_bounds_height) * 20.0f);
}

float root::get_pixel_scale() const
{
	const rect frame = get_visible_frame();
	if (frame.width() <= 0)
		return 0.05f;
	return static_cast<float>(m_viewport_width) / frame.width();
}

void root::begin_display()
{
	m_in_display = true;
	const rect frame = get_visible_frame();
	render::set_context(m_player ? m_player->get_context() : nullptr);
	render::begin_display(m_def->get_background_color(), m_viewport_x, m_viewport_y, m_viewport_width,
						  m_viewport_height, frame.m_x_min, frame.m_x_max, frame.m_y_min, frame.m_y_max);
}

void root::end_display()
{
	render::end_display();
	render::set_context(nullptr);
	m_in_display = false;
}

void root::display()
{
	smart_ptr<root> keep(this);
	begin_display();
	m_movie->display();
	flush_buffered_text();
	end_display();
}

void root::flush_buffered_text()
{
	if (m_buffered_texts.empty() || m_flushing_text)
		return;
	m_flushing_text = true;
	// Texts may leave the list's owner while they draw; the list holds them.
	for (size_t i = 0; i < m_buffered_texts.size(); ++i)
		m_buffered_texts[i]->display();
	m_buffered_texts.clear();
	m_flushing_text = false;
}

void root::set_display_viewport(int x, int y, int width, int height)
{
	m_viewport_x = x;
	m_viewport_y = y;
	m_viewport_width = width;
	m_viewport_height = height;
}

void root::set_display_bounds(int x, int y, int width, int height)
{
	m_bounds_x = x;
	m_bounds_y = y;
	m_bounds_width = width;
	m_bounds_height = height;
}

void root::notify_mouse_state(int x, int y, int buttons)
{
	m_mouse_x = x;
	m_mouse_y = y;
	m_mouse_buttons = buttons;
}

void root::get_mouse_state(int* x, int* y, int* buttons) const
{
	*x = m_mouse_x;
	*y = m_mouse_y;
	*buttons = m_mouse_buttons;
}

character* root::get_topmost_mouse_entity(float x, float y)
{
	// Touch positions come without the bounds' offset; the content is shown moved by it.
	return m_movie->get_topmost_mouse_entity(x - static_cast<float>(m_bounds_x) * 20.0f,
											 y - static_cast<float>(m_bounds_y) * 20.0f);
}

void root::queue_actions(sprite_instance* target, const membuf* actions)
{
	m_action_queue.push_back({target, actions});
}

void root::do_actions()
{
	// Inside a script (a frame's or one the game called) gotos only queue their actions.
	if (m_running_actions || (m_vm && m_vm->m_call_depth > 0))
		return;
	m_running_actions = true;
	size_t done = 0;
	while (!m_action_queue.empty())
	{
		if (++done > MaxActionsPerFrame)
		{
			log_error("actions: more than %zu blocks in one frame; the rest is dropped", MaxActionsPerFrame);
			m_action_queue.clear();
			break;
		}
		queued_action a = m_action_queue.front();
		m_action_queue.erase(m_action_queue.begin());
		execute_action_block(a.m_target.get_ptr(), a.m_actions->data(), a.m_actions->size(),
							 a.m_target->get_movie_definition());
	}
	m_running_actions = false;
}

} // namespace gameswf
