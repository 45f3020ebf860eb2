#pragma once
// The process-wide spawn-group manager: the spots of every spawn group of the design data,
// and one pass per frame that releases a wave of a weighted-random kind of monster onto
// randomly chosen free spots of each group whose period has run out.
#include "Updatable.h"
#include "zadTypes.h"

#include <list>
#include <map>

class SpawnSpot;

class SpawnGroupManager : public IUpdatable
{
public:
	//! A wave without a usable spot is retried after this many milliseconds.
	static constexpr zad::s32 k_retryMs = 1000;

	struct GroupInfo
	{
		std::list<SpawnSpot*> spots;
		zad::s32 timer = 0;
	};
	typedef std::map<zad::s32, GroupInfo> Groups;

	static SpawnGroupManager* GetInstance();

	void InsSpawn(SpawnSpot* spot);
	void DelSpawn(SpawnSpot* spot);
	Groups::iterator GetGroup(const char* name);
	//! One pass over every group; the frame time is the object host's.
	void update(double dt) override;

	//! The weighted pick: the first entry whose running weight sum exceeds r.
	static int PickEntry(const zad::s32* weights, int count, zad::s32 r);

	const Groups& GetGroups() const { return m_groups; }
	Groups::iterator End() { return m_groups.end(); }
	bool IsRegistered() const { return m_registered; }
	static zad::u32 GetSpawnCounter() { return s_spawnCounter; }
	//! Tests of names from the 100000th character on start the counter there.
	static void SetSpawnCounter(zad::u32 value) { s_spawnCounter = value; }
	//! "Spawn_%05u" of the counter value.
	static void SpawnName(zad::u32 counter, char* out, size_t size);

private:
	SpawnGroupManager() : m_registered(false) {}
	void _wave(zad::s32 row, GroupInfo& group);

	Groups m_groups;
	bool m_registered;
	static zad::u32 s_spawnCounter;
};
