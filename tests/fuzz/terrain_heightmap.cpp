// Arbitrary bytes as a terrain height map: the first byte picks the form (an image under one of
// the loaders' names, or a RAW file at the bit depth of the second byte), the next two the patch
// size and the maximum level. What loads is queried for heights, indices at every level, the
// whole-terrain buffer and the triangle selector, and every index must name a vertex.
// Grids of up to 129 × 129 heights are fuzzed (two patches of the largest size along a side):
// larger ones take long to build and say nothing new, so a RAW map is cut to that many samples.
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "CTerrainSceneNode.h"
#include "CTerrainTriangleSelector.h"
#include "EngineFuzzSupport.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "NodeStockKinds.h"
#include "os.h"

#include <cstdlib>

namespace
{
using namespace zad;

const s32 k_maxSide = 129;

struct TerrainServices
{
	TerrainServices()
	{
		fuzz::logToBoundedBuffer();
		scene::registerNodeStockKinds();
		fs = io::createFileSystem();
		driver = new video::CNullDriver(fs, core::dimension2d<s32>(320, 480));
		manager = new scene::CSceneManager(driver, fs, nullptr);
	}
	io::IFileSystem* fs;
	video::CNullDriver* driver;
	scene::CSceneManager* manager;
};

void checkIndices(const scene::IMeshBuffer* mb, u32 count)
{
	const bool wide = mb->getIndexType() == video::EIT_32BIT;
	for (u32 i = 0; i < count; ++i)
	{
		const u32 index = wide ? static_cast<const u32*>(mb->getIndices())[i]
							   : static_cast<const u16*>(mb->getIndices())[i];
		if (index >= mb->getVertexCount())
			std::abort();
	}
}

void exercise(scene::CTerrainSceneNode* node)
{
	const s32 n = node->getPatchCount();
	for (f32 x = -3.0f; x < 300.0f; x += 37.5f)
		node->getHeight(x, x * 0.7f);
	core::array<u32> indices;
	for (s32 level = -1; level <= node->getMaxLOD(); ++level)
	{
		const s32 written = node->getIndicesForPatch(indices, n / 2, n - 1, level);
		for (s32 i = 0; i < written; ++i)
			if (indices[static_cast<u32>(i)] >= node->getRenderBuffer()->getVertexCount())
				std::abort();
	}
	node->setCurrentLODOfPatches(node->getMaxLOD() - 1);
	node->setLODOfPatch(0, 0, 0);
	node->preRenderIndicesCalculations();
	checkIndices(node->getRenderBuffer(), node->getIndexCount());
	scene::CDynamicMeshBuffer whole(video::EVT_2TCOORDS, video::EIT_16BIT);
	node->getMeshBufferForLOD(whole, 1);
	checkIndices(&whole, whole.getIndexCount());
	scene::CTerrainTriangleSelector selector(node, -1);
	core::triangle3df triangles[64];
	s32 count = 0;
	selector.getTriangles(triangles, 64, count, core::aabbox3df(0, -1000, 0, 20, 1000, 20));
	if (count > 64)
		std::abort();
}

bool asksForLargeGrid(long long width, long long height)
{
	// Either side alone past the limit answers it; the product of two 32-bit sides could overflow.
	if (width > k_maxSide * k_maxSide || height > k_maxSide * k_maxSide)
		return true;
	return width * height > k_maxSide * k_maxSide;
}

long long bigEndian32(const uint8_t* p)
{
	return (static_cast<long long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

long long littleEndian32(const uint8_t* p)
{
	return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
								(static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static TerrainServices* services = new TerrainServices();
	if (size < 3)
		return 0;
	const char* const names[4] = {"h.png", "h.tga", "h.bmp", "h.ppm"};
	const u8 form = data[0] % 5;
	const s32 patchSizes[6] = {9, 17, 33, 65, 2, 1};
	const s32 patchSize = patchSizes[data[1] % 6];
	const s32 maxLOD = static_cast<s32>(data[2] % 10) - 1;
	data += 3;
	size -= 3;
	if (form < 4)
	{
		// A TGA header asks for its size and runs fill it from a few bytes: refused before the
		// probe decodes a picture of millions of pixels only to find it too wide.
		if (form == 1 && size >= 16 && asksForLargeGrid(data[12] | (data[13] << 8), data[14] | (data[15] << 8)))
			return 0;
		// So do a PNG's header chunk and a BMP's information header.
		if (form == 0 && size >= 24 && asksForLargeGrid(bigEndian32(data + 16), bigEndian32(data + 20)))
			return 0;
		if (form == 2 && size >= 26 &&
			asksForLargeGrid(std::llabs(littleEndian32(data + 18)), std::llabs(littleEndian32(data + 22))))
			return 0;
		io::IReadFile* probe = fuzz::memoryReadFile(data, size, names[form]);
		video::IImage* image = probe ? services->driver->createImageFromFile(probe) : nullptr;
		if (probe)
			probe->drop();
		if (!image)
			return 0;
		const bool small = image->getDimension().Width <= k_maxSide && image->getDimension().Height <= k_maxSide;
		image->drop();
		if (!small)
			return 0;
	}
	const s32 bits = size ? static_cast<s32>(data[0]) % 40 : 0;
	const size_t rawBytes = static_cast<size_t>(k_maxSide * k_maxSide * (bits >= 8 ? bits / 8 : 1));
	if (form == 4 && size > rawBytes)
		size = rawBytes;
	io::IReadFile* file = fuzz::memoryReadFile(data, size, form < 4 ? names[form] : "h.raw");
	if (!file)
		return 0;
	scene::CTerrainSceneNode* node = static_cast<scene::CTerrainSceneNode*>(services->manager->addTerrainSceneNode(
		form < 4 ? file : static_cast<io::IReadFile*>(nullptr), nullptr, -1, core::vector3df(0, 0, 0),
		core::vector3df(0, 0.3f, 0), core::vector3df(2, 1, 2), video::SColor(255, 255, 255, 255), maxLOD, patchSize, 1,
		true));
	if (node && form == 4 && size > 0)
		node->loadHeightMapRAW(file, bits, video::SColor(255, 255, 255, 255), 1);
	file->drop();
	if (node)
	{
		exercise(node);
		node->remove();
	}
	// The next input must find the scene as the first did.
	if (!services->manager->getRootSceneNode()->getChildren().empty())
		std::abort();
	return 0;
}
