#pragma once
// A projectile: a level object with a sensor body that flies straight or homing, slows down,
// and ends by a hit, its lifetime, its speed or its range. Whatever ends the flight, the
// callback runs exactly once, at the update after the end, then the projectile goes back to
// its pool. The shooter and the target are held as handles and resolved again at every use, so
// a character deleted during the flight is never touched.
#include "CollisionOwners.h"
#include "GameObject.h"
#include "ObjectHandle.h"
#include "zadTypes.h"

class ProjectileManager;

//! The projectile's design row (ProjectileTable), as the firing code reads it.
struct ProjectileRow
{
	zad::u8 targetOnly = 0;
	zad::u8 hitsAnyone = 0;
	zad::u8 homing = 0;
	zad::s32 fxHit = -1;
	//! Negative: unlimited.
	float range = -1.0f;
	zad::s32 lifetime = 0;
	//! Game units per second.
	float speed = 0.0f;
	//! Speed lost per second.
	float deceleration = 0.0f;
	//! ProjectileDict entry naming the model file; -1 none.
	zad::s32 model = -1;
};

class Projectile : public GameObject, public ICollisionProjectile
{
public:
	using Callback = void (*)(Projectile* projectile, void* data);
	//! Whether other is an enemy of the shooter (the faction rule of the characters).
	using EnemyTest = bool (*)(GameObject* shooter, GameObject* other);

	Projectile();
	~Projectile() override;

	void SetManager(ProjectileManager* manager) { m_manager = manager; }
	void SetInfo(zad::s32 row, const ProjectileRow& info, GameObject* shooter, GameObject* target, Callback callback,
				 void* data);
	void InitPost() override;
	void Update() override;
	bool IsUpdatable() const override { return true; }
	bool IsAnimated() const override { return true; }
	bool IsDead() const override { return m_dead; }
	bool IsInteractable() const override { return false; }
	float GetSpeed() const override { return m_speed; }
	bool IsZonable() const override { return false; }

	// ICollisionProjectile
	bool OnCollision(GameObject* other, const Point2D<float>& point) override;

	//! The shooter and the target, resolved now; null when gone or marked for deletion.
	GameObject* GetShooter() const;
	GameObject* GetTarget() const;
	bool HasHit() const { return m_hit; }
	zad::s32 GetRow() const { return m_row; }
	zad::s32 GetLifetime() const { return m_lifetime; }

	static void SetEnemyTest(EnemyTest test) { s_enemyTest = test; }
	//! Plays the row's hit effect on an object or at a point; installed by the effects layer.
	using HitEffect = void (*)(zad::s32 fx, GameObject* on, const Point3D<float>& at);
	static void SetHitEffect(HitEffect fx) { s_hitEffect = fx; }
	static HitEffect GetHitEffect() { return s_hitEffect; }

private:
	static GameObject* _Resolve(const ObjectHandle& handle);
	void _EndFlight(GameObject* target);
	//! Loads the model of a ProjectileDict entry; none for -1 or a missing entry. A file that
	//! loads no scene is reported and leaves the shot undrawn.
	void _SetModel(zad::s32 model);

	zad::s32 m_row;
	ProjectileRow m_info;
	ProjectileManager* m_manager;
	ObjectHandle m_shooter;
	ObjectHandle m_target;
	Point3D<float> m_origin;
	float m_rangeSq;
	float m_speed;
	float m_deceleration;
	zad::s32 m_lifetime;
	Callback m_callback;
	void* m_userData;
	bool m_dead;
	bool m_hit;
	//! The shooter was a character at firing (the enemy rule applies to it).
	bool m_shooterIsCharacter;

	static EnemyTest s_enemyTest;
	static HitEffect s_hitEffect;
};
