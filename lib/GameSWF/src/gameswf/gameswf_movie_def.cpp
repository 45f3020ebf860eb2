/*
 * Parses SWF movies. It checks the header, inflates compressed bodies within a size limit, and
 * reads tags through a table of loader functions keyed by tag type. Loaders fill the character
 * dictionary and export table, and append execute tags to whichever timeline is current: the
 * movie's own, or a sprite's while read_sprite_tags reads it. ShowFrame moves a timeline's pending
 * tags into its playlist as one frame, and finish_timeline closes a trailing frame and guarantees
 * at least one. create_movie_from_memory registers the standard loaders on first use, then reads
 * the whole movie.
 */
#include "gameswf_movie_def.h"

#include "gameswf_font.h"
#include "gameswf_action.h"
#include "gameswf_bitmap_loaders.h"
#include "gameswf_button.h"
#include "gameswf_filters.h"
#include "gameswf_render_handler.h"
#include "gameswf_root.h"
#include "gameswf_shape.h"
#include "gameswf_sprite.h"
#include "gameswf_stream.h"
#include "utility.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace gameswf
{
namespace
{
std::map<int, loader_function>& loader_table()
{
	// The table is built on first use, so loaders can be registered from any point, including
	// other static initialisers.
	static std::map<int, loader_function> table;
	return table;
}

substitute_bitmap_callback s_substitute_bitmap = nullptr;

// Inflated movies beyond this are refused; menus are a few megabytes.
const Uint64 MaxMovieBytes = 64ull * 1024 * 1024;
// Sprites inside sprites are not in the format; a few levels are tolerated.
const int MaxSpriteNesting = 4;

// Returned for frames out of range, so callers always get a list to iterate, possibly empty.
const std::vector<std::unique_ptr<execute_tag>> s_empty_frame;
} // namespace

// Timelines

const std::vector<std::unique_ptr<execute_tag>>& timeline_def::get_playlist(int frame) const
{
	if (frame < 0 || frame >= static_cast<int>(m_playlist.size()))
		return s_empty_frame;
	return m_playlist[static_cast<size_t>(frame)];
}

int timeline_def::get_labeled_frame(const std::string& label) const
{
	const auto it = m_named_frames.find(label);
	return it == m_named_frames.end() ? -1 : it->second;
}

void timeline_def::add_frame_name(const std::string& name)
{
	// The first frame that bears a label keeps it.
	m_named_frames.emplace(name, get_loading_frame());
}

void timeline_def::show_frame()
{
	// After the move the pending list is cleared, because a moved-from vector is not guaranteed to
	// be empty.
	m_playlist.push_back(std::move(m_pending));
	m_pending.clear();
	m_frame_count = static_cast<int>(m_playlist.size());
}

void timeline_def::finish_timeline()
{
	// Tags after the last ShowFrame form a final frame, and a timeline with no frames gets one
	// empty frame.
	if (!m_pending.empty())
		show_frame();
	if (m_playlist.empty())
		show_frame();
	// A mismatch is only logged; the frames actually read are what play.
	if (m_declared_frame_count != m_frame_count)
		log_parse("timeline: %d frames declared, %d read", m_declared_frame_count, m_frame_count);
}

character* sprite_definition::create_character_instance(character* parent, int id)
{
	// Without a parent, the instance gets no root.
	root* r = parent ? parent->get_root() : nullptr;
	return new sprite_instance(this, this, m_movie_def, r, parent, id);
}

// Tag-loader table

void register_tag_loader(int tag_type, loader_function loader)
{
	// A later registration for the same tag type replaces the earlier loader.
	loader_table()[tag_type] = loader;
}

loader_function get_tag_loader(int tag_type)
{
	const auto it = loader_table().find(tag_type);
	return it == loader_table().end() ? nullptr : it->second;
}

void clears_tag_loaders()
{
	// After clearing, create_movie_from_memory registers the standard set again, because type 1 is
	// then missing.
	loader_table().clear();
}

void register_bitmap_substitution(substitute_bitmap_callback callback)
{
	s_substitute_bitmap = callback;
}

// Control tags

namespace
{
class place_object_tag : public execute_tag
{
public:
	explicit place_object_tag(const place_info& info) : m_info(info) {}
	// execute changes a live sprite, while execute_state replays the same placement onto a
	// display_state.
	void execute(sprite_instance* m) override { m->place(m_info); }
	void execute_state(display_state* state) const override { state->place(m_info); }

private:
	place_info m_info;
};

class remove_object_tag : public execute_tag
{
public:
	explicit remove_object_tag(int depth) : m_depth(depth) {}
	void execute(sprite_instance* m) override { m->remove_at_depth(m_depth); }
	void execute_state(display_state* state) const override { state->remove(m_depth); }

private:
	int m_depth;
};

class do_action_tag : public execute_tag
{
public:
	explicit do_action_tag(membuf&& actions) : m_actions(std::move(actions)) {}
	// The sprite is handed a pointer to the tag's own bytes, not a copy.
	void execute(sprite_instance* m) override { m->queue_actions(&m_actions); }
	bool is_action_tag() const override { return true; }
	const membuf* get_actions() const override { return &m_actions; }

private:
	membuf m_actions;
};

class set_background_color_tag : public execute_tag
{
public:
	explicit set_background_color_tag(const rgba& c) : m_color(c) {}
	// The colour is set on the definition again whenever the frame runs, as well as at load time.
	void execute(sprite_instance* m) override { m->get_movie_definition()->set_background_color(m_color); }

private:
	rgba m_color;
};

void place_object_loader(stream* in, int tag_type, movie_definition_def* m)
{
	place_info info;
	// The oldest layout always has a character and a matrix; it has a colour transform only if
	// bytes remain in the tag.
	if (tag_type == 4)
	{
		info.m_has_character = true;
		info.m_character_id = in->read_u16();
		info.m_depth = in->read_u16();
		info.m_has_matrix = true;
		info.m_matrix.read(in);
		if (in->get_remaining() > 0)
		{
			info.m_has_cxform = true;
			info.m_cxform.read_rgb(in);
		}
	}
	else
	{
		const Uint8 flags = in->read_u8();
		// Tag 70 has a second flag byte before the depth; tag 26 has only the first.
		const Uint8 flags2 = tag_type == 70 ? in->read_u8() : 0;
		info.m_depth = in->read_u16();
		info.m_move = (flags & 0x01) != 0;
		info.m_has_character = (flags & 0x02) != 0;
		// A class name, when present, is read only to move past it.
		if (tag_type == 70 && ((flags2 & 0x08) || ((flags2 & 0x10) && info.m_has_character)))
			in->read_string(); // class name
		if (info.m_has_character)
			info.m_character_id = in->read_u16();
		if ((info.m_has_matrix = (flags & 0x04) != 0))
			info.m_matrix.read(in);
		if ((info.m_has_cxform = (flags & 0x08) != 0))
			info.m_cxform.read_rgba(in);
		if ((info.m_has_ratio = (flags & 0x10) != 0))
			info.m_ratio = static_cast<float>(in->read_u16()) / 65535.0f;
		if ((info.m_has_name = (flags & 0x20) != 0))
			info.m_name = in->read_string();
		if ((info.m_has_clip_depth = (flags & 0x40) != 0))
			info.m_clip_depth = in->read_u16();
		bool in_step = true;
		if (flags2 & 0x01)
		{
			info.m_has_filters = true;
			// A list that cannot be read to its end leaves the fields after it unknown; the
			// placement keeps the filters read so far.
			in_step = read_filter_list(in, &info.m_effect);
		}
		if ((flags2 & 0x02) && in_step)
		{
			info.m_has_blend_mode = true;
			info.m_blend_mode = in->read_u8();
		}
		// Cache-as-bitmap and clip actions are not used.
	}
	// A damaged record adds no placement at all.
	if (in->failed())
	{
		log_error("PlaceObject: record runs past the end of the tag; ignored");
		return;
	}
	m->get_current_timeline()->add_execute_tag(new place_object_tag(info));
}

void remove_object_loader(stream* in, int tag_type, movie_definition_def* m)
{
	// Tag 5 carries a character id before the depth, which is read and ignored; tag 28 carries
	// only the depth.
	if (tag_type == 5)
		in->read_u16(); // character id
	const int depth = in->read_u16();
	if (!in->failed())
		m->get_current_timeline()->add_execute_tag(new remove_object_tag(depth));
}

void do_action_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	membuf actions;
	// The whole rest of the tag is kept as action bytes.
	actions.resize(in->get_remaining());
	in->read_bytes(actions.data(), actions.size());
	m->get_current_timeline()->add_execute_tag(new do_action_tag(std::move(actions)));
}

void show_frame_loader(stream* /*in*/, int /*tag_type*/, movie_definition_def* m)
{
	m->get_current_timeline()->show_frame();
}

void frame_label_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	m->get_current_timeline()->add_frame_name(in->read_string());
}

void set_background_color_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	rgba c;
	c.read_rgb(in);
	// The colour is applied at once and also recorded as a frame tag, so it is set again when the
	// frame plays.
	m->set_background_color(c);
	m->get_current_timeline()->add_execute_tag(new set_background_color_tag(c));
}

void define_shape_loader(stream* in, int tag_type, movie_definition_def* m)
{
	const int id = in->read_u16();
	smart_ptr<shape_character_def> shape = new shape_character_def;
	// A refused shape is still added, so placements that name its id find an empty shape instead
	// of nothing.
	if (!shape->read(in, tag_type, m))
		log_error("DefineShape %d: refused, drawn empty", id);
	m->add_character(id, shape.get_ptr());
}

void define_sprite_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	const int id = in->read_u16();
	smart_ptr<sprite_definition> sprite = new sprite_definition(m);
	sprite->set_declared_frame_count(in->read_u16());
	// Tags up to the sprite's End tag are read into the sprite's own timeline.
	read_sprite_tags(in, m, sprite.get_ptr());
	m->add_character(id, sprite.get_ptr());
}

void export_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	const int count = in->read_u16();
	// Reading stops at the first read that runs past the tag.
	for (int i = 0; i < count && !in->failed(); ++i)
	{
		const int id = in->read_u16();
		const std::string name = in->read_string();
		if (in->failed())
			break;
		// An export can name only characters defined earlier in the file.
		character_def* def = m->get_character_def(id);
		if (!def)
		{
			log_error("ExportAssets: '%s' names unknown character %d", name.c_str(), id);
			continue;
		}
		m->export_resource(name, def);
		// The substitution callback is offered only characters that carry a bitmap.
		if (s_substitute_bitmap && def->get_bitmap_info())
			s_substitute_bitmap(name.c_str(), def, m);
	}
}

// Nothing is read; read_tags's close_tag moves past the body.
void skip_loader(stream* /*in*/, int /*tag_type*/, movie_definition_def* /*m*/) {}
} // namespace

void register_standard_tag_loaders()
{
	// Several tag types share one loader, which branches on tag_type where the layouts differ.
	register_tag_loader(1, show_frame_loader);
	register_tag_loader(2, define_shape_loader);
	register_tag_loader(22, define_shape_loader);
	register_tag_loader(32, define_shape_loader);
	register_tag_loader(4, place_object_loader);
	register_tag_loader(26, place_object_loader);
	register_tag_loader(70, place_object_loader);
	register_tag_loader(5, remove_object_loader);
	register_tag_loader(28, remove_object_loader);
	register_tag_loader(12, do_action_loader);
	register_tag_loader(9, set_background_color_loader);
	register_tag_loader(39, define_sprite_loader);
	register_tag_loader(43, frame_label_loader);
	register_tag_loader(56, export_loader);
	register_tag_loader(6, define_bits_jpeg_loader);
	register_tag_loader(21, define_bits_jpeg_loader);
	register_tag_loader(35, define_bits_jpeg_loader);
	register_tag_loader(20, define_bits_lossless_loader);
	register_tag_loader(36, define_bits_lossless_loader);
	// Harmless tags: attributes, metadata, limits, protection, debugger, scene data, JPEG
	// tables (JPEG is never decoded), font names and text settings.
	for (int type : {8, 24, 64, 65, 69, 74, 77, 86, 88})
		register_tag_loader(type, skip_loader);
	register_text_tag_loaders();
	register_action_tag_loaders();
}

// Movie definition

void movie_definition_def::add_character(int id, character_def* def)
{
	// A later definition with the same id replaces the earlier one.
	m_dictionary[id] = def;
}

character_def* movie_definition_def::get_character_def(int id) const
{
	const auto it = m_dictionary.find(id);
	return it == m_dictionary.end() ? nullptr : it->second.get_ptr();
}

void movie_definition_def::add_bitmap_info(bitmap_info* bi)
{
	m_bitmaps.push_back(bi);
}

bitmap_info* movie_definition_def::get_bitmap_info(size_t index) const
{
	return index < m_bitmaps.size() ? m_bitmaps[index].get_ptr() : nullptr;
}

void movie_definition_def::export_resource(const std::string& name, character_def* def)
{
	// A later export under the same name wins.
	m_exports[name] = def;
}

character_def* movie_definition_def::get_exported_resource(const std::string& name) const
{
	const auto it = m_exports.find(name);
	return it == m_exports.end() ? nullptr : it->second.get_ptr();
}

character* movie_definition_def::create_character_instance(character* parent, int id)
{
	root* r = parent ? parent->get_root() : nullptr;
	return new sprite_instance(this, this, this, r, parent, id);
}

void movie_definition_def::read_tags(stream* in)
{
	for (;;)
	{
		// A negative type means the data ended without a tag; type 0 is the End tag.
		const int type = in->open_tag();
		if (type < 0)
		{
			log_error("movie: no End tag, the file is cut short");
			break;
		}
		if (type == 0)
		{
			in->close_tag();
			break;
		}
		loader_function loader = get_tag_loader(type);
		if (loader)
			loader(in, type, this);
		else if (m_unknown_tags.insert(type).second)
			log_msg("movie: tag type %d is not supported and skipped", type);
		// close_tag moves past the whole tag, however much of it the loader read.
		in->close_tag();
	}
}

void read_sprite_tags(stream* in, movie_definition_def* m, sprite_definition* sprite)
{
	// Past four levels the sprite gets a single empty frame and none of its tags.
	if (m->m_sprite_nesting >= MaxSpriteNesting)
	{
		log_error("DefineSprite: nested too deep; left empty");
		sprite->finish_timeline();
		return;
	}
	// The outer timeline is restored after the nested read, so the tags that follow the sprite
	// land where they belong.
	timeline_def* outer = m->get_current_timeline();
	++m->m_sprite_nesting;
	m->set_current_timeline(sprite);
	m->read_tags(in);
	m->set_current_timeline(outer);
	--m->m_sprite_nesting;
	sprite->finish_timeline();
}

bool movie_definition_def::read(const Uint8* data, size_t size)
{
	if (!data || size < 8)
	{
		log_error("movie: %zu bytes is too short for a header", size);
		return false;
	}
	// The signature is "FWS" for an uncompressed body or "CWS" for a zlib one.
	const bool compressed = data[0] == 'C';
	if (!((data[0] == 'F' || compressed) && data[1] == 'W' && data[2] == 'S'))
	{
		log_error("movie: not an SWF file (no FWS or CWS header)");
		return false;
	}
	m_version = data[3];
	// The length is stored little-endian: bytes 0x10 0x27 0x00 0x00 give 10000.
	m_file_length = static_cast<Uint32>(data[4]) | (static_cast<Uint32>(data[5]) << 8) |
					(static_cast<Uint32>(data[6]) << 16) | (static_cast<Uint32>(data[7]) << 24);

	std::vector<Uint8> inflated;
	const Uint8* body = data + 8;
	size_t body_size = size - 8;
	if (compressed)
	{
		// The declared length includes the 8 header bytes, which are never compressed.
		const Uint64 expected = m_file_length >= 8 ? static_cast<Uint64>(m_file_length) - 8 : 0;
		if (expected > MaxMovieBytes)
		{
			log_error("movie: compressed movie claims %llu bytes, more than allowed",
					  static_cast<unsigned long long>(expected));
			return false;
		}
		z_stream z;
		std::memset(&z, 0, sizeof(z));
		if (inflateInit(&z) != Z_OK)
			return false;
		z.next_in = const_cast<Bytef*>(body);
		z.avail_in = static_cast<uInt>(body_size);
		// The output grows with what the stream yields, up to the length the header claims: a
		// few bytes claiming megabytes cost what they inflate to, not what they claim.
		size_t produced = 0;
		// A claimed body of 0 bytes skips inflation entirely.
		int rc = expected == 0 ? Z_STREAM_END : Z_OK;
		while (rc == Z_OK)
		{
			if (produced == inflated.size())
			{
				// Once the claimed size is full, inflation stops even if the stream has more.
				if (inflated.size() == expected)
					break;
				// The buffer doubles from 64 KiB and is capped at the claimed size. For example, a
				// claim of 200000 grows 65536, 131072, 200000.
				const size_t grown = std::max<size_t>(inflated.size() * 2, 1u << 16);
				inflated.resize(static_cast<size_t>(std::min<Uint64>(grown, expected)));
			}
			z.next_out = inflated.data() + produced;
			z.avail_out = static_cast<uInt>(inflated.size() - produced);
			rc = inflate(&z, Z_NO_FLUSH);
			produced = inflated.size() - z.avail_out;
		}
		inflateEnd(&z);
		// Z_BUF_ERROR, where no further progress is possible, is accepted, and whatever was
		// inflated is kept.
		if (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR)
		{
			log_error("movie: compressed body is damaged (zlib %d)", rc);
			return false;
		}
		// A short body is logged but still read; the tag reader reports where it runs out.
		if (produced < expected)
			log_error("movie: compressed body ends after %zu of %llu bytes", produced,
					  static_cast<unsigned long long>(expected));
		inflated.resize(produced);
		body = inflated.data();
		body_size = inflated.size();
	}
	else if (m_file_length >= 8 && m_file_length - 8u < body_size)
	{
		// Bytes after the declared length are not part of the movie.
		body_size = m_file_length - 8u;
	}

	// The stream reads from inflated, which lives until read returns.
	stream in(body, body_size);
	m_frame_size.read(&in);
	m_frame_rate = in.read_fixed8();
	set_declared_frame_count(in.read_u16());
	if (in.failed())
	{
		log_error("movie: header is cut short");
		return false;
	}
	// A zero or negative frame rate becomes 12 frames per second.
	if (m_frame_rate <= 0)
		m_frame_rate = 12;
	// Top-level tags go into the movie's own timeline.
	m_current_timeline = this;
	read_tags(&in);
	finish_timeline();
	return true;
}

smart_ptr<movie_definition_def> create_movie_from_memory(const Uint8* data, size_t size)
{
	// The presence of the type 1 loader stands for the whole standard set.
	if (!get_tag_loader(1))
		register_standard_tag_loaders();
	smart_ptr<movie_definition_def> m = new movie_definition_def;
	if (!m->read(data, size))
		return nullptr;
	return m;
}
} // namespace gameswf
