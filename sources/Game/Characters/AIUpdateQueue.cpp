#include "AIUpdateQueue.h"

#include <algorithm>

void AIUpdateQueue::Remove(IAITurnMember* member)
{
	const auto it = std::find(m_queue.begin(), m_queue.end(), member);
	if (it != m_queue.end())
		m_queue.erase(it);
}

bool AIUpdateQueue::IsMyTurn(const IAITurnMember* member) const
{
	return m_timer <= 0 && !m_queue.empty() && m_queue.front() == member;
}

void AIUpdateQueue::IncUpdateQueue(zad::s32 dtMs)
{
	if (m_timer >= 1)
	{
		m_timer -= dtMs;
		return;
	}
	m_timer = k_turnMs;
	size_t n = m_queue.size();
	if (n <= 1)
		return;
	// Rotate until an eligible member is in front, or every member has moved once.
	for (;;)
	{
		m_queue.push_back(m_queue.front());
		m_queue.pop_front();
		if (--n == 0)
			return;
		if (m_queue.front()->IsTurnEligible())
			return;
	}
}
