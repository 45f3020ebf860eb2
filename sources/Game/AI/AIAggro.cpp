/*
 * Keeps the mirrored aggro tables of AIAggroNode. Every change writes both A's entry for B and B's
 * entry for A through _Mirror, and each clear erases both sides before any OnAggro or OnDeAggro
 * callback runs. Nodes are keyed by a serial taken at construction, so map order, and with it
 * notification order, follows construction order.
 */
#include "AIAggro.h"

#include <limits>
#include <vector>

namespace
{
// Starts at 1 and only grows, so each node built gets a distinct key.
zad::u64 g_nextAggroKey = 1;

zad::s32 Saturate(zad::s64 v)
{
	if (v > std::numeric_limits<zad::s32>::max())
		return std::numeric_limits<zad::s32>::max();
	if (v < std::numeric_limits<zad::s32>::min())
		return std::numeric_limits<zad::s32>::min();
	return static_cast<zad::s32>(v);
}
} // namespace

AIAggroNode::AIAggroNode() : m_aggroKey(g_nextAggroKey++) {}

AIAggroNode::~AIAggroNode()
{
	AI_ForgetAllAggro();
}

void AIAggroNode::_Mirror(AIAggroNode* other, zad::s32 amount)
{
	m_aggroTable[other->m_aggroKey] = Entry{other, amount};
	other->m_aggroedBy[m_aggroKey] = Entry{this, amount};
}

void AIAggroNode::AI_SetAggro(AIAggroNode* other, zad::s32 amount)
{
	if (!other || other == this)
		return;
	// OnAggro fires only for a new entry, before the entry is written; setting an existing amount
	// again notifies nothing.
	if (m_aggroTable.find(other->m_aggroKey) == m_aggroTable.end())
		other->OnAggro(this);
	_Mirror(other, amount);
}

zad::s32 AIAggroNode::AI_AddAggro(AIAggroNode* other, zad::s32 amount)
{
	if (!other || other == this)
		return 0;
	const auto it = m_aggroTable.find(other->m_aggroKey);
	zad::s32 value = amount;
	// A new entry takes amount as given; an existing one adds to it with saturation, e.g.
	// 2147483000 + 1000 stays 2147483647.
	if (it == m_aggroTable.end())
		other->OnAggro(this);
	else
		value = Saturate(static_cast<zad::s64>(it->second.amount) + amount);
	_Mirror(other, value);
	return value;
}

void AIAggroNode::AI_ClearAggro(AIAggroNode* other)
{
	if (!other)
		return;
	const auto it = m_aggroTable.find(other->m_aggroKey);
	if (it == m_aggroTable.end())
		return;
	m_aggroTable.erase(it);
	other->m_aggroedBy.erase(m_aggroKey);
	other->OnDeAggro(this);
}

void AIAggroNode::AI_ClearAllAggro()
{
	std::vector<AIAggroNode*> notified;
	notified.reserve(m_aggroTable.size());
	for (const auto& kv : m_aggroTable)
	{
		kv.second.node->m_aggroedBy.erase(m_aggroKey);
		notified.push_back(kv.second.node);
	}
	// Handlers are called only after this table is emptied and the loop over it has ended, in key
	// order.
	m_aggroTable.clear();
	for (AIAggroNode* n : notified)
		n->OnDeAggro(this);
}

void AIAggroNode::AI_ClearAllAggroTowardMe(bool dropTargets)
{
	std::vector<AIAggroNode*> haters;
	haters.reserve(m_aggroedBy.size());
	for (const auto& kv : m_aggroedBy)
	{
		AIAggroNode* hater = kv.second.node;
		// The hater may drop its target before its entry toward this node is erased; this node,
		// not the haters, receives each OnDeAggro.
		if (dropTargets)
			hater->DropTargetIf(this);
		hater->m_aggroTable.erase(m_aggroKey);
		haters.push_back(hater);
	}
	m_aggroedBy.clear();
	for (AIAggroNode* h : haters)
		OnDeAggro(h);
}

void AIAggroNode::AI_ForgetAllAggro()
{
	for (const auto& kv : m_aggroTable)
		kv.second.node->m_aggroedBy.erase(m_aggroKey);
	for (const auto& kv : m_aggroedBy)
		kv.second.node->m_aggroTable.erase(m_aggroKey);
	m_aggroTable.clear();
	m_aggroedBy.clear();
}

zad::s32 AIAggroNode::AI_GetAggro(const AIAggroNode* other) const
{
	if (!other)
		return 0;
	const auto it = m_aggroTable.find(other->m_aggroKey);
	return it == m_aggroTable.end() ? 0 : it->second.amount;
}
