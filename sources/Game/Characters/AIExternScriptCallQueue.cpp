/*
 * Keeps the front entry as the running hook script. Call starts a script only into an empty queue,
 * Advance pops a finished front and starts the next, and Purge leaves a removed running front for
 * the next Advance to restart through m_frontPending.
 */
#include "AIExternScriptCallQueue.h"

#include <algorithm>

void AIExternScriptCallQueue::Call(IAIScriptHost& host, zad::s32 scriptId, Character* character)
{
	if (m_queue.empty())
		host.StartScript(scriptId);
	m_queue.emplace_back(scriptId, character);
}

void AIExternScriptCallQueue::Advance(IAIScriptHost& host)
{
	if (m_queue.empty())
		return;
	if (m_frontPending)
	{
		m_frontPending = false;
		host.StartScript(m_queue.front().first);
		return;
	}
	if (host.IsScriptRunning(m_queue.front().first))
		return;
	m_queue.pop_front();
	if (!m_queue.empty())
		host.StartScript(m_queue.front().first);
}

void AIExternScriptCallQueue::Purge(const Character* character)
{
	if (m_queue.empty())
		return;
	const bool frontGoes = m_queue.front().second == character;
	m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
								 [character](const std::pair<zad::s32, Character*>& p) { return p.second == character; }),
				  m_queue.end());
	// Only a purged front needs a fresh start; purging waiting entries leaves the running script
	// alone.
	if (frontGoes)
		m_frontPending = !m_queue.empty();
}
