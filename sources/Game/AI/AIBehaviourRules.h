#pragma once
// Rules of the behaviour scripts that hold without a character: the player's combat music
// that follows the aggressive monsters, the blockage counter and its give-up rule, a monster's
// leash, and the place one tile behind a master.
#include "Point3D.h"
#include "zadTypes.h"

#include <vector>

//! The combat music of the player: which aggressive characters hold it.
class AICombatMusic
{
public:
	struct Hater
	{
		const void* who;
		bool boss;
		bool miniBoss;
		zad::s32 music;
		zad::s32 beat;
	};
	class IPlayer
	{
	public:
		virtual ~IPlayer() {}
		virtual void PlayCombatMusic(zad::s32 music, zad::s32 beat) = 0;
		//! The level's own music again, and the beat stopped.
		virtual void StopCombatMusic() = 0;
	};

	void OnAggro(const Hater& hater, IPlayer& player);
	void OnDeAggro(const void* who, IPlayer& player);

	const std::vector<Hater>& GetHolders() const { return m_holders; }
	zad::s32 GetAggressorCount() const { return m_aggressorCount; }

private:
	std::vector<Hater> m_holders;
	zad::s32 m_aggressorCount = 0;
};

//! Blockage by other characters.
class AIBlockage
{
public:
	//! Open character collisions across all scripts.
	static zad::s32 s_collisionCount;

	//! A counted contact: true when it is the first of a blockage (tiles are marked and the
	//! path planned again around them).
	bool Count(const Point3D<float>& position);
	//! A follower touching a non-character object gives up at its next update.
	void BumpObject() { m_count = 10; }
	enum class GiveUp
	{
		No,
		Yes
	};
	//! The give-up rule of the update: every tenth contact, when pushed since the blockage
	//! began and target seeking is on.
	GiveUp Update(const Point3D<float>& position, bool targetSeeking);
	zad::s32 GetCount() const { return m_count; }

private:
	zad::s32 m_count = 0;
	Point3D<float> m_position;
};

//! Whether an idle monster without target walks home: home outside its box grown by 100 units
//! and farther than the home radius.
bool AIShouldReturnHome(const aabb<float>& worldBox, const Point3D<float>& position, const Point3D<float>& home,
						float homeRadius);

//! One tile (200 units) behind a character along its look direction.
Point3D<float> AIBehind(const Point3D<float>& position, const Point3D<float>& look);
