/*
 * Runs one projectile's flight on each update and its collision tests, and reports the end through
 * the callback one update later. SetInfo arms a pooled object: it stores handles, copies the row,
 * loads the model, creates the sensor body when none exists yet, and aims. Update either fires the
 * pending callback and returns the projectile to its manager, or moves it and checks lifetime,
 * speed and range. OnCollision filters what was touched. Both ways end through _EndFlight, so the
 * callback only ever runs from Update.
 */
#include "Projectile.h"

#include "AILog.h"

#include "Arrays.h"
#include "ISceneNode.h"
#include "ObjectHost.h"
#include "ObjectWorld.h"
#include "PhysicalObject.h"
#include "PhysicalWorld.h"
#include "ProjectileManager.h"
#include "RenderObject.h"

// Both start null. Without an enemy test, a character's shot hits no character unless the row's
// hitsAnyone is 1. Without a hit effect, no effect plays.
Projectile::EnemyTest Projectile::s_enemyTest = nullptr;
Projectile::HitEffect Projectile::s_hitEffect = nullptr;

Projectile::Projectile()
	: m_row(-1), m_manager(nullptr), m_rangeSq(-1.0f), m_speed(0.0f), m_deceleration(0.0f), m_lifetime(0),
	  m_callback(nullptr), m_userData(nullptr), m_dead(false), m_hit(false), m_shooterIsCharacter(false)
{
	m_category = OBJCAT_PROJECTILE;
	m_gameType = "Projectile";
	m_active = true;
}

Projectile::~Projectile()
{
}

void Projectile::InitPost()
{
	GameObject::InitPost();
	SetRelativeAABB(aabb<float>(-50.0f, -50.0f, -50.0f, 50.0f, 50.0f, 50.0f));
}

GameObject* Projectile::_Resolve(const ObjectHandle& handle)
{
	if (handle.IsNull())
		return nullptr;
	ObjectBase* object = handle.GetObject();
	if (!object || !object->IsGameObject() || object->HasBeenMarkedForDeletion())
		return nullptr;
	return static_cast<GameObject*>(object);
}

GameObject* Projectile::GetShooter() const
{
	return _Resolve(m_shooter);
}

GameObject* Projectile::GetTarget() const
{
	return _Resolve(m_target);
}

void Projectile::SetInfo(zad::s32 row, const ProjectileRow& info, GameObject* shooter, GameObject* target,
						 Callback callback, void* data)
{
	m_target = target ? target->GetHandle() : ObjectHandle();
	m_row = row;
	m_info = info;
	m_callback = callback;
	m_userData = data;
	m_hit = false;
	m_dead = false;
	m_shooter = shooter ? shooter->GetHandle() : ObjectHandle();
	m_shooterIsCharacter = shooter && shooter->GetCategory() == OBJCAT_CHARACTER;
	Point3D<float> look(1.0f, 0.0f, 0.0f);
	if (shooter)
	{
		m_origin = shooter->GetPosition();
		shooter->GetLookAtVec(look);
	}
	// Example: range 300 is compared as 90000 squared units; a negative range is kept as -1, which
	// Update treats as unlimited.
	m_rangeSq = info.range >= 0.0f ? info.range * info.range : -1.0f;
	m_speed = info.speed;
	m_deceleration = info.deceleration;
	m_lifetime = info.lifetime;
	_SetModel(info.model);
	// A reused projectile keeps the body it already has. A new one gets a body only when its
	// host's world is an ObjectWorld.
	if (!GetPhysicalObject())
	{
		IObjectHost* host = GetObjectHost();
		ObjectWorld* world = host ? dynamic_cast<ObjectWorld*>(host->GetWorld()) : nullptr;
		if (world)
			SetPhysicalObject(new POProjectile(&world->GetPhysicalWorld(), this));
	}
	SetPosition(m_origin);
	if (shooter)
		SetRotation(shooter->GetRotation());
	if (target)
		SetHeadingDirection(target->GetPosition() - GetPosition());
	else
		SetHeadingDirection(Point3D<float>(look.x * 5000.0f, look.y * 5000.0f, look.z));
	if (RenderObject* render = GetRenderObject())
	{
		render->PlayBuiltinAnim(0, true);
		render->Update();
		if (render->GetNode())
			render->GetNode()->OnAnimate(0);
	}
}

void Projectile::_SetModel(zad::s32 model)
{
	const Structs::ColladaFile* entry = model >= 0 ? Arrays::ProjectileDict::row(model) : nullptr;
	const char* file = entry ? entry->fileName.text : nullptr;
	if (model >= 0 && !entry)
		AILog("projectile model", "the ProjectileDict entry does not exist");
	// A missing or empty file also strips the model a reused projectile had from an earlier shot.
	if (!file || !file[0])
	{
		if (GetRenderObject())
			SetRenderObject(static_cast<const char*>(nullptr), nullptr, false);
		return;
	}
	SetRenderObject(file, nullptr, false);
	// The shot flies undrawn all the same.
	if (!GetRenderObject() || !GetRenderObject()->GetNode())
		AILog("projectile model could not be loaded:", file);
}

void Projectile::_EndFlight(GameObject* target)
{
	m_target = target ? target->GetHandle() : ObjectHandle();
	m_hit = true;
}

void Projectile::Update()
{
	// The callback runs here, one update after the flight ended. m_dead is set and m_hit cleared
	// so that OnCollision rejects later contacts and the callback cannot run twice.
	if (m_hit)
	{
		if (m_callback)
			m_callback(this, m_userData);
		m_dead = true;
		m_hit = false;
		if (m_manager)
			m_manager->DeSpawn(this);
		return;
	}
	GameObject* target = GetTarget();
	if (target && target->IsDead())
		target = nullptr;
	// A dead or deleted target is dropped. Homing then stops, and the shot can end on any
	// non-character object it touches.
	if (!target)
		m_target = ObjectHandle();
	if (m_dead)
		return;
	if (m_info.homing && target)
		SetHeadingDirection(target->GetPosition() - GetPosition());
	IObjectHost* host = GetObjectHost();
	const zad::s32 dt = host ? static_cast<zad::s32>(host->GetDt()) : 0;
	// Straight-line step along the heading at the current speed.
	Point3D<float> dir = GetHeadingDirection();
	const float len = dir.length();
	if (len > 0.0f && m_speed > 0.0f)
	{
		// Example: speed 600 with a 16 ms step moves 9.6 units along the heading.
		dir = dir * (m_speed * static_cast<float>(dt) / 1000.0f / len);
		SetPosition(GetPosition() + dir);
	}
	// A moved sensor must be awake for the world to find its new pairs.
	if (GetPhysicalObject())
		GetPhysicalObject()->wake();
	m_speed -= m_deceleration * static_cast<float>(dt) / 1000.0f;
	m_lifetime -= dt;
	const bool inRange = m_rangeSq < 0.0f || (GetPosition() - m_origin).lengthSQ() < m_rangeSq;
	// Any of the three ends the flight this update. A lifetime of 0 at firing ends it on the first
	// update, and speed decelerated to 0 or below ends it too.
	if (m_lifetime > 0 && m_speed > 0.0f && inRange)
		return;
	_EndFlight(nullptr);
}

bool Projectile::OnCollision(GameObject* other, const Point2D<float>& point)
{
	if (m_dead || m_hit || !other)
		return false;
	GameObject* shooter = GetShooter();
	// A shot never hits the object that fired it.
	if (other == shooter)
		return false;
	if (other->GetCategory() != OBJCAT_CHARACTER)
	{
		// A shot aimed at a character passes through everything else.
		if (!m_target.IsNull())
			return false;
		if (s_hitEffect)
			s_hitEffect(m_info.fxHit, nullptr, Point3D<float>(point.x, point.y, other->GetPosition().z));
		_EndFlight(other);
		return true;
	}
	GameObject* target = GetTarget();
	// With targetOnly set and no target left, every character is passed through.
	if (m_info.targetOnly && other != target)
		return false;
	// Example: for a character shooter with hitsAnyone 0, a character the enemy test rejects, or
	// any character when no test is installed, is passed through.
	if (m_info.hitsAnyone != 1 && shooter && m_shooterIsCharacter && !(s_enemyTest && s_enemyTest(shooter, other)))
		return false;
	if (s_hitEffect)
		s_hitEffect(m_info.fxHit, other, other->GetPosition());
	_EndFlight(other);
	return true;
}
