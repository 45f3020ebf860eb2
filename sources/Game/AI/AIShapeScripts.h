#pragma once
// The shapes of skills and faery spells: whom a skill reaches (single target, dual target, cone,
// area) or what it summons, and the common handling of each victim, which rolls the skill's
// attack at once or fires the skill's projectile and rolls when it arrives; faery spells reach a
// single target or an area and roll spell attacks. Each shape is one shared instance; what a use
// needs between its moments is kept in the user's AI (spell targets in the faery's AI).
#include "zadTypes.h"

#include <vector>

class AICharacter;
class Character;
class Projectile;
class ProjectileManager;
struct ProjectileRow;
namespace Structs
{
struct FaerySpell;
struct Skill;
} // namespace Structs

class CharAISkillScript
{
public:
	virtual ~CharAISkillScript() {}

	//! True lets the skill start.
	virtual bool OnPreSkill(AICharacter* user) = 0;
	virtual void OnSkill(AICharacter* user) = 0;
	// Skill shapes are not channelled: they refuse.
	virtual bool OnPreChanneledSkill(AICharacter*) { return false; }
	virtual bool OnChanneledSkill(AICharacter*) { return false; }
	virtual void OnPostChanneledSkill(AICharacter*) {}

	//! The skill's attack rolls: once with the main hand, or for a both-hands skill once per
	//! held weapon (main, then off hand). Nothing when either character is null.
	static void _HandleRolls(const Structs::Skill& skill, Character* attacker, Character* victim);
	//! Rolls at once, or fires the skill's projectile at the victim (null: straight ahead).
	static void _HandleSkill(const Structs::Skill& skill, AICharacter* user, Character* victim);
	//! The projectile's arrival: the rolls on the target it still has.
	static void _HandleProjectile(Projectile* projectile, void* data);

	//! The skill the user is using (its AI's skill index); null when none.
	static const Structs::Skill* _CurrentSkill(AICharacter* user);
	//! Every enemy character of the level other than the user, interactable and within the
	//! user's reach for a skill radius, in the character list's order.
	static void _Candidates(AICharacter* user, float radius, std::vector<Character*>& out);
	//! The character is within the user's reach (body radii plus the skill's radius).
	static bool _InReach(const AICharacter* user, const Character* other, float radius);
	//! The design row of a projectile as the firing code reads it; false when the row is missing.
	static bool _ProjectileRow(zad::s32 row, ProjectileRow& out);

	//! The level's projectile pool; without one a projectile skill rolls at once.
	static ProjectileManager* s_projectiles;
	//! Skill flags.
	static constexpr zad::u32 k_bothHands = 0x800000;
	static constexpr zad::u32 k_offHand = 0x4000000;
	static constexpr zad::u32 k_faeryBound = 0x40000000;
};

//! The shape of a faery spell. The caster is the faery's master; the faery holds the spell's
//! target.
class CharAISpellScript
{
public:
	virtual ~CharAISpellScript() {}

	//! True lets the cast start.
	virtual bool OnPreCast(AICharacter* caster) = 0;
	virtual void OnCast(AICharacter* caster) = 0;
	virtual bool OnPreChanneledCast(AICharacter*) { return false; }
	//! True keeps the channel going.
	virtual bool OnChanneledCast(AICharacter*) { return false; }
	virtual void OnPostChanneledCast(AICharacter*) {}

	//! The spell of the caster's current faery at its level; null when none.
	static const Structs::FaerySpell* _CurrentSpell(AICharacter* caster);
	//! The caster's faery companion when it has an AI; null otherwise.
	static AICharacter* _Faery(AICharacter* caster);
	//! One spell roll of the caster on the victim, applied; the hit effect when it did damage.
	static void _RollSpell(const Structs::FaerySpell& spell, AICharacter* caster, Character* victim);
};

//! Chooses the user's target when it is in reach; shared by the single and dual shapes.
class AISSTargetInReach : public CharAISkillScript
{
public:
	bool OnPreSkill(AICharacter* user) override;
};

class AISSSingle : public AISSTargetInReach, public CharAISpellScript
{
public:
	static AISSSingle& Inst();
	void OnSkill(AICharacter* user) override;

	// As a spell: the caster's target, or the nearest enemy, within the spell's radius goes to
	// the faery; channelled, each tick rolls on the nearest enemy around the ground point or on
	// the caster's target.
	bool OnPreCast(AICharacter* caster) override;
	void OnCast(AICharacter* caster) override;
	bool OnPreChanneledCast(AICharacter*) override { return true; }
	bool OnChanneledCast(AICharacter* caster) override;
};

class AISSDual : public AISSTargetInReach
{
public:
	static AISSDual& Inst();
	void OnSkill(AICharacter* user) override;
};

class AISSCone : public CharAISkillScript
{
public:
	static AISSCone& Inst();
	bool OnPreSkill(AICharacter*) override { return true; }
	void OnSkill(AICharacter* user) override;
};

class AISSAoe : public CharAISkillScript, public CharAISpellScript
{
public:
	static AISSAoe& Inst();
	bool OnPreSkill(AICharacter*) override { return true; }
	void OnSkill(AICharacter* user) override;

	// As a spell: aims at, then rolls on, every enemy within the caster's reach of the spell's
	// radius. Not channelled.
	bool OnPreCast(AICharacter* caster) override;
	void OnCast(AICharacter* caster) override;
};

class AISSSummon : public CharAISkillScript
{
public:
	static AISSSummon& Inst();
	bool OnPreSkill(AICharacter* user) override;
	void OnSkill(AICharacter* user) override;
};

//! The shared shape of a skill row's shape name; null for names that bind nothing.
CharAISkillScript* AISkillScriptForName(const char* name);
//! The shared shape of a faery spell row's shape name: single or area; null otherwise.
CharAISpellScript* AISpellScriptForName(const char* name);
