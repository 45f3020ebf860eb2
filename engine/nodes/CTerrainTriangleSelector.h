#pragma once
// The triangles of a terrain node, one record per patch with the patch's box, so that box and
// segment queries skip whole patches. A snapshot of the render buffer at one level of detail
// (or each patch's current level) taken by setTriangleData.
#include "ITriangleSelector.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{
class ITerrainSceneNode;

class CTerrainTriangleSelector : public ITriangleSelector
{
public:
	CTerrainTriangleSelector(ITerrainSceneNode* node, s32 LOD);
	~CTerrainTriangleSelector() override;

	s32 getTriangleCount() const override { return static_cast<s32>(TrianglePatches.TotalTriangles); }
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
					  const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::aabbox3df& box,
					  const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::line3df& line,
					  const core::matrix4* transform = nullptr) const override;

	//! Takes the node's triangles again; level -1 means each patch's current level.
	virtual void setTriangleData(ITerrainSceneNode* node, s32 LOD);

	struct STerrainPatchTriangles
	{
		STerrainPatchTriangles() : NumTriangles(0), Box(-1, -1, -1, 1, 1, 1) { Triangles.setAllocationGranularity(1); }

		core::array<core::triangle3df> Triangles;
		s32 NumTriangles;
		core::aabbox3df Box;
	};

	struct SGeoMipMapTrianglePatches
	{
		SGeoMipMapTrianglePatches() : NumPatches(0), TotalTriangles(0)
		{
			TrianglePatchArray.setAllocationGranularity(1);
		}

		core::array<STerrainPatchTriangles> TrianglePatchArray;
		s32 NumPatches;
		u32 TotalTriangles;
	};

	const SGeoMipMapTrianglePatches& getPatches() const { return TrianglePatches; }
	//! The node given at construction; not grabbed.
	ITerrainSceneNode* getTerrainNode() const { return SceneNode; }

private:
	enum E_FILTER
	{
		EF_ALL,
		EF_BOX,
		EF_LINE
	};
	void collect(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, E_FILTER filter,
				 const core::aabbox3df* box, const core::line3df* line, const core::matrix4* transform) const;

	ITerrainSceneNode* SceneNode;
	SGeoMipMapTrianglePatches TrianglePatches;
};

} // namespace scene
} // namespace zad
