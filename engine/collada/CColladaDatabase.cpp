/*
 * Wraps one counted resource file and turns its records into scene objects through a factory.
 * Records are found by index or by id from the file's root, and an empty handle reads as an empty
 * root. Construction runs from scene entries to visual scenes to nodes, and each instance entry
 * goes to a constructor that asks the factory for the node, mesh, light, camera, emitter or force.
 * Nested builds share static counters: SBuildScope bounds node depth and the total node count of
 * one outermost build, and a separate static depth bounds controller nesting. A handle grabs its
 * file when constructed and drops it when destroyed, possibly asking the manager to unload the
 * file.
 */
#include "CColladaDatabase.h"

#include "CColladaMeshSceneNode.h"
#include "CResFileManager.h"
#include "CRootSceneNode.h"
#include "ColladaDeformableMeshes.h"
#include "ColladaImage.h"
#include "ColladaParticleNodes.h"
#include "ColladaSpecialNodes.h"
#include "ColladaSceneNodeAnimator.h"
#include "IReadFile.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace collada
{

CColladaFactory CColladaDatabase::DefaultFactory;
// When set, a node with exactly one instance is replaced by that instance's object rather than
// wrapping it as a child (see constructNode).
bool CColladaDatabase::OptimizeSceneNodes = false;
int CColladaDatabase::VersionCheckBehavior = 0;
// The five floats handed out for texture transform channels when the diffuse slot has no first
// texture: offsets and rotation 0, scales 1.
const f32 CColladaDatabase::defaultVOffset[5] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f};

namespace
{
// A null on either side never matches, so a null id finds nothing rather than the first record
// without an id.
bool sameId(const c8* a, const c8* b) { return a && b && std::strcmp(a, b) == 0; }

CResFileManager* manager() { return CResFileManager::s_Inst; }

//! The nesting of one build; the outermost scope sets the node budget.
struct SBuildScope
{
	// Only the outermost scope sets the budget: one node per SNode::Size bytes of the image, plus
	// one. For example, a 1000-byte image with a node size of 64 allows 15 + 1 = 16 nodes for the
	// whole build.
	explicit SBuildScope(u32 imageSize)
	{
		if (Depth++ == 0)
			Budget = imageSize / SNode::Size + 1;
	}
	~SBuildScope() { --Depth; }
	// Static, so every nested scope of one build, whichever database opens it, reads and lowers
	// the same depth and budget.
	static u32 Depth;
	static u64 Budget;
};
u32 SBuildScope::Depth = 0;
u64 SBuildScope::Budget = 0;

// Adds a reference only to a file whose count is already above zero; the destructor makes the same
// check before dropping, so the two stay paired.
void grab(CResFile* file)
{
	if (file && file->getReferenceCount() > 0)
		file->addReference();
}

// Counts every refusal since start-up, over all databases.
u32 s_refusedParts = 0;
} // namespace

// Counts the refusal and logs what as an error, naming the file (or noting a file read from
// memory) and the part in parentheses, e.g. "a.bdae (n1)".
void CColladaDatabase::refusePart(const c8* what, const c8* fileName, const c8* part)
{
	++s_refusedParts;
	core::stringc hint = fileName && fileName[0] ? fileName : "(a file read from memory)";
	if (part && part[0])
	{
		hint += " (";
		hint += part;
		hint += ")";
	}
	os::Printer::log(what, hint.c_str(), ELL_ERROR);
}

u32 CColladaDatabase::getRefusedPartCount() { return s_refusedParts; }

// -----------------------------------------------------------------------------------------------
// Handles

CColladaDatabase::CColladaDatabase() : ResFile(nullptr), Factory(&DefaultFactory) {}

// A missing manager or a failed load leaves ResFile null; every getter then works on an empty root
// and every constructor returns null.
CColladaDatabase::CColladaDatabase(const c8* fileName, CColladaFactory* factory)
	: ResFile(manager() ? manager()->load(fileName, false, nullptr) : nullptr), Factory(factory)
{
	grab(ResFile);
}

CColladaDatabase::CColladaDatabase(io::IReadFile* file, bool inPlace, CColladaFactory* factory)
	: ResFile(manager() ? manager()->load(file, false, nullptr, inPlace) : nullptr), Factory(factory)
{
	grab(ResFile);
}

CColladaDatabase::CColladaDatabase(io::IReadFile* file, CColladaFactory* factory)
	: CColladaDatabase(file, false, factory)
{
}

// Gets a file that other's file refers to by name, through the manager; a null other gives an
// empty handle.
CColladaDatabase::CColladaDatabase(const CColladaDatabase* other, const c8* fileName, CColladaFactory* factory)
	: ResFile(manager() && other ? manager()->get(other->ResFile, fileName, true) : nullptr), Factory(factory)
{
	grab(ResFile);
}

CColladaDatabase::CColladaDatabase(CResFile* file, CColladaFactory* factory) : ResFile(file), Factory(factory)
{
	grab(ResFile);
}

CColladaDatabase::CColladaDatabase(const CColladaDatabase& other) : ResFile(other.ResFile), Factory(other.Factory)
{
	grab(ResFile);
}

// Copy-and-swap: the copy grabs other's file, the swap gives the old file to the copy, and the
// copy's destructor drops it only after this handle holds the new one.
CColladaDatabase& CColladaDatabase::operator=(const CColladaDatabase& other)
{
	if (this == &other)
		return *this;
	CColladaDatabase copy(other);
	std::swap(ResFile, copy.ResFile);
	std::swap(Factory, copy.Factory);
	return *this;
}

// Drops this handle's reference; when the file survives with a count of exactly one and the
// manager auto-unloads, it asks the manager to unload the file by name.
CColladaDatabase::~CColladaDatabase()
{
	// A file that grab left unreferenced is not dropped either.
	if (!ResFile || ResFile->getReferenceCount() <= 0)
		return;
	CResFile* const file = ResFile;
	ResFile = nullptr;
	// Keep the name: the drop below may end the file.
	const core::stringc name = file->getName();
	// True means the drop ended the file, so there is nothing left to unload.
	if (file->drop())
		return;
	CResFileManager* const m = manager();
	if (m && m->getAutoUnload() && file->getReferenceCount() == 1)
		m->unload(name.c_str(), false);
}

// An empty string, never null, for an empty handle.
const c8* CColladaDatabase::getFileName() const { return ResFile ? ResFile->getName().c_str() : ""; }

SCollada CColladaDatabase::getRoot() const { return ResFile ? ResFile->getRoot() : SCollada(); }

const c8* CColladaDatabase::getVersion() const { return getRoot().version(); }

res::vector<SInstanceEntry> CColladaDatabase::getScene() const { return getRoot().scene(); }

SLibraryAnimationClips CColladaDatabase::getAnimationClipLibrary() const { return getRoot().clipLibrary(); }

// -----------------------------------------------------------------------------------------------
// Records by index and by id

SAnimation CColladaDatabase::getAnimation(s32 i) const { return getRoot().animations()[i]; }
// The index getters do no range check of their own; the index goes straight to the record vector.
SAnimationClip CColladaDatabase::getAnimationClip(s32 i) const { return getRoot().clipLibrary().clips()[i]; }
SCamera CColladaDatabase::getCamera(s32 i) const { return getRoot().cameras()[i]; }
SLight CColladaDatabase::getLight(s32 i) const { return getRoot().lights()[i]; }
SImage CColladaDatabase::getImage(s32 i) const { return getRoot().images()[i]; }
SEffect CColladaDatabase::getEffect(s32 i) const { return getRoot().effects()[i]; }
SMaterial CColladaDatabase::getMaterial(s32 i) const { return getRoot().materials()[i]; }
SGeometry CColladaDatabase::getGeometry(s32 i) const { return getRoot().geometries()[i]; }
SController CColladaDatabase::getController(s32 i) const { return getRoot().controllers()[i]; }
SForce CColladaDatabase::getForce(s32 i) const { return getRoot().forces()[i]; }
SEmitter CColladaDatabase::getEmitter(s32 i) const { return getRoot().emitters()[i]; }
SVisualScene CColladaDatabase::getVisualScene(s32 i) const { return getRoot().visualScenes()[i]; }

// Linear search that answers the first record whose id equals id, so with duplicate ids the
// earliest wins; a null id or no match gives an empty T.
template <class T>
T CColladaDatabase::findById(const res::vector<T>& list, const c8* id) const
{
	for (s32 i = 0; id && i < list.size(); ++i)
		if (sameId(list[i].id(), id))
			return list[i];
	return T();
}

SAnimation CColladaDatabase::getAnimation(const c8* id) const { return findById(getRoot().animations(), id); }
SAnimationClip CColladaDatabase::getAnimationClip(const c8* id) const
{
	return findById(getRoot().clipLibrary().clips(), id);
}
SCamera CColladaDatabase::getCamera(const c8* id) const { return findById(getRoot().cameras(), id); }
SLight CColladaDatabase::getLight(const c8* id) const { return findById(getRoot().lights(), id); }
SImage CColladaDatabase::getImage(const c8* id) const { return findById(getRoot().images(), id); }
SEffect CColladaDatabase::getEffect(const c8* id) const { return findById(getRoot().effects(), id); }
SMaterial CColladaDatabase::getMaterial(const c8* id) const { return findById(getRoot().materials(), id); }
SGeometry CColladaDatabase::getGeometry(const c8* id) const { return findById(getRoot().geometries(), id); }
SController CColladaDatabase::getController(const c8* id) const { return findById(getRoot().controllers(), id); }
SForce CColladaDatabase::getForce(const c8* id) const { return findById(getRoot().forces(), id); }
SEmitter CColladaDatabase::getEmitter(const c8* id) const { return findById(getRoot().emitters(), id); }
SVisualScene CColladaDatabase::getVisualScene(const c8* id) const { return findById(getRoot().visualScenes(), id); }

// Reads a material from a file this file refers to. holder receives a handle on that file, keeping
// it referenced while holder lives; when the file cannot be got, holder is emptied and the
// material is empty.
SMaterial CColladaDatabase::getMaterial(const c8* fileName, const c8* id, CColladaDatabase& holder) const
{
	CResFileManager* const m = manager();
	CResFile* const file = m && ResFile ? m->get(ResFile, fileName, true) : nullptr;
	if (!file)
	{
		holder = CColladaDatabase();
		return SMaterial();
	}
	holder = CColladaDatabase(file, &DefaultFactory);
	return holder.getMaterial(id);
}

// Tries the requested kinds in a fixed order (animations, clips, images, effects, materials,
// geometries, controllers, visual scenes) and stops at the first match. kinds is a mask on entry;
// on success it becomes the single bit of the kind found, on failure it is unchanged. E.g.
// EFK_IMAGE | EFK_MATERIAL with an id used by both answers the image and sets kinds to EFK_IMAGE.
res::Record CColladaDatabase::find(const c8* id, u32& kinds) const
{
	const SCollada root = getRoot();
	res::Record found;
	u32 bit = 0;
	if (!found && (kinds & EFK_ANIMATION) && (found = findById(root.animations(), id)))
		bit = EFK_ANIMATION;
	if (!found && (kinds & EFK_ANIMATION_CLIP) && (found = findById(root.clipLibrary().clips(), id)))
		bit = EFK_ANIMATION_CLIP;
	if (!found && (kinds & EFK_IMAGE) && (found = findById(root.images(), id)))
		bit = EFK_IMAGE;
	if (!found && (kinds & EFK_EFFECT) && (found = findById(root.effects(), id)))
		bit = EFK_EFFECT;
	if (!found && (kinds & EFK_MATERIAL) && (found = findById(root.materials(), id)))
		bit = EFK_MATERIAL;
	if (!found && (kinds & EFK_GEOMETRY) && (found = findById(root.geometries(), id)))
		bit = EFK_GEOMETRY;
	if (!found && (kinds & EFK_CONTROLLER) && (found = findById(root.controllers(), id)))
		bit = EFK_CONTROLLER;
	if (!found && (kinds & EFK_VISUAL_SCENE) && (found = findById(root.visualScenes(), id)))
		bit = EFK_VISUAL_SCENE;
	if (found)
		kinds = bit;
	return found;
}

SNode CColladaDatabase::getNode(const c8* id, const SNode& start) const
{
	if (!start)
		return SNode();
	// Depth-first, pre-order, with an explicit stack: a deep file cannot exhaust the call stack.
	core::array<SNode> stack;
	stack.push_back(start);
	// Visits are capped at one per node-sized slice of the image plus one; past that the search
	// gives up and answers an empty node.
	u32 visited = 0;
	while (!stack.empty())
	{
		const SNode node = stack[stack.size() - 1];
		stack.erase(stack.size() - 1);
		if (sameId(node.id(), id))
			return node;
		// A hostile file may make children lists refer back to their parents.
		if (++visited > node.imageSize() / SNode::Size + 1)
			break;
		const res::vector<SNode> children = node.children();
		// Children go on in reverse so the first child is popped first, the same order a recursive
		// pre-order walk would take.
		for (s32 i = children.size() - 1; i >= 0; --i)
			stack.push_back(children[i]);
	}
	return SNode();
}

// Searches only the first visual scene, each top-level subtree in turn; the first match in that
// order wins.
SNode CColladaDatabase::getNode(const c8* id) const
{
	const res::vector<SNode> nodes = getRoot().visualScenes()[0].nodes();
	for (s32 i = 0; i < nodes.size(); ++i)
	{
		const SNode found = getNode(id, nodes[i]);
		if (found)
			return found;
	}
	return SNode();
}

// Answers the first animation whose first channel targets target with a compatible type: types 1
// to 4 match one another, 5 and 9 match each other, ETextureTransform matches any type carrying
// that bit, and any other type needs the same type and subIndex. E.g. asking for type 3 finds a
// channel of type 1 on the same target.
SAnimation CColladaDatabase::getAnimation(const c8* target, u32 type, u8 subIndex) const
{
	const res::vector<SAnimation> animations = getRoot().animations();
	for (s32 i = 0; i < animations.size(); ++i)
	{
		const SChannel channel = animations[i].firstChannel();
		if (!channel || !sameId(channel.target(), target))
			continue;
		const u32 t = channel.type();
		bool match;
		if (type >= 1 && type <= 4)
			match = t >= 1 && t <= 4;
		else if (type == 5 || type == 9)
			match = t == 5 || t == 9;
		else if (type == SChannel::ETextureTransform)
			match = (t & SChannel::ETextureTransform) != 0;
		else
			match = t == type && channel.subIndex() == subIndex;
		if (match)
			return animations[i];
	}
	return SAnimation();
}

SAnimation CColladaDatabase::getBlendableAnimation(const SChannel& channel) const
{
	return channel ? getAnimation(channel.target(), channel.type(), channel.subIndex()) : SAnimation();
}

SAnimation CColladaDatabase::getBlendableAnimation(const SAnimation& animation) const
{
	return animation ? getBlendableAnimation(animation.firstChannel()) : SAnimation();
}

// Points value at bytes inside the target's record, without copying. Node channels read node
// fields, morph weights read weight subIndex of the controller named target, light color reads the
// light, and every other type looks up an effect named target; an unknown type answers false.
bool CColladaDatabase::getDefaultValue(const c8* target, u32 type, const void** value, s32 subIndex) const
{
	if (!value)
		return false;
	// Writes value only when the record has size bytes at field, so an empty or short record
	// answers false and leaves value as it was.
	const auto setTo = [value](const res::Record& r, u32 field, u32 size) {
		const u8* const p = r.at(field, size);
		if (p)
			*value = p;
		return p != nullptr;
	};
	if (type >= 1 && type <= 4)
		return setTo(getNode(target), 12, 12);
	if (type == 5 || type == 9)
		return setTo(getNode(target), 24, 16);
	if (type >= 10 && type <= 13)
		return setTo(getNode(target), 40, 12);
	if (type == SChannel::EVisibility)
		return setTo(getNode(target), 52, 4);
	if (type == SChannel::EMorphWeight)
	{
		const SMorph morph = getController(target).morph();
		return setTo(morph.weights()[subIndex], 0, 4);
	}
	if (type == SChannel::ELightColor)
		return setTo(getLight(target), 12, 4);
	const SEffect effect = getEffect(target);
	const auto slotColor = [&](SEffect::ESlot slot) { return setTo(effect.slot(slot).colorBytes(), 0, 4); };
	if (type >= 21 && type <= 25)
		return slotColor(SEffect::EDiffuseSlot);
	if (type == SChannel::ETransparency)
		return setTo(effect, 64, 4);
	if (type >= 47 && type <= 51)
		return slotColor(SEffect::EAmbientSlot);
	if (type >= 52 && type <= 56)
		return slotColor(SEffect::ESpecularSlot);
	// Every type in this range gets the same 20-byte block, starting at offset u.
	if (type >= SChannel::ETextureOffsetU && type <= SChannel::ETextureScaleV)
	{
		// Offset u, v, rotation, scale u, v of the first texture of the diffuse slot.
		if (!setTo(effect.slot(SEffect::EDiffuseSlot).textures()[0], 8, 20))
			*value = defaultVOffset;
		// Always true here: without a first diffuse texture, value points at defaultVOffset.
		return true;
	}
	return false;
}

bool CColladaDatabase::getDefaultValue(const SChannel& channel, const void** value) const
{
	return channel && getDefaultValue(channel.target(), channel.type(), value, channel.subIndex());
}

bool CColladaDatabase::getDefaultValue(const SAnimation& animation, const void** value) const
{
	return animation && getDefaultValue(animation.firstChannel(), value);
}

// -----------------------------------------------------------------------------------------------
// Scene construction

scene::ISceneNode* CColladaDatabase::constructScene() const
{
	// Makes the root through the factory, then one group per visual-scene entry of the scene;
	// other entry kinds and visual scenes that are not found or fail to build are skipped.
	// onPostLoad runs once, after all groups are attached.
	if (!ResFile)
		return nullptr;
	// Opened first so the whole build, through every nested visual scene and node, shares one
	// budget sized from the whole image.
	const SBuildScope scope(getRoot().imageSize());
	CRootSceneNode* const root = Factory->createScene(*this);
	if (!root)
		return nullptr;
	const res::vector<SInstanceEntry> entries = getScene();
	for (s32 i = 0; i < entries.size(); ++i)
	{
		if (entries[i].kind() != SInstanceEntry::EVisualScene)
			continue;
		const SVisualScene vs = getVisualScene(skipUrlHash(SInstance(entries[i].instance()).url()));
		scene::ISceneNode* const group = vs ? constructVisualScene(vs, root) : nullptr;
		if (!group)
			continue;
		root->addChild(group);
		// Releases the reference from construction; the root keeps the group.
		group->drop();
	}
	root->onPostLoad();
	return root;
}

scene::ISceneNode* CColladaDatabase::constructScene(bool withAnimator) const
{
	scene::ISceneNode* const root = constructScene();
	if (!root || !withAnimator)
		return root;
	// The animator is added only to a scene that was built, and its construction reference is
	// released once the root holds it.
	if (CSceneNodeAnimator* const animator = constructAnimator())
	{
		root->addAnimator(animator);
		animator->drop();
	}
	return root;
}

// The shared body of the static builders. off is declared before the temporary handle, so the
// handle's destructor runs while auto-unload is still off and never asks the manager to unload the
// file; a null file gives null.
template <class Op>
scene::ISceneNode* CColladaDatabase::runStatic(CResFile* file, CColladaFactory* factory, Op op)
{
	if (!file)
		return nullptr;
	CResFileManager::SAutoUnloadOff off;
	scene::ISceneNode* result;
	{
		const CColladaDatabase database(file, factory ? factory : &DefaultFactory);
		result = op(database);
	}
	return result;
}

// The static forms load through the manager; this one builds with the animator.
scene::ISceneNode* CColladaDatabase::constructScene(const c8* fileName, CColladaFactory* factory)
{
	return constructScene(fileName, true, factory);
}

scene::ISceneNode* CColladaDatabase::constructScene(const c8* fileName, bool withAnimator, CColladaFactory* factory)
{
	CResFile* const file = manager() ? manager()->load(fileName, false, nullptr) : nullptr;
	return runStatic(file, factory, [withAnimator](const CColladaDatabase& db) { return db.constructScene(withAnimator); });
}

scene::ISceneNode* CColladaDatabase::constructScene(io::IReadFile* file, bool withAnimator, bool inPlace,
													CColladaFactory* factory)
{
	CResFile* const loaded = manager() ? manager()->load(file, false, nullptr, inPlace) : nullptr;
	return runStatic(loaded, factory, [withAnimator](const CColladaDatabase& db) { return db.constructScene(withAnimator); });
}

scene::ISceneNode* CColladaDatabase::constructScene(io::IReadFile* file, bool withAnimator, CColladaFactory* factory)
{
	return constructScene(file, withAnimator, false, factory);
}

// Wraps the visual scene's top-level nodes in one group that the factory makes from an empty node
// record, named after the visual scene; a node that fails to build is skipped. Its scope sets the
// budget only when no build is already running.
scene::ISceneNode* CColladaDatabase::constructVisualScene(const SVisualScene& visualScene, IRootSceneNode* root) const
{
	if (!visualScene)
		return nullptr;
	const SBuildScope scope(visualScene.imageSize());
	CSceneNode* const group = Factory->createNode(*this, SNode());
	if (!group)
		return nullptr;
	group->setName(visualScene.name());
	const res::vector<SNode> nodes = visualScene.nodes();
	for (s32 i = 0; i < nodes.size(); ++i)
	{
		scene::ISceneNode* const child = constructNode(nodes[i], root);
		if (!child)
			continue;
		group->addChild(child);
		child->drop();
	}
	return group;
}

scene::ISceneNode* CColladaDatabase::constructVisualScene(s32 index, IRootSceneNode* root) const
{
	return constructVisualScene(getVisualScene(index), root);
}

scene::ISceneNode* CColladaDatabase::constructVisualScene(const c8* id, IRootSceneNode* root) const
{
	return constructVisualScene(getVisualScene(id), root);
}

// Binding j fills the mesh's binding slot j. An external binding with a file name takes its
// material from that file, with the file's handle stored in Owner; any other binding takes a
// material of this file by index, with this database as Owner.
void CColladaDatabase::bindMaterials(scene::IColladaMesh* mesh, const res::vector<SInstanceMaterial>& bindings,
									 bool external) const
{
	const s32 materials = getRoot().materials().size();
	for (s32 j = 0; j < bindings.size(); ++j)
	{
		// A binding beyond the mesh's buffers, or naming no material, is skipped.
		if (static_cast<size_t>(j) >= mesh->MaterialBindings.size())
		{
			os::Printer::log("Material binding beyond the mesh buffers skipped", mesh->getUID(), ELL_WARNING);
			// Stops rather than skips: every later j is beyond the buffers too.
			break;
		}
		const SInstanceMaterial binding = bindings[j];
		scene::SMaterialBinding& target = mesh->MaterialBindings[j];
		// Only geometry instances pass external as true; controller instances always bind by
		// index, even where a binding names a file.
		if (external && binding.externalFile())
		{
			target.Material = getMaterial(binding.externalFile(), skipUrlHash(binding.url()), target.Owner);
			continue;
		}
		const s32 index = binding.materialIndex();
		// The range check keeps getMaterial from ever seeing an index outside this file's
		// materials.
		if (index < 0 || index >= materials)
		{
			os::Printer::log("Material binding index out of range skipped", mesh->getUID(), ELL_WARNING);
			continue;
		}
		target.Material = getMaterial(index);
		target.Owner = *this;
	}
}

// The mesh's construction reference is released after the factory call on every path, including a
// failed node creation.
scene::ISceneNode* CColladaDatabase::finishMeshNode(scene::IColladaMesh* mesh, const SNode& node, IRootSceneNode* root,
													s32 layer, bool skinned, bool cull) const
{
	const c8* const user = node.userProperty();
	scene::ISceneNode* const meshNode = skinned ? Factory->createSkinNode(*this, mesh, root, user)
												: Factory->createMeshNode(*this, mesh, root, user);
	mesh->drop();
	if (!meshNode)
		return nullptr;
	meshNode->setRenderingLayer(layer);
	// Only nodes of the collada mesh node class prepare their material; other node classes from a
	// factory skip this step.
	if (scene::CColladaMeshSceneNode* const colladaNode = dynamic_cast<scene::CColladaMeshSceneNode*>(meshNode))
		colladaNode->prepareMaterial();
	// Only the controller path asks for culling; plain geometry keeps the culling it was created
	// with.
	if (cull)
		meshNode->setAutomaticCulling(2);
	return meshNode;
}

// Builds the object of one instance entry by its kind; an unknown kind, or a part that cannot be
// built, gives null, which callers skip.
scene::ISceneNode* CColladaDatabase::buildInstance(const SInstanceEntry& entry, const SNode& node,
												   IRootSceneNode* root) const
{
	const res::Record record = entry.instance();
	const SInstance head(record);
	switch (entry.kind())
	{
	case SInstanceEntry::ECamera:
		return constructCamera(getCamera(skipUrlHash(head.url())), root);
	case SInstanceEntry::ELight:
		return constructLight(getLight(skipUrlHash(head.url())), root);
	case SInstanceEntry::EController:
	{
		const SInstanceController instance(record);
		scene::IColladaMesh* const mesh = constructController(instance, root);
		if (!mesh)
			return nullptr;
		// Both skinned kinds get a skin node; any other controller mesh gets a plain mesh node.
		const bool skinned = mesh->getType() == scene::IColladaMesh::ECMK_SKINNED ||
							 mesh->getType() == scene::IColladaMesh::ECMK_MODULAR_SKINNED;
		return finishMeshNode(mesh, node, root, instance.renderingLayer(), skinned, true);
	}
	case SInstanceEntry::EGeometry:
	{
		const SInstanceGeometry instance(record);
		scene::IColladaMesh* const mesh = constructGeometry(instance, root);
		return mesh ? finishMeshNode(mesh, node, root, instance.renderingLayer(), false, false) : nullptr;
	}
	case SInstanceEntry::EEmitter:
	{
		const SInstanceEmitter instance(record);
		scene::ISceneNode* const system = constructEmitter(instance, root);
		if (system)
			system->setRenderingLayer(instance.renderingLayer());
		return system;
	}
	case SInstanceEntry::EForce:
		return constructForce(SInstanceForce(record));
	// The same steps as finishMeshNode, but through the modular skin node, and always culled.
	case SInstanceEntry::EModularSkin:
	{
		const SInstanceModularSkin instance(record);
		scene::IColladaMesh* const mesh = constructModularSkin(instance, root);
		if (!mesh)
			return nullptr;
		const c8* const user = node.userProperty();
		scene::ISceneNode* const meshNode = Factory->createModularSkinNode(*this, mesh, root, user);
		mesh->drop();
		if (!meshNode)
			return nullptr;
		meshNode->setRenderingLayer(instance.renderingLayer());
		if (scene::CColladaMeshSceneNode* const colladaNode = dynamic_cast<scene::CColladaMeshSceneNode*>(meshNode))
			colladaNode->prepareMaterial();
		meshNode->setAutomaticCulling(2);
		return meshNode;
	}
	default:
		return nullptr;
	}
}

scene::ISceneNode* CColladaDatabase::constructNode(const SNode& node, IRootSceneNode* root) const
{
	if (!node)
		return nullptr;
	// Node records nest; an explicit limit keeps a hostile file from exhausting the stack.
	// Node records nest, and a child list may point back at records already built: the depth
	// is limited, and one build (scene, visual scene or node) makes at most one node per record
	// that fits in the image.
	const SBuildScope scope(node.imageSize());
	// A depth above 256 nested scopes or a spent budget refuses this node and with it its whole
	// subtree. For example, with a budget of 16 the 17th node of one build is refused, and every
	// later node of that build too.
	if (SBuildScope::Depth > 256 || SBuildScope::Budget == 0)
	{
		refusePart("Collada node hierarchy too deep", getFileName(), node.id());
		return nullptr;
	}
	--SBuildScope::Budget;
	const res::vector<SInstanceEntry> instances = node.instances();
	scene::ISceneNode* result = nullptr;
	// With OptimizeSceneNodes the single instance's object stands in for the node and then takes
	// the node's name and transform. If it cannot be built, the plain node is made instead and
	// that instance is tried again as its child.
	if (OptimizeSceneNodes && instances.size() == 1)
		result = buildInstance(instances[0], node, root);
	if (!result)
	{
		result = node.billboard() ? Factory->createBillboard(*this, node) : Factory->createNode(*this, node);
		if (!result)
			return nullptr;
		for (s32 i = 0; i < instances.size(); ++i)
		{
			scene::ISceneNode* const object = buildInstance(instances[i], node, root);
			if (!object)
				continue;
			result->addChild(object);
			object->drop();
		}
	}
	// Set after any instance object is built, so they overwrite whatever transform the factory
	// gave an object that stands in for the node.
	result->setName(node.name());
	result->setPosition(node.position());
	result->setRotation(node.rotation());
	result->setScale(node.scale());
	// Each child is built recursively, counting against the same depth and budget as its parent.
	const res::vector<SNode> children = node.children();
	for (s32 i = 0; i < children.size(); ++i)
	{
		scene::ISceneNode* const child = constructNode(children[i], root);
		if (!child)
			continue;
		result->addChild(child);
		child->drop();
	}
	return result;
}

// Builds one node subtree under a fresh root; when no build is running, the budget comes from this
// node's imageSize. onPostLoad runs even when the node failed to build, and the root is returned
// anyway.
scene::ISceneNode* CColladaDatabase::constructNode(const SNode& node) const
{
	if (!node || !ResFile)
		return nullptr;
	CRootSceneNode* const root = Factory->createScene(*this);
	if (!root)
		return nullptr;
	scene::ISceneNode* const built = constructNode(node, root);
	if (built)
	{
		root->addChild(built);
		built->drop();
	}
	root->onPostLoad();
	return root;
}

// Found through getNode, so only nodes of the first visual scene are reachable by id.
scene::ISceneNode* CColladaDatabase::constructNode(const c8* id) const { return constructNode(getNode(id)); }

scene::ISceneNode* CColladaDatabase::constructNode(const c8* fileName, const c8* nodeId, CColladaFactory* factory)
{
	CResFile* const file = manager() ? manager()->load(fileName, false, nullptr) : nullptr;
	return runStatic(file, factory, [nodeId](const CColladaDatabase& db) { return db.constructNode(nodeId); });
}

scene::ISceneNode* CColladaDatabase::constructNode(io::IReadFile* file, const c8* nodeId, CColladaFactory* factory)
{
	return constructNode(file, nodeId, false, factory);
}

scene::ISceneNode* CColladaDatabase::constructNode(io::IReadFile* file, const c8* nodeId, bool inPlace,
												   CColladaFactory* factory)
{
	CResFile* const loaded = manager() ? manager()->load(file, false, nullptr, inPlace) : nullptr;
	return runStatic(loaded, factory, [nodeId](const CColladaDatabase& db) { return db.constructNode(nodeId); });
}

scene::ISceneNode* CColladaDatabase::constructCamera(const SCamera& camera, IRootSceneNode* root) const
{
	if (!camera)
		return nullptr;
	// The camera is listed in root's cameras as well as returned to the caller.
	CCameraSceneNode* const node = Factory->createCameraNode(*this, camera);
	if (root)
		root->Cameras.push_back(node);
	return node;
}

scene::ISceneNode* CColladaDatabase::constructCamera(s32 index, IRootSceneNode* root) const
{
	return constructCamera(getCamera(index), root);
}

scene::ISceneNode* CColladaDatabase::constructCamera(const c8* id, IRootSceneNode* root) const
{
	return constructCamera(getCamera(id), root);
}

scene::ISceneNode* CColladaDatabase::constructCamera(const SInstanceCamera&, IRootSceneNode*) const
{
	return nullptr;
}

scene::ISceneNode* CColladaDatabase::constructLight(s32 index, IRootSceneNode* root) const
{
	return constructLight(getLight(index), root);
}

scene::ISceneNode* CColladaDatabase::constructLight(const c8* id, IRootSceneNode* root) const
{
	return constructLight(getLight(id), root);
}

scene::ISceneNode* CColladaDatabase::constructLight(const SLight& light, IRootSceneNode* root) const
{
	if (!light)
		return nullptr;
	// The light is listed in root's lights as well as returned to the caller.
	CLightSceneNode* const node = Factory->createLight(*this, light);
	if (root)
		root->Lights.push_back(node);
	return node;
}

scene::IColladaMesh* CColladaDatabase::constructGeometry(const SGeometry& geometry) const
{
	// A deformed geometry is not built as a standalone mesh and gives null.
	if (!geometry || geometry.deformed())
		return nullptr;
	return Factory->createGeometry(*this, geometry);
}

scene::IColladaMesh* CColladaDatabase::constructGeometry(s32 index) const
{
	return constructGeometry(getGeometry(index));
}

scene::IColladaMesh* CColladaDatabase::constructGeometry(const c8* id) const
{
	return constructGeometry(getGeometry(id));
}

scene::IColladaMesh* CColladaDatabase::constructGeometry(const SInstanceGeometry& instance, IRootSceneNode* root) const
{
	if (!instance)
		return nullptr;
	// A geometry in another file is built from that file; a local one is looked up by url in this
	// file. Materials are bound only to a mesh that was built.
	scene::IColladaMesh* const mesh = instance.externalFile()
										  ? constructGeometry(instance.externalFile(), skipUrlHash(instance.url()), root)
										  : constructGeometry(getGeometry(skipUrlHash(instance.url())));
	if (mesh)
		bindMaterials(mesh, instance.materials(), true);
	return mesh;
}

// The geometry is built by a temporary handle on the referred file, always with the default
// factory. Auto-unload stays off while that handle lives, so its drop leaves the file loaded, and
// each failure is logged as a refused part.
scene::IColladaMesh* CColladaDatabase::constructGeometry(const c8* fileName, const c8* geometryId, IRootSceneNode*) const
{
	CResFileManager* const m = manager();
	CResFile* const file = m && ResFile ? m->get(ResFile, fileName, true) : nullptr;
	if (!file)
	{
		refusePart("Geometry file not found", fileName, geometryId);
		return nullptr;
	}
	CResFileManager::SAutoUnloadOff off;
	scene::IColladaMesh* mesh = nullptr;
	{
		const CColladaDatabase other(file, &DefaultFactory);
		const SGeometry geometry = other.getGeometry(geometryId);
		if (geometry && !geometry.deformed())
			mesh = other.Factory->createGeometry(other, geometry);
		if (!mesh)
		{
			refusePart("Geometry not found", fileName, geometryId);
		}
	}
	return mesh;
}

scene::IColladaMesh* CColladaDatabase::constructController(const SController& controller, IRootSceneNode* root) const
{
	if (!controller)
		return nullptr;
	// A skin whose source is a controller builds that controller first; a file whose sources
	// lead back to themselves would never end.
	static u32 depth = 0;
	if (depth >= 16)
	{
		refusePart("Collada controller sources nest too deep", getFileName(), controller.id());
		return nullptr;
	}
	// Raises the depth on entry and lowers it on every return, including the returns out of
	// constructSkin and constructMorph.
	struct SNesting
	{
		SNesting() { ++depth; }
		~SNesting() { --depth; }
	} nesting;
	if (controller.kind() == SController::ESkin)
		return constructSkin(controller, root);
	if (controller.kind() == SController::EMorph)
		return constructMorph(controller, root);
	return nullptr;
}

scene::CColladaSkinnedMesh* CColladaDatabase::constructSkin(const SController& controller, IRootSceneNode* root) const
{
	if (!controller)
		return nullptr;
	scene::CColladaSkinnedMesh* const mesh = Factory->createSkin(*this, controller, nullptr, root);
	// A skinned mesh is also handed to root so the root knows every skin it owns.
	if (mesh && root)
		root->addSkinnedMesh(mesh);
	return mesh;
}

CColladaMorphingMesh* CColladaDatabase::constructMorph(const SController& controller, IRootSceneNode* root) const
{
	if (!controller)
		return nullptr;
	CColladaMorphingMesh* const mesh = Factory->createMorph(*this, controller);
	// A morphing mesh is listed in root's morphs.
	if (root)
		root->Morphs.push_back(mesh);
	return mesh;
}

scene::CColladaModularSkinnedMesh* CColladaDatabase::constructModularSkin(const SInstanceModularSkin& instance,
																		  IRootSceneNode* root) const
{
	return instance ? Factory->createModularSkin(*this, instance, root) : nullptr;
}

scene::IColladaMesh* CColladaDatabase::constructController(s32 index, IRootSceneNode* root) const
{
	return constructController(getController(index), root);
}

scene::IColladaMesh* CColladaDatabase::constructController(const c8* id, IRootSceneNode* root) const
{
	return constructController(getController(id), root);
}

scene::IColladaMesh* CColladaDatabase::constructController(const SInstanceController& instance, IRootSceneNode* root) const
{
	if (!instance)
		return nullptr;
	// Controller instances bind their materials by index only (external is false).
	scene::IColladaMesh* const mesh = constructController(getController(skipUrlHash(instance.url())), root);
	if (mesh)
		bindMaterials(mesh, instance.materials(), false);
	return mesh;
}

scene::ISceneNode* CColladaDatabase::constructEmitter(const SEmitter& emitter, const res::vector<res::String>* forces,
													 IRootSceneNode* root) const
{
	return emitter ? Factory->createParticleSystem(*this, emitter, forces, root) : nullptr;
}

scene::ISceneNode* CColladaDatabase::constructEmitter(s32 index, const res::vector<res::String>* forces,
													 IRootSceneNode* root) const
{
	return constructEmitter(getEmitter(index), forces, root);
}

scene::ISceneNode* CColladaDatabase::constructEmitter(const c8* id, const res::vector<res::String>* forces,
													 IRootSceneNode* root) const
{
	return constructEmitter(getEmitter(id), forces, root);
}

// Resolves the emitter by url, builds the system with the instance's force list, then adds each
// bound material, found by index in this file. A binding whose index gives no material is logged
// and skipped, and prepareMaterial runs once, after all bindings.
scene::ISceneNode* CColladaDatabase::constructEmitter(const SInstanceEmitter& instance, IRootSceneNode* root) const
{
	const SEmitter emitter = instance ? getEmitter(skipUrlHash(instance.url())) : SEmitter();
	if (!emitter)
		return nullptr;
	const res::vector<res::String> forces = instance.forces();
	CParticleSystemSceneNode* const system =
		dynamic_cast<CParticleSystemSceneNode*>(constructEmitter(emitter, &forces, root));
	if (!system)
		return nullptr;
	const res::vector<SInstanceMaterial> bindings = instance.materials();
	for (s32 j = 0; j < bindings.size(); ++j)
	{
		const SMaterial material = getMaterial(bindings[j].materialIndex());
		if (material)
			system->MaterialRecords.push_back(material);
		else
			os::Printer::log("Emitter material index out of range skipped", emitter.id(), ELL_WARNING);
	}
	system->prepareMaterial();
	return system;
}

scene::ISceneNode* CColladaDatabase::constructForce(s32 index) const
{
	return constructForce(getForce(index));
}

scene::ISceneNode* CColladaDatabase::constructForce(const c8* id) const
{
	return constructForce(getForce(id));
}

scene::ISceneNode* CColladaDatabase::constructForce(const SInstanceForce& instance) const
{
	return instance ? constructForce(getForce(skipUrlHash(instance.url()))) : nullptr;
}

scene::ISceneNode* CColladaDatabase::constructForce(const SForce& force) const
{
	if (!force)
		return nullptr;
	// Gravity, wind and deflector forces each have a factory method; any other kind gives null.
	switch (force.kind())
	{
	case SForce::EGravity:
		return Factory->createParticleSystemGravityForce(*this, force);
	case SForce::EWind:
		return Factory->createParticleSystemWindForce(*this, force);
	case SForce::EDeflector:
		return Factory->createParticleSystemDeflectorForce(*this, force);
	default:
		return nullptr;
	}
}

CImage* CColladaDatabase::constructImage(const SImage& image) const
{
	if (!image || !ResFile)
		return nullptr;
	// The image's position in the file's image list selects its texture. A list image asks for
	// texture 0 of that entry; any other image passes -1.
	const s32 index = getRoot().images().indexOf(image);
	return new CImage(*this, image, ResFile->getTexture(index, image.isList() ? 0 : -1));
}

} // namespace collada
} // namespace zad

namespace zad
{
namespace collada
{

CMaterial* CColladaDatabase::constructMaterial(const SMaterial& material, IRootSceneNode* root) const
{
	// Needs a loaded file; the factory builds the material.
	if (!material || !ResFile)
		return nullptr;
	return Factory->createMaterial(*this, material, root);
}

} // namespace collada
} // namespace zad
