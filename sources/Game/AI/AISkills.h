#pragma once
// The AI side of skills and faery spells that does not need the character: which shape a row
// names, the 8.8 skill level, the channelling flags and what each animation moment means for
// them, and the countdown of toggled skills on the 3-second tick.
#include "zadTypes.h"

enum class AIShape
{
	None,
	Single,
	Dual,
	Cone,
	Aoe,
	Summon
};

//! Skill rows name any of the five shapes; other names bind nothing.
AIShape AISkillShapeForName(const char* name);
//! Faery spells have two shapes, single and area.
AIShape AISpellShapeForName(const char* name);

//! SnS_Level of a skill or faery level: level x 256 (8.8), saturated to 32 bits.
zad::s32 AISnSLevel(zad::s32 level);

//! 3000 ms in 8.8.
constexpr zad::s32 k_toggledTick = 768000;
//! One tick of a registered toggled skill with a limited duration: true when it must switch off
//! now. A result of exactly 0 becomes -1, so the skill expires at the next tick instead of
//! becoming unlimited. Duration 0 (unlimited) is never counted.
bool AIToggledTick(zad::s32& duration);

class AIChannel
{
public:
	//! What the end of an animation section (or of the animation outside a loop) does.
	enum class Step
	{
		PostChannel,
		Apply,
		AlreadyApplied,
		StopLoop,
		ChannelTick
	};

	//! Every start of a skill or spell resets the flags.
	void Begin(bool channelled)
	{
		SetChanneling(channelled);
		m_channelEnded = false;
		m_inLoop = false;
		m_endRequested = false;
	}
	void SetChanneling(bool on)
	{
		if (m_channeling && !on)
			m_channelEnded = true;
		m_channeling = on;
	}
	//! Ends a channel: true when the animator's running loop must stop after this pass.
	bool End();
	//! The decision of one section end; applied marks the one application of an instant use.
	Step OnSectionEnd(bool& applied);
	void EnterLoop() { m_inLoop = true; }

	bool IsChanneling() const { return m_channeling; }
	bool IsInLoop() const { return m_inLoop; }
	bool HasChannelEnded() const { return m_channelEnded; }
	bool IsEndRequested() const { return m_endRequested; }

private:
	bool m_channeling = false;
	bool m_inLoop = false;
	bool m_channelEnded = false;
	bool m_endRequested = false;
};
