/*
 * Reads little-endian integers, bit fields, fixed-point and floating values and strings from a
 * byte buffer, keeping a byte position plus a partly used byte for bit reads. Every byte-level
 * read calls align first, so leftover bits are dropped whenever bit fields give way to bytes.
 * open_tag pushes a tag's end onto a stack and all bounds checks measure against the innermost
 * end, so a reader cannot run into the next tag; close_tag pops it and jumps to that end however
 * much was read. A read past the limit sets m_failed, which these methods never clear, and yields
 * zero.
 */
#include "gameswf_stream.h"

#include <cstring>

namespace gameswf
{
size_t stream::get_tag_end_position() const
{
	// With no tag open the limit is the whole buffer; otherwise it is the innermost open tag's
	// end.
	return m_tag_ends.empty() ? m_size : m_tag_ends.back();
}

size_t stream::get_remaining() const
{
	const size_t end = get_tag_end_position();
	// Compared first so a position at or beyond the end gives 0 instead of a wrapped unsigned
	// difference.
	return m_pos < end ? end - m_pos : 0;
}

// Only checks; the caller advances m_pos itself after a successful take.
bool stream::take(size_t count)
{
	if (count > get_remaining())
	{
		m_failed = true;
		// Jumping to the limit makes every later read in this tag fail too, instead of reading
		// leftover bytes.
		m_pos = get_tag_end_position();
		return false;
	}
	return true;
}

void stream::set_position(size_t pos)
{
	// The partial byte belongs to the old position, so bit reads restart on a fresh byte.
	m_unused_bits = 0;
	const size_t end = get_tag_end_position();
	m_pos = pos < end ? pos : end;
}

// Reads most significant bit first across bytes: with byte 0xB4 (10110100), read_uint(3) gives 5
// (101) and leaves 5 bits, then read_uint(4) gives 10 (1010).
Uint32 stream::read_uint(int bits)
{
	if (bits <= 0)
		return 0;
	if (bits > 32)
	{
		m_failed = true;
		return 0;
	}
	Uint32 value = 0;
	while (bits > 0)
	{
		if (m_unused_bits == 0)
		{
			// A short buffer discards the bits already gathered and returns 0.
			if (!take(1))
				return 0;
			m_current_byte = m_data[m_pos++];
			m_unused_bits = 8;
		}
		const int n = bits < m_unused_bits ? bits : m_unused_bits;
		const int shift = m_unused_bits - n;
		value = (n == 32 ? 0 : value << n) | ((m_current_byte >> shift) & ((1u << n) - 1));
		m_unused_bits -= n;
		bits -= n;
	}
	return value;
}

Sint32 stream::read_sint(int bits)
{
	if (bits <= 0)
		return 0;
	const Uint32 raw = read_uint(bits);
	// Sign-extends from the top field bit: for bits = 5, raw 26 (11010) becomes -6; a 32-bit field
	// is already full width.
	if (bits < 32 && (raw & (1u << (bits - 1))))
		return static_cast<Sint32>(raw | (~0u << bits));
	return static_cast<Sint32>(raw);
}

float stream::read_fixed()
{
	align();
	// 16.16 fixed point: 0x00018000 is 98304 / 65536 = 1.5.
	return static_cast<float>(static_cast<Sint32>(read_u32())) / 65536.0f;
}

float stream::read_fixed8()
{
	align();
	// 8.8 fixed point: 0xFF80 reads as -128, giving -0.5.
	return static_cast<float>(read_s16()) / 256.0f;
}

Uint8 stream::read_u8()
{
	align();
	if (!take(1))
		return 0;
	return m_data[m_pos++];
}

Uint16 stream::read_u16()
{
	align();
	if (!take(2))
		return 0;
	const Uint16 v = static_cast<Uint16>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
	m_pos += 2;
	return v;
}

Uint32 stream::read_u32()
{
	align();
	if (!take(4))
		return 0;
	const Uint32 v = static_cast<Uint32>(m_data[m_pos]) | (static_cast<Uint32>(m_data[m_pos + 1]) << 8) |
					 (static_cast<Uint32>(m_data[m_pos + 2]) << 16) | (static_cast<Uint32>(m_data[m_pos + 3]) << 24);
	m_pos += 4;
	return v;
}

float stream::read_float()
{
	const Uint32 bits = read_u32();
	float f;
	// memcpy reuses the bit pattern as an IEEE float without breaking aliasing rules.
	std::memcpy(&f, &bits, 4);
	return f;
}

double stream::read_double()
{
	// Action-record doubles store their high half first.
	const Uint64 high = read_u32();
	const Uint64 low = read_u32();
	const Uint64 bits = (high << 32) | low;
	double d;
	std::memcpy(&d, &bits, 8);
	return d;
}

std::string stream::read_string()
{
	align();
	std::string s;
	// Without a NUL the string ends at the tag's end and the stream is not marked failed.
	while (get_remaining() > 0)
	{
		const char c = static_cast<char>(m_data[m_pos++]);
		if (c == 0)
			return s;
		s += c;
	}
	return s;
}

std::string stream::read_string_with_length()
{
	const size_t len = read_u8();
	std::string s;
	// A length longer than what is left gives an empty string and marks the stream failed.
	if (!take(len))
		return s;
	s.assign(reinterpret_cast<const char*>(m_data + m_pos), len);
	m_pos += len;
	return s;
}

bool stream::read_bytes(void* out, size_t count)
{
	align();
	if (!take(count))
		return false;
	// A zero count never touches out.
	if (count)
		std::memcpy(out, m_data + m_pos, count);
	m_pos += count;
	return true;
}

int stream::read_variable_count(bool extended)
{
	int count = read_u8();
	// Only the extended form turns 0xFF into an escape; otherwise 255 is a plain count.
	if (extended && count == 0xFF)
		count = read_u16();
	return count;
}

int stream::open_tag()
{
	align();
	// Fewer than two bytes is treated as a normal end, not a failure.
	if (get_remaining() < 2)
		return -1;
	const Uint16 code = read_u16();
	// The header packs the type in the upper 10 bits and a short length in the low 6: 0x0085 is
	// type 2, length 5.
	const int type = code >> 6;
	Uint64 length = code & 0x3F;
	// 0x3F is the escape for a 32-bit length that follows the header.
	if (length == 0x3F)
	{
		if (get_remaining() < 4)
		{
			m_failed = true;
			return -1;
		}
		length = read_u32();
	}
	// A tag claiming more than is left is cut at the data's end; its reader sees the rest.
	const Uint64 end = static_cast<Uint64>(m_pos) + length;
	const size_t limit = get_tag_end_position();
	// Keeps the declared length even when the pushed end is clamped.
	m_tag_length = static_cast<size_t>(length);
	m_tag_ends.push_back(end > limit ? limit : static_cast<size_t>(end));
	return type;
}

void stream::close_tag()
{
	// A close without an open is ignored.
	if (m_tag_ends.empty())
		return;
	const size_t end = m_tag_ends.back();
	m_tag_ends.pop_back();
	// Skips whatever the tag's reader left unread.
	m_pos = end;
	m_unused_bits = 0;
}
} // namespace gameswf
