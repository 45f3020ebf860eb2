#pragma once
// Bit and byte reader over a movie held in memory. Reads past the end (of the data or of the
// open tag) return zeros and mark the stream failed, so a truncated or hostile file can never
// make a reader leave its bytes.
#include "tu_types.h"

#include <string>
#include <vector>

namespace gameswf
{
class stream
{
public:
	stream(const Uint8* data, size_t size) : m_data(data), m_size(size) {}

	Uint32 read_uint(int bits);
	Sint32 read_sint(int bits);
	float read_fixed();	 //!< 16.16
	float read_fixed8(); //!< 8.8, signed
	bool read_bool() { return read_uint(1) != 0; }
	void align() { m_unused_bits = 0; }

	Uint8 read_u8();
	Sint8 read_s8() { return static_cast<Sint8>(read_u8()); }
	Uint16 read_u16();
	Sint16 read_s16() { return static_cast<Sint16>(read_u16()); }
	Uint32 read_u32();
	float read_float();
	double read_double();
	//! Up to the NUL (consumed) or the end of the open tag.
	std::string read_string();
	//! Copies count bytes; false (stream failed, out emptied) when fewer are left in the tag.
	bool read_bytes(void* out, size_t count);
	//! Byte-count-prefixed string.
	std::string read_string_with_length();
	//! Count of a style array: one byte, 0xFF meaning a 16-bit count follows (when extended).
	int read_variable_count(bool extended);

	size_t get_position() const { return m_pos; }
	//! Moves to a byte position inside the open tag (clamped to its end).
	void set_position(size_t pos);
	size_t get_size() const { return m_size; }
	//! Bytes left before the end of the open tag (or of the data).
	size_t get_remaining() const;
	const Uint8* get_data() const { return m_data; }

	//! Reads a tag header and limits reading to the tag; returns the type, or -1 at the end.
	int open_tag();
	void close_tag();
	size_t get_tag_end_position() const;
	size_t get_tag_length() const { return m_tag_length; }
	bool failed() const { return m_failed; }

private:
	bool take(size_t count);

	const Uint8* m_data;
	size_t m_size;
	size_t m_pos = 0;
	Uint8 m_current_byte = 0;
	int m_unused_bits = 0;
	bool m_failed = false;
	std::vector<size_t> m_tag_ends;
	size_t m_tag_length = 0;
};
} // namespace gameswf
