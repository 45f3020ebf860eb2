#pragma once
// The filter cache's atlas on the kit's region allocator: one 4-byte texture cut into 16-pixel
// cells, each filtered picture a region of whole cells entered under a key of its own.
#include "gameswf_filter_engine.h"

#include <memory>

namespace gameswf
{
//! An atlas of side x side pixels (whole cells) made through the installed render handler.
std::unique_ptr<filter_atlas> create_filter_atlas(int side = filter_texture_cache::ATLAS_SIZE);
} // namespace gameswf
