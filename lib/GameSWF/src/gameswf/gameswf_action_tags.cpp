// Loaders of the script tags: DoInitAction (run once per movie, before the frame's other
// scripts) and, in gameswf_button.cpp, DefineButton2.
#include "gameswf_action.h"
#include "gameswf_button.h"
#include "gameswf_movie_def.h"
#include "gameswf_root.h"
#include "gameswf_sprite.h"
#include "gameswf_stream.h"

namespace gameswf
{
namespace
{
class do_init_action_tag : public execute_tag
{
public:
	explicit do_init_action_tag(membuf&& actions) : m_actions(std::move(actions)) {}

	// Runs in the display-list pass, so it is queued ahead of the frame's DoAction blocks; on
	// the root movie's timeline, once per root.
	void execute(sprite_instance* m) override
	{
		root* r = m->get_root();
		if (!r || !r->get_vm() || !r->get_vm()->mark_init_actions(this))
			return;
		r->queue_actions(r->get_root_movie(), &m_actions);
	}

private:
	membuf m_actions;
};

void do_init_action_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	in->read_u16(); // the sprite the actions initialise: they run on the root all the same
	membuf actions;
	actions.resize(in->get_remaining());
	if (!in->read_bytes(actions.data(), actions.size()))
		return;
	m->get_current_timeline()->add_execute_tag(new do_init_action_tag(std::move(actions)));
}
} // namespace

void register_action_tag_loaders()
{
	register_tag_loader(59, do_init_action_loader);
	register_tag_loader(34, define_button2_loader);
}
} // namespace gameswf
