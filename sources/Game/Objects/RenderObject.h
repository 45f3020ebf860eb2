#pragma once
// The drawable side of a level object: one engine scene node kept in step with its owner,
// its built-in clips, animation-set bookkeeping, callbacks, whole-hierarchy material changes
// (transparency, fog, tint, alpha test) and the modular-skin queries.
#include "ESceneNodeTypes.h"
#include "Point3D.h"
#include "zadTypes.h"

#include <string>

class GameObject;
namespace zad
{
namespace collada
{
class CModularSkinnedMeshSceneNode;
struct STriggeredEvent;
}
namespace scene
{
class ISceneManager;
class ISceneNode;
class ITimelineController;
} // namespace scene
} // namespace zad

//! Scene-node type codes of the Collada scene database: four characters, the first in the
//! low byte.
namespace NodeTypes
{
constexpr zad::u32 code(char a, char b, char c, char d)
{
	return static_cast<zad::u32>(static_cast<zad::u8>(a)) | (static_cast<zad::u32>(static_cast<zad::u8>(b)) << 8) |
		   (static_cast<zad::u32>(static_cast<zad::u8>(c)) << 16) | (static_cast<zad::u32>(static_cast<zad::u8>(d)) << 24);
}
constexpr zad::scene::ESCENE_NODE_TYPE k_colladaMesh = static_cast<zad::scene::ESCENE_NODE_TYPE>(code('d', 'a', 'e', 'm'));
constexpr zad::scene::ESCENE_NODE_TYPE k_modularMesh = static_cast<zad::scene::ESCENE_NODE_TYPE>(code('d', 'a', 'e', 'M'));
constexpr zad::scene::ESCENE_NODE_TYPE k_colladaCamera =
	static_cast<zad::scene::ESCENE_NODE_TYPE>(code('d', 'a', 'e', 'c'));
constexpr zad::scene::ESCENE_NODE_TYPE k_mesh = zad::scene::ESNT_MESH;
} // namespace NodeTypes

typedef void (*TimelineCallback)(zad::scene::ITimelineController*, void*);
typedef void (*EventCallback)(const zad::collada::STriggeredEvent&, void*);

class RenderObject
{
public:
	explicit RenderObject(GameObject* owner);
	virtual ~RenderObject();
	RenderObject(const RenderObject&) = delete;
	RenderObject& operator=(const RenderObject&) = delete;

	virtual void GetMeshBox(aabb<float>& out) const;
	virtual int GetModularCategoryCount() const { return 0; }
	virtual int GetModularModuleCount(int /*category*/) const { return 0; }
	virtual const char* GetModularModuleName(int /*category*/, int /*module*/) const { return "--not supported--"; }
	virtual int GetModularCategoryId(const char* /*name*/) const { return -1; }
	virtual int GetModularModuleId(const char* /*category*/, const char* /*module*/) const { return -1; }
	virtual int GetModularModuleId(int /*category*/, const char* /*module*/) const { return -1; }
	virtual void SetModularSkin(int /*category*/, int /*module*/) {}
	//! Parts of the scene file the engine refused while building the node (left empty).
	virtual zad::u32 GetRefusedParts() const { return 0; }
	virtual void Render() const {}
	virtual void Update();
	virtual void UpdatePosition();
	virtual void UpdateOrientation();
	virtual void UpdateScaling();

	void GetPosition(Point3D<float>& out) const;
	void SetPosition(const Point3D<float>& position);
	void SetScaling(const Point3D<float>& scale);
	void SetOrientation(const Point3D<float>& rotation);
	void UpdateAnimOrientation();
	bool IsVisible() const;
	void SetVisible(bool visible);
	zad::scene::ISceneNode* GetSpecificNode(zad::scene::ESCENE_NODE_TYPE type) const;
	zad::scene::ISceneNode* GetSpecificNode(const char* name) const;

	zad::scene::ISceneNode* GetAnimNode() const;
	void GetAnimPosition(Point3D<float>& out) const;
	Point3D<float> GetAnimPosition() const;
	bool PlayBuiltinAnim(int clip, bool loop);
	bool PlayBuiltinAnim(const char* clip, bool loop);
	void SetCallback(TimelineCallback timeline, void* timelineData, EventCallback event, void* eventData);
	void AddAnim(int row);
	void LoadAnim(TimelineCallback timeline, void* timelineData, EventCallback event, void* eventData);
	void SetAnim(int setId, TimelineCallback timeline, void* timelineData, EventCallback event, void* eventData);
	void PlayAnimClip(int clip);
	void PlayAnimClipFromFile(int row);
	void SetAnimSpeed(float speed);
	void StopAnimClip();

	void SetAlpha(float alpha);
	void EnableFog(bool enable);
	void SetDiffuse(unsigned char red, unsigned char green, unsigned char blue, int materialType);
	void ChangeAlphaBlendingToTest();

	zad::scene::ISceneNode* GetNode() const { return m_node; }
	GameObject* GetOwner() const { return m_owner; }
	int GetAnimSetId() const { return m_animSetId; }
	bool IsUnderlay() const { return m_underlay; }
	void SetUnderlay(bool underlay) { m_underlay = underlay; }

	//! The scene manager render objects load into and search; the host's when not set.
	static zad::scene::ISceneManager* GetSceneManager();
	static void SetSceneManager(zad::scene::ISceneManager* manager) { s_sceneManager = manager; }

protected:
	//! Takes a node the caller holds one reference to.
	void _takeNode(zad::scene::ISceneNode* node);
	//! The Collada mesh nodes under the node, else the plain mesh nodes.
	void _materialNodes(void (*visit)(zad::scene::ISceneNode*, void*), void* context, bool firstOnly) const;

	GameObject* m_owner;
	zad::scene::ISceneNode* m_node;
	mutable zad::scene::ISceneNode* m_animRoot;
	int m_animSetId;
	bool m_underlay;

	static zad::scene::ISceneManager* s_sceneManager;
};

//! A render object that loads its node from a ".bdae" scene file.
class ColladaRenderObject : public RenderObject
{
public:
	ColladaRenderObject(GameObject* owner, const std::string& fileName, const std::string& nodeName);

	void GetMeshBox(aabb<float>& out) const override;
	int GetModularCategoryCount() const override;
	int GetModularModuleCount(int category) const override;
	const char* GetModularModuleName(int category, int module) const override;
	int GetModularCategoryId(const char* name) const override;
	int GetModularModuleId(const char* category, const char* module) const override
	{
		return GetModularModuleId(GetModularCategoryId(category), module);
	}
	int GetModularModuleId(int category, const char* module) const override;
	void SetModularSkin(int category, int module) override;
	zad::u32 GetRefusedParts() const override { return m_refusedParts; }

	void FindModularSkinMesh();
	void DBG_PrintModularInfo() const {}
	zad::collada::CModularSkinnedMeshSceneNode* GetModularNode() const { return m_modularNode; }

	//! Loads a scene file (or one named node of it) with one reference for the caller.
	typedef zad::scene::ISceneNode* (*SceneLoader)(const char* fileName, const char* nodeName);
	static SceneLoader s_loader;

private:
	zad::collada::CModularSkinnedMeshSceneNode* m_modularNode;
	zad::u32 m_refusedParts;
};

//! A render object without a node.
class DummyRenderBB : public RenderObject
{
public:
	DummyRenderBB(GameObject* owner, int a, int b, int c, int d)
		: RenderObject(owner), m_a(static_cast<zad::u8>(a)), m_b(static_cast<zad::u8>(b)),
		  m_c(static_cast<zad::u8>(c)), m_d(static_cast<zad::u8>(d))
	{
	}
	void Update() override {}

	zad::u8 m_a;
	zad::u8 m_b;
	zad::u8 m_c;
	zad::u8 m_d;
};
