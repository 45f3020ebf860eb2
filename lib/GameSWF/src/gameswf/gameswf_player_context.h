#pragma once
// The font state that a group of players shares: the device-font (FreeType) provider, the
// bitmap-font provider and the players built with the context, in order of creation.
#include "smart_ptr.h"

#include <vector>

namespace gameswf
{
class player;
class glyph_provider;
class bitmap_glyph_provider;

struct player_context : public ref_counted
{
	player_context() = default;
	//! Deletes both providers; every player must have left before.
	~player_context() override;

	glyph_provider* m_glyph_provider = nullptr;
	bitmap_glyph_provider* m_bitmap_glyph_provider = nullptr;
	std::vector<player*> m_instances;
};
} // namespace gameswf
