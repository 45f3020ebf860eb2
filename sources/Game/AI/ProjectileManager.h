#pragma once
// The projectile pool of a level: projectiles are created as level objects on demand under
// "Projectile_%03u" names, reused while free, pre-cached when the level loads and handed back
// to the object manager when it ends.
#include "Projectile.h"

#include <vector>

class ObjectManager;

class ProjectileManager
{
public:
	struct Entry
	{
		Projectile* projectile;
		bool inUse;
	};

	//! Installs the "Projectile" factory of the creation table (once per run is enough).
	static void RegisterFactory();

	explicit ProjectileManager(ObjectManager* objects) : m_objects(objects) {}

	//! A free or new projectile, armed and flying; null when none can be created.
	Projectile* Spawn(zad::s32 row, const ProjectileRow& info, GameObject* shooter, GameObject* target,
					  Projectile::Callback callback, void* data);
	//! Back to the pool: hidden, stopped, inactive, free. Unknown projectiles are ignored.
	void DeSpawn(Projectile* projectile);
	void PreCache();
	//! Level end: every pooled projectile is deleted; the name counter keeps counting.
	void Flush();

	const std::vector<Entry>& GetPool() const { return m_pool; }
	zad::u32 GetCreated() const { return m_created; }
	zad::u32 GetCursor() const { return m_cursor; }

private:
	Projectile* _Create(bool inUse);
	void _Free(size_t index);

	ObjectManager* m_objects;
	std::vector<Entry> m_pool;
	zad::u32 m_created = 0;
	zad::u32 m_cursor = 0;
};
