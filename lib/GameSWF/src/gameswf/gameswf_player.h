#pragma once
// Players: each loads movies through the file opener and keeps its current root; players join
// the instance list of their shared context in creation order.
#include "gameswf_player_context.h"
#include "membuf.h"
#include "smart_ptr.h"

#include <string>
#include <vector>

class RenderFX;

namespace gameswf
{
class player;
class root;


class player : public ref_counted
{
public:
	explicit player(player_context* context = nullptr);
	~player() override;

	player_context* get_context() const { return m_context; }
	void set_workdir(const char* folder) { m_workdir = folder ? folder : ""; }
	const std::string& get_workdir() const { return m_workdir; }
	//! Loads a movie through the file opener and makes it the current root; null when refused.
	root* load_file(const char* path);
	//! Same from bytes in memory.
	root* load_memory(const Uint8* data, size_t size);
	root* get_root() const;
	//! The menu wrapper that made this player (its commands go there); not owned.
	::RenderFX* get_renderfx() const { return m_renderfx; }
	void set_renderfx(::RenderFX* renderfx) { m_renderfx = renderfx; }

private:
	player_context* m_context;
	std::string m_workdir;
	smart_ptr<root> m_root;
	::RenderFX* m_renderfx = nullptr;
};
} // namespace gameswf
