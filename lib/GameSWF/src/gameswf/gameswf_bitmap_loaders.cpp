/*
 * Decodes the lossless bitmap tags into RGB or RGBA images and registers each one as a bitmap
 * character under its id. JPEG tags, refused sizes or formats, and pixel data that does not
 * inflate correctly all get an empty bitmap instead, so the id still names a character.
 * inflate_exactly is the zlib step: it requires exactly the byte count the tag's header implies.
 */
#include "gameswf_bitmap_loaders.h"

#include "gameswf_character.h"
#include "gameswf_movie_def.h"
#include "gameswf_render_handler.h"
#include "gameswf_stream.h"
#include "utility.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace gameswf
{
namespace
{
// Pictures beyond this many pixels are refused (a 4096 x 4096 texture).
const Uint64 MaxBitmapPixels = 4096ull * 4096ull;
// The first size of an inflated picture's buffer.
const size_t InflateStep = 64 * 1024;

void add_bitmap_character(movie_definition_def* m, int id, bitmap_info* bi)
{
	// The bitmap info is recorded with the movie, and a character definition wrapping it is added
	// under the id.
	m->add_bitmap_info(bi);
	m->add_character(id, new bitmap_character_def(bi));
}
} // namespace

bool inflate_exactly(const Uint8* data, size_t size, Uint64 expected, std::vector<Uint8>* out)
{
	out->clear();
	// The expected size must fit in size_t, and the input must fit zlib's uInt count.
	if (expected > static_cast<Uint64>(SIZE_MAX) || size > static_cast<size_t>(std::numeric_limits<uInt>::max()))
		return false;
	z_stream z;
	std::memset(&z, 0, sizeof(z));
	if (inflateInit(&z) != Z_OK)
		return false;
	z.next_in = const_cast<Bytef*>(data);
	z.avail_in = static_cast<uInt>(size);
	// The expected size is only the tag's claim: the output grows with what the stream gives
	// (doubling), so a few bytes that claim 60 MB cost what they hold, not 60 MB of zeros.
	const size_t total = static_cast<size_t>(expected);
	size_t produced = 0;
	int rc = Z_OK;
	// The buffer starts at 64 KiB and doubles, capped at the total: for 200000 expected bytes it
	// is 65536, then 131072, then 200000.
	while (rc == Z_OK && produced < total)
	{
		const size_t room = std::min(total, std::max(InflateStep, produced * 2));
		out->resize(room);
		z.next_out = out->data() + produced;
		// avail_out is a uInt, so the free room is clamped to it.
		z.avail_out = static_cast<uInt>(std::min(room - produced, static_cast<size_t>(UINT_MAX)));
		const uInt before = z.avail_out;
		rc = inflate(&z, Z_NO_FLUSH);
		produced += before - z.avail_out;
	}
	// Exactly the expected bytes: the stream produced all of them and had nothing more.
	bool ok = produced == total && (rc == Z_STREAM_END || rc == Z_OK || rc == Z_BUF_ERROR);
	// The loop can stop with Z_OK when the total is reached, so a one-byte probe checks that the
	// stream yields nothing more and either ends or cannot go on.
	if (ok && rc != Z_STREAM_END)
	{
		Uint8 extra;
		z.next_out = &extra;
		z.avail_out = 1;
		rc = inflate(&z, Z_NO_FLUSH);
		ok = z.avail_out == 1 && (rc == Z_STREAM_END || rc == Z_BUF_ERROR);
	}
	inflateEnd(&z);
	// On failure the output is emptied, so callers never see partial pixels.
	if (!ok)
		out->clear();
	return ok;
}

void define_bits_jpeg_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	const int id = in->read_u16();
	// Only the id is read; the tag's other bytes are ignored.
	add_bitmap_character(m, id, render::create_bitmap_info_empty());
}

void define_bits_lossless_loader(stream* in, int tag_type, movie_definition_def* m)
{
	const int id = in->read_u16();
	const int format = in->read_u8();
	const int width = in->read_u16();
	const int height = in->read_u16();
	// Format 3 is colour-mapped, and its count byte stores count - 1, so 255 means 256 entries.
	const int table_size = format == 3 ? in->read_u8() + 1 : 0;
	if (in->failed())
	{
		log_error("DefineBitsLossless %d: header cut short", id);
		return;
	}
	// A movie that does not create bitmaps gets empty bitmaps, and the pixel data is not read.
	if (!m->get_create_bitmaps())
	{
		add_bitmap_character(m, id, render::create_bitmap_info_empty());
		return;
	}
	const bool alpha = tag_type == 36;
	const Uint64 pixels = static_cast<Uint64>(width) * static_cast<Uint64>(height);
	// Width and height are 16-bit, so their product fits easily in 64 bits before the cap is
	// applied.
	if (pixels == 0 || pixels > MaxBitmapPixels || (format != 3 && format != 4 && format != 5))
	{
		log_error("DefineBitsLossless %d: format %d of %dx%d refused", id, format, width, height);
		add_bitmap_character(m, id, render::create_bitmap_info_empty());
		return;
	}
	// Rows are padded to 32 bits.
	const Uint64 bytes_per_pixel = format == 3 ? 1 : format == 4 ? 2 : 4;
	// Format 4 at width 3 takes 6 bytes, padded to a pitch of 8; format 3 at width 5 also gives 8.
	const Uint64 pitch = (static_cast<Uint64>(width) * bytes_per_pixel + 3) & ~3ull;
	const Uint64 table_bytes = static_cast<Uint64>(table_size) * (alpha ? 4 : 3);
	// The colour table comes first and the rows follow: 256 RGB entries (768 bytes) plus 10 rows
	// of pitch 8 give 848 bytes.
	const Uint64 expected = table_bytes + pitch * static_cast<Uint64>(height);
	const size_t compressed = in->get_remaining();
	std::vector<Uint8> packed(compressed);
	// All of the tag's remaining bytes are the zlib stream.
	in->read_bytes(packed.data(), compressed);
	std::vector<Uint8> raw;
	if (!inflate_exactly(packed.data(), packed.size(), expected, &raw))
	{
		log_error("DefineBitsLossless %d: pixel data does not inflate to %llu bytes", id,
				  static_cast<unsigned long long>(expected));
		add_bitmap_character(m, id, render::create_bitmap_info_empty());
		return;
	}

	image_rgba im(width, height);
	for (int y = 0; y < height; ++y)
	{
		const Uint8* row = raw.data() + table_bytes + pitch * static_cast<Uint64>(y);
		for (int x = 0; x < width; ++x)
		{
			Uint8* out = &im.m_data[(static_cast<size_t>(y) * width + x) * 4];
			Uint8 r, g, b, a = 255;
			if (format == 3)
			{
				const Uint8 index = row[x];
				// An index past the table gives black, and it is transparent in the alpha tag.
				if (index >= table_size)
				{
					r = g = b = 0;
					a = alpha ? 0 : 255;
				}
				else
				{
					// The colour table sits at the start of the inflated data, 3 or 4 bytes an
					// entry.
					const Uint8* c = raw.data() + static_cast<size_t>(index) * (alpha ? 4 : 3);
					r = c[0];
					g = c[1];
					b = c[2];
					a = alpha ? c[3] : 255;
				}
			}
			else if (format == 4)
			{
				// The high byte comes first, and each 5-bit channel is scaled to 0..255: 31 gives
				// 255, 16 gives 131.
				const unsigned v = (row[x * 2] << 8) | row[x * 2 + 1];
				r = static_cast<Uint8>(((v >> 10) & 31) * 255 / 31);
				g = static_cast<Uint8>(((v >> 5) & 31) * 255 / 31);
				b = static_cast<Uint8>((v & 31) * 255 / 31);
			}
			else
			{
				const Uint8* p = row + x * 4;
				// Format 5 pixels are stored A, R, G, B; in the tag without alpha the first byte
				// is ignored.
				a = alpha ? p[0] : 255;
				r = p[1];
				g = p[2];
				b = p[3];
			}
			if (alpha)
			{
				// Lossless2 colours (table entries and pixels) are premultiplied by alpha.
				auto straight = [a](Uint8 c) {
					// Each colour is divided back by alpha and clamped to 255: alpha 128 and
					// colour 64 give 16320 / 128 = 127.
					return static_cast<Uint8>(a == 0 ? 0 : c * 255 / a > 255 ? 255 : c * 255 / a);
				};
				r = straight(r);
				g = straight(g);
				b = straight(b);
			}
			out[0] = r;
			out[1] = g;
			out[2] = b;
			out[3] = a;
		}
	}
	if (alpha)
	{
		add_bitmap_character(m, id, render::create_bitmap_info_rgba(&im));
		return;
	}
	// Without alpha the fourth byte of each pixel is dropped into a packed 3-byte image.
	image_rgb rgb(width, height);
	for (size_t i = 0, n = static_cast<size_t>(pixels); i < n; ++i)
		std::memcpy(&rgb.m_data[i * 3], &im.m_data[i * 4], 3);
	add_bitmap_character(m, id, render::create_bitmap_info_rgb(&rgb));
}
} // namespace gameswf
