/*
 * Tears down the font state shared by a group of players: it asserts that no player is still
 * registered, then deletes both glyph providers, which the context owns.
 */
#include "gameswf_player_context.h"

#include "gameswf_bitmap_font.h"
#include "gameswf_freetype.h"

#include <cassert>

namespace gameswf
{
player_context::~player_context()
{
	assert(m_instances.size() == 0);
	delete m_glyph_provider;
	m_glyph_provider = nullptr;
	delete m_bitmap_glyph_provider;
	m_bitmap_glyph_provider = nullptr;
	m_instances.clear();
}
} // namespace gameswf
