// The effects that follow a character's state: the status effect shown around it (stunned,
// scared, damage over time, slowed), the weapon trail behind a swing, and the skill questions
// that effects and traps ask (a running skill, the jump attack).
#include "Arrays.h"
#include "Character.h"
#include "ISceneNode.h"
#include "RenderObject.h"
#include "VisualFXManager.h"
#include "WeaponTrail.h"

namespace
{
//! The skill row of the jump attack.
const zad::s32 k_jumpAttackSkill = 24;
} // namespace

void Character::UpdateStateFX()
{
	if (IsDead())
		return;
	const Structs::DesignSettings* settings = Arrays::DesignSettingsTable::row(0);
	const int current = m_stateFXKind;
	int wanted = k_stateFXNone;
	zad::s32 row = -1;
	if (current <= k_stateFXStunned && SM_IsStunned(true))
	{
		wanted = k_stateFXStunned;
		row = settings ? settings->stunnedEffect : -1;
	}
	else if (current <= k_stateFXScared && SM_IsScared(true))
	{
		wanted = k_stateFXScared;
		row = settings ? settings->scaredEffect : -1;
	}
	else if (current <= k_stateFXSlowed)
	{
		if (AI_GetStateSpeedFactor() < 1.0f)
		{
			wanted = k_stateFXSlowed;
			row = settings ? settings->slowedEffect : -1;
		}
		// Damage over time outranks a slow.
		if (AI_HasDot())
		{
			wanted = k_stateFXDot;
			row = settings ? settings->damageOverTimeEffect : -1;
		}
	}
	else if (current == k_stateFXDot && AI_HasDot())
	{
		wanted = k_stateFXDot;
		row = settings ? settings->damageOverTimeEffect : -1;
	}
	if (row == -1)
		wanted = k_stateFXNone;
	if (wanted == current)
		return;
	m_stateFXKind = wanted;
	// A status that ends drops its effect first; a weaker one still running is shown by a
	// later refresh.
	VisualFXManager::s_inst.DropAnimatedFX(m_stateFX);
	if (wanted != k_stateFXNone)
		m_stateFX = VisualFXManager::s_inst.GrabAnimatedFX(row, this);
}

void Character::DisableStateFX()
{
	VisualFXManager::s_inst.DropAnimatedFX(m_stateFX);
}

void Character::UpdateWeaponTrail()
{
	if (!ANIM_IsWeaponTrailOn())
	{
		ReleaseTrail();
		return;
	}
	if (!m_trail)
	{
		m_trail = TrailManager::GetInstance().GetAvailableTrail();
		if (!m_trail)
			return;
	}
	const RenderObject* render = GetRenderObject();
	zad::scene::ISceneNode* node = render ? render->GetNode() : nullptr;
	if (!node)
		return;
	const zad::scene::ISceneNode* bottom = node->getSceneNodeFromName("swoosh_bottom");
	const zad::scene::ISceneNode* top = node->getSceneNodeFromName("swoosh_top");
	// A blade without its two markers draws no ribbon.
	if (bottom && top)
		m_trail->AddSegment(bottom->getAbsolutePosition(), top->getAbsolutePosition());
}

void Character::ReleaseTrail()
{
	if (!m_trail)
		return;
	TrailManager::GetInstance().ReleaseTrail(m_trail);
	m_trail = nullptr;
}

bool Character::IsSkillActive(int i) const
{
	return (SM_IsUsingSkill() && i == AI_GetCurrentSkill()) || AI_IsSkillTriggered(i);
}

bool Character::IsJumpAttacking() const
{
	const Structs::SkillList* list = GetCharSkillList();
	const int slot = m_skillSlot;
	if (!list || slot < 0 || static_cast<zad::u32>(slot) >= list->skills.count)
		return false;
	return list->skills[static_cast<zad::u32>(slot)] == k_jumpAttackSkill;
}
