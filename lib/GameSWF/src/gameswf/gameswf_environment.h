#pragma once
// The ActionScript environment of a sprite: its timeline variables, the four global registers
// of version-5 scripts, and target paths (dotted "a.b", slash "/a/b", "_root", "_parent",
// "_levelN", "this") resolved from the sprite.
#include "gameswf_value.h"
#include "tu_stringi.h"

#include <string>

namespace gameswf
{
class character;
class sprite_instance;
class as_object;

class as_environment
{
public:
	explicit as_environment(sprite_instance* owner) : m_target(owner) {}

	//! The clip the environment's scripts act on.
	sprite_instance* get_target() const { return m_target; }
	void set_target(sprite_instance* target) { m_target = target; }

	//! Sets a variable of the timeline (what a script reads by that name).
	void set_local(const tu_stringi& name, const as_value& val);
	//! A variable of the timeline, or a path "clip.clip:variable" / "/clip:variable"; undefined
	//! when missing.
	as_value get_variable(const std::string& path) const;
	void set_variable(const std::string& path, const as_value& val);

	//! The clip a target path names, starting at this environment's clip; null when none.
	character* find_target(const std::string& path) const;
	character* find_target(const as_value& val) const;

	as_value& global_register(int n) { return m_global_registers[n & 3]; }

private:
	sprite_instance* m_target;
	as_value m_global_registers[4];
};

//! Resolves a target path from a clip (see as_environment::find_target).
character* find_target_from(character* start, const std::string& path);
//! Splits "path:var" or "path.var" into the clip path and the variable; false without a path.
bool parse_variable_path(const std::string& var_path, std::string* path, std::string* var);
} // namespace gameswf
