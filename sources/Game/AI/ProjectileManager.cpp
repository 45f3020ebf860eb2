/*
 * Keeps a vector of pooled projectiles with an in-use flag and a cursor where the next search
 * starts. _Create scans once around the pool from the cursor and spawns a new level object only
 * when every entry is busy. DeSpawn moves the cursor back to the freed entry so it is reused
 * first. Objects are made and deleted through the object manager.
 */
#include "ProjectileManager.h"

#include "AILog.h"
#include "ObjectManager.h"

#include <cstdio>

void ProjectileManager::RegisterFactory()
{
	ObjectManager::SetFactory("Projectile", &GetNewInstance<Projectile>);
}

Projectile* ProjectileManager::_Create(bool inUse)
{
	size_t i = m_cursor;
	if (i >= m_pool.size())
	{
		m_cursor = 0;
		i = 0;
	}
	// First free entry from the cursor round to just before it.
	for (size_t n = 0; n < m_pool.size(); ++n)
	{
		const size_t k = (i + n) % m_pool.size();
		if (m_pool[k].inUse)
			continue;
		m_pool[k].inUse = inUse;
		m_cursor = static_cast<zad::u32>(k + 1);
		return m_pool[k].projectile;
	}
	if (!m_objects)
		return nullptr;
	char name[32];
	// m_created counts only successful creations and Flush does not reset it, so names stay
	// distinct across levels. Past 999 the number just grows longer.
	std::snprintf(name, sizeof(name), "Projectile_%03u", static_cast<unsigned>(m_created));
	ObjectHandle handle = m_objects->Spawn("Projectile", name, false);
	ObjectBase* object = handle.GetObject();
	// The category is checked before the static_cast, so a factory that built something else is
	// reported and not used.
	if (!object || object->GetCategory() != OBJCAT_PROJECTILE)
	{
		AILog("projectile could not be created:", name);
		return nullptr;
	}
	Projectile* projectile = static_cast<Projectile*>(object);
	++m_created;
	// The cursor points at the new entry.
	m_cursor = static_cast<zad::u32>(m_pool.size());
	m_pool.push_back(Entry{projectile, inUse});
	projectile->SetManager(this);
	return projectile;
}

Projectile* ProjectileManager::Spawn(zad::s32 row, const ProjectileRow& info, GameObject* shooter, GameObject* target,
									 Projectile::Callback callback, void* data)
{
	Projectile* p = _Create(true);
	if (!p)
		return nullptr;
	p->SetVisible(true);
	p->SetInfo(row, info, shooter, target, callback, data);
	p->SetActive(true);
	return p;
}

void ProjectileManager::_Free(size_t index)
{
	Projectile* p = m_pool[index].projectile;
	p->SetVisible(false);
	p->Stop();
	p->SetActive(false);
	m_pool[index].inUse = false;
}

void ProjectileManager::DeSpawn(Projectile* projectile)
{
	for (size_t i = 0; i < m_pool.size(); ++i)
	{
		if (m_pool[i].projectile != projectile)
			continue;
		_Free(i);
		// The freed entry becomes the next search's first candidate.
		m_cursor = static_cast<zad::u32>(i);
		return;
	}
}

void ProjectileManager::PreCache()
{
	m_pool.reserve(10);
	for (int i = 0; i < 10; ++i)
		_Create(false);
	for (size_t i = 0; i < m_pool.size(); ++i)
	{
		_Free(i);
		m_cursor = static_cast<zad::u32>(i);
	}
}

void ProjectileManager::Flush()
{
	for (Entry& e : m_pool)
	{
		e.projectile->SetVisible(false);
		// Delete hands each object to the object manager, and clearing the pool means a later
		// DeSpawn of one of them is ignored.
		e.projectile->Delete();
	}
	m_pool.clear();
	m_cursor = 0;
}
