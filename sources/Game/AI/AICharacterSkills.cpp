// Skills and faery spells on characters: binding their shapes, starting, channelling and ending
// them, paying their mana, applying them at the animation's section ends, and toggled skills
// that keep a property sheet registered for a limited time.
#include "AICharacter.h"
#include "AIShapeScripts.h"
#include "Arrays.h"
#include "CharacterHost.h"
#include "ObjectLog.h"
#include "RenderObject.h"

namespace
{
// Total-sheet properties (8.8).
const zad::s32 k_snsLevel = 116;
const zad::s32 k_snsManaCost = 117;
const zad::s32 k_snsDuration = 120;
// Skill types.
const zad::s32 k_instant = 0, k_channelled = 1, k_toggled = 2;
// Skill flags.
const zad::u32 k_needsDualWield = 0x1000000;
const zad::u32 k_sneakSkill = 0x2000000;

// A faery spell row's cast type of a channelled spell.
const zad::u8 k_channelledSpell = 1;

// Plays an effect on an object; a null object, or no character host, plays nothing.
void PlayFX(zad::s32 effect, GameObject* on)
{
	if (!on)
		return;
	if (ICharacterHost* host = GetCharacterHost())
		host->PlayAnimatedFX(effect, on, true);
}

void PlayFXAt(zad::s32 effect, const Point3D<float>& point)
{
	if (ICharacterHost* host = GetCharacterHost())
		host->PlayAnimatedFXAt(effect, point);
}

// Clears a character's target and syncs the last target with it, as a spell's end does for the
// faery.
void ClearTarget(Character* c)
{
	c->AI_SetTarget(nullptr);
	c->AI_SyncLastTarget();
}
} // namespace

CharAISkillScript* AICharacter::GetSkillScript(int index) const
{
	// Any out-of-range index, negative ones included, gives null, as does an entry that has no
	// shape.
	return index >= 0 && static_cast<size_t>(index) < m_skillScripts.size() ? m_skillScripts[static_cast<size_t>(index)]
																		   : nullptr;
}

const AICharacter::SkillInfo* AICharacter::GetSkillInfo(int index) const
{
	const auto it = m_skillInfos.find(index);
	return it == m_skillInfos.end() ? nullptr : &it->second;
}

void AICharacter::AI_SetSkills()
{
	// The script list is rebuilt at the skill count on every call, while toggled entries keep
	// their map slot and sheet across calls.
	const Structs::SkillList* list = GetCharSkillList();
	const size_t count = list ? list->skills.count : 0;
	m_skillScripts.assign(count, nullptr);
	for (size_t i = 0; i < count; ++i)
	{
		const int index = static_cast<int>(i);
		const Structs::Skill* skill = GetCharSkill(index);
		if (!skill)
			continue;
		// Instant and channelled skills get a shape looked up by name; toggled skills get a custom
		// sheet instead, and any other type gets neither.
		if (skill->skillType == k_instant || skill->skillType == k_channelled)
			m_skillScripts[i] = AISkillScriptForName(skill->shapeName.text);
		else if (skill->skillType == k_toggled)
		{
			SkillInfo& info = m_skillInfos[index];
			PROPS_ResetCustomSheet(info.sheet);
			// The sheet is reset, then receives the skill's level, then the class row's values, so
			// the duration read next reflects all three.
			CharProperties::_SetProperty(info.sheet, k_snsLevel, AISnSLevel(GetSkillLevel(index)));
			PROPS_ApplyClassToCustomSheet(skill->classRow, info.sheet);
			info.duration = CharProperties::_GetProperty(info.sheet, k_snsDuration);
			// Registered again, so the new values apply.
			if (PROPS_IsSheetRegistered(&info.sheet))
			{
				PROPS_UnRegisterSheet(&info.sheet);
				PROPS_RegisterSheet(&info.sheet);
			}
		}
	}
}

void AICharacter::_SetChanneling(bool on)
{
	m_channel.SetChanneling(on);
	m_channeling = on;
}

void AICharacter::AI_BeginSkill(int index)
{
	// No skill starts while another skill is in use, while a spell is being cast, or while the
	// character is dead.
	if (SM_IsUsingSkill() || SM_IsCasting() || IsDead())
		return;
	const Structs::Skill* skill = GetCharSkill(index);
	if (!skill || skill->skillType < 0)
		return;
	// A toggled skill switches on or off and never enters the skill state.
	if (skill->skillType == k_toggled)
	{
		_ToggleSkill(index, *skill);
		return;
	}
	if (skill->skillType != k_instant && skill->skillType != k_channelled)
		return;
	if ((static_cast<zad::u32>(skill->attackFlags) & k_needsDualWield) && !IsDualWielding())
		return;
	// The index is recorded before the shape check, so the section-end step reads this skill's
	// entry.
	m_skillApplied = false;
	m_brain.m_skillIndex = index;
	CharAISkillScript* shape = GetSkillScript(index);
	if (!shape)
		return;
	// Level and class are put on the total sheet, so the mana cost and the shape's checks read
	// this skill's values.
	TotalSheet().properties[k_snsLevel] = AISnSLevel(GetSkillLevel(index));
	PROPS_ApplyClass(skill->classRow);
	const bool channelled = skill->skillType == k_channelled;
	bool ok;
	if (!channelled)
	{
		// An instant skill is checked for mana here and pays it once the state takes; a channelled
		// skill pays per tick in _ApplySkillStep.
		if (!HasMana(PROPS_GetRaw(k_snsManaCost)))
			return;
		ok = shape->OnPreSkill(this);
	}
	else
		ok = shape->OnPreChanneledSkill(this);
	if (ok)
	{
		m_channel.Begin(channelled);
		m_channeling = channelled;
		SM_SetSkillState(index, AI_GetTarget(), false);
		// Mana and effects come only if the state machine actually entered the skill state.
		if (SM_IsUsingSkill())
		{
			if (!channelled)
				UseMana(PROPS_GetRaw(k_snsManaCost));
			PlayFX(skill->startTargetEffect, AI_GetTarget());
			PlayFX(skill->startEffect, this);
			if (IsPlayer())
				ProgressLog("skill used", std::to_string(index));
			return;
		}
	}
	// A refused pre-check or a refused state request falls through to AI_EndSkill, which ends any
	// channel that began.
	AI_EndSkill(index);
}

void AICharacter::AI_EndSkill(int index)
{
	const Structs::Skill* skill = GetCharSkill(index);
	if (!skill || (skill->skillType != k_instant && skill->skillType != k_channelled))
		return;
	// Without channelling there is nothing to end, so a second call does nothing.
	if (!m_channel.IsChanneling())
		return;
	// The loop animation stops only when the channel's End answers true.
	if (m_channel.End())
		ANIM_StopLoop();
	m_channeling = false;
}

void AICharacter::AI_UseSkill(int index)
{
	AI_BeginSkill(index);
	const Structs::Skill* skill = GetCharSkill(index);
	if (skill && (skill->skillType == k_instant || skill->skillType == k_channelled))
		AI_EndSkill(index);
}

bool AICharacter::AI_IsSkillTriggered(int index) const
{
	const SkillInfo* info = GetSkillInfo(index);
	return info && PROPS_IsSheetRegistered(&info->sheet);
}

void AICharacter::_SwitchToggleOff(SkillInfo& info, const Structs::Skill* skill)
{
	PROPS_UnRegisterSheet(&info.sheet);
	if (info.effectShown && skill)
	{
		if (ICharacterHost* host = GetCharacterHost())
			host->EndAnimatedFX(skill->effectOnUser, this);
	}
	info.effectShown = false;
}

void AICharacter::_ToggleSkill(int index, const Structs::Skill& skill)
{
	SkillInfo& info = m_skillInfos[index];
	// A call while the sheet is registered switches the skill off; nothing is paid or refunded.
	if (PROPS_IsSheetRegistered(&info.sheet))
	{
		_SwitchToggleOff(info, &skill);
		return;
	}
	// Cost and duration come from the toggled sheet built in AI_SetSkills, not from the total
	// sheet.
	const zad::s32 cost = CharProperties::_GetProperty(info.sheet, k_snsManaCost);
	if (!HasMana(cost))
		return;
	UseMana(cost);
	PROPS_RegisterSheet(&info.sheet);
	// The duration restarts each time the skill is switched on.
	info.duration = CharProperties::_GetProperty(info.sheet, k_snsDuration);
	if (ICharacterHost* host = GetCharacterHost())
		host->BeginAnimatedFX(skill.effectOnUser, this);
	info.effectShown = true;
	SM_SetAnimState(skill.animRow, true, false);
	// Switching on a sneak skill clears the aggro that others hold toward this character.
	if (static_cast<zad::u32>(skill.attackFlags) & k_sneakSkill)
		m_brain.AI_ClearAllAggroTowardMe(true);
}

void AICharacter::AI_CancelSkill(int index)
{
	const Structs::Skill* skill = GetCharSkill(index);
	auto it = m_skillInfos.find(index);
	if (!skill || skill->skillType != k_toggled || it == m_skillInfos.end())
		return;
	if (PROPS_IsSheetRegistered(&it->second.sheet))
		_SwitchToggleOff(it->second, skill);
}

void AICharacter::AIToggledSkillsTick()
{
	for (auto& kv : m_skillInfos)
	{
		SkillInfo& info = kv.second;
		// Unregistered sheets, and a duration of 0 (which means unlimited), are never counted
		// down.
		if (!PROPS_IsSheetRegistered(&info.sheet) || info.duration == 0)
			continue;
		if (AIToggledTick(info.duration))
			_SwitchToggleOff(info, GetCharSkill(kv.first));
	}
}

void AICharacter::_ChannelTickEffects(zad::s32 aimEffect, zad::s32 targetEffect, Character* holder)
{
	// The aim effect plays only while the aim point is valid.
	if (m_aimPointValid)
		PlayFXAt(aimEffect, m_aimPoint);
	if (Character* target = dynamic_cast<Character*>(holder->AI_GetTarget()))
	{
		PlayFX(targetEffect, target);
		holder->AI_SetTarget(nullptr);
	}
}

void AICharacter::_ApplySkillStep()
{
	const int index = m_brain.m_skillIndex;
	const Structs::Skill* skill = GetCharSkill(index);
	CharAISkillScript* shape = GetSkillScript(index);
	if (!skill || !shape)
		return;
	switch (m_channel.OnSectionEnd(m_skillApplied))
	{
	case AIChannel::Step::PostChannel:
		shape->OnPostChanneledSkill(this);
		PlayFX(skill->channelEndEffect, this);
		break;
	case AIChannel::Step::AlreadyApplied:
		break;
	case AIChannel::Step::Apply:
		shape->OnSkill(this);
		PlayFX(skill->effectOnTarget, dynamic_cast<Character*>(AI_GetTarget()));
		PlayFX(skill->effectOnUser, this);
		break;
	case AIChannel::Step::StopLoop:
		ANIM_StopLoop();
		break;
	case AIChannel::Step::ChannelTick:
		// A tick needs the skill state, then the mana for one more tick, then the shape's
		// agreement; mana is taken before the shape is asked, and failing any step ends the skill.
		if (SM_IsUsingSkill() && UseMana(PROPS_GetRaw(k_snsManaCost)) && shape->OnChanneledSkill(this))
		{
			// For a skill, the holder is this character, so this character's own target is the one
			// that receives the effect and is then let go.
			_ChannelTickEffects(skill->startTargetEffect, skill->effectOnTarget, this);
			PlayFX(skill->effectOnUser, this);
		}
		else
			AI_EndSkill(index);
		break;
	}
}

CharAISpellScript* AICharacter::GetSpellScript(int slot) const
{
	return slot >= 0 && static_cast<size_t>(slot) < m_spellScripts.size() ? m_spellScripts[static_cast<size_t>(slot)]
																		   : nullptr;
}

void AICharacter::AI_SetSpells()
{
	// Rebuilt in faery-slot order, with a null entry for a slot that has no spell row.
	m_spellScripts.clear();
	const Structs::FaeryList* list = GetCharFaeryList();
	const zad::u32 count = list ? list->faeries.count : 0;
	for (zad::u32 slot = 0; slot < count; ++slot)
	{
		const Structs::FaerySpell* spell = GetCharFaerySpell(static_cast<int>(slot));
		m_spellScripts.push_back(spell ? AISpellScriptForName(spell->shapeScript.text) : nullptr);
	}
}

void AICharacter::AI_BeginSpell()
{
	Character* faery = m_faeryCharacter;
	// A positive cooldown, a running skill or cast, death, or having no faery blocks the cast.
	if (m_brain.m_spellCooldown > 0 || SM_IsUsingSkill() || SM_IsCasting() || IsDead() || !faery)
		return;
	const int slot = GetFaeryId();
	const Structs::FaerySpell* spell = GetCharFaerySpell(slot);
	CharAISpellScript* shape = GetSpellScript(slot);
	if (!spell || !shape)
		return;
	TotalSheet().properties[k_snsLevel] = AISnSLevel(GetFaeryLevel(slot));
	PROPS_ApplyClass(spell->spellClass);
	const bool channelled = spell->castType == k_channelledSpell;
	if (!channelled && !HasMana(PROPS_GetRaw(k_snsManaCost)))
		return;
	const bool ok = channelled ? shape->OnPreChanneledCast(this) : shape->OnPreCast(this);
	if (ok)
	{
		m_channel.Begin(channelled);
		m_channeling = channelled;
		m_spellApplied = false;
		// The cooldown starts once the pre-check passes, even when the cast state then fails to
		// take.
		m_brain.m_spellCooldown = spell->cooldown;
		// The spell's target is the faery's target, not the caster's.
		GameObject* target = faery->AI_GetTarget();
		SM_SetCastState(slot, target, false);
		// The faery plays the first animation of its row while its master casts.
		const int animRow = faery->GetCharAnimTableId();
		if (const Structs::CharAnim* anim = Arrays::CharAnimTable::row(animRow))
			faery->SM_SetAnimState(anim->attackUnarmed, true, false);
		if (SM_IsCasting())
		{
			if (!channelled)
				UseMana(PROPS_GetRaw(k_snsManaCost));
			PlayFX(spell->targetStartEffect, target);
			PlayFX(spell->casterStartEffect, this);
			PlayFX(spell->faeryStartEffect, faery);
			return;
		}
	}
	// A refused pre-check or a refused cast state falls through to AI_EndSpell, which ends any
	// channel that began.
	AI_EndSpell();
}

void AICharacter::AI_EndSpell()
{
	if (!m_channel.IsChanneling())
		return;
	if (m_channel.End())
		ANIM_StopLoop();
	m_channeling = false;
}

void AICharacter::AI_CastSpell()
{
	AI_BeginSpell();
	AI_EndSpell();
}

void AICharacter::_ApplySpellStep()
{
	Character* faery = m_faeryCharacter;
	// Without a faery, the channel simply ends.
	if (!faery)
	{
		AI_EndSpell();
		return;
	}
	const Structs::FaerySpell* spell = GetCharFaerySpell(GetFaeryId());
	CharAISpellScript* shape = GetSpellScript(GetFaeryId());
	if (!spell || !shape)
		return;
	switch (m_channel.OnSectionEnd(m_spellApplied))
	{
	case AIChannel::Step::PostChannel:
		shape->OnPostChanneledCast(this);
		PlayFX(spell->casterChannelEndEffect, this);
		PlayFX(spell->faeryChannelEndEffect, faery);
		// After the channel ends, and after the fire step, the faery's target is cleared.
		ClearTarget(faery);
		break;
	case AIChannel::Step::AlreadyApplied:
		break;
	case AIChannel::Step::Apply:
		shape->OnCast(this);
		PlayFX(spell->targetFireEffect, dynamic_cast<Character*>(faery->AI_GetTarget()));
		PlayFX(spell->casterFireEffect, this);
		PlayFX(spell->faeryFireEffect, faery);
		ClearTarget(faery);
		break;
	case AIChannel::Step::StopLoop:
		ANIM_StopLoop();
		break;
	case AIChannel::Step::ChannelTick:
		if (SM_IsCasting() && UseMana(PROPS_GetRaw(k_snsManaCost)) && shape->OnChanneledCast(this))
		{
			_ChannelTickEffects(spell->targetStartEffect, spell->targetFireEffect, faery);
			PlayFX(spell->casterFireEffect, this);
			PlayFX(spell->faeryFireEffect, faery);
		}
		else
			AI_EndSpell();
		break;
	}
}

bool AICharacter::AIAnimationStep(AIHandler step, void* data)
{
	if (step == AIHandler::AnimationSectionEnd || step == AIHandler::AnimationEnd)
	{
		if (step == AIHandler::AnimationSectionEnd)
		{
			ReleaseTrail();
			if ((m_actionFlags & 2) && m_renderObject)
				m_renderObject->UpdateOrientation();
		}
		// A section end always applies the step; the end of the animation applies it only outside
		// a channel loop, so a looping channel ticks at its section ends.
		const bool apply = step == AIHandler::AnimationSectionEnd || !m_channel.IsInLoop();
		if (apply && SM_IsUsingSkill())
			_ApplySkillStep();
		else if (apply && SM_IsCasting())
			_ApplySpellStep();
		return true;
	}
	// Every other step goes to the melee handling, which answers whether the event goes on to the
	// state machine.
	return _MeleeStep(step, data);
}
