#pragma once
// One animated effect instance: a small ".bdae" scene under the scene root with its animator,
// placed at an offset from its owner object (or at a world position without one), turned with
// the owner, by a fixed rotation, or tilted to the floor under it.
#include "Point3D.h"
#include "zadTypes.h"

class GameObject;
class VisualFXManager;
namespace zad
{
namespace collada
{
class CSceneNodeAnimator;
}
namespace scene
{
class ISceneNode;
}
} // namespace zad

class AnimatedFX
{
public:
	typedef void (*EndOfLoopHandler)(AnimatedFX* fx, int loopsLeft);
	//! Live particles of a particle-system node; the engine's particle nodes simulate none yet,
	//! so the default answers 0. Replaceable where particles are simulated.
	typedef zad::u32 (*ParticleCounter)(zad::scene::ISceneNode* node);
	static ParticleCounter s_particleCounter;

	explicit AnimatedFX(int id);
	virtual ~AnimatedFX();
	AnimatedFX(const AnimatedFX&) = delete;
	AnimatedFX& operator=(const AnimatedFX&) = delete;

	//! Builds the file's scene and animator; without a scene the instance stays empty.
	void Load(const char* file, const char* name, float speed, int loops, EndOfLoopHandler handler, bool selfIlluminated);
	void Update();
	void SyncZadData(bool attaching);
	void SetVisible(bool visible);
	void SetScale(const Point3D<float>& scale);
	void SetRotation(const Point3D<float>& rotation);
	void ForceMaterial(int type);
	//! The object the instance follows (null: none, the offset is then a world position).
	void SetOwner(GameObject* owner) { m_owner = owner; }
	void SetOffset(const Point3D<float>& offset) { m_offset = offset; }
	//! Takes the first particle-system node of the scene as the one whose particles are waited
	//! for (done by Load; again after the scene changed).
	void FindParticleNode();
	//! The last loop may end before the particles: true once none is alive (or not waited for).
	bool HasCompleted() const;

	int GetId() const { return m_id; }
	int GetLoopsLeft() const { return m_loopsLeft; }
	bool IsVisible() const { return m_visible; }
	GameObject* GetOwner() const { return m_owner; }
	const Point3D<float>& GetOffset() const { return m_offset; }
	zad::scene::ISceneNode* GetScene() const { return m_scene; }
	zad::collada::CSceneNodeAnimator* GetAnimator() const { return m_animator; }
	zad::scene::ISceneNode* GetParticleNode() const { return m_particleNode; }
	const char* GetName() const { return m_name; }

private:
	friend class VisualFXManager;
	void _tiltToFloor(const Point3D<float>& position);

	int m_id;
	const char* m_file;
	const char* m_name;
	int m_loopsLeft;
	EndOfLoopHandler m_handler;
	bool m_waitForParticles;
	bool m_visible;
	GameObject* m_owner;
	bool m_followRotation;
	bool m_followRotationWhenAttached;
	bool m_followScale;
	Point3D<float> m_offset;
	Point3D<float> m_rotation;
	bool m_fixedRotation;
	int m_elapsed;
	zad::collada::CSceneNodeAnimator* m_animator;
	zad::scene::ISceneNode* m_scene;
	zad::scene::ISceneNode* m_particleNode;
};
