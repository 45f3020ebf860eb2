#pragma once
// A handle on one loaded ".bdae" file: typed access to its records (by index, by id, by kind,
// the node hierarchy, the animation of a target, rest values) and the construction of scenes,
// nodes and meshes through its factory. Every copy holds the file loaded; when the last copy goes
// while the manager's auto-unload is on, the file is unloaded.
#include "CColladaFactory.h"
#include "SColladaRecords.h"

namespace zad
{
namespace io
{
class IReadFile;
}
namespace scene
{
class ISceneNode;
class IColladaMesh;
} // namespace scene
namespace collada
{
class CResFile;
class CImage;
class CAnimationTrack;
class IAnimationTrackEx;
class CSceneNodeAnimator;
class CMaterial;
class IRootSceneNode;

class CColladaDatabase
{
public:
	//! No file.
	CColladaDatabase();
	//! Loads the file by name through the resource-file manager (or finds it cached).
	explicit CColladaDatabase(const c8* fileName, CColladaFactory* factory = &DefaultFactory);
	CColladaDatabase(io::IReadFile* file, bool inPlace, CColladaFactory* factory = &DefaultFactory);
	CColladaDatabase(io::IReadFile* file, CColladaFactory* factory);
	//! The file named relative to the folder of another database's file.
	CColladaDatabase(const CColladaDatabase* other, const c8* fileName, CColladaFactory* factory = &DefaultFactory);
	//! Over a loaded file (grabbed when its count is positive).
	CColladaDatabase(CResFile* file, CColladaFactory* factory);
	CColladaDatabase(const CColladaDatabase& other);
	CColladaDatabase& operator=(const CColladaDatabase& other);
	~CColladaDatabase();

	static CColladaFactory DefaultFactory;
	static bool OptimizeSceneNodes;
	static int VersionCheckBehavior;
	//! Rest value of texture-transform channels without a texture: offset u, v, rotation, scale u, v.
	static const f32 defaultVOffset[5];

	//! Logs that a part of a file (a mesh buffer, a skin, a morph, a branch of nodes) was
	//! refused while something was built from it, naming the file and the part, and counts it:
	//! the build goes on and leaves the part empty, so only the count tells a caller that what
	//! it got is not all the file meant.
	static void refusePart(const c8* what, const c8* fileName, const c8* part = nullptr);
	//! Parts refused since the process started; a caller compares it before and after a build.
	static u32 getRefusedPartCount();

	bool isValid() const { return ResFile != nullptr; }
	CResFile* getResFile() const { return ResFile; }
	CColladaFactory* getFactory() const { return Factory; }
	//! The name under which the file was loaded (empty without a file).
	const c8* getFileName() const;

	// Root members
	SCollada getRoot() const;
	const c8* getVersion() const;
	res::vector<SInstanceEntry> getScene() const;
	SLibraryAnimationClips getAnimationClipLibrary() const;

	// By index (an index out of range gives an empty handle)
	SAnimation getAnimation(s32 i) const;
	SAnimationClip getAnimationClip(s32 i) const;
	SCamera getCamera(s32 i) const;
	SLight getLight(s32 i) const;
	SImage getImage(s32 i) const;
	SEffect getEffect(s32 i) const;
	SMaterial getMaterial(s32 i) const;
	SGeometry getGeometry(s32 i) const;
	SController getController(s32 i) const;
	SForce getForce(s32 i) const;
	SEmitter getEmitter(s32 i) const;
	SVisualScene getVisualScene(s32 i) const;

	// By id (first record in file order whose id equals the text)
	SAnimation getAnimation(const c8* id) const;
	SAnimationClip getAnimationClip(const c8* id) const;
	SCamera getCamera(const c8* id) const;
	SLight getLight(const c8* id) const;
	SImage getImage(const c8* id) const;
	SEffect getEffect(const c8* id) const;
	SMaterial getMaterial(const c8* id) const;
	SGeometry getGeometry(const c8* id) const;
	SController getController(const c8* id) const;
	SForce getForce(const c8* id) const;
	SEmitter getEmitter(const c8* id) const;
	SVisualScene getVisualScene(const c8* id) const;

	//! The material with that id in another file named relative to this one. The other file's
	//! database is stored in holder, which keeps the record loaded for as long as it lives.
	SMaterial getMaterial(const c8* fileName, const c8* id, CColladaDatabase& holder) const;

	enum E_FIND_KIND
	{
		EFK_ANIMATION = 1,
		EFK_ANIMATION_CLIP = 2,
		EFK_IMAGE = 4,
		EFK_EFFECT = 8,
		EFK_MATERIAL = 16,
		EFK_GEOMETRY = 32,
		EFK_CONTROLLER = 64,
		EFK_VISUAL_SCENE = 128
	};
	//! Searches the kinds whose bits are set, in bit order; kinds receives the single bit found.
	res::Record find(const c8* id, u32& kinds) const;

	SNode getNode(const c8* id) const;
	SNode getNode(const c8* id, const SNode& start) const;
	SAnimation getAnimation(const c8* target, u32 type, u8 subIndex) const;
	SAnimation getBlendableAnimation(const SChannel& channel) const;
	SAnimation getBlendableAnimation(const SAnimation& animation) const;
	//! The rest value of an animated property in the file's records (or defaultVOffset).
	bool getDefaultValue(const c8* target, u32 type, const void** value, s32 subIndex) const;
	bool getDefaultValue(const SChannel& channel, const void** value) const;
	bool getDefaultValue(const SAnimation& animation, const void** value) const;

	// Scene construction
	scene::ISceneNode* constructScene() const;
	scene::ISceneNode* constructScene(bool withAnimator) const;
	static scene::ISceneNode* constructScene(const c8* fileName, CColladaFactory* factory = &DefaultFactory);
	static scene::ISceneNode* constructScene(const c8* fileName, bool withAnimator, CColladaFactory* factory);
	static scene::ISceneNode* constructScene(io::IReadFile* file, bool withAnimator, bool inPlace,
											 CColladaFactory* factory);
	static scene::ISceneNode* constructScene(io::IReadFile* file, bool withAnimator, CColladaFactory* factory);

	scene::ISceneNode* constructVisualScene(const SVisualScene& visualScene, IRootSceneNode* root) const;
	scene::ISceneNode* constructVisualScene(s32 index, IRootSceneNode* root) const;
	scene::ISceneNode* constructVisualScene(const c8* id, IRootSceneNode* root) const;

	scene::ISceneNode* constructNode(const SNode& node, IRootSceneNode* root) const;
	scene::ISceneNode* constructNode(const SNode& node) const;
	scene::ISceneNode* constructNode(const c8* id) const;
	static scene::ISceneNode* constructNode(const c8* fileName, const c8* nodeId, CColladaFactory* factory = &DefaultFactory);
	static scene::ISceneNode* constructNode(io::IReadFile* file, const c8* nodeId, CColladaFactory* factory);
	static scene::ISceneNode* constructNode(io::IReadFile* file, const c8* nodeId, bool inPlace,
											CColladaFactory* factory);

	// Single objects, from a record, an index or an id: null for a null record, an index out of
	// range or an id no record has. The root receives the registrations of its lists.
	scene::ISceneNode* constructCamera(const SCamera& camera, IRootSceneNode* root) const;
	scene::ISceneNode* constructCamera(s32 index, IRootSceneNode* root) const;
	scene::ISceneNode* constructCamera(const c8* id, IRootSceneNode* root) const;
	//! A camera instance builds nothing on its own: null.
	scene::ISceneNode* constructCamera(const SInstanceCamera& instance, IRootSceneNode* root) const;
	scene::ISceneNode* constructLight(const SLight& light, IRootSceneNode* root) const;
	scene::ISceneNode* constructLight(s32 index, IRootSceneNode* root) const;
	scene::ISceneNode* constructLight(const c8* id, IRootSceneNode* root) const;
	//! Null for a geometry that is only the source of a skin or a morph.
	scene::IColladaMesh* constructGeometry(const SGeometry& geometry) const;
	scene::IColladaMesh* constructGeometry(s32 index) const;
	scene::IColladaMesh* constructGeometry(const c8* id) const;
	scene::IColladaMesh* constructGeometry(const SInstanceGeometry& instance, IRootSceneNode* root) const;
	scene::IColladaMesh* constructGeometry(const c8* fileName, const c8* geometryId, IRootSceneNode* root) const;
	//! A skin or a morph by the controller's kind; null for other kinds.
	scene::IColladaMesh* constructController(const SController& controller, IRootSceneNode* root) const;
	scene::IColladaMesh* constructController(s32 index, IRootSceneNode* root) const;
	scene::IColladaMesh* constructController(const c8* id, IRootSceneNode* root) const;
	scene::IColladaMesh* constructController(const SInstanceController& instance, IRootSceneNode* root) const;
	//! The controller built as a skin, whatever its kind.
	scene::CColladaSkinnedMesh* constructSkin(const SController& controller, IRootSceneNode* root) const;
	//! The controller built as a morph, whatever its kind.
	CColladaMorphingMesh* constructMorph(const SController& controller, IRootSceneNode* root) const;
	scene::CColladaModularSkinnedMesh* constructModularSkin(const SInstanceModularSkin& instance,
															IRootSceneNode* root) const;
	//! The particle system of an emitter with the force URLs given (may be null).
	scene::ISceneNode* constructEmitter(const SEmitter& emitter, const res::vector<res::String>* forces,
										IRootSceneNode* root) const;
	scene::ISceneNode* constructEmitter(s32 index, const res::vector<res::String>* forces, IRootSceneNode* root) const;
	scene::ISceneNode* constructEmitter(const c8* id, const res::vector<res::String>* forces,
										IRootSceneNode* root) const;
	scene::ISceneNode* constructEmitter(const SInstanceEmitter& instance, IRootSceneNode* root) const;
	//! The force node of the force's kind (gravity, wind, deflector); null for other kinds.
	scene::ISceneNode* constructForce(const SForce& force) const;
	scene::ISceneNode* constructForce(s32 index) const;
	scene::ISceneNode* constructForce(const c8* id) const;
	scene::ISceneNode* constructForce(const SInstanceForce& instance) const;
	//! A new image object for the record (null for a null record).
	CImage* constructImage(const SImage& image) const;
	// Animation construction
	//! A new bound track of the value class of the record's first channel; null for a type
	//! without one, and for a record without usable keys (logged).
	CAnimationTrack* constructAnimation(const SAnimation& animation) const;
	CAnimationTrack* constructAnimation(s32 index) const;
	CAnimationTrack* constructAnimation(const c8* id) const;
	//! The stateless sampler of the channel's value class, or null.
	static IAnimationTrackEx* getAnimationTrackEx(const SChannel& channel);
	static IAnimationTrackEx* getAnimationTrackEx(const SAnimation& animation);
	static IAnimationTrackEx* getAnimationTrackEx(u32 channelType);
	//! The file's animator (its animations, animated image lists and triggered events), or null
	//! when the file has nothing to animate.
	CSceneNodeAnimator* constructAnimator() const;
	static CSceneNodeAnimator* constructAnimator(const c8* fileName, CColladaFactory* factory = &DefaultFactory);
	static CSceneNodeAnimator* constructAnimator(io::IReadFile* file, bool inPlace, CColladaFactory* factory);
	static CSceneNodeAnimator* constructAnimator(io::IReadFile* file, CColladaFactory* factory);

	//! A new Collada material for the record, prepared against the root (null for a null record).
	CMaterial* constructMaterial(const SMaterial& material, IRootSceneNode* root) const;

private:
	template <class T>
	T findById(const res::vector<T>& list, const c8* id) const;
	template <class Op>
	static scene::ISceneNode* runStatic(CResFile* file, CColladaFactory* factory, Op op);
	scene::ISceneNode* buildInstance(const SInstanceEntry& entry, const SNode& node, IRootSceneNode* root) const;
	void bindMaterials(scene::IColladaMesh* mesh, const res::vector<SInstanceMaterial>& bindings, bool external) const;
	scene::ISceneNode* finishMeshNode(scene::IColladaMesh* mesh, const SNode& node, IRootSceneNode* root,
									  s32 layer, bool skinned, bool cull) const;

	CResFile* ResFile;
	CColladaFactory* Factory;
};

} // namespace collada
} // namespace zad
