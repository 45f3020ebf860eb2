/*
 * Provides small implementations of the scene manager's plug-in interfaces so tests can see what
 * the manager asks of each one. MapMeshCache keeps filename-to-mesh pairs in insertion order and
 * holds one reference to each mesh until it is cleared. CountingLoader writes every extension
 * probe and mesh creation into a caller-owned vector under its tag, which shows which loader was
 * asked, in what order and at what file position. The spin animator factory creates one extra
 * animator kind that has a single float attribute, either by kind number or by name.
 * TestNodeFactory builds "empty", "light" and "testMesh" nodes through the manager it is given,
 * under the root when no parent is passed.
 */
#pragma once
// Stand-ins for the families that plug into the scene manager: a mesh cache, a mesh loader, a
// node factory and an animator factory, small enough to check what the manager asks of them.
#include <map>
#include <string>
#include <vector>

#include "CEmptySceneNode.h"
#include "CLightSceneNode.h"
#include "IAnimatedMesh.h"
#include "IMeshCache.h"
#include "IMeshLoader.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ISceneNodeAnimator.h"
#include "ISceneNodeAnimatorFactory.h"
#include "ISceneNodeFactory.h"
#include "SAnimatedMesh.h"
#include "SceneTestHelpers.h"

namespace scenetest
{
using namespace zad;

class MapMeshCache : public scene::IMeshCache
{
public:
	// Clearing on destruction releases the reference the cache took for each mesh.
	~MapMeshCache() override { clear(); }
	void addMesh(const c8* filename, scene::IAnimatedMesh* mesh) override
	{
		// The cache takes its own reference, so the caller may drop its reference after adding.
		// The same filename can be added twice, and both entries are kept.
		mesh->addReference();
		m_meshes.push_back(std::make_pair(std::string(filename), mesh));
	}
	void removeMesh(const scene::IAnimatedMesh*) override {}
	void removeMesh(const scene::IMesh*) override {}
	u32 getMeshCount() const override { return static_cast<u32>(m_meshes.size()); }
	s32 getMeshIndex(const scene::IAnimatedMesh*) const override { return -1; }
	s32 getMeshIndex(const scene::IMesh*) const override { return -1; }
	scene::IAnimatedMesh* getMeshByIndex(u32 index) override { return m_meshes[index].second; }
	// Compares the whole string exactly, with case significant. When a name was added twice, the
	// first entry found is returned.
	scene::IAnimatedMesh* getMeshByFilename(const c8* filename) override
	{
		for (auto& entry : m_meshes)
			if (entry.first == filename)
				return entry.second;
		return nullptr;
	}
	const c8* getMeshFilename(u32 index) const override { return m_meshes[index].first.c_str(); }
	const c8* getMeshFilename(const scene::IAnimatedMesh*) const override { return nullptr; }
	const c8* getMeshFilename(const scene::IMesh*) const override { return nullptr; }
	bool setMeshFilename(u32, const c8*) override { return false; }
	bool setMeshFilename(const scene::IAnimatedMesh*, const c8*) override { return false; }
	bool setMeshFilename(const scene::IMesh*, const c8*) override { return false; }
	bool isMeshLoaded(const c8* filename) override { return getMeshByFilename(filename) != nullptr; }
	// Drops each mesh once, then empties the list, so calling clear again (as the destructor does)
	// finds nothing to release.
	void clear() override
	{
		for (auto& entry : m_meshes)
			entry.second->drop();
		m_meshes.clear();
	}
	void clearUnusedMeshes() override {}

private:
	std::vector<std::pair<std::string, scene::IAnimatedMesh*> > m_meshes;
};

//! Accepts names containing its text and makes an empty animated mesh per call.
class CountingLoader : public scene::IMeshLoader
{
public:
	// m_log is only pointed to, so the vector must outlive the loader. Several loaders can share
	// one vector and be told apart by their tags.
	CountingLoader(const char* text, std::vector<std::string>* log, const char* tag)
		: m_text(text), m_log(log), m_tag(tag)
	{
	}
	bool isALoadableFileExtension(const c8* fileName) const override
	{
		// The probe is logged before the answer, so rejected files also appear in the log, for
		// example "<tag>?model.abc".
		m_log->push_back(m_tag + "?" + fileName);
		// Accepts the name when the text occurs anywhere in it, not only at the end. With text
		// "obj", both "model.obj" and "objects.bin" are accepted.
		return std::string(fileName).find(m_text) != std::string::npos;
	}
	scene::IAnimatedMesh* createMesh(io::IReadFile* file) override
	{
		// Records the read position at the moment the file is handed over, then returns a fresh
		// mesh to the caller.
		m_log->push_back(m_tag + ".create@" + std::to_string(file->getPos()));
		return new scene::SAnimatedMesh();
	}

private:
	std::string m_text;
	std::vector<std::string>* m_log;
	std::string m_tag;
};

//! A test animator kind named "spin" (a kind number no stock factory knows) with one attribute
//! of its own.
const scene::ESCENE_NODE_ANIMATOR_TYPE SPIN_ANIMATOR_TYPE = static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(42);

class SpinAnimator : public scene::ISceneNodeAnimator
{
public:
	void animateNode(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* createClone() override { return new SpinAnimator(); }
	scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override { return SPIN_ANIMATOR_TYPE; }
	// Speed is the animator's only state, written and read back under the name "Speed".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const override
	{
		out->addFloat("Speed", Speed);
	}
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) override
	{
		Speed = in->getAttributeAsFloat("Speed");
	}
	f32 Speed = 0.0f;
};

class SpinAnimatorFactory : public scene::ISceneNodeAnimatorFactory
{
public:
	scene::ISceneNodeAnimator* createSceneNodeAnimator(scene::ESCENE_NODE_ANIMATOR_TYPE type,
													   scene::ISceneNode* target) override
	{
		// The kind-number path goes through the name path, so both produce the same animator and
		// attach it the same way.
		return type == SPIN_ANIMATOR_TYPE ? createSceneNodeAnimator("spin", target) : nullptr;
	}
	scene::ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, scene::ISceneNode* target) override
	{
		if (std::string(typeName) != "spin")
			return nullptr;
		SpinAnimator* animator = new SpinAnimator();
		// With a target given, the animator is also added to the node, which takes its own
		// reference. The caller still receives the creation reference.
		if (target)
			target->addAnimator(animator);
		return animator;
	}
	// The factory reports exactly one kind, and the index arguments below are ignored.
	u32 getCreatableSceneNodeAnimatorTypeCount() const override { return 1; }
	scene::ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32) const override
	{
		return SPIN_ANIMATOR_TYPE;
	}
	const c8* getCreateableSceneNodeAnimatorTypeName(u32) const override { return "spin"; }
	const c8* getCreateableSceneNodeAnimatorTypeName(scene::ESCENE_NODE_ANIMATOR_TYPE type) const override
	{
		return type == SPIN_ANIMATOR_TYPE ? "spin" : nullptr;
	}
};

//! Knows "empty", "light" and "testMesh" (a node with one material, kind 'unkn').
class TestNodeFactory : public scene::ISceneNodeFactory
{
public:
	// m_manager is not reference-held, so the manager must outlive the factory.
	explicit TestNodeFactory(scene::ISceneManager* manager) : m_manager(manager) {}

	// A kind is first mapped to its name, so any kind without a name yields null instead of a
	// node.
	scene::ISceneNode* addSceneNode(scene::ESCENE_NODE_TYPE type, scene::ISceneNode* parent) override
	{
		const c8* name = getCreateableSceneNodeTypeName(type);
		return name ? addSceneNode(name, parent) : nullptr;
	}
	scene::ISceneNode* addSceneNode(const c8* typeName, scene::ISceneNode* parent) override
	{
		const std::string name(typeName);
		// A null parent means the manager's root, so every node this factory makes sits in the
		// manager's tree.
		if (!parent)
			parent = m_manager->getRootSceneNode();
		if (name == "empty")
			return m_manager->addEmptySceneNode(parent, -1);
		if (name == "light")
			return m_manager->addLightSceneNode(parent, core::vector3df(), video::SColorf(1, 1, 1), 100, -1);
		if (name == "testMesh")
		{
			TestMeshNode* node = new TestMeshNode(parent, m_manager, -1, core::vector3df(), scene::ESNRP_SOLID);
			// The parent passed to the constructor keeps the node. The creation reference is
			// released here, so the returned pointer belongs to the tree.
			node->drop();
			return node;
		}
		return nullptr;
	}
	u32 getCreatableSceneNodeTypeCount() const override { return 3; }
	scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 idx) const override
	{
		// These entries line up index for index with the names below, with ESNT_UNKNOWN as the
		// kind of "testMesh".
		const scene::ESCENE_NODE_TYPE types[] = {scene::ESNT_EMPTY, scene::ESNT_LIGHT, scene::ESNT_UNKNOWN};
		return types[idx];
	}
	const c8* getCreateableSceneNodeTypeName(u32 idx) const override
	{
		const c8* names[] = {"empty", "light", "testMesh"};
		// An index of 3 or more gives null.
		return idx < 3 ? names[idx] : nullptr;
	}
	const c8* getCreateableSceneNodeTypeName(scene::ESCENE_NODE_TYPE type) const override
	{
		if (type == scene::ESNT_EMPTY)
			return "empty";
		if (type == scene::ESNT_LIGHT)
			return "light";
		if (type == scene::ESNT_UNKNOWN)
			return "testMesh";
		return nullptr;
	}

private:
	scene::ISceneManager* m_manager;
};

} // namespace scenetest
