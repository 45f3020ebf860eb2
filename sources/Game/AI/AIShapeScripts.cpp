/*
 * Skill and faery spell shapes live here as single instances from Inst. The name lookups at the
 * end pick one of them. OnPreSkill chooses a target and records it in m_shapeHasTarget, and
 * OnSkill reads that flag. Each victim then goes through _HandleSkill, which either rolls at once
 * or spawns a projectile whose hit callback rolls. Spell shapes act on the caster's faery
 * character and roll the spell from the caster.
 */
#include "AIShapeScripts.h"

#include "AICharacter.h"
#include "AILog.h"
#include "AIShapes.h"
#include "AISkills.h"
#include "Arrays.h"
#include "CharacterHost.h"
#include "ObjectHost.h"
#include "ObjectManager.h"
#include "ProjectileManager.h"

#include <cstring>

ProjectileManager* CharAISkillScript::s_projectiles = nullptr;

namespace
{
// Total-sheet property of a skill's duration (8.8).
const zad::s32 k_snsDuration = 120;

// The radius is 0 for a null character or one without an AI row.
float BodyRadius(const Character* c)
{
	const Structs::AIProps* row = c ? c->GetCharAI() : nullptr;
	return row ? row->bodyRadius : 0.0f;
}

//! A hit effect plays once on the victim.
void PlayHit(zad::s32 effect, Character* victim)
{
	if (ICharacterHost* host = GetCharacterHost())
		host->PlayAnimatedFX(effect, victim, true);
}

//! One roll with the flags, applied; the hit effect when it did damage.
void RollOnce(const Structs::Skill& skill, zad::u32 flags, Character* attacker, Character* victim)
{
	Character::AttackResult result;
	Character::F_SkillAttack(result, attacker, victim, flags, skill.element);
	Character::F_ApplyResult(result, attacker, victim);
	if (result.damage > 0)
		PlayHit(skill.hitEffect, victim);
}
} // namespace

void CharAISkillScript::_HandleRolls(const Structs::Skill& skill, Character* attacker, Character* victim)
{
	if (!attacker || !victim)
		return;
	zad::u32 flags = skill.attackFlags;
	// With both hands flagged, the main hand rolls if it holds a weapon, and an off-hand weapon
	// adds a second roll with k_offHand. Holding both weapons gives two rolls; holding only the
	// off-hand weapon gives one off-hand roll. Without the flag there is exactly one roll.
	if (flags & k_bothHands)
	{
		if (attacker->HasMainHandWeapon())
			RollOnce(skill, flags, attacker, victim);
		if (!attacker->HasOffHandWeapon())
			return;
		flags |= k_offHand;
	}
	RollOnce(skill, flags, attacker, victim);
}

bool CharAISkillScript::_ProjectileRow(zad::s32 row, ProjectileRow& out)
{
	const Structs::Projectile* p = Arrays::ProjectileTable::row(row);
	if (!p)
		return false;
	out.targetOnly = p->hitsTargetOnly;
	out.hitsAnyone = p->hitsFriends;
	out.homing = p->homing;
	out.fxHit = p->impactEffect;
	out.range = p->range;
	out.lifetime = p->lifetime;
	out.speed = p->speed;
	out.deceleration = p->deceleration;
	out.model = p->modelRow;
	return true;
}

void CharAISkillScript::_HandleSkill(const Structs::Skill& skill, AICharacter* user, Character* victim)
{
	if (!user)
		return;
	ProjectileRow info;
	// A skill without a projectile, or with no projectile manager installed, rolls against the
	// victim at once.
	if (skill.usesProjectile == 0 || !s_projectiles)
	{
		_HandleRolls(skill, user, victim);
		return;
	}
	if (!_ProjectileRow(skill.projectileRow, info))
	{
		AILog("skill projectile", "the projectile row of the skill does not exist");
		return;
	}
	// The skill is passed as callback data for _HandleProjectile to roll when the projectile hits.
	// The user then loses its target and stops.
	s_projectiles->Spawn(skill.projectileRow, info, user, victim, &CharAISkillScript::_HandleProjectile,
						 const_cast<Structs::Skill*>(&skill));
	user->AI_SetTarget(nullptr);
	user->AI_SyncLastTarget();
	if (Controller* c = user->GetController())
		c->Stop();
}

void CharAISkillScript::_HandleProjectile(Projectile* projectile, void* data)
{
	if (!projectile || !data)
		return;
	GameObject* target = projectile->GetTarget();
	if (!target)
		return;
	// The shooter is the attacker and the projectile's target the victim; _HandleRolls does
	// nothing if either is not a Character.
	_HandleRolls(*static_cast<const Structs::Skill*>(data), dynamic_cast<Character*>(projectile->GetShooter()),
				 dynamic_cast<Character*>(target));
}

const Structs::Skill* CharAISkillScript::_CurrentSkill(AICharacter* user)
{
	return user ? user->GetCharSkill(user->Brain().m_skillIndex) : nullptr;
}

bool CharAISkillScript::_InReach(const AICharacter* user, const Character* other, float radius)
{
	if (!user || !other)
		return false;
	const float d2 = (other->GetPosition() - user->GetPosition()).lengthSQ();
	// The squared centre distance is tested together with both body radii and the reach.
	return AIIsInShapeReach(d2, BodyRadius(user), radius, BodyRadius(other));
}

void CharAISkillScript::_Candidates(AICharacter* user, float radius, std::vector<Character*>& out)
{
	out.clear();
	ObjectManager* objects = ObjectManager::GetInstance();
	if (!user || !objects)
		return;
	for (ObjectBase* object : objects->GetCharacterList())
	{
		Character* c = dynamic_cast<Character*>(object);
		// Skipped are the user itself, characters marked for deletion, non-enemies and
		// non-interactable characters.
		if (!c || c == user || c->HasBeenMarkedForDeletion() || !user->AI_IsEnemy(c) || !c->IsInteractable())
			continue;
		if (_InReach(user, c, radius))
			out.push_back(c);
	}
}

bool AISSTargetInReach::OnPreSkill(AICharacter* user)
{
	const Structs::Skill* skill = _CurrentSkill(user);
	if (!user || !skill)
		return true;
	AIBrain& ai = user->Brain();
	GameObject* previous = user->AI_GetTarget();
	// The previous target is kept if in reach. Otherwise the nearest one is tried, and if neither
	// is in reach the previous target is restored and the shape is marked targetless. The result
	// is always true.
	if (_InReach(user, dynamic_cast<Character*>(previous), skill->reach))
	{
		ai.m_shapeHasTarget = true;
		return true;
	}
	if (user->AI_TargetNearest() && _InReach(user, dynamic_cast<Character*>(user->AI_GetTarget()), skill->reach))
	{
		ai.m_shapeHasTarget = true;
		return true;
	}
	user->AI_SetTarget(previous);
	user->AI_SyncLastTarget();
	ai.m_shapeHasTarget = false;
	return true;
}

AISSSingle& AISSSingle::Inst()
{
	static AISSSingle shape;
	return shape;
}

void AISSSingle::OnSkill(AICharacter* user)
{
	const Structs::Skill* skill = _CurrentSkill(user);
	if (!skill)
		return;
	// A targetless Single still runs _HandleSkill with a null victim: no roll is made, but a
	// projectile skill still spawns.
	Character* victim = user->Brain().m_shapeHasTarget ? dynamic_cast<Character*>(user->AI_GetTarget()) : nullptr;
	_HandleSkill(*skill, user, victim);
}

AISSDual& AISSDual::Inst()
{
	static AISSDual shape;
	return shape;
}

void AISSDual::OnSkill(AICharacter* user)
{
	const Structs::Skill* skill = _CurrentSkill(user);
	if (!skill)
		return;
	if (!user->Brain().m_shapeHasTarget)
	{
		_HandleSkill(*skill, user, nullptr);
		return;
	}
	Character* first = dynamic_cast<Character*>(user->AI_GetTarget());
	if (!first)
		return;
	// The handling may clear the target (a projectile skill): the first victim is kept here.
	const ObjectHandle firstHandle = first->GetHandle();
	_HandleSkill(*skill, user, first);
	user->AI_SetTarget(nullptr);
	// The second victim must lie within shapeParam of the first. A shapeParam of 3 compares
	// squared distance against 9.
	if (user->AI_TargetNearestAround(first->GetPosition()))
	{
		Character* second = dynamic_cast<Character*>(user->AI_GetTarget());
		const float reach = static_cast<float>(skill->shapeParam);
		if (second && (second->GetPosition() - first->GetPosition()).lengthSQ() < reach * reach)
			_HandleSkill(*skill, user, second);
	}
	ObjectBase* again = firstHandle.GetObject();
	// The first victim is restored as target only if its handle still resolves to an object not
	// marked for deletion.
	user->AI_SetTarget(again && !again->HasBeenMarkedForDeletion() ? first : nullptr);
}

AISSCone& AISSCone::Inst()
{
	static AISSCone shape;
	return shape;
}

void AISSCone::OnSkill(AICharacter* user)
{
	const Structs::Skill* skill = _CurrentSkill(user);
	if (!skill)
		return;
	Point3D<float> look;
	user->GetLookAtVec(look);
	std::vector<Character*> candidates;
	_Candidates(user, skill->reach, candidates);
	for (Character* c : candidates)
	{
		// Each candidate in reach must also fall inside the cone along the look direction, and
		// shapeParam is passed as the cone parameter.
		if (AIIsInCone(look, c->GetPosition() - user->GetPosition(), static_cast<float>(skill->shapeParam)))
			_HandleSkill(*skill, user, c);
	}
}

AISSAoe& AISSAoe::Inst()
{
	static AISSAoe shape;
	return shape;
}

void AISSAoe::OnSkill(AICharacter* user)
{
	const Structs::Skill* skill = _CurrentSkill(user);
	if (!skill)
		return;
	std::vector<Character*> candidates;
	_Candidates(user, skill->reach, candidates);
	for (Character* c : candidates)
		_HandleSkill(*skill, user, c);
}

AISSSummon& AISSSummon::Inst()
{
	static AISSSummon shape;
	return shape;
}

bool AISSSummon::OnPreSkill(AICharacter* user)
{
	// A summon always counts as targeted, so OnSkill goes ahead.
	if (user)
		user->Brain().m_shapeHasTarget = true;
	return true;
}

void AISSSummon::OnSkill(AICharacter* user)
{
	const Structs::Skill* skill = _CurrentSkill(user);
	ObjectManager* objects = ObjectManager::GetInstance();
	if (!skill || !objects || !user->Brain().m_shapeHasTarget)
		return;
	const std::string name = AINextMinionName();
	ObjectBase* spawned = objects->Spawn("Character", name.c_str(), true).GetObject();
	Character* minion = dynamic_cast<Character*>(spawned);
	if (!minion)
		return;
	const zad::s32 index = user->Brain().m_skillIndex;
	// One minion is kept per skill index: the new one is spawned before the previous one for the
	// same index is killed.
	if (Character* previous = user->Brain().GetMinion(index))
	{
		if (previous->GetController())
			previous->GetController()->Kill(previous);
	}
	Point3D<float> look;
	user->GetLookAtVec(look);
	IObjectHost* host = GetObjectHost();
	IObjectWorld* world = host ? host->GetWorld() : nullptr;
	// The predicate reports a place as blocked when it is obstructed, and also whenever no world
	// is available.
	Point3D<float> p = AISummonPlace(user->GetPosition(), look, [world](const Point3D<float>& at) {
		return !world || world->isTileObstructed(at, true);
	});
	Point3D<float> normal;
	if (world)
		world->getPreciseFloorHeightAt(p, normal);
	// A faery-bound summon takes its aura from the user's current faery element and keeps its own
	// rotation; any other summon faces the user's way.
	const bool faeryBound = (static_cast<zad::u32>(skill->attackFlags) & k_faeryBound) != 0;
	if (faeryBound)
	{
		if (const Structs::Faery* faery = user->GetCharFaery(user->GetFaeryId()))
			minion->m_auraOffset = faery->element;
	}
	minion->InitSummoned(skill->summonName.text, p, user, user->GetLevel(),
						 user->GetSkillLevel(index));
	if (AICharacter* ai = dynamic_cast<AICharacter*>(minion))
		ai->Brain().m_lifeTimer = user->PROPS_GetRaw(k_snsDuration) / 256;
	if (!faeryBound)
		minion->SetRotation(user->GetRotation());
	user->Brain().SetMinion(index, minion);
	minion->m_summoner = user;
}

const Structs::FaerySpell* CharAISpellScript::_CurrentSpell(AICharacter* caster)
{
	// The spell comes from the caster's current faery id; without a caster it is null.
	return caster ? caster->GetCharFaerySpell(caster->GetFaeryId()) : nullptr;
}

AICharacter* CharAISpellScript::_Faery(AICharacter* caster)
{
	// The result is null when the faery character is missing or is not an AICharacter.
	return caster ? dynamic_cast<AICharacter*>(caster->m_faeryCharacter) : nullptr;
}

void CharAISpellScript::_RollSpell(const Structs::FaerySpell& spell, AICharacter* caster, Character* victim)
{
	if (!caster || !victim)
		return;
	Character::AttackResult result;
	Character::F_SpellAttack(result, caster, victim, spell.element, 0);
	Character::F_ApplyResult(result, caster, victim);
	if (result.damage > 0)
		PlayHit(spell.hitEffect, victim);
}

namespace
{
//! The faery's target and last target are cleared.
void ClearTarget(AICharacter* c)
{
	c->AI_SetTarget(nullptr);
	c->AI_SyncLastTarget();
}
} // namespace

bool AISSSingle::OnPreCast(AICharacter* caster)
{
	AICharacter* faery = _Faery(caster);
	const Structs::FaerySpell* spell = _CurrentSpell(caster);
	if (!faery || !spell)
		return false;
	// A range of 5 gives 25, so a target at distance 4 (16 squared) qualifies.
	const float radiusSq = spell->range * spell->range;
	Character* target = dynamic_cast<Character*>(caster->AI_GetTarget());
	if (target && (target->GetPosition() - caster->GetPosition()).lengthSQ() <= radiusSq)
	{
		faery->AI_SetTarget(target);
		return true;
	}
	// The nearest enemy instead; one beyond the radius stays the caster's target.
	if (!caster->AI_TargetNearest())
		return false;
	target = dynamic_cast<Character*>(caster->AI_GetTarget());
	if (!target || (target->GetPosition() - caster->GetPosition()).lengthSQ() > radiusSq)
		return false;
	ClearTarget(caster);
	faery->AI_SetTarget(target);
	return true;
}

void AISSSingle::OnCast(AICharacter* caster)
{
	AICharacter* faery = _Faery(caster);
	const Structs::FaerySpell* spell = _CurrentSpell(caster);
	if (faery && spell)
		_RollSpell(*spell, caster, dynamic_cast<Character*>(faery->AI_GetTarget()));
}

bool AISSSingle::OnChanneledCast(AICharacter* caster)
{
	AICharacter* faery = _Faery(caster);
	const Structs::FaerySpell* spell = _CurrentSpell(caster);
	if (!faery || !spell)
		return false;
	// With an aim point, the faery takes whatever stands nearest to it. A miss or an out-of-range
	// result clears the faery's target and returns true without a roll.
	if (caster->m_aimPointValid)
	{
		// Whatever stands nearest to the chosen point, within the faery's own sight.
		const Point3D<float> point = caster->m_aimPoint;
		const bool found = faery->AI_TargetNearestAround(point);
		GameObject* target = faery->AI_GetTarget();
		if (!found || !target || !((target->GetPosition() - point).lengthSQ() < spell->range * spell->range))
		{
			ClearTarget(faery);
			return true;
		}
	}
	else
	{
		Character* target = dynamic_cast<Character*>(caster->AI_GetTarget());
		if (!target)
		{
			if (caster->AI_TargetNearest())
				target = dynamic_cast<Character*>(caster->AI_GetTarget());
			ClearTarget(caster);
		}
		faery->AI_SetTarget(target);
		if (!target)
			return true;
	}
	_RollSpell(*spell, caster, dynamic_cast<Character*>(faery->AI_GetTarget()));
	return true;
}

bool AISSAoe::OnPreCast(AICharacter* caster)
{
	const Structs::FaerySpell* spell = _CurrentSpell(caster);
	if (!spell)
		return true;
	std::vector<Character*> candidates;
	_Candidates(caster, spell->range, candidates);
	ICharacterHost* host = GetCharacterHost();
	for (Character* c : candidates)
	{
		// Pre-cast only plays the start effect on each candidate, and it returns true even without
		// a spell.
		if (host)
			host->PlayAnimatedFX(spell->targetStartEffect, c, true);
	}
	return true;
}

void AISSAoe::OnCast(AICharacter* caster)
{
	const Structs::FaerySpell* spell = _CurrentSpell(caster);
	if (!spell)
		return;
	std::vector<Character*> candidates;
	// Candidates are gathered again at cast time, so they may differ from those shown the start
	// effect.
	_Candidates(caster, spell->range, candidates);
	for (Character* c : candidates)
		_RollSpell(*spell, caster, c);
}

CharAISpellScript* AISpellScriptForName(const char* name)
{
	// Only the Single and Aoe shapes have spell scripts; any other shape name yields null.
	switch (AISpellShapeForName(name))
	{
	case AIShape::Single:
		return &AISSSingle::Inst();
	case AIShape::Aoe:
		return &AISSAoe::Inst();
	default:
		return nullptr;
	}
}

CharAISkillScript* AISkillScriptForName(const char* name)
{
	switch (AISkillShapeForName(name))
	{
	case AIShape::Single:
		return &AISSSingle::Inst();
	case AIShape::Dual:
		return &AISSDual::Inst();
	case AIShape::Cone:
		return &AISSCone::Inst();
	case AIShape::Aoe:
		return &AISSAoe::Inst();
	case AIShape::Summon:
		return &AISSSummon::Inst();
	default:
		return nullptr;
	}
}
