/*
 * Binds a character's hook names to level-script ids and decides, on each update, which HP and
 * timer hooks fire. SetExternalScript builds each name with FormatScriptName and asks the host for
 * its id, keeping only bound hooks in the map that GetHook reads. Update sets one bit per moment
 * in m_bits, so a hook fires once until ResetData, AICmd_ResetTimer or RearmHP clears that bit.
 */
#include "AIHooks.h"

#include "AILog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

const char* const AIHookSet::k_hookNames[11] = {"OnDied",	   "OnTargetDied", "OnTargetChanged", "OnHP80",
												"OnHP60",	   "OnHP40",	   "OnHP20",		  "OnTimer5Sec",
												"OnTimer10Sec", "OnTimer15Sec", "OnTimer2Sec"};

bool AIHookSet::FormatScriptName(char* out, size_t outSize, const char* set, const char* hook)
{
	if (!out || outSize == 0)
		return false;
	const int n = std::snprintf(out, outSize, "AI_%s_%s", set ? set : "", hook ? hook : "");
	// snprintf returns the length it wanted, so a result at or above outSize means the name was
	// cut; the cut name is emptied and never looked up.
	if (n < 0 || static_cast<size_t>(n) >= outSize)
	{
		out[0] = '\0';
		return false;
	}
	return true;
}

void AIHookSet::SetExternalScript(IAIScriptHost& host, const char* setName, bool reset)
{
	if (reset)
		ResetData();
	bool refused = false;
	for (const char* hook : k_hookNames)
	{
		char name[k_maxScriptName];
		zad::s32 id = -1;
		if (FormatScriptName(name, sizeof(name), setName, hook))
			id = host.GetIDFromName(name);
		else
			refused = true;
		// A hook that is unbound or has no name is erased, so binding a different set drops the
		// old set's ids.
		if (id < 0)
			m_hooks.erase(hook);
		else
			m_hooks[hook] = id;
	}
	if (refused)
	{
		// The set's name comes from the design data: only its beginning is quoted.
		char quoted[40];
		std::snprintf(quoted, sizeof(quoted), "%s", setName ? setName : "");
		AILog("hook set name too long, its long hooks are unbound:", quoted);
	}
}

zad::s32 AIHookSet::GetHook(const char* hook) const
{
	const auto it = m_hooks.find(hook ? hook : "");
	return it == m_hooks.end() ? -1 : it->second;
}

void AIHookSet::Update(float hpFraction, zad::s32 dtMs, std::vector<const char*>& fire)
{
	struct Moment
	{
		const char* hook;
		zad::u32 bit;
	};
	static const Moment k_hp[] = {{"OnHP20", 0x8}, {"OnHP40", 0x4}, {"OnHP60", 0x2}, {"OnHP80", 0x1}};
	static const float k_hpLimits[] = {0.2f, 0.4f, 0.6f, 0.8f};
	// The loop tests the lowest limit first and stops at the first limit reached, so only one HP
	// hook can fire per update: at 0.3 only OnHP40 is considered.
	for (size_t i = 0; i < 4; ++i)
	{
		if (hpFraction > k_hpLimits[i])
			continue;
		if (!(m_bits & k_hp[i].bit))
			fire.push_back(k_hp[i].hook);
		m_bits |= k_hp[i].bit;
		break;
	}
	if (!m_timerOn)
		return;
	// A zero or negative delta leaves the timer unchanged.
	if (dtMs > 0)
		m_timer += static_cast<zad::u32>(dtMs);
	static const Moment k_timers[] = {
		{"OnTimer15Sec", 0x4000}, {"OnTimer10Sec", 0x2000}, {"OnTimer5Sec", 0x1000}, {"OnTimer2Sec", 0x8000}};
	static const zad::u32 k_timerLimits[] = {15000, 10000, 5000, 2000};
	// The timer limits are walked from the longest down: at 12000 ms only OnTimer10Sec is
	// considered.
	for (size_t i = 0; i < 4; ++i)
	{
		if (m_timer < k_timerLimits[i])
			continue;
		if (!(m_bits & k_timers[i].bit))
			fire.push_back(k_timers[i].hook);
		m_bits |= k_timers[i].bit;
		break;
	}
}

zad::s32 AIPercentOfHP(zad::s32 percent, zad::s32 totalHP)
{
	// The product is taken in 64 bits so it cannot overflow, then clamped to 0 through the s32
	// maximum; 50 percent of 301 gives 150.
	const zad::s64 v = static_cast<zad::s64>(percent) * totalHP / 100;
	if (v > 0x7FFFFFFF)
		return 0x7FFFFFFF;
	if (v < 0)
		return 0;
	return static_cast<zad::s32>(v);
}
