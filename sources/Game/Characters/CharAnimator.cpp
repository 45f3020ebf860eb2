/*
 * Plays AnimTable rows on a character's render object. A row is a list of steps: a step either
 * plays a clip or nests another row one level deeper, and m_levels keeps row, step and repeats for
 * each level. The render object's end callback reaches ANIM_OnClipEnded, and Update handles a
 * pending clip end through _EndOfClip, which moves a sequential row on, restarts a looped one or
 * hands the end to the parent level. A row requested while a clip end is pending waits in
 * m_pendingRow. The animation set is gathered from the character's tables and compiled when the
 * first clip plays.
 */
#include "CharAnimator.h"

#include "Arrays.h"
#include "Character.h"
#include "Random.h"
#include "RenderObject.h"
#include "ColladaSceneNodeAnimator.h"

CharAnimator::CharAnimator()
	: m_animOwner(nullptr), m_level(0), m_weaponTrail(false), m_stepSpeed(1.0f), m_setCompiled(false), m_setId(-1),
	  m_speed(0.0f), m_stopped(true), m_clipEnded(false), m_pendingRow(-1)
{
	for (Level& level : m_levels)
		level = Level{-1, 0, 0};
}

const Structs::AnimTpl* CharAnimator::_Row(int row)
{
	// Null for negative or too-large rows and when the table is absent, so callers can use it as a
	// validity check.
	if (row < 0 || static_cast<zad::u32>(row) >= Arrays::AnimTable::size || !Arrays::AnimTable::members)
		return nullptr;
	return &Arrays::AnimTable::members[row];
}

bool CharAnimator::ANIM_CanPlay(int row)
{
	const Structs::AnimTpl* tpl = _Row(row);
	return tpl && tpl->steps.count > 0;
}

void CharAnimator::_Raise(int event)
{
	if (m_animOwner)
		m_animOwner->RaiseEvent(event);
}

void CharAnimator::_ApplyClipSpeed()
{
	RenderObject* render = m_animOwner ? m_animOwner->GetRenderObject() : nullptr;
	if (render)
		render->SetAnimSpeed(m_speed * m_stepSpeed);
}

bool CharAnimator::_IsMode(int level, int mode) const
{
	if (m_stopped || level < 0 || level >= k_levels)
		return false;
	const Structs::AnimTpl* row = _Row(m_levels[level].row);
	return row && row->playMode == mode;
}

void CharAnimator::ANIM_Set(int row)
{
	// While a clip end waits for Update, the request is deferred; a later request overwrites an
	// earlier one.
	if (m_clipEnded)
	{
		m_pendingRow = row;
		return;
	}
	m_speed = 1.0f;
	_ApplyClipSpeed();
	if (!_Row(row))
		return;
	_StartRow(row, 0);
}

void CharAnimator::_StartRow(int row, int level)
{
	// Callers have already checked the row, so tpl is not null here.
	const Structs::AnimTpl* tpl = _Row(row);
	m_levels[level].row = row;
	m_level = level;
	m_levels[level].repeats = tpl->loopCount;
	_Raise(k_eventRowBegins);
	int step = 0;
	// Play mode 2 starts at a random step; other modes start at step 0.
	if (tpl->playMode == 2)
		step = tpl->steps.count ? static_cast<int>(Random::GetRandom(static_cast<int>(tpl->steps.count))) : 0;
	_SetAnimStep(step);
}

void CharAnimator::_SetAnim(int row, int level)
{
	if (!_Row(row) || level > 2 || level < 0)
		return;
	_StartRow(row, level);
}

void CharAnimator::_SetAnimStep(int step)
{
	const Structs::AnimTpl* tpl = _Row(m_levels[m_level].row);
	if (!tpl || step < 0 || static_cast<zad::u32>(step) >= tpl->steps.count)
		return;
	m_levels[m_level].step = step;
	_Raise(k_eventStepBegins);
	const Structs::AnimStep& s = tpl->steps[static_cast<zad::u32>(step)];
	// A kind-1 step nests: its clip field is a row index played one level deeper. _SetAnim refuses
	// levels above 2, so deeper nesting is silently skipped.
	if (s.stepKind == 1)
	{
		_SetAnim(s.clip, m_level + 1);
		return;
	}
	if (m_animOwner)
		m_animOwner->PlayStepCues(s);
	m_weaponTrail = s.weaponTrail != 0;
	m_stepSpeed = s.speed;
	RenderObject* render = m_animOwner ? m_animOwner->GetRenderObject() : nullptr;
	if (!render)
		return;
	// Skipped after a clip end (m_clipEnded is still set while Update runs _EndOfClip) and when
	// nothing was playing.
	if (!m_stopped && !m_clipEnded)
	{
		// The new clip starts where the interrupted one carried the body.
		Point3D<float> at = render->GetAnimPosition();
		at.z = m_animOwner->GetPosition().z;
		render->SetPosition(at);
	}
	m_stopped = false;
	// Compiled lazily on the first played clip; ANIM_AddAnimDictToSet has no effect after this.
	if (!m_setCompiled)
		_CompileAnimSet();
	render->PlayAnimClipFromFile(s.clip);
	// Effective speed is the requested speed times the step's speed, for example 1.0 × 0.5 = 0.5.
	render->SetAnimSpeed(m_speed * m_stepSpeed);
}

void CharAnimator::ANIM_SetSpeed(float speed)
{
	m_speed = speed;
	_ApplyClipSpeed();
}

void CharAnimator::ANIM_Stop()
{
	m_level = 0;
	RenderObject* render = m_animOwner ? m_animOwner->GetRenderObject() : nullptr;
	if (render)
		render->StopAnimClip();
	// k_eventEnded fires only when playback actually stops, not on repeated calls.
	if (!m_stopped)
	{
		m_stopped = true;
		_Raise(k_eventEnded);
	}
}

void CharAnimator::ANIM_StopLoop(bool /*unused*/)
{
	// With no repeats left, the next clip end finishes the row instead of restarting it.
	if (!m_stopped)
		m_levels[m_level].repeats = 0;
}

void CharAnimator::ANIM_SkipNextStep()
{
	ANIM_SkipNextStep(m_level);
}

void CharAnimator::ANIM_SkipNextStep(int level)
{
	// In play mode 1, _EndOfClip plays the step after the stored one, so raising it by one skips a
	// step.
	if (!m_stopped && level >= 0 && level < k_levels)
		++m_levels[level].step;
}

void CharAnimator::ANIM_SetStep(int step)
{
	ANIM_SetStep(step, m_level);
}

void CharAnimator::ANIM_SetStep(int step, int level)
{
	if (!m_stopped && level >= 0 && level < k_levels)
		m_levels[level].step = step;
}

int CharAnimator::ANIM_GetStepIndex() const
{
	return m_stopped ? -1 : m_levels[m_level].step;
}

int CharAnimator::ANIM_GetStepCount() const
{
	if (m_stopped)
		return 0;
	const Structs::AnimTpl* tpl = _Row(m_levels[m_level].row);
	return tpl ? static_cast<int>(tpl->steps.count) : 0;
}

int CharAnimator::ANIM_GetCurrentlyPlayedAnimDict() const
{
	if (m_stopped)
		return -1;
	const Structs::AnimTpl* tpl = _Row(m_levels[m_level].row);
	const int step = m_levels[m_level].step;
	if (!tpl || step < 0 || static_cast<zad::u32>(step) >= tpl->steps.count)
		return -1;
	return tpl->steps[static_cast<zad::u32>(step)].clip;
}

void CharAnimator::_EndOfClip()
{
	// Each pass handles the end of the current level's step; a finished nested row hands the
	// end on to its parent level, so the loop runs at most once per level.
	for (int guard = 0; guard < k_levels; ++guard)
	{
		const int L = m_level;
		const Structs::AnimTpl* tpl = _Row(m_levels[L].row);
		_Raise(k_eventClipEnded);
		if (!tpl)
			return;
		const int s = m_levels[L].step;
		// Example: a mode-1 row with 3 steps at step 1 moves to step 2; at step 2, 3 is not below
		// 3, so the row is done.
		if (tpl->playMode == 1 && s + 1 >= 0 && static_cast<zad::u32>(s + 1) < tpl->steps.count)
		{
			m_levels[L].step = s + 1;
			_Raise(k_eventSection);
			_SetAnimStep(s + 1);
			return;
		}
		if (tpl->playMode == 1)
			m_levels[L].step = s + 1;
		_Raise(k_eventRowDone);
		if (m_levels[L].repeats == 0)
		{
			// Only level 0 finishing stops playback; a nested level returns control to its parent,
			// whose step end is handled on the next pass.
			if (L == 0)
			{
				m_stopped = true;
				_Raise(k_eventEnded);
				return;
			}
			m_level = L - 1;
			continue;
		}
		zad::s32 left = m_levels[L].repeats;
		// Negative repeat counts never decrease, so such rows loop until ANIM_StopLoop sets them
		// to 0.
		if (left > 0)
			--left;
		// The count is in place before the section end is raised, so that a loop stopped by its
		// handler (a channel that cannot be paid) stays stopped across the restart.
		m_levels[L].repeats = left;
		_Raise(k_eventSection);
		left = m_levels[L].repeats;
		// _StartRow resets repeats to the row's loopCount, so the saved count is written back. For
		// example, loopCount 3 gives 2 left after the first end, not 3 again.
		_SetAnim(m_levels[L].row, L);
		m_levels[L].repeats = left;
		return;
	}
}

void CharAnimator::Update()
{
	// The clip end is handled before the pending row, so a deferred ANIM_Set replaces whatever
	// _EndOfClip started. The flag is cleared only afterwards, so ANIM_Set calls from handlers
	// during _EndOfClip are deferred too.
	if (m_clipEnded)
	{
		_EndOfClip();
		m_clipEnded = false;
	}
	if (m_pendingRow == -1)
		return;
	const int row = m_pendingRow;
	m_pendingRow = -1;
	m_speed = 1.0f;
	_ApplyClipSpeed();
	if (_Row(row))
		_StartRow(row, 0);
}

void CharAnimator::_AddAnimTable(int set, int row, int depth)
{
	const Structs::AnimTpl* tpl = _Row(row);
	// Nested rows that refer back to themselves would recurse without end.
	if (!tpl || depth > 8)
		return;
	for (zad::u32 i = 0; i < tpl->steps.count; ++i)
	{
		const Structs::AnimStep& s = tpl->steps[i];
		if (s.stepKind == 1)
			_AddAnimTable(set, s.clip, depth + 1);
		else if (m_animOwner)
			m_animOwner->AddClipToAnimSet(set, s.clip, s.sound);
	}
}

void CharAnimator::SetAnimationSet()
{
	if (!m_animOwner)
		return;
	m_setId = m_animOwner->GetCharUniqueAnimSetId();
	// A set already built under this id is reused as it is.
	if (m_animOwner->HasAnimSet(m_setId))
		return;
	const int animRow = m_animOwner->GetCharAnimTableId();
	// Rows are added in a fixed order, and skill animations are added even when the character's
	// anim row is out of range.
	if (animRow >= 0 && static_cast<zad::u32>(animRow) < Arrays::CharAnimTable::size)
	{
		const Structs::CharAnim& c = Arrays::CharAnimTable::members[animRow];
		const zad::s32 first[] = {c.extraAnimB,  c.spawn,        c.despawn,      c.idleUnarmed,   c.idleOneHanded,
								  c.idleTwoHanded, c.idleDualWield, c.idleSneaking, c.walkUnarmed, c.walkOneHanded,
								  c.walkTwoHanded, c.walkDualWield, c.walkSneaking};
		for (zad::s32 row : first)
			_AddAnimTable(m_setId, row, 0);
		for (zad::u32 i = 0; i < c.interactions.count; ++i)
			_AddAnimTable(m_setId, c.interactions[i], 0);
		const zad::s32 then[] = {c.scared, c.stunned, c.knockBack, c.knockBackAlt, c.deathAlt, c.injured,
								 c.block, c.dodge, c.death, c.despawnAlt, c.attackUnarmed, c.attackOneHanded,
								 c.attackTwoHanded, c.attackDualWield, c.extraAnimA};
		for (zad::s32 row : then)
			_AddAnimTable(m_setId, row, 0);
		for (zad::u32 i = 0; i < c.casts.count; ++i)
			_AddAnimTable(m_setId, c.casts[i], 0);
		_AddAnimTable(m_setId, c.classSelectPose, 0);
	}
	m_animOwner->AddSkillAnimsToSet(m_setId);
}

void CharAnimator::ANIM_AddAnimDictToSet(int clip)
{
	// Clips can only join the set before it is compiled; the set id is fetched lazily.
	if (m_setCompiled || !m_animOwner)
		return;
	if (m_setId == -1)
		m_setId = m_animOwner->GetCharUniqueAnimSetId();
	if (clip >= 0)
		m_animOwner->AddClipToAnimSet(m_setId, clip, -1);
}

void CharAnimator::_CompileAnimSet()
{
	if (m_setCompiled || !m_animOwner)
		return;
	if (m_setId == -1)
		m_setId = m_animOwner->GetCharUniqueAnimSetId();
	m_setCompiled = true;
	m_animOwner->CompileAnimSet(m_setId);
	ANIM_AddSetToRenderObject();
}

void CharAnimator::ANIM_AddSetToRenderObject()
{
	RenderObject* render = m_animOwner ? m_animOwner->GetRenderObject() : nullptr;
	// Both callbacks receive this animator as their user pointer and cast it back.
	if (render)
		render->SetAnim(m_setId, &CharAnimator::__Callback, this, &CharAnimator::__CallbackEvent, this);
}

void CharAnimator::__Callback(zad::scene::ITimelineController* /*timeline*/, void* animator)
{
	if (animator)
		static_cast<CharAnimator*>(animator)->ANIM_OnClipEnded();
}

void CharAnimator::__CallbackEvent(const zad::collada::STriggeredEvent& event, void* animator)
{
	CharAnimator* self = static_cast<CharAnimator*>(animator);
	if (self && self->m_animOwner)
		self->m_animOwner->RaiseEvent(k_eventClip, const_cast<zad::c8*>(event.Name));
}
