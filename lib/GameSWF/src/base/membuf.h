#pragma once
// A growable block of bytes owned by the kit (whole files, image payloads, action blocks).
#include "tu_types.h"

#include <vector>

namespace gameswf
{
class membuf
{
public:
	membuf() = default;
	membuf(const void* data, size_t size) { append(data, size); }

	size_t size() const { return m_data.size(); }
	const Uint8* data() const { return m_data.data(); }
	Uint8* data() { return m_data.data(); }
	void resize(size_t size) { m_data.resize(size); }
	void append(const void* data, size_t size)
	{
		const Uint8* p = static_cast<const Uint8*>(data);
		m_data.insert(m_data.end(), p, p + size);
	}

private:
	std::vector<Uint8> m_data;
};
} // namespace gameswf
