#pragma once
// Level-script hooks of a character: for eleven moments of its life the level may hold a
// script named "AI_" + hook set + "_" + moment. Hook scripts of all characters run one at a
// time through a shared call queue whose front names the character whose hook runs. A
// character leaving the game takes its queued calls with it, and the queue empties when a
// level ends, so no call outlives the character or the level's scripts it names.
#include "AIExternScriptCallQueue.h"
#include "zadTypes.h"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Character;

class AIHookSet
{
public:
	static const char* const k_hookNames[11];
	static constexpr zad::u32 k_hpBits = 0xF;
	static constexpr zad::u32 k_timerBits = 0xF000;
	//! Longest "AI_<set>_<hook>" name; longer names bind nothing.
	static constexpr size_t k_maxScriptName = 128;

	//! Bounded "AI_%s_%s"; false (and an empty name) when it does not fit.
	static bool FormatScriptName(char* out, size_t outSize, const char* set, const char* hook);

	//! Binds every hook of the set; reset clears the one-shot bits and the timer first.
	void SetExternalScript(IAIScriptHost& host, const char* setName, bool reset);
	void ResetData()
	{
		m_bits = 0;
		m_timer = 0;
		m_timerOn = false;
	}
	//! The hook's script id; -1 when unbound.
	zad::s32 GetHook(const char* hook) const;

	//! The HP and timer moments of one update; returns the hooks to call, in order.
	void Update(float hpFraction, zad::s32 dtMs, std::vector<const char*>& fire);

	// The level-script commands.
	void AICmd_EnableTimer(bool on) { m_timerOn = on; }
	void AICmd_ResetTimer()
	{
		m_timer = 0;
		m_bits &= ~k_timerBits;
	}
	void RearmHP() { m_bits &= ~k_hpBits; }

	zad::u32 GetBits() const { return m_bits; }
	zad::u32 GetTimer() const { return m_timer; }
	bool IsTimerOn() const { return m_timerOn; }
	const std::map<std::string, zad::s32>& GetHooks() const { return m_hooks; }

private:
	std::map<std::string, zad::s32> m_hooks;
	zad::u32 m_bits = 0;
	zad::u32 m_timer = 0;
	bool m_timerOn = false;
};

//! AISetHP: the HP a percentage of the total gives (integer arithmetic in 64 bits).
zad::s32 AIPercentOfHP(zad::s32 percent, zad::s32 totalHP);
