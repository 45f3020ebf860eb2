#pragma once
// The terrain node: a grid of S x S vertices from a height map, cut into patches of P vertices
// a side that share their borders. Position, rotation and scale are baked into the render
// buffer's vertices; each frame the patches choose a level of detail from the camera's distance
// and their indices are written into the render buffer, finer patches taking only the vertices
// of a coarser neighbour along their shared border so that no cracks open.
#include "CDynamicMeshBuffer.h"
#include "ITerrainSceneNode.h"
#include "SMesh.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;
}
namespace scene
{

class CTerrainSceneNode : public ITerrainSceneNode
{
public:
	CTerrainSceneNode(io::IFileSystem* fs, s32 id, s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize,
					  const core::vector3df& position, const core::quaternion& rotation, const core::vector3df& scale);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	~CTerrainSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return TerrainData.BoundingBox; }
	const core::aabbox3df& getBoundingBox(s32 patchX, s32 patchZ) const override;
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return Mesh.getMeshBufferCount(); }
	const core::vector3df& getScale() const override { return TerrainData.Scale; }
	void setScale(const core::vector3df& scale) override;
	const core::quaternion& getRotation() const override { return TerrainData.Rotation; }
	void setRotation(const core::quaternion& rotation) override;
	const core::vector3df& getPosition() const override { return TerrainData.Position; }
	void setPosition(const core::vector3df& newpos) override;
	ESCENE_NODE_TYPE getType() const override { return ESNT_TERRAIN; }
	ISceneNode* clone() override;

	u32 getIndexCount() const override { return static_cast<u32>(IndicesToRender); }
	IMesh* getMesh() override { return &Mesh; }
	IMeshBuffer* getRenderBuffer() override { return RenderBuffer; }
	void getMeshBufferForLOD(IDynamicMeshBuffer& mb, s32 LOD = 0) const override;
	s32 getIndicesForPatch(core::array<u32>& indices, s32 patchX, s32 patchZ, s32 LOD = 0) override;
	s32 getCurrentLODOfPatches(core::array<s32>& LODs) const override;
	void setLODOfPatch(s32 patchX, s32 patchZ, s32 LOD = 0) override;
	const core::vector3df& getTerrainCenter() const override { return TerrainData.Center; }
	f32 getHeight(f32 x, f32 z) const override;
	void setCameraMovementDelta(f32 delta) override { CameraMovementDelta = delta; }
	void setCameraRotationDelta(f32 delta) override { CameraRotationDelta = delta; }
	void setDynamicSelectorUpdate(bool bVal) override { DynamicSelectorUpdate = bVal; }
	bool overrideLODDistance(s32 LOD, f64 newDistance) override;
	void scaleTexture(f32 scale = 1.0f, f32 scale2 = 0.0f) override;
	bool loadHeightMap(io::IReadFile* file, video::SColor vertexColor = video::SColor(255, 255, 255, 255),
					   s32 smoothFactor = 0) override;
	bool loadHeightMapRAW(io::IReadFile* file, s32 bitsPerPixel = 16,
						  video::SColor vertexColor = video::SColor(255, 255, 255, 255),
						  s32 smoothFactor = 0) override;

	virtual void setRotationPivot(const core::vector3df& pivot);
	virtual bool preRenderLODCalculations();
	virtual void preRenderIndicesCalculations();

	//! Every patch at one level (-1: not drawn).
	void setCurrentLODOfPatches(s32 lod);
	//! Patch i takes element i; an array of another size than the patch count is refused.
	bool setCurrentLODOfPatches(const core::array<s32>& lodarray);

	s32 getGridSize() const { return TerrainData.Size; }
	s32 getPatchCount() const { return TerrainData.PatchCount; }
	s32 getPatchSize() const { return TerrainData.PatchSize; }
	s32 getMaxLOD() const { return TerrainData.MaxLOD; }
	const core::array<f64>& getLODDistanceThresholds() const { return TerrainData.LODDistanceThreshold; }
	const core::vector3df& getRotationPivot() const { return TerrainData.RotationPivot; }
	const core::stringc& getHeightMapFileName() const { return HeightmapFile; }

private:
	struct STerrainData
	{
		STerrainData(s32 patchSize, s32 maxLOD, const core::vector3df& position, const core::quaternion& rotation,
					 const core::vector3df& scale);

		s32 Size;
		core::vector3df Position;
		core::quaternion Rotation;
		core::vector3df RotationPivot;
		core::vector3df Scale;
		core::vector3df Center;
		s32 PatchSize;
		s32 CalcPatchSize;
		s32 PatchCount;
		s32 MaxLOD;
		core::aabbox3df BoundingBox;
		core::array<f64> LODDistanceThreshold;
	};

	struct STerrainPatch
	{
		STerrainPatch()
			: CurrentLOD(-1), BoundingBox(-1, -1, -1, 1, 1, 1), Top(nullptr), Bottom(nullptr), Right(nullptr),
			  Left(nullptr)
		{
		}

		s32 CurrentLOD;
		core::aabbox3df BoundingBox;
		core::vector3df Center;
		STerrainPatch* Top;
		STerrainPatch* Bottom;
		STerrainPatch* Right;
		STerrainPatch* Left;
	};

	bool loadHeightMapFrom(video::IVideoDriver* driver, io::IReadFile* file, video::SColor vertexColor,
						   s32 smoothFactor);
	bool beginLoad(io::IReadFile* file);
	bool setGridSize(s64 size);
	void finishLoad(CDynamicMeshBuffer* mb, s32 smoothFactor);
	void createPatches();
	void calculatePatchData();
	void calculateDistanceThresholds(bool scalechanged = false);
	void fillDefaultDistanceThresholds();
	void applyTransformation();
	s32 getIndex(s32 patchX, s32 patchZ, s32 patchIndex, u32 vX, u32 vZ) const;
	bool hasPatch(s32 patchX, s32 patchZ) const;
	void smoothTerrain(IDynamicMeshBuffer* mb, s32 smoothFactor) const;
	void calculateNormals(IDynamicMeshBuffer* mb) const;
	template <class I>
	s32 writePatchIndices(I* out, s32 patchIndex, s32 lod) const;
	//! Draws the render buffer's indices in runs of at most perDraw triangles.
	void drawInParts(video::IVideoDriver* driver, u32 triangles, u32 perDraw);

	STerrainData TerrainData;
	STerrainPatch* TerrainPatches;
	SMesh Mesh;
	CDynamicMeshBuffer* RenderBuffer;
	s32 IndicesToRender;
	//! Indices the render buffer holds when every patch is drawn at level 0.
	u32 FullIndexCount;
	bool DynamicSelectorUpdate;
	bool OverrideDistanceThreshold;
	bool UseDefaultRotationPivot;
	bool ForceRecalculation;
	core::vector3df OldCameraPosition;
	core::vector3df OldCameraRotation;
	f32 OldCameraFOV;
	f32 CameraMovementDelta;
	f32 CameraRotationDelta;
	f32 CameraFOVDelta;
	f32 TCoordScale1;
	f32 TCoordScale2;
	core::stringc HeightmapFile;
	io::IFileSystem* FileSystem;
	//! The pivot of the last re-transformation, which height queries turn back about.
	core::vector3df AppliedPivot;
};

} // namespace scene
} // namespace zad
