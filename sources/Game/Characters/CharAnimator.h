#pragma once
// Plays rows of the animation table on a character: a row is a list of steps, each a clip with
// its cues (effect, camera animation, sound, speed factor, weapon trail) or a nested row. Rows
// play as one step, a sequence or a random choice, repeat, nest up to three levels deep, and
// every boundary is reported to the character as an AI event (22 to 28).
#include "zadTypes.h"

class Character;
namespace zad
{
namespace collada
{
struct STriggeredEvent;
}
namespace scene
{
class ITimelineController;
}
} // namespace zad
namespace Structs
{
struct AnimTpl;
struct AnimStep;
} // namespace Structs

class CharAnimator
{
public:
	static constexpr int k_levels = 3;
	// AI events raised.
	static constexpr int k_eventEnded = 22;
	static constexpr int k_eventSection = 23;
	static constexpr int k_eventRowBegins = 24;
	static constexpr int k_eventRowDone = 25;
	static constexpr int k_eventStepBegins = 26;
	static constexpr int k_eventClipEnded = 27;
	static constexpr int k_eventClip = 28;

	struct Level
	{
		zad::s32 row;
		zad::s32 repeats;
		zad::s32 step;
	};

	CharAnimator();
	virtual ~CharAnimator() {}

	void SetCharacter(Character* character) { m_animOwner = character; }

	void ANIM_Set(int row);
	void ANIM_SetSpeed(float speed);
	void ANIM_Stop();
	void ANIM_StopLoop(bool unused = false);
	void ANIM_SkipNextStep();
	void ANIM_SkipNextStep(int level);
	void ANIM_SetStep(int step);
	void ANIM_SetStep(int step, int level);
	int ANIM_GetStepIndex() const;
	int ANIM_GetStepCount() const;
	bool ANIM_IsUnique() const { return _IsMode(m_level, 0); }
	bool ANIM_IsSequence() const { return _IsMode(m_level, 1); }
	bool ANIM_IsRandom() const { return _IsMode(m_level, 2); }
	bool ANIM_IsUnique(int level) const { return _IsMode(level, 0); }
	bool ANIM_IsSequence(int level) const { return _IsMode(level, 1); }
	bool ANIM_IsRandom(int level) const { return _IsMode(level, 2); }
	int ANIM_GetCurrentlyPlayedAnimDict() const;
	bool ANIM_IsStopped() const { return m_stopped; }
	float ANIM_GetSpeed() const { return m_speed; }
	float ANIM_GetStepSpeed() const { return m_stepSpeed; }
	bool ANIM_IsWeaponTrailOn() const { return m_weaponTrail; }
	int ANIM_GetLevel() const { return m_level; }
	const Level& ANIM_GetLevelEntry(int level) const { return m_levels[level < 0 || level >= k_levels ? 0 : level]; }
	int ANIM_GetSetId() const { return m_setId; }

	//! The character's own set of clips (its id from the character); its rows are added once.
	void SetAnimationSet();
	void ANIM_AddAnimDictToSet(int clip);
	void ANIM_AddSetToRenderObject();
	void _CompileAnimSet();

	//! Once per frame, after the state machine: handles a finished clip and a pending row.
	void Update();
	//! The animation table has the row and it has steps to play.
	static bool ANIM_CanPlay(int row);

	//! Timeline callbacks given to the render object: a clip ended; a clip event fired.
	static void __Callback(zad::scene::ITimelineController* timeline, void* animator);
	static void __CallbackEvent(const zad::collada::STriggeredEvent& event, void* animator);
	//! What the clip-end callback does: the end is handled by the next update.
	void ANIM_OnClipEnded() { m_clipEnded = true; }

protected:
	static const Structs::AnimTpl* _Row(int row);
	bool _IsMode(int level, int mode) const;
	void _SetAnim(int row, int level);
	void _StartRow(int row, int level);
	void _SetAnimStep(int step);
	void _AddAnimTable(int set, int row, int depth);
	void _EndOfClip();
	void _ApplyClipSpeed();
	void _Raise(int event);

	Character* m_animOwner;
	Level m_levels[k_levels];
	zad::s32 m_level;
	bool m_weaponTrail;
	float m_stepSpeed;
	bool m_setCompiled;
	zad::s32 m_setId;
	float m_speed;
	bool m_stopped;
	bool m_clipEnded;
	zad::s32 m_pendingRow;
};
