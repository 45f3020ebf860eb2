#pragma once
// Loaders of the bitmap tags: lossless pictures (formats 3, 4 and 5) become RGB or RGBA
// bitmaps, JPEG tags become empty bitmaps (JPEG data is never decoded).
#include "tu_types.h"

#include <vector>

namespace gameswf
{
class stream;
class movie_definition_def;

void define_bits_jpeg_loader(stream* in, int tag_type, movie_definition_def* m);
void define_bits_lossless_loader(stream* in, int tag_type, movie_definition_def* m);

//! Inflates a zlib stream that must give exactly expected bytes; false otherwise.
bool inflate_exactly(const Uint8* data, size_t size, Uint64 expected, std::vector<Uint8>* out);
} // namespace gameswf
