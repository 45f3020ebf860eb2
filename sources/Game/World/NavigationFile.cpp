// The navigation file (".pf"): per floor, tile records and edge lists, little-endian, packed.
// The whole file is checked against its size and its own node ids before anything of it is
// used; a refused file leaves the graphs empty and the tiles are generated instead.
#include "PhysicalWorld.h"

#include "FileSystemBase.h"
#include "os.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// One node record on disk is a u32 id, three f32 coordinates and a u8 flags byte, 4 + 12 + 1 = 17
// bytes. It is used to check a node count against the bytes left before allocating.
const zad::u64 k_nodeRecordSize = 17;
// One edge entry is a u32 target id and an f32 weight. The 8-byte list header (source id and
// count) is read separately and is not counted here.
const zad::u64 k_edgeEntrySize = 8;

// Bounded cursor over the file bytes. Each read copies the bytes as they are into the value, and
// fails without moving when fewer bytes remain.
class ByteReader
{
public:
	ByteReader(const zad::u8* data, zad::u64 size) : m_data(data), m_size(size), m_pos(0) {}
	zad::u64 left() const { return m_size - m_pos; }
	bool u32(zad::u32& v) { return raw(&v, 4); }
	bool f32(float& v) { return raw(&v, 4); }
	bool u8(zad::u8& v) { return raw(&v, 1); }

private:
	bool raw(void* out, zad::u64 n)
	{
		// A short read leaves both m_pos and the output untouched, so the caller can stop at the
		// first false.
		if (left() < n)
			return false;
		std::memcpy(out, m_data + m_pos, static_cast<size_t>(n));
		m_pos += n;
		return true;
	}

	const zad::u8* m_data;
	zad::u64 m_size;
	zad::u64 m_pos;
};

struct NodeRecord
{
	zad::u32 id;
	float x, y, z;
	zad::u8 flags;
};

struct EdgeRecord
{
	zad::u32 from;
	zad::u32 to;
	float weight;
};

struct FloorRecords
{
	std::vector<NodeRecord> nodes;
	std::vector<EdgeRecord> edges;
};

//! "Navigation file" and the file's name when it has one.
std::string navigationFile(const char* source)
{
	return source && *source ? std::string("Navigation file \"") + source + "\"" : std::string("Navigation file");
}

void refuse(const char* why, const char* source)
{
	const std::string line = navigationFile(source) + " refused (" + why + "); generating the tiles instead";
	zad::os::Printer::log(line.c_str(), zad::ELL_WARNING);
}

//! Reads and checks every floor of the file; false (with the reason) on any fault.
bool readFloors(ByteReader& in, size_t floorCount, std::vector<FloorRecords>& out, const char*& why)
{
	zad::u32 count = 0;
	if (!in.u32(count))
		return why = "no floor count", false;
	// The file must hold exactly one section per floor of the level, and this is checked before
	// anything is allocated.
	if (count != floorCount)
		return why = "floor count differs from the level's floors", false;
	out.resize(floorCount);
	for (FloorRecords& floor : out)
	{
		zad::u32 n = 0;
		if (!in.u32(n))
			return why = "truncated node count", false;
		// An empty floor has no node records and no edge lists, so the next u32 is the following
		// floor's node count.
		if (n == 0)
			continue;
		// Checked in 64 bits before resizing, so a huge count cannot allocate; for example, n =
		// 1000 needs 17000 bytes left. After this check the five reads of each node cannot fail,
		// which is why their results are not tested.
		if (static_cast<zad::u64>(n) * k_nodeRecordSize > in.left())
			return why = "node count beyond the end of the file", false;
		// Holds the ids of this floor only, so edges can never reach nodes of another floor.
		std::unordered_set<zad::u32> ids;
		floor.nodes.resize(n);
		for (NodeRecord& node : floor.nodes)
		{
			in.u32(node.id);
			in.f32(node.x);
			in.f32(node.y);
			in.f32(node.z);
			in.u8(node.flags);
			if (!std::isfinite(node.x) || !std::isfinite(node.y) || !std::isfinite(node.z))
				return why = "node position not a number", false;
			ids.insert(node.id);
		}
		// One edge list is read per node record; each list is a source id, a count and that many
		// entries.
		for (zad::u32 list = 0; list < n; ++list)
		{
			zad::u32 from = 0;
			zad::u32 m = 0;
			if (!in.u32(from) || !in.u32(m))
				return why = "truncated edge list", false;
			if (static_cast<zad::u64>(m) * k_edgeEntrySize > in.left())
				return why = "edge count beyond the end of the file", false;
			// An empty list may name any source; only lists with entries must start at a node this
			// floor defines.
			if (m != 0 && !ids.count(from))
				return why = "edge from a node the floor does not define", false;
			for (zad::u32 k = 0; k < m; ++k)
			{
				EdgeRecord edge;
				edge.from = from;
				in.u32(edge.to);
				in.f32(edge.weight);
				if (!ids.count(edge.to))
					return why = "edge to a node the floor does not define", false;
				if (!std::isfinite(edge.weight))
					return why = "edge weight not a number", false;
				floor.edges.push_back(edge);
			}
		}
	}
	return true;
}
} // namespace

bool PhysicalWorld::loadGraphFromMemory(const zad::u8* data, zad::u64 size, const char* source)
{
	// The old graphs go first, so both a refusal and a success start from empty floors.
	_dropGraphs();
	// Null data is read as zero bytes, which fails at the floor count.
	ByteReader in(data, data ? size : 0);
	std::vector<FloorRecords> records;
	const char* why = "";
	if (!readFloors(in, m_floors.size(), records, why))
	{
		refuse(why, source);
		// Nothing of the refused file was applied, because records reach the floors only after
		// readFloors succeeds.
		_loadNodes();
		return false;
	}
	if (in.left() != 0)
		zad::os::Printer::log((navigationFile(source) + " has bytes after its last floor; they are ignored").c_str(),
							  zad::ELL_WARNING);
	for (size_t i = 0; i < m_floors.size(); ++i)
	{
		Floor& floor = m_floors[i];
		// A repeated id overwrites the earlier record.
		for (const NodeRecord& r : records[i].nodes)
		{
			Tile* tile = floor.takeNode(r.id);
			tile->position = Point3Df(r.x, r.y, r.z);
			tile->flags = r.flags;
		}
		for (const EdgeRecord& r : records[i].edges)
		{
			// readFloors checked the ids, so both nodes exist. A repeated from/to pair returns the
			// existing edge, and the later weight wins.
			Edge* edge = floor.addEdge(r.from, r.to);
			edge->floor = &floor;
			edge->weight = r.weight;
		}
	}
	return true;
}

bool PhysicalWorld::loadGraph(const char* fileName)
{
	FileSystemBase* files = _fileSystem();
	IFileStream* stream = fileName && files ? files->openFile(fileName) : nullptr;
	if (!stream)
	{
		// Without a name nothing is logged, but the tiles are still generated.
		if (fileName)
		{
			const std::string line = std::string("Navigation file not found: ") + fileName;
			zad::os::Printer::log(line.c_str(), zad::ELL_WARNING);
		}
		_dropGraphs();
		_loadNodes();
		return false;
	}
	std::vector<zad::u8> bytes(stream->size());
	const unsigned int got = bytes.empty() ? 0 : stream->read(bytes.data(), static_cast<unsigned int>(bytes.size()));
	files->closeFile(stream);
	// A short read keeps only the bytes actually read, and the size checks then judge those.
	bytes.resize(got);
	return loadGraphFromMemory(bytes.data(), bytes.size(), fileName);
}
