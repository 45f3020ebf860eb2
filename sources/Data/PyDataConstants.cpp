#include "PyDataConstants.h"

#include "DataReader.h"
#include "Memory.h"

using namespace zad;

namespace
{
// A name of the constants stream: false for a name of k_nameBuffer bytes or more, or one
// that runs past the end of the stream.
bool readName(data::DataReader& in, std::string& name)
{
	const u32 length = in.u32le();
	if (in.failed() || length >= PyDataConstants::k_nameBuffer)
		return false;
	const u8* const bytes = in.take(length);
	if (!bytes)
		return false;
	name.assign(reinterpret_cast<const char*>(bytes), length);
	return true;
}
} // namespace

PyDataConstants::PyDataConstants(DataReloaderManager* monitor) : m_monitor(monitor)
{
	// The reload monitor is kept for a build that watches data files; this one never does.
	static_cast<void>(m_monitor);
}

PyDataConstants::~PyDataConstants()
{
}

int PyDataConstants::Load()
{
	return 1;
}

void PyDataConstants::reloadData(IStreamBase* stream, const char* fileName)
{
	u64 size = 0;
	u8* const bytes = data::readWholeStream(stream, size);
	data::DataReader in(bytes, size, fileName);
	// A stream that ends early keeps what was read up to there; counts are bounded by the
	// bytes left (every group and entry takes at least 8 bytes).
	const u32 groups = in.u32le();
	std::string group;
	std::string name;
	for (u32 g = 0; g < groups && in.count(groups - g, 8); ++g)
	{
		if (!readName(in, group))
			break;
		const u32 entries = in.u32le();
		if (in.failed())
			break;
		u32 e = 0;
		for (; e < entries && in.count(entries - e, 8); ++e)
		{
			if (!readName(in, name))
				break;
			const s32 value = in.get<s32>();
			if (in.failed())
				break;
			m_constants[group][name] = value;
		}
		if (e < entries)
			break;
	}
	if (in.failed())
		data::logDataError("[PyData Constants] : constants stream ends early", fileName ? fileName : "");
	GameFree(bytes);
}

int PyDataConstants::getConstant(const char* group, const char* name) const
{
	if (!group || !name)
		return 0;
	const auto g = m_constants.find(group);
	if (g == m_constants.end())
		return 0;
	const auto n = g->second.find(name);
	return n == g->second.end() ? 0 : n->second;
}
