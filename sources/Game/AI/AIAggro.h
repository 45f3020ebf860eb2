#pragma once
// The two mirrored aggro tables of an AI: the characters it is aggressive toward, and the
// characters aggressive toward it. A's entry for B and B's entry for A always hold the same
// amount. Tables are ordered by a registration serial given to each node when it is built, so
// the order of the notifications is the same in every run (addresses vary run to run).
#include "zadTypes.h"

#include <map>

class AIAggroNode
{
public:
	struct Entry
	{
		AIAggroNode* node;
		zad::s32 amount;
	};
	using Table = std::map<zad::u64, Entry>;

	AIAggroNode();
	//! Leaves both directions without notifications, so no table keeps a freed node.
	virtual ~AIAggroNode();
	AIAggroNode(const AIAggroNode&) = delete;
	AIAggroNode& operator=(const AIAggroNode&) = delete;

	zad::u64 GetAggroKey() const { return m_aggroKey; }

	void AI_SetAggro(AIAggroNode* other, zad::s32 amount);
	//! Returns the new amount, saturated to 32 bits.
	zad::s32 AI_AddAggro(AIAggroNode* other, zad::s32 amount);
	void AI_ClearAggro(AIAggroNode* other);
	void AI_ClearAllAggro();
	void AI_ClearAllAggroTowardMe(bool dropTargets);
	//! Empties both tables without notifications (the level going away).
	void AI_ForgetAllAggro();

	bool AI_HasAggro() const { return !m_aggroTable.empty(); }
	bool AI_IsAggroed() const { return !m_aggroedBy.empty(); }
	zad::s32 AI_GetAggro(const AIAggroNode* other) const;
	const Table& GetAggroTable() const { return m_aggroTable; }
	const Table& GetAggroedBy() const { return m_aggroedBy; }

protected:
	//! `other` became aggressive toward this node.
	virtual void OnAggro(AIAggroNode* /*other*/) {}
	virtual void OnDeAggro(AIAggroNode* /*other*/) {}
	//! A hater drops its target when that target is `victim` (the drop flag of
	//! AI_ClearAllAggroTowardMe).
	virtual void DropTargetIf(AIAggroNode* /*victim*/) {}

private:
	void _Mirror(AIAggroNode* other, zad::s32 amount);

	zad::u64 m_aggroKey;
	Table m_aggroTable;
	Table m_aggroedBy;
};
