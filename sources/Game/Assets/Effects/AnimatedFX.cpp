/*
 * Plays one animated effect scene built from a Collada file and kept under the scene root. Load
 * builds the scene and its animator. Update is called every frame: it follows the owner, poses the
 * scene at the elapsed time and calls the end-of-loop handler each time a loop ends. SyncZadData
 * places the scene at the owner's position plus the offset and picks its rotation: the owner's, a
 * fixed one, or a tilt to the floor. VisualFXManager, a friend, sets the follow flags, loop count
 * and handler directly and pools the instances.
 */
#include "AnimatedFX.h"

#include "CColladaDatabase.h"
#include "ColladaSceneNodeAnimator.h"
#include "GameObject.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITimelineController.h"
#include "ObjectHost.h"
#include "SceneNodeUtils.h"
#include "quaternion.h"

#include <cmath>

namespace
{
// The default counter reports no live particles, so HasCompleted is true as soon as the last loop
// ends.
zad::u32 noParticles(zad::scene::ISceneNode*)
{
	return 0;
}

// Prefers the object host's scene manager and falls back to the one SceneNodeUtils holds.
zad::scene::ISceneManager* sceneManager()
{
	IObjectHost* host = GetObjectHost();
	zad::scene::ISceneManager* manager = host ? host->GetSceneManager() : nullptr;
	return manager ? manager : GetSceneNodeUtilsSceneManager();
}

zad::u32 frameTime()
{
	IObjectHost* host = GetObjectHost();
	return host ? host->GetDt() : 0;
}

//! The floor under a point, or false; the normal as the world reports it.
bool floorNormalAt(const Point3D<float>& position, Point3D<float>& normal)
{
	IObjectHost* host = GetObjectHost();
	IObjectWorld* world = host ? host->GetWorld() : nullptr;
	if (!world)
		return false;
	Point3D<float> point = position;
	return world->getPreciseFloorHeightAt(point, normal);
}

//! The engine's Euler rule with the game's axes for moving objects: (Y, -X, -Z), normalised.
zad::core::quaternion movingRotation(const Point3D<float>& r)
{
	zad::core::quaternion q(r.y, -r.x, -r.z);
	q.normalize();
	return q;
}

//! Shortest arc from the up axis to the unit normal n, in the engine's quaternion convention
//! (a node turned by (x, y, 0, w) carries its up axis to (-2yw, 2xw, 1 - 2x^2 - 2y^2)).
zad::core::quaternion upTo(const Point3D<float>& n)
{
	const float horizontal = std::sqrt(n.x * n.x + n.y * n.y);
	// A nearly vertical normal would divide by almost zero. It gets the identity instead, or, when
	// pointing down, a half turn about X that carries up to (0, 0, -1).
	if (horizontal < 1e-6f)
		return n.z >= 0.0f ? zad::core::quaternion(0, 0, 0, 1) : zad::core::quaternion(1, 0, 0, 0);
	const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, n.z)));
	const float s = std::sin(angle * 0.5f) / horizontal;
	return zad::core::quaternion(n.y * s, -n.x * s, 0.0f, std::cos(angle * 0.5f));
}
} // namespace

// Replaceable at run time; every instance asks through this pointer.
AnimatedFX::ParticleCounter AnimatedFX::s_particleCounter = &noParticles;

AnimatedFX::AnimatedFX(int id)
	: m_id(id), m_file(nullptr), m_name(nullptr), m_loopsLeft(0), m_handler(nullptr), m_waitForParticles(true),
	  m_visible(true), m_owner(nullptr), m_followRotation(false), m_followRotationWhenAttached(false),
	  m_followScale(false), m_fixedRotation(false), m_elapsed(0), m_animator(nullptr), m_scene(nullptr),
	  m_particleNode(nullptr)
{
}

AnimatedFX::~AnimatedFX()
{
	// The animator goes first: it refers to the scene it is bound to.
	if (m_animator)
		m_animator->drop();
	m_animator = nullptr;
	if (m_scene)
	{
		// The scene is detached from its parent before this instance gives up its reference.
		m_scene->remove();
		m_scene->drop();
	}
	m_scene = nullptr;
}

// On a null file, an invalid file or no scene, Load returns before storing file, name, loops or
// handler; callers set those again themselves.
void AnimatedFX::Load(const char* file, const char* name, float speed, int loops, EndOfLoopHandler handler,
					  bool selfIlluminated)
{
	if (!file)
		return;
	const zad::collada::CColladaDatabase database(file, &zad::collada::CColladaDatabase::DefaultFactory);
	if (!database.isValid())
		return;
	m_scene = database.constructScene();
	if (!m_scene)
		return;
	OptimizeHierarchy(m_scene, false);
	m_file = file;
	m_name = name;
	m_loopsLeft = loops;
	m_handler = handler;
	if (selfIlluminated)
		SetNodeToSelfIlluminated(m_scene);

	zad::collada::CSceneNodeAnimator* animator = database.constructAnimator();
	// An animator of zero length is thrown away, so the instance is treated as one without
	// animation and ends at its first update.
	if (animator && animator->getLength() <= 0)
	{
		animator->drop();
		animator = nullptr;
	}
	if (animator)
	{
		animator->onBind(m_scene);
		m_animator = animator;
		if (zad::scene::ITimelineController* timeline = animator->getTimelineCtrl())
			timeline->setScale(speed);
	}
	if (zad::scene::ISceneManager* manager = sceneManager())
	{
		if (manager->getRootSceneNode())
			manager->getRootSceneNode()->addChild(m_scene);
	}
	FindParticleNode();
}

void AnimatedFX::FindParticleNode()
{
	m_particleNode = m_scene ? m_scene->getSceneNodeFromType(SceneNodeType::k_particles) : nullptr;
}

void AnimatedFX::Update()
{
	// A dead or deleted owner is let go, and the effect stays where it was last placed. A static
	// owner is not followed each frame.
	if (m_owner)
	{
		if (m_owner->IsDead() || m_owner->HasBeenMarkedForDeletion())
			m_owner = nullptr;
		else if (!m_owner->IsStatic())
			SyncZadData(false);
	}
	if (!m_animator)
	{
		// Nothing will ever end the loop of an instance without animation: a played one ends
		// at its first update instead of staying in use until the level ends.
		if (m_loopsLeft > 0)
		{
			m_loopsLeft = 0;
			if (m_handler)
				m_handler(this, 0);
		}
		return;
	}
	// Zero loops means finished, so the pose is frozen. A negative count is endless: it is never
	// decremented, and the handler gets the negative count at each loop end.
	if (m_loopsLeft == 0)
		return;
	const int length = m_animator->getLength();
	if (m_elapsed >= length)
	{
		// Example: length 1000 and elapsed 1030 give elapsed 30 and loops 1 to 0, then the handler
		// gets 0. Only one length is taken off per update.
		m_elapsed -= length;
		if (m_loopsLeft > 0)
			--m_loopsLeft;
		if (m_handler)
			m_handler(this, m_loopsLeft);
	}
	// The pose uses the time before this frame's advance, so a loop's first frame shows time 0.
	m_animator->animateNode(m_scene, static_cast<zad::u32>(m_elapsed));
	m_elapsed += static_cast<int>(frameTime());
}

void AnimatedFX::SyncZadData(bool attaching)
{
	if (!m_scene)
		return;
	Point3D<float> position = m_offset;
	// Rotation follows the owner always with m_followRotation, and only on attaching calls with
	// m_followRotationWhenAttached.
	const bool takeRotation = m_followRotation || (attaching && m_followRotationWhenAttached);
	if (m_owner)
	{
		position += m_owner->GetPosition();
		if (takeRotation)
		{
			m_rotation = m_owner->GetRotation();
			m_scene->setRotation(movingRotation(m_rotation));
		}
		if (m_followScale)
		{
			const Point3D<float>& s = m_owner->GetScale();
			m_scene->setScale(zad::core::vector3df(s.x, s.y, s.z));
		}
	}
	// A fixed rotation overrides the owner's. Tilting is used only with no owner, or for an owner
	// whose rotation is followed by neither flag.
	if (m_fixedRotation)
		m_scene->setRotation(movingRotation(m_rotation));
	else if (!m_owner || (!takeRotation && !m_followRotationWhenAttached))
		_tiltToFloor(position);
	m_scene->setPosition(zad::core::vector3df(position.x, position.y, position.z));
	// Recomputes the absolute transform at once, so the new place counts for this frame.
	m_scene->updateAbsolutePosition(false);
}

void AnimatedFX::_tiltToFloor(const Point3D<float>& position)
{
	// With an owner, the normal is the owner's floor normal, then the world's floor normal, then
	// straight up. Without an owner, the rotation is kept when no floor is found.
	const Point3D<float> none(0, 0, 0);
	Point3D<float> n;
	if (m_owner)
	{
		n = m_owner->GetFloorNormal();
		if (n == none && !floorNormalAt(position, n))
			n = none;
		if (n == none)
			n = Point3D<float>(0, 0, 1);
	}
	else if (!floorNormalAt(position, n) || n == none)
		return;
	n.normalize();
	m_scene->setRotation(upTo(n));
}

void AnimatedFX::SetVisible(bool visible)
{
	// Only a change acts. Showing an animated instance restarts it at time 0 on clip 0.
	if (visible == m_visible)
		return;
	m_visible = visible;
	if (visible && m_animator)
	{
		m_elapsed = 0;
		if (zad::scene::ITimelineController* timeline = m_animator->getTimelineCtrl())
		{
			timeline->jumpTo(0);
			m_animator->setAnimationClip(0);
		}
	}
	SyncZadData(false);
	if (m_scene)
	{
		m_scene->setVisible(visible);
		// Animating at time 0 brings the scene's nodes up to date with the new visibility and
		// pose.
		m_scene->OnAnimate(0);
	}
}

void AnimatedFX::SetScale(const Point3D<float>& scale)
{
	if (!m_scene)
		return;
	// Following the owner's scale is turned off, or the next sync would overwrite this scale.
	m_followScale = false;
	m_scene->setScale(zad::core::vector3df(scale.x, scale.y, scale.z));
}

void AnimatedFX::SetRotation(const Point3D<float>& rotation)
{
	m_rotation = rotation;
	// The rotation is fixed from now on, taking precedence over following the owner and over
	// tilting to the floor.
	m_fixedRotation = true;
	SyncZadData(false);
}

void AnimatedFX::ForceMaterial(int type)
{
	if (m_scene)
		ChangeMaterials(m_scene, static_cast<zad::video::E_MATERIAL_TYPE>(type));
}

bool AnimatedFX::HasCompleted() const
{
	// False only while particles are waited for and the particle node still has live ones; an
	// instance without a particle node is always complete.
	return !(m_waitForParticles && m_particleNode && s_particleCounter(m_particleNode) > 0);
}
