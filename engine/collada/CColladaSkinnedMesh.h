#pragma once
// Skinned Collada meshes: a source mesh (static or morphing) whose positions are deformed at
// every draw by a skeleton of scene nodes found by scope id under the scene root. Only positions
// are deformed, into a driver process buffer attached to a proxy of each source buffer; the
// buffers are drawn unlit and with an identity world transformation.
#include "CColladaMesh.h"
#include "CMeshBufferProxy.h"
#include "matrix4.h"

namespace zad
{
namespace collada
{
class IRootSceneNode;
}
namespace scene
{
class ISceneNode;

class IColladaSkinnedMesh : public IColladaMesh
{
public:
	explicit IColladaSkinnedMesh(const collada::CColladaDatabase& database)
		: IColladaMesh(database), SkinningEnabled(true)
	{
	}

	//! Deforms the positions of buffer i into wherever its proxy's positions point now.
	virtual void skin(u32 i) = 0;
	virtual void setIsSkinningEnabled(bool enabled) { SkinningEnabled = enabled; }
	bool isSkinningEnabled() const { return SkinningEnabled; }
	//! Gives the scratch block of buffer i back and leaves its positions unattached.
	void releaseProcessBuffer(video::IVideoDriver* driver, u32 i) override;

protected:
	bool SkinningEnabled;
};

class CColladaSkinnedMesh : public IColladaSkinnedMesh
{
public:
	struct SMatrixCacheEntry
	{
		//! Joint x inverse bind x bind shape.
		core::matrix4 SkinMatrix;
		//! The joint node's absolute transformation; null when no node was found.
		const core::matrix4* JointTransform;
	};
	struct SBuffer
	{
		collada::CMeshBufferProxy* Proxy;
		//! In 16-bit units: twice the influences of all vertices before the buffer's start.
		u32 FirstInfluence;
	};

	//! With perDraw false a driver must be given (blocks kept with each proxy's binding).
	CColladaSkinnedMesh(const collada::CColladaDatabase& database, const collada::SController& controller,
						const res::vector<res::String>* materials, collada::IRootSceneNode* root, bool perDraw,
						video::IVideoDriver* driver);
	~CColladaSkinnedMesh() override;

	u32 getMeshBufferCount() const override { return Buffers.size(); }
	IMeshBuffer* getMeshBuffer(u32 i) const override { return i < Buffers.size() ? Buffers[i].Proxy : nullptr; }
	IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
	const core::aabbox3df& getBoundingBox() const override;
	void setBoundingBox(const core::aabbox3df&) override {}
	void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
	E_MESH_KIND getType() const override { return ECMK_SKINNED; }
	void onAnimate(u32 timeMs) override;
	u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 i) override;
	void releaseProcessBuffer(video::IVideoDriver* driver, u32 i) override;
	void skin(u32 i) override;
	void setIsSkinningEnabled(bool enabled) override;

	//! Binds the skin to the joints under root; answers how many joints were found.
	u32 attach(ISceneNode* root);
	void prepareSkeletonMtxCache();
	void prepareSkeletonMtxPtrCache();
	void computeBoundingBox();

	IColladaMesh* getSourceMesh() const { return Source; }
	bool isBindShapeIdentity() const { return BindShapeIdentity; }
	const core::matrix4& getBindShapeMatrix() const { return BindShape; }
	bool isSkeletonChanged() const { return SkeletonChanged; }
	const core::array<SMatrixCacheEntry>& getMatrixCache() const { return MatrixCache; }
	u32 getFirstInfluence(u32 i) const { return i < Buffers.size() ? Buffers[i].FirstInfluence : 0; }
	//! False when the influence data were refused at construction (positions are then copied).
	bool hasUsableInfluences() const { return InfluencesUsable; }
	//! How many times the skin matrices were rebuilt: at most once per animated frame, and only
	//! when the frame skins the mesh.
	u32 getMatrixBuildCount() const { return MatrixBuilds; }

private:
	bool instanciateMesh(collada::IRootSceneNode* root);
	void prepareSkinBuffers(bool perDraw, video::IVideoDriver* driver);
	bool checkInfluences();
	void lookUpJoints();

	bool BindShapeIdentity;
	//! The joints moved since the box was last computed.
	bool SkeletonChanged;
	//! The joints moved since the skin matrices were last built.
	bool MatricesStale;
	bool JointsUnresolved;
	bool SourceHoldsProcessBuffer;
	core::array<SMatrixCacheEntry> MatrixCache;
	core::aabbox3df Box;
	core::array<SBuffer> Buffers;
	IColladaMesh* Source;
	collada::SSkin Skin;
	const res::vector<res::String>* Materials;
	ISceneNode* Root;

	core::matrix4 BindShape;
	//! Checked views into the skin record (null when refused).
	const u8* Counts;
	const u32* Influences;
	const f32* Weights;
	u32 JointCount;
	bool InfluencesUsable;
	u32 MatrixBuilds;
};

} // namespace scene
} // namespace zad
