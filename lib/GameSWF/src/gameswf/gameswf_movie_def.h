#pragma once
// A loaded movie: header, dictionary of character definitions, frames of control tags, frame
// labels, exports; sprite definitions share the timeline part. Tags are read by loaders from
// one process-wide table indexed by tag type.
#include "gameswf_character.h"
#include "gameswf_types.h"
#include "membuf.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gameswf
{
class stream;
class sprite_instance;
class movie_definition_def;
struct display_state;

//! One control tag of a frame, run when the timeline reaches the frame.
class execute_tag
{
public:
	virtual ~execute_tag() = default;
	//! Applies the tag to the sprite; action tags queue their actions.
	virtual void execute(sprite_instance* m) = 0;
	//! Applies only the display-list part to a replayed state (goto backwards).
	virtual void execute_state(display_state* /*state*/) const {}
	virtual bool is_action_tag() const { return false; }
	//! The action bytes of an action tag (for the Call action), or null.
	virtual const membuf* get_actions() const { return nullptr; }
};

//! Frames, labels and the frame count of a timeline (the movie's or a sprite's).
class timeline_def
{
public:
	virtual ~timeline_def() = default;
	int get_frame_count() const { return m_frame_count; }
	int get_loading_frame() const { return static_cast<int>(m_playlist.size()); }
	const std::vector<std::unique_ptr<execute_tag>>& get_playlist(int frame) const;
	//! The frame of a label, or -1 (frames numbered from 0).
	int get_labeled_frame(const std::string& label) const;
	const std::map<std::string, int>& get_labels() const { return m_named_frames; }

	void add_execute_tag(execute_tag* tag) { m_pending.emplace_back(tag); }
	void add_frame_name(const std::string& name);
	//! Ends the frame being read (ShowFrame).
	void show_frame();
	//! Ends reading: a last frame without ShowFrame still counts; the count is what was read.
	void finish_timeline();
	void set_declared_frame_count(int count) { m_declared_frame_count = count; }

protected:
	std::vector<std::vector<std::unique_ptr<execute_tag>>> m_playlist;
	std::vector<std::unique_ptr<execute_tag>> m_pending;
	std::map<std::string, int> m_named_frames;
	int m_frame_count = 0;
	int m_declared_frame_count = 0;
};

class sprite_definition : public character_def, public timeline_def
{
public:
	explicit sprite_definition(movie_definition_def* m) : m_movie_def(m) {}
	character* create_character_instance(character* parent, int id) override;
	movie_definition_def* get_movie_definition() const { return m_movie_def; }

private:
	movie_definition_def* m_movie_def;
};

typedef void (*loader_function)(stream* in, int tag_type, movie_definition_def* m);

//! Registers the loader of a tag type (a later call replaces it).
void register_tag_loader(int tag_type, loader_function loader);
loader_function get_tag_loader(int tag_type);
//! Registers the standard tag loaders of the kit (idempotent).
void register_standard_tag_loaders();
//! Releases the tag-loader table.
void clears_tag_loaders();

//! Called after the export loader registered an exported bitmap character under its name.
typedef void (*substitute_bitmap_callback)(const char* name, character_def* def, movie_definition_def* m);
void register_bitmap_substitution(substitute_bitmap_callback callback);

class movie_definition_def : public character_def, public timeline_def
{
public:
	movie_definition_def() = default;
	~movie_definition_def() override = default;

	//! Reads a whole SWF file held in memory; false (with a log line) when it is refused.
	bool read(const Uint8* data, size_t size);

	character* create_character_instance(character* parent, int id) override;

	int get_version() const { return m_version; }
	const rect& get_frame_size() const { return m_frame_size; }
	float get_width_pixels() const { return m_frame_size.width() / 20.0f; }
	float get_height_pixels() const { return m_frame_size.height() / 20.0f; }
	float get_frame_rate() const { return m_frame_rate; }
	const rgba& get_background_color() const { return m_background_color; }
	void set_background_color(const rgba& color) { m_background_color = color; }
	Uint32 get_file_bytes() const { return m_file_length; }

	void add_character(int id, character_def* def);
	character_def* get_character_def(int id) const;
	size_t get_character_count() const { return m_dictionary.size(); }
	void add_bitmap_info(bitmap_info* bi);
	size_t get_bitmap_info_count() const { return m_bitmaps.size(); }
	//! The movie's own bitmap by index (the character's picture, if any, stays reachable too).
	using character_def::get_bitmap_info;
	bitmap_info* get_bitmap_info(size_t index) const;

	void export_resource(const std::string& name, character_def* def);
	character_def* get_exported_resource(const std::string& name) const;
	const std::map<std::string, smart_ptr<character_def>>& get_exports() const { return m_exports; }

	//! Whether lossless bitmap tags make pictures (false: empty bitmaps).
	bool get_create_bitmaps() const { return m_create_bitmaps; }
	void set_create_bitmaps(bool create) { m_create_bitmaps = create; }

	//! Timeline that control tags go to: the movie's, or a sprite's while it is read.
	timeline_def* get_current_timeline() const { return m_current_timeline; }
	void set_current_timeline(timeline_def* t) { m_current_timeline = t ? t : this; }

	//! Reads the tags of the open stream up to End into the current timeline.
	void read_tags(stream* in);
	//! Tag types met without a loader, each logged once.
	const std::set<int>& get_unknown_tags() const { return m_unknown_tags; }

private:
	std::map<int, smart_ptr<character_def>> m_dictionary;
	std::vector<smart_ptr<bitmap_info>> m_bitmaps;
	std::map<std::string, smart_ptr<character_def>> m_exports;
	std::set<int> m_unknown_tags;
	timeline_def* m_current_timeline = this;
	rect m_frame_size;
	float m_frame_rate = 12;
	rgba m_background_color;
	int m_version = 0;
	Uint32 m_file_length = 0;
	bool m_create_bitmaps = true;
	int m_sprite_nesting = 0;

	friend void read_sprite_tags(stream* in, movie_definition_def* m, sprite_definition* sprite);
};

//! Reads a sprite's inner tags into the sprite (nested sprites are refused past a small depth).
void read_sprite_tags(stream* in, movie_definition_def* m, sprite_definition* sprite);

//! Reads a movie from memory (registering the standard loaders when none are); null when refused.
smart_ptr<movie_definition_def> create_movie_from_memory(const Uint8* data, size_t size);
} // namespace gameswf
