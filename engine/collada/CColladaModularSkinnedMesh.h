#pragma once
// A character mesh that changes its look by equipment: one slot per category, at most one
// skinned module per slot, and the selected modules merged into one shared buffer per distinct
// material. Positions are left out of the merged storage and skinned per draw into a process
// buffer by the modules themselves, redirected into the merged stream.
#include "CColladaMeshBufferRef.h"
#include "CColladaSkinnedMesh.h"

namespace zad
{
namespace collada
{
class IRootSceneNode;
}
namespace scene
{

class CColladaModularSkinnedMesh : public IColladaSkinnedMesh
{
public:
	enum E_BUFFER_POLICY
	{
		EBP_GROW = 0,
		EBP_EXACT = 1,
		EBP_FIXED_MAXIMUM = 2
	};
	enum E_MERGE_RESULT
	{
		EMR_DONE = 0,
		EMR_ALLOCATION_FAILED = 1,
		EMR_FIXED_MAXIMUM_TOO_SMALL = 2,
		//! A merged buffer would pass 65,536 vertices, which 16-bit indices cannot address.
		EMR_TOO_MANY_VERTICES = 3
	};
	struct SModularMeshBuffer
	{
		CColladaMeshBufferRef* Buffer = nullptr;
		video::SMaterial Material;
		core::array<u32> Categories;
		u8* Storage = nullptr;
		u32 StorageSize = 0;
	};

	//! Selector 0 gives the exact policy, any other value the grow policy.
	CColladaModularSkinnedMesh(const collada::CColladaDatabase& database, const collada::SInstanceModularSkin& instance,
							   collada::IRootSceneNode* root, s32 policy, bool, video::IVideoDriver*);
	~CColladaModularSkinnedMesh() override;

	u32 getMeshBufferCount() const override { return Merged.size(); }
	IMeshBuffer* getMeshBuffer(u32 i) const override { return i < Merged.size() ? Merged[i]->Buffer : nullptr; }
	IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
	const core::aabbox3df& getBoundingBox() const override;
	void setBoundingBox(const core::aabbox3df&) override {}
	void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
	E_MESH_KIND getType() const override { return ECMK_MODULAR_SKINNED; }
	void onAnimate(u32 timeMs) override;
	u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 i) override;
	void skin(u32 i) override;
	void setIsSkinningEnabled(bool enabled) override;

	s32 getCategoryCount() const;
	s32 getCategoryModuleCount(s32 category) const;
	const c8* getCategoryName(s32 category) const;
	s32 getCategoryId(const c8* name) const;
	const c8* getModuleName(s32 category, s32 module) const;
	//! The first module of any category with that name (index within its category), or -1.
	s32 getModuleId(const c8* name) const;
	//! The module of that name within the category, or -1.
	s32 getModuleId(s32 category, const c8* name) const;
	s32 getCurrentModuleId(u32 slot) const { return slot < Ids.size() ? Ids[slot] : -1; }
	const c8* getCurrentModuleName(u32 slot) const;
	//! Selects module m of category c (-1 empties the slot); merges unless nothing changes.
	void setCategoryModule(s32 category, s32 module);
	//! By names, the module looked up within the named category; unknown names change nothing.
	s32 setCategoryModule(const c8* category, const c8* module);
	s32 setModule(u32 slot, IColladaSkinnedMesh* mesh);
	s32 setModules(IColladaSkinnedMesh* const* meshes, u32 count);
	s32 setModuleCount(u32 count, bool rebuild);
	s32 realloc(u32) { return 0; }
	s32 updateBuffer(bool leaveOutPositions);
	void computeBoundingBox();

	E_BUFFER_POLICY getBufferPolicy() const { return Policy; }
	void setBufferPolicy(E_BUFFER_POLICY policy) { Policy = policy; }
	const SModularMeshBuffer* getMerged(u32 i) const { return i < Merged.size() ? Merged[i] : nullptr; }
	IColladaSkinnedMesh* getModule(u32 slot) const { return slot < Modules.size() ? Modules[slot] : nullptr; }
	//! The stride of merged buffer i's vertex records.
	u32 getMergedStride(u32 i) const;

private:
	collada::SInstanceController moduleInstance(s32 category, s32 module) const;
	IColladaSkinnedMesh* buildModule(s32 category, s32 module);
	void dropModule(u32 slot);
	void releaseModule(IColladaSkinnedMesh* module);
	void resizeSlots(u32 count);
	void clearMerged();
	s32 layOut(SModularMeshBuffer& merged, bool leaveOutPositions);

	collada::SInstanceModularSkin Instance;
	collada::IRootSceneNode* Root;
	core::array<s32> Ids;
	core::array<IColladaSkinnedMesh*> Modules;
	core::array<SModularMeshBuffer*> Merged;
	E_BUFFER_POLICY Policy;
	core::aabbox3df Box;
	bool BoxDirty;
};

} // namespace scene
} // namespace zad
