// Loaders of the font and text tags. A damaged font or text record is refused with a log line
// (the character is left undefined, or defined with what was read) and the movie goes on.
#include "gameswf_edit_text.h"
#include "gameswf_movie_def.h"
#include "gameswf_stream.h"
#include "utility.h"

namespace gameswf
{
namespace
{
void define_font_loader(stream* in, int tag_type, movie_definition_def* m)
{
	const int id = in->read_u16();
	smart_ptr<font> f = new font();
	if (!f->read(in, tag_type, m))
	{
		log_error("DefineFont%d %d: damaged record; the font is not defined", tag_type == 75 ? 3 : 2, id);
		return;
	}
	m->add_character(id, f.get_ptr());
}

void define_font_align_zones_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	const int id = in->read_u16();
	font* f = dynamic_cast<font*>(m->get_character_def(id));
	if (!f)
	{
		log_error("DefineFontAlignZones: font %d is not defined", id);
		return;
	}
	f->read_align_zones(in);
}

void define_text_loader(stream* in, int tag_type, movie_definition_def* m)
{
	const int id = in->read_u16();
	smart_ptr<text_character_def> t = new text_character_def(m);
	if (!t->read(in, tag_type))
		log_error("DefineText %d: damaged record; the runs read before the damage are kept", id);
	m->add_character(id, t.get_ptr());
}

void define_edit_text_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	const int id = in->read_u16();
	smart_ptr<edit_text_character_def> t = new edit_text_character_def(m);
	if (!t->read(in))
	{
		log_error("DefineEditText %d: damaged record; the field is not defined", id);
		return;
	}
	m->add_character(id, t.get_ptr());
}
} // namespace

void register_text_tag_loaders()
{
	register_tag_loader(48, define_font_loader);
	register_tag_loader(75, define_font_loader);
	register_tag_loader(73, define_font_align_zones_loader);
	register_tag_loader(11, define_text_loader);
	register_tag_loader(33, define_text_loader);
	register_tag_loader(37, define_edit_text_loader);
}
} // namespace gameswf
