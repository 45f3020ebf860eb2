#pragma once
// Characters that belong to another: followers that keep near their master and fight what
// threatens it, the decoy that draws enemies away from its master, the summoned sword guardian,
// and the trap that blasts every enemy of one scan and is spent.
#include "AISDefault.h"

class AISFollower : public AISDefault
{
public:
	bool OnPreInteract() override { return false; }
	void OnInteract() override {}
	void OnFriendSpotted(Character* other) override;
	void OnEnemySpotted(Character* other) override;
	void OnTargetOutOfSight() override { _DropTarget(); }
	void OnTargetDied() override { _DropTarget(); }
	void OnMasterInRangedRange() override;
	void OnMasterInMeleeRange() override;
	void OnMasterOutOfRange() override;
	void OnMasterOutOfSight() override;
	void OnUpdate() override;

	bool IsNearMaster() const { return m_nearMaster; }

protected:
	//! The target is cleared; the last target is kept.
	void _DropTarget();
	//! When the target is the master: stop and clear it; true then.
	bool _StopAtMaster();

	bool m_nearMaster = false;
};

//! The decoy: takes over the enemies that target its master; no blockage handling.
class AISFollower_Dummy : public AISFollower
{
public:
	void OnEnemySpotted(Character* other) override;
	void OnUpdate() override {}
	void OnFriendSpotted(Character*) override {}
	void OnCollisionBegin(GameObject*, bool) override {}
	void OnCollisionPersist(GameObject*, bool) override {}
	void OnCollisionEnd(GameObject*, bool) override {}
	void OnCollisionResult(GameObject*, bool) override {}
};

//! The sword guardian: its master comes from summoning.
class AISFollower_SwordGuardian : public AISFollower
{
public:
	void OnFriendSpotted(Character*) override {}
};

class AISFollower_Trap : public AISFollower
{
public:
	enum State
	{
		Armed = 0,
		Fired = 1,
		Spent = 2
	};
	void OnMasterInRangedRange() override {}
	void OnMasterInMeleeRange() override {}
	void OnMasterOutOfRange() override {}
	void OnMasterOutOfSight() override {}
	void OnFriendSpotted(Character*) override {}
	void OnCollisionBegin(GameObject*, bool) override {}
	void OnCollisionPersist(GameObject*, bool) override {}
	void OnCollisionEnd(GameObject*, bool) override {}
	void OnCollisionResult(GameObject*, bool) override {}
	void OnEnemySpotted(Character* other) override;
	void OnUpdate() override;

	zad::s32 GetState() const { return m_trapState; }
	zad::s32 GetElement() const { return m_trapElement; }

private:
	zad::s32 m_trapElement = -1;
	zad::s32 m_trapState = Armed;
};

//! The faery companion: flies with its master, hands itself to the master that has no faery,
//! and shows the look of the master's current faery.
class AISFaery : public AISDefault
{
public:
	void OnFriendSpotted(Character* other) override;
	void OnMasterOutOfSight() override;
	void OnMasterInRangedRange() override;
	void OnMasterInMeleeRange() override;
	void OnMasterOutOfRange() override;
	void OnUpdate() override;

	zad::s32 GetSkin() const { return m_skin; }

private:
	zad::s32 m_skin = -1;
};
