// Ray picks, floor-height queries and ellipsoid slides on a 50,000-triangle floor, answered
// through the octree selector and through the plain mesh selector, with the ratio of the two.
#include "BenchBrief.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "CEmptySceneNode.h"
#include "CMeshBuffer.h"
#include "COctTreeTriangleSelector.h"
#include "CSceneCollisionManager.h"
#include "SMesh.h"

using namespace zad;

namespace
{
//! Cells per side: 158 x 158 x 2 = 49,928 triangles.
const u32 k_cells = 158;
// The floor is a square of this side centred on the origin, so x and y run from -4000 to 4000.
const f32 k_extent = 8000.0f;
// Each query set holds this many entries, and the timed loops cycle through them.
const u32 k_queries = 256;
const u32 k_slidesPerFrame = 1000;

// Stays within ±40. It also places the pick targets and walkers on the surface.
f32 heightAt(f32 x, f32 y) { return 40.0f * std::sin(x * 0.003f) * std::cos(y * 0.002f); }

//! A rolling floor split into several buffers (16-bit indices address 65,536 vertices each).
scene::SMesh* makeTerrain()
{
	scene::SMesh* mesh = new scene::SMesh();
	// Cell size: 8000 / 158 ≈ 50.6 units.
	const f32 step = k_extent / k_cells;
	const u32 bands = 4;
	// 158 / 4 + 1 = 40 cell rows per band, so the bands start at rows 0, 40, 80 and 120. The last
	// band is cut to 38 rows by the min. A full band has 41 × 159 = 6,519 vertices.
	const u32 rowsPerBand = k_cells / bands + 1;
	for (u32 band = 0; band * rowsPerBand < k_cells; ++band)
	{
		scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
		const u32 firstRow = band * rowsPerBand;
		const u32 lastRow = std::min(firstRow + rowsPerBand, k_cells);
		// The loop includes lastRow, so neighbouring bands both hold their shared border row. That
		// lets indices stay local to each band.
		for (u32 j = firstRow; j <= lastRow; ++j)
			for (u32 i = 0; i <= k_cells; ++i)
			{
				const f32 x = -k_extent * 0.5f + step * i;
				const f32 y = -k_extent * 0.5f + step * j;
				buffer->Vertices.push_back(video::S3DVertex(core::vector3df(x, y, heightAt(x, y)),
															core::vector3df(0, 0, 1), video::SColor(0xFFFFFFFF),
															core::vector2df()));
			}
		const u32 row = k_cells + 1;
		for (u32 j = 0; j < lastRow - firstRow; ++j)
			for (u32 i = 0; i < k_cells; ++i)
			{
				// Vertex a is this cell's corner, b the next one along the row, c the one a row
				// on, and d diagonal. The cell becomes triangles a-b-d and a-d-c.
				const u16 a = static_cast<u16>(j * row + i);
				const u16 b = static_cast<u16>(a + 1);
				const u16 c = static_cast<u16>(a + row);
				const u16 d = static_cast<u16>(c + 1);
				for (u16 k : {a, b, d, a, d, c})
					buffer->Indices.push_back(k);
			}
		mesh->addMeshBuffer(buffer);
		buffer->drop();
	}
	return mesh;
}

struct Fixture
{
	Fixture() : mesh(makeTerrain()), node(new scene::CEmptySceneNode(-1)), manager(nullptr, nullptr)
	{
		// The node's absolute transform is computed before the selectors are built from it.
		node->updateAbsolutePosition(false);
		plain = new scene::CTriangleSelector(mesh, node);
		octree = new scene::COctTreeTriangleSelector(mesh, node, 32);
		// The fixed seed gives the same queries on every run, so the octree and plain runs answer
		// identical sets.
		std::mt19937 rng(42);
		std::uniform_real_distribution<f32> where(-k_extent * 0.45f, k_extent * 0.45f);
		for (u32 i = 0; i < k_queries; ++i)
		{
			const f32 x = where(rng);
			const f32 y = where(rng);
			// A vertical segment from 1000 above to 1000 below the point. It always crosses the
			// floor, whose height never leaves ±40.
			heights.push_back(core::line3df(x, y, 1000.0f, x, y, -1000.0f));
			// A touch pick: from a camera 600 above and 500 behind the point, on to the far plane.
			const core::vector3df eye(x, y - 500.0f, 600.0f);
			const core::vector3df ground(x + where(rng) * 0.02f, y, heightAt(x, y));
			// The eye is about 781 from the ground point (500 back, 600 up), so a 3000-long ray
			// passes well beyond the floor.
			picks.push_back(core::line3df(eye, eye + (ground - eye).normalize() * 3000.0f));
			// Walkers start 25 above the floor, 5 above the bottom of an ellipsoid whose z radius
			// is 20.
			walkers.push_back(core::vector3df(x, y, heightAt(x, y) + 25.0f));
		}
	}
	~Fixture()
	{
		plain->drop();
		octree->drop();
		node->drop();
		mesh->drop();
	}
	scene::ITriangleSelector* selector(bool useOctree) const { return useOctree ? octree : plain; }

	scene::SMesh* mesh;
	scene::CEmptySceneNode* node;
	scene::CSceneCollisionManager manager;
	scene::CTriangleSelector* plain;
	scene::COctTreeTriangleSelector* octree;
	std::vector<core::line3df> heights;
	std::vector<core::line3df> picks;
	std::vector<core::vector3df> walkers;
};

Fixture& fixture()
{
	static Fixture f;
	return f;
}

//! Triangles handed to the collision test per query, averaged over the query set.
double trianglesPerQuery(const std::vector<core::line3df>& lines, const scene::ITriangleSelector* selector)
{
	// Sized for every triangle of the selector, so the buffer never caps getTriangles and count is
	// the full set handed back.
	std::vector<core::triangle3df> out(static_cast<size_t>(selector->getTriangleCount()));
	double total = 0;
	for (const core::line3df& line : lines)
	{
		s32 count = 0;
		selector->getTriangles(out.data(), static_cast<s32>(out.size()), count, line);
		total += count;
	}
	return total / static_cast<double>(lines.size());
}

void runLineQueries(benchmark::State& state, const std::vector<core::line3df>& lines, bool useOctree)
{
	Fixture& f = fixture();
	scene::ITriangleSelector* selector = f.selector(useOctree);
	size_t i = 0;
	u32 hits = 0;
	for (auto _ : state)
	{
		core::vector3df point;
		core::triangle3df triangle;
		// The boolean hit adds 0 or 1.
		hits += f.manager.getCollisionPoint(lines[i], selector, point, triangle);
		benchmark::DoNotOptimize(point);
		i = (i + 1) % lines.size();
	}
	// Both counters are computed after the timed loop, so they add nothing to the measured time.
	state.counters["triangles_per_query"] = trianglesPerQuery(lines, selector);
	state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_FloorHeight_Octree(benchmark::State& state) { runLineQueries(state, fixture().heights, true); }
void BM_FloorHeight_Plain(benchmark::State& state) { runLineQueries(state, fixture().heights, false); }
void BM_RayPick_Octree(benchmark::State& state) { runLineQueries(state, fixture().picks, true); }
void BM_RayPick_Plain(benchmark::State& state) { runLineQueries(state, fixture().picks, false); }

//! One frame: every walker takes a small step and falls under gravity onto the floor. The brief
//! run, which only checks that the case works, makes a frame of a few slides.
void runSlides(benchmark::State& state, bool useOctree)
{
	Fixture& f = fixture();
	scene::ITriangleSelector* selector = f.selector(useOctree);
	// With brief set, each frame runs 10 slides instead of 1000.
	const u32 slides = zadbench::brief() ? 10 : k_slidesPerFrame;
	for (auto _ : state)
	{
		for (u32 k = 0; k < slides; ++k)
		{
			// Slides wrap over the 256 walkers, each about four times per frame. The end position
			// is never stored back, so every frame repeats identical slides.
			const core::vector3df& start = f.walkers[k % f.walkers.size()];
			core::triangle3df triangle;
			bool falling = false;
			const core::vector3df end = f.manager.getCollisionResultPosition(
				selector, start, core::vector3df(10, 10, 20), core::vector3df(3, 2, 0), triangle, falling, 0.0005f,
				core::vector3df(0, 0, -8));
			benchmark::DoNotOptimize(end);
		}
	}
	// What one pass hands to the triangle test: the box around the step, grown by the radii.
	std::vector<core::triangle3df> out(static_cast<size_t>(selector->getTriangleCount()));
	double total = 0;
	for (const core::vector3df& start : f.walkers)
	{
		// The step's box runs from start minus the radii (10, 10, 20) to start plus the radii plus
		// the velocity (3, 2, 0), giving the upper offset (13, 12, 20).
		const core::aabbox3df box(start - core::vector3df(10, 10, 20), start + core::vector3df(13, 12, 20));
		s32 count = 0;
		selector->getTriangles(out.data(), static_cast<s32>(out.size()), count, box);
		total += count;
	}
	state.counters["triangles_per_query"] = total / static_cast<double>(f.walkers.size());
}

void BM_Slides1000_Octree(benchmark::State& state) { runSlides(state, true); }
void BM_Slides1000_Plain(benchmark::State& state) { runSlides(state, false); }

BENCHMARK(BM_FloorHeight_Octree);
BENCHMARK(BM_FloorHeight_Plain);
BENCHMARK(BM_RayPick_Octree);
BENCHMARK(BM_RayPick_Plain);
BENCHMARK(BM_Slides1000_Octree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Slides1000_Plain)->Unit(benchmark::kMillisecond);

// Prints as the console reporter does, while keeping each successful run's CPU time and
// triangles_per_query by run name. At the end it pairs every _Octree run with its _Plain twin.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run& run : runs)
		{
			if (run.error_occurred)
				continue;
			const std::string name = run.run_name.str();
			m_cpu[name] = run.GetAdjustedCPUTime();
			const auto it = run.counters.find("triangles_per_query");
			if (it != run.counters.end())
				m_triangles[name] = it->second.value;
		}
	}

	void Finalize() override
	{
		ConsoleReporter::Finalize();
		for (const auto& entry : m_cpu)
		{
			const std::string& name = entry.first;
			const size_t at = name.find("_Octree");
			if (at == std::string::npos)
				continue;
			// Swaps the tag, for example BM_RayPick_Octree to BM_RayPick_Plain. Seven is the
			// length of "_Octree", so any text after it is kept.
			const std::string plain = name.substr(0, at) + "_Plain" + name.substr(at + 7);
			if (!m_cpu.count(plain))
				continue;
			// Plain time over octree time: 2.0 ms plain against 0.5 ms octree prints 4.0x.
			std::printf("%s: octree %.1fx faster", name.substr(0, at).c_str(), m_cpu[plain] / entry.second);
			// The triangle ratio is printed only when the octree count is positive, so it never
			// divides by zero.
			if (m_triangles.count(name) && m_triangles[name] > 0)
				std::printf(", %.1fx fewer triangle tests (%.0f vs %.0f per query)",
							m_triangles[plain] / m_triangles[name], m_triangles[name], m_triangles[plain]);
			std::printf("\n");
		}
	}

private:
	std::map<std::string, double> m_cpu;
	std::map<std::string, double> m_triangles;
};
} // namespace

// A custom main, so RatioReporter replaces the default reporter and its pairing runs after all
// benchmarks.
int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	return 0;
}
