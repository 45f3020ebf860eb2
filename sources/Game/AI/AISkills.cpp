/*
 * Maps row shape names to AIShape, converts levels to 8.8 fixed point, counts down toggled-skill
 * durations and decides the channel steps of AIChannel from its four flags.
 */
#include "AISkills.h"

#include <cstring>

namespace
{
bool Is(const char* name, const char* word)
{
	// A null name matches no word, so it falls through to AIShape::None.
	return name && std::strcmp(name, word) == 0;
}
} // namespace

AIShape AISkillShapeForName(const char* name)
{
	if (Is(name, "__aoe__"))
		return AIShape::Aoe;
	if (Is(name, "__cone__"))
		return AIShape::Cone;
	if (Is(name, "__dual__"))
		return AIShape::Dual;
	if (Is(name, "__single__"))
		return AIShape::Single;
	if (Is(name, "__summon__"))
		return AIShape::Summon;
	return AIShape::None;
}

AIShape AISpellShapeForName(const char* name)
{
	if (Is(name, "__single__"))
		return AIShape::Single;
	if (Is(name, "__aoe__"))
		return AIShape::Aoe;
	return AIShape::None;
}

zad::s32 AISnSLevel(zad::s32 level)
{
	// Example: level 3 gives 768. The 64-bit product lets levels above 8388607 saturate instead of
	// wrapping.
	const zad::s64 v = static_cast<zad::s64>(level) * 256;
	if (v > 0x7FFFFFFF)
		return 0x7FFFFFFF;
	if (v < -0x7FFFFFFF - 1)
		return -0x7FFFFFFF - 1;
	return static_cast<zad::s32>(v);
}

bool AIToggledTick(zad::s32& duration)
{
	if (duration == 0)
		return false;
	if (duration < 0)
		return true;
	const zad::s64 left = static_cast<zad::s64>(duration) - k_toggledTick;
	// Example: 1536000 (6 s) becomes 768000, then 0, which is stored as -1, so the third tick
	// returns true.
	duration = left == 0 ? -1 : static_cast<zad::s32>(left);
	return false;
}

bool AIChannel::End()
{
	if (!m_channeling)
		return false;
	const bool stopLoop = m_inLoop;
	// Outside the loop the end is only recorded. The next section end enters the loop with one
	// ChannelTick, and each one after that returns StopLoop.
	if (!m_inLoop)
		m_endRequested = true;
	SetChanneling(false);
	return stopLoop;
}

AIChannel::Step AIChannel::OnSectionEnd(bool& applied)
{
	if (!m_channeling && !m_endRequested)
	{
		if (m_channelEnded)
			return Step::PostChannel;
		if (applied)
			return Step::AlreadyApplied;
		applied = true;
		return Step::Apply;
	}
	if (m_endRequested && m_inLoop)
		return Step::StopLoop;
	m_inLoop = true;
	return Step::ChannelTick;
}
