// Combat formulas: an attack roll compares the attacker's and the victim's totals with
// percentage draws of the game-wide generator, in a fixed order (hit, dodge, then on a hit
// block, critical, knock-back, stun, fear, slow, then the damage draws), and the result is
// applied to the victim.
#include "Character.h"
#include "CharacterHost.h"

#include "GameRules.h"
#include "Random.h"

#include <algorithm>
#include <climits>

namespace
{
// Percentages in this file are 8.8 fixed point, the scale of percentRoll; a hit draw at or above
// this cap always misses, and a block or melee critical draw at or above it never succeeds.
const zad::s32 k_cap = 25088;   // 98.0 per cent
// A hit draw below this floor is a sure hit, skipping both the chance test and the dodge test.
const zad::s32 k_floor = 12800; // 50.0 per cent
const zad::s32 k_base = 19200;  // 75.0 per cent
// Lowest damage after armour or resistance on the weapon and spell paths; 256 is 1.0 in 8.8, so a
// landed hit there never reaches zero or goes negative.
const zad::s32 k_minDamage = 256;

// 32-bit two's-complement arithmetic, as the game's registers compute it.
zad::s32 wrap(zad::s64 v)
{
	// Keeping only the low 32 bits makes a sum taken in 64 bits wrap as 32-bit hardware would,
	// e.g. 0x100000005 becomes 5.
	return static_cast<zad::s32>(static_cast<zad::u32>(static_cast<zad::u64>(v)));
}

// (a * b) >> 8 of two 8.8 values.
zad::s32 mul8(zad::s32 a, zad::s32 b)
{
	// The product is taken in 64 bits before the shift so it cannot overflow first; e.g. 512 (2.0)
	// times 384 (1.5) gives 196608 >> 8 = 768 (3.0).
	return wrap((static_cast<zad::s64>(a) * b) >> 8);
}

// x kept to its low 24 bits, as a signed number.
zad::s32 s24(zad::s32 x)
{
	// Shifting left as unsigned, then arithmetic right, sign-extends bit 23: 0x00800000 becomes
	// -8388608, while small differences pass through unchanged.
	return static_cast<zad::s32>(static_cast<zad::u32>(x) << 8) >> 8;
}

// Two per cent per level: a shift left by 9 then an arithmetic shift right by 8.
zad::s32 twice(zad::s32 x)
{
	// Example: a difference of 768 (3.0) gives 393216 >> 8 = 1536, six per cent in 8.8; bits above
	// bit 22 are lost.
	return static_cast<zad::s32>(static_cast<zad::u32>(x) << 9) >> 8;
}

zad::s32 percentRoll()
{
	// Each call takes one draw of the shared generator, so the order of calls in
	// _F_CalculateResult fixes which draw feeds which test.
	return Random::GetRandom(100) * 256;
}

zad::s32 T(const Character* c, zad::s32 id)
{
	return c->PROPS_GetRaw(id);
}

zad::s32 clampPercent(zad::s32 v)
{
	// Limiting resistance to 0..100 means the percentage cut can remove at most all of the damage
	// it applies to.
	return v < 0 ? 0 : (v > 100 ? 100 : v);
}

zad::s32 weaponKind(const Character* c, bool offHand)
{
	// Slot 2 is read for the off hand and slot 1 otherwise; a null character, an empty slot or an
	// item without a row gives -1.
	const ItemInstance* item = c ? c->GetEquippedItem(offHand ? 2 : 1) : nullptr;
	const Structs::Item* row = item ? item->GetItem() : nullptr;
	return row ? row->weaponFamily : -1;
}

void scaleByDifficulty(Character::AttackResult& result, const Character* victim)
{
	// A null victim takes the factor for others.
	const zad::s32 factor =
		victim && victim->IsPlayer() ? GameRules::DamageToPlayerFactor() : GameRules::DamageToOthersFactor();
	result.damage = Character::_ScaleDamage(result.damage, factor);
}

// The side-effect test of one roll: chance = target + LA - resist - LV (knock-back subtracts
// in another order, with the same result).
bool sideEffect(const Character* a, const Character* v, zad::u32 flags, zad::u32 first, zad::s32 firstProp,
				zad::u32 second, zad::s32 secondProp, zad::s32 resistProp, zad::s32 roll)
{
	// The first flag wins when both are set; with neither flag the effect cannot happen, whatever
	// the roll.
	zad::s32 target;
	if (flags & first)
		target = T(a, firstProp);
	else if (flags & second)
		target = T(a, secondProp);
	else
		return false;
	// Example: target 5120, equal property 15 values and resist 1280 give 3840, so draws 0 to 14
	// (times 256) succeed.
	const zad::s32 chance = wrap(static_cast<zad::s64>(target) + T(a, 15) - T(v, resistProp) - T(v, 15));
	return chance > roll;
}
} // namespace

zad::s32 Character::_ScaleDamage(zad::s32 damage, zad::s32 factor)
{
	// -1 means no damage was rolled, and it must stay -1 so the later damage > 0 tests still skip
	// it.
	if (damage == -1)
		return -1;
	// 64-bit product: the cheat damage times a factor above 1.0 does not fit in 32 bits.
	const zad::s64 scaled = (static_cast<zad::s64>(damage) * factor) >> 8;
	// Saturates rather than wraps: 9999 * 65536 with factor 1024 gives 2621177856, which is
	// clamped to INT_MAX.
	return static_cast<zad::s32>(std::max<zad::s64>(INT_MIN, std::min<zad::s64>(INT_MAX, scaled)));
}

void Character::_F_ResetResult(AttackResult& result)
{
	// -1 marks none. F_ApplyResult acts only on positive damage and dot duration, so a roll that
	// returns early deals nothing.
	result.damage = -1;
	result.dotType = -1;
	result.dotDuration = -1;
	result.dotDamage = -1;
	result.outcome = 0;
	result.slow = 0;
	result.spare[0] = result.spare[1] = 0;
	result.flags = 0;
	result.value = -1;
	result.element = -1;
}

void Character::_F_CalculateResult(AttackResult& result, Character* a, Character* v, zad::u32 flags, zad::s32 value,
								   zad::s32 element, zad::s32 fixedDamage)
{
	_F_ResetResult(result);
	// These are stored before the null check, so even an aborted roll carries them to
	// F_ApplyResult.
	result.flags = flags;
	result.value = value;
	result.element = element;
	// With a missing side, no draw is taken and the result stays empty.
	if (!a || !v)
		return;
	const zad::s32 la = T(a, 15);
	const zad::s32 lv = T(v, 15);
	const bool offHand = (flags & k_flagOffHand) != 0;

	// Hit roll.
	const zad::s32 h = percentRoll();
	// A hit draw at or above cap misses, one below floor hits outright, and one in between must be
	// below chance.
	zad::s32 cap, floor, chance;
	if (flags & k_flagMeleeToHit)
	{
		cap = k_cap;
		floor = k_floor;
		// The * 51 >> 8 scales the rating by about a fifth, e.g. 2560 adds 510, just under two per
		// cent.
		const zad::s32 rating = wrap(static_cast<zad::s64>(T(a, 33)) + a->PROPS_GetBonusAttackRating(offHand) - T(v, 42));
		chance = wrap(static_cast<zad::s64>(k_base) + twice(wrap(static_cast<zad::s64>(la) - lv)) + (wrap(static_cast<zad::s64>(rating) * 51) >> 8));
	}
	else if (flags & k_flagSpellToHit)
	{
		cap = k_cap;
		floor = k_floor;
		// The element's own property (103 + element) adds to the base; element -1 uses the base
		// alone.
		zad::s32 s = T(a, 102);
		if (element != -1)
			s = wrap(static_cast<zad::s64>(s) + T(a, 103 + element));
		chance = wrap(static_cast<zad::s64>(k_base) + twice(wrap(static_cast<zad::s64>(la) - lv)) +
					  twice(wrap(static_cast<zad::s64>(s) - T(v, 108))));
	}
	else
	{
		// With no to-hit flag, h stays below cap and chance and is not below floor, so only the
		// dodge test can stop the hit.
		cap = h + 1;
		floor = h - 1;
		chance = h + 1;
	}

	// Dodge roll.
	const zad::s32 d = percentRoll();
	zad::s32 dodgeChance, autoHit;
	if (flags & k_flagDodgeable)
	{
		dodgeChance = wrap(static_cast<zad::s64>(T(v, 43)) + s24(wrap(static_cast<zad::s64>(lv) - la)));
		// 256000 is far above the percentage scale, so a dodgeable attack does not become a sure
		// hit through the dodge draw.
		autoHit = 256000;
	}
	else
	{
		dodgeChance = d + 1;
		// Here d >= autoHit always holds, so a non-dodgeable attack is a sure hit and skips the
		// miss test; only the cap can still make it miss.
		autoHit = d - 1;
	}

	// Decision.
	if (h >= cap)
	{
		// The cap comes before the sure test, so even a sure hit misses when the hit draw is at or
		// above it.
		result.outcome |= k_miss;
		return;
	}
	const bool sure = h < floor || d >= autoHit;
	if (!sure)
	{
		if (h >= chance)
		{
			result.outcome |= k_miss;
			return;
		}
		// Spell to-hit attacks are never dodged, even though the dodge draw has already been
		// taken.
		if (!(flags & k_flagSpellToHit) && d < dodgeChance)
		{
			result.outcome |= k_dodge;
			return;
		}
	}

	// Block.
	const zad::s32 b = percentRoll();
	// The block draw is taken even for unblockable attacks, so the draws that follow keep their
	// order.
	if (flags & k_flagBlockable)
	{
		// Example: property 44 of 2560 with equal property 15 values gives 2560; a victim with a
		// shield adds property 45.
		zad::s32 blockChance = wrap(static_cast<zad::s64>(T(v, 44)) + s24(wrap(static_cast<zad::s64>(lv) - la)));
		if (v->HasShield())
			blockChance = wrap(static_cast<zad::s64>(blockChance) + T(v, 45));
		if (b < k_cap && b < blockChance)
			result.outcome |= k_block;
	}

	// Critical, and hurt against the same roll.
	const zad::s32 c = percentRoll();
	if (flags & k_flagCritical)
	{
		const zad::s32 critChance = wrap(static_cast<zad::s64>(T(a, 46)) + s24(wrap(static_cast<zad::s64>(la) - lv)));
		if (c < k_cap && c < critChance)
			result.outcome |= k_critical;
	}
	else if (flags & k_flagSpellCritical)
	{
		// Unlike the melee critical, the spell critical has no cap.
		const zad::s32 critChance = wrap(static_cast<zad::s64>(T(a, 109)) + s24(wrap(static_cast<zad::s64>(la) - lv)));
		if (c < critChance)
			result.outcome |= k_critical;
	}
	// Hurt reuses the critical draw c instead of drawing again, so a low c favours both a critical
	// and a hurt.
	if (sideEffect(a, v, flags, 0x80, 84, 0x100, 125, 83, c))
		result.outcome |= k_hurt;

	// Knock-back, stun, fear and slow each draw, whatever the flags.
	if (sideEffect(a, v, flags, 0x200, 86, 0x400, 126, 85, percentRoll()))
		result.outcome |= k_knockBack;
	if (sideEffect(a, v, flags, 0x800, 88, 0x1000, 127, 87, percentRoll()))
		result.outcome |= k_stun;
	if (sideEffect(a, v, flags, 0x2000, 91, 0x4000, 129, 90, percentRoll()))
		result.outcome |= k_fear;
	// Slow is kept in its own field, not in outcome.
	if (sideEffect(a, v, flags, 0x8000, 94, 0x10000, 131, 93, percentRoll()))
		result.slow |= k_slowed;

	// Damage.
	if (flags & k_flagWeaponDamage)
	{
		zad::s32 mn, mx, emn, emx;
		// The off hand reads properties 57, 58, 73 and 74. The main hand reads 55, 56, 70 and 71,
		// and a skill hit also widens its range by 118 and 119.
		if (offHand)
		{
			mn = T(a, 57);
			mx = T(a, 58);
			emn = T(a, 73);
			emx = T(a, 74);
		}
		else
		{
			mn = T(a, 55);
			mx = T(a, 56);
			emn = T(a, 70);
			emx = T(a, 71);
			if (flags & k_flagSkillHit)
			{
				mn = wrap(static_cast<zad::s64>(mn) + T(a, 118));
				mx = wrap(static_cast<zad::s64>(mx) + T(a, 119));
			}
		}
		zad::s64 damage = static_cast<zad::s64>(mn) + a->PROPS_GetBonusDamage(offHand);
		damage += Random::GetRandom(wrap(static_cast<zad::s64>(mx) - mn));
		// The element is the whole part of property 72 or 75, and it replaces result.element, so
		// the impact effect shows the weapon's element.
		const zad::s32 weaponElement = T(a, offHand ? 75 : 72) >> 8;
		result.element = weaponElement;
		if (v->SM_IsStunned(false))
			damage += T(a, 67);
		if (T(a, 139) > T(v, 140))
			damage += T(a, 68);
		// Example: m_combo 3 with property 69 at 256 adds 768 (3.0). F_ApplyResult raises m_combo
		// on each landed roll and clears it on a miss or dodge.
		damage += static_cast<zad::s64>(a->m_combo) * T(a, 69);
		zad::s32 dmg = wrap(damage);
		// Block applies the victim's factor 76 before the attacker's critical factor 77; both are
		// 8.8, so 128 halves the damage.
		if (result.outcome & k_block)
			dmg = mul8(dmg, T(v, 76));
		if (result.outcome & k_critical)
			dmg = mul8(dmg, T(a, 77));
		const zad::s32 armour = wrap(static_cast<zad::s64>(T(v, 47)) + (v->HasShield() ? T(v, 48) : 0));
		// Armour removes about a fifth of its value, e.g. 2560 takes off 510, and the floor keeps
		// the result at k_minDamage or more.
		dmg = std::max(wrap(static_cast<zad::s64>(dmg) - (wrap(static_cast<zad::s64>(armour) * 51) >> 8)), k_minDamage);
		// Example: dmg 2560 with property 81 at 2560 gives 25600 / 100 = 256, one point returned.
		// The returns use damage before any elemental part is added.
		a->RegenHP(mul8(dmg, T(a, 81)) / 100);
		a->RegenMP(mul8(dmg, T(a, 82)) / 100);
		// Elemental damage needs both bounds non-negative and a weapon element. It adds at least
		// k_minDamage after the resistance cut and a fifth of property 49 are taken off.
		if (emn >= 0 && emx >= 0 && weaponElement != -1)
		{
			zad::s32 e = wrap(static_cast<zad::s64>(emn) + Random::GetRandom(wrap(static_cast<zad::s64>(emx) - emn)) +
							  T(a, 110 + weaponElement));
			// Example: resistance 6400 shifts to 25, so e = 4000 loses 1000.
			const zad::s32 p = clampPercent(T(v, 50 + weaponElement) >> 8);
			e = wrap(static_cast<zad::s64>(e) - wrap(static_cast<zad::s64>(e) * p) / 100);
			e = wrap(static_cast<zad::s64>(e) - (wrap(static_cast<zad::s64>(T(v, 49)) * 51) >> 8));
			dmg = wrap(static_cast<zad::s64>(dmg) + std::max(e, k_minDamage));
		}
		// A positive property 80 attaches a damage over time, with its amount drawn from property
		// 78 toward 79.
		if (T(a, 80) > 0)
		{
			result.dotDuration = T(a, 80);
			result.dotDamage =
				wrap(static_cast<zad::s64>(T(a, 78)) + Random::GetRandom(wrap(static_cast<zad::s64>(T(a, 79)) - T(a, 78))));
			result.dotType = -1;
		}
		result.damage = dmg;
	}
	else if (flags & k_flagSpellDamage)
	{
		zad::s32 dmg = wrap(static_cast<zad::s64>(T(a, 118)) + Random::GetRandom(wrap(static_cast<zad::s64>(T(a, 119)) - T(a, 118))));
		if (element != -1)
		{
			dmg = wrap(static_cast<zad::s64>(dmg) + T(a, 110 + element));
			const zad::s32 p = clampPercent(T(v, 50 + element) >> 8);
			dmg = std::max(wrap(static_cast<zad::s64>(dmg) - wrap(static_cast<zad::s64>(dmg) * p) / 100), k_minDamage);
		}
		if (result.outcome & k_critical)
			dmg = mul8(dmg, T(a, 115));
		dmg = std::max(wrap(static_cast<zad::s64>(dmg) - (wrap(static_cast<zad::s64>(T(v, 49)) * 51) >> 8)), k_minDamage);
		result.damage = dmg;
	}
	else if (flags & k_flagFixedDamage)
	{
		zad::s32 dmg = fixedDamage;
		if (element != -1)
			dmg = std::max(wrap(static_cast<zad::s64>(fixedDamage) + T(a, 110 + element) - T(v, 50 + element)), k_minDamage);
		result.damage = dmg;
	}

	// Applied last, so it reaches only rolls that got past the miss and dodge returns;
	// _ScaleDamage then keeps the scaled value in int range.
	if (GameRules::IsTouchCheatOn() && a->IsPlayer())
		result.damage = 9999 * 65536;
}

void Character::F_MeleeAttack(AttackResult& result, Character* a, Character* v, bool offHand)
{
	const zad::u32 flags = k_meleeFlags | (offHand ? k_flagOffHand : 0);
	// The weapon family becomes result.value.
	_F_CalculateResult(result, a, v, flags, weaponKind(a, offHand), -1, 0);
	scaleByDifficulty(result, v);
	// A miss keeps damage -1, so only a landed hit with positive damage sets the flag.
	if (a && result.damage > 0)
		a->m_hitWithMelee = true;
}

void Character::F_SkillAttack(AttackResult& result, Character* a, Character* v, zad::u32 flags, zad::s32 element)
{
	flags |= k_flagSkillHit;
	_F_CalculateResult(result, a, v, flags, weaponKind(a, (flags & k_flagOffHand) != 0), element, 0);
	scaleByDifficulty(result, v);
	if (a && result.damage > 0)
		a->m_hitWithSpellOrSkill = true;
}

void Character::F_SpellAttack(AttackResult& result, Character* a, Character* v, zad::s32 element, zad::u32 flags)
{
	_F_CalculateResult(result, a, v, flags | k_spellFlags, -1, element, 0);
	scaleByDifficulty(result, v);
	if (a && result.damage > 0)
		a->m_hitWithSpellOrSkill = true;
}

void Character::F_DotAttack(AttackResult& result, Character* a, Character* v, zad::s32 damage, zad::s32 element)
{
	_F_CalculateResult(result, a, v, k_dotFlags, -1, element, damage);
	scaleByDifficulty(result, v);
}

void Character::F_GOAttack(AttackResult& result, GameObject* /*source*/, Character* v, zad::s32 damagerRow,
						   zad::s32 element)
{
	_F_ResetResult(result);
	result.element = element;
	// A missing row leaves damage at -1, so F_ApplyResult deals nothing.
	const Structs::GameObjectDamage* row = Arrays::GameObjectDamager::row(damagerRow);
	if (row)
	{
		const zad::s32 r = Random::GetRandom(wrap(static_cast<zad::s64>(row->maxDamage) - row->minDamage + 1));
		// Rows hold whole numbers; the product scales them into the 8.8 form the other paths
		// produce.
		result.damage = wrap((static_cast<zad::s64>(row->minDamage) + r) * 256);
	}
	scaleByDifficulty(result, v);
}

void Character::_PlayImpactFX(Character* v, zad::s32 element)
{
	// The element's impact row, or the victim's own blood without an element.
	const int row = element != -1 ? element + 29 : v->GetFXBlood();
	if (ICharacterHost* host = GetCharacterHost())
		host->PlayAnimatedFX(row, v, false);
}

void Character::F_ApplyResult(const AttackResult& rolled, Character* a, Character* v)
{
	if (!a || !v)
		return;
	// A copy, so the gold price and the death of the victim can change damage and effects without
	// touching the caller's roll.
	AttackResult result = rolled;
	if (result.outcome & (k_miss | k_dodge))
		a->m_combo = 0;
	else
		++a->m_combo;
	// GOD skips only damage and its effects; dots, states, text and sound still follow.
	const bool god = GameRules::IsSavedOptionOn("GOD") && v->IsPlayer();
	if (!god)
	{
		zad::s32 damage = result.damage;
		if ((result.flags & k_flagGoldPaid) && damage > 0)
		{
			// The purse times 256 in 64 bits: a rich attacker cannot turn the price negative.
			damage = static_cast<zad::s32>(std::min<zad::s64>(damage, static_cast<zad::s64>(a->GetGold()) * 256));
			// The price is the whole part of the damage, e.g. 256000 damage against 600 gold is
			// cut to 153600, and 600 gold is taken.
			a->AddGold(-(damage >> 8));
			result.damage = damage;
		}
		if (damage > 0)
		{
			if (result.flags & k_flagImpactEffect)
				_PlayImpactFX(v, result.element);
			v->AI_AddAggro(a, damage);
			v->SM_SetLastHitKnockedBack((result.outcome & k_knockBack) && (result.flags & k_flagKnockDown));
			v->HitFor(static_cast<unsigned int>(damage), a);
			if (v->IsDead())
			{
				// A killed victim loses fear, stun and slow, so the text shown below leaves them
				// out.
				result.outcome &= static_cast<zad::u8>(~(k_fear | k_stun));
				result.slow &= static_cast<zad::u8>(~k_slowed);
			}
			// The player's critical hit shakes the level camera along the player's facing.
			if ((result.outcome & k_critical) && a->IsPlayer())
			{
				if (ICharacterHost* host = GetCharacterHost())
				{
					Point3D<float> direction;
					a->GetLookAtVec(direction);
					host->PlayCameraAnim("cam_crithit", true, direction);
				}
			}
		}
	}
	// Dots and states apply only to a living victim, so a killing blow skips its dodge and block
	// states too.
	if (!v->IsDead())
	{
		if (result.dotDuration > 0)
			v->AI_AddDot(result.dotDuration >> 8, result.dotDamage, result.dotType, a);
		// Skill and spell hits force the hurt, knock-back, stun and fear states.
		const bool force = (result.flags & (k_flagSkillHit | k_flagSpell)) != 0;
		if (result.outcome & k_dodge)
			v->SM_SetDodgingState(a, false);
		if (result.outcome & k_block)
			v->SM_SetBlockingState(a, false);
		if (result.outcome & k_hurt)
			v->SM_SetInjureState(a, force);
		if (result.outcome & k_knockBack)
			v->SM_SetKnockBackState((result.flags & k_flagKnockDown) != 0, a, force);
		if (result.outcome & k_stun)
			v->SM_SetStunState(T(a, (result.flags & 0x1000) ? 128 : 89) >> 8, a, force);
		if (result.outcome & k_fear)
			v->SM_SetScareState(T(a, (result.flags & 0x4000) ? 130 : 92) >> 8, a, force);
		if (result.slow & k_slowed)
			v->AI_SetSpeed(T(a, (result.flags & 0x10000) ? 132 : 95) >> 8, 0.5f);
	}
	// Sneaking is cancelled for every result with both characters present, misses included.
	v->CancelSneaking();
	F_ApplyScrollingCombatText(result, a, v);
	F_ApplyCombatSound(result, a, v);
}

void Character::F_ApplyResult(const AttackResult& result, GameObject* source, Character* v)
{
	if (!v)
		return;
	// A world object's hit has no combo, no aggro, no knock-back and no states.
	if (result.damage > 0)
	{
		if (result.flags & k_flagImpactEffect)
			_PlayImpactFX(v, result.element);
		v->SM_SetLastHitKnockedBack(false);
		v->HitFor(static_cast<unsigned int>(result.damage), source);
	}
	v->CancelSneaking();
	if (result.damage > 0)
		v->ShowScrollingCombatText("anim_sct_normaldamage", -1, result.damage >> 8,
								   v->IsPlayer() ? 0xFFFF3030u : 0xFFFFFFFFu);
	// The sound row comes from victim property 7, falling back to row 2.
	const Structs::CharSounds* sounds = Arrays::CharSoundsTable::row(T(v, 7));
	if (!sounds)
		sounds = Arrays::CharSoundsTable::row(2);
	const data::DataList<zad::s32>* list = nullptr;
	// A dead victim plays a death sound even when the damage is below 1; there is no strike sound,
	// since the source is not a character.
	if (v->IsDead())
		list = sounds ? &sounds->deathSounds : nullptr;
	else if (result.damage >= 1)
		list = sounds ? &sounds->hurtSounds : nullptr;
	if (list && list->count > 0)
		GameRules::PlaySoundFX((*list)[static_cast<zad::u32>(Random::GetRandom(static_cast<zad::s32>(list->count)))]);
}

void Character::HitFor(unsigned int damage, GameObject* attacker)
{
	if (m_dead)
		return;
	// A reference into the total sheet, so the write below changes the stored hit points.
	zad::s32& hp = TotalSheet().properties[25];
	const zad::s32 before = hp;
	const zad::s32 maxHP = TotalSheet().properties[26];
	// The difference is taken in 64 bits because damage is unsigned and can exceed INT_MAX.
	const zad::s64 left = static_cast<zad::s64>(hp) - damage;
	hp = left < 1 ? 0 : static_cast<zad::s32>(left);
	// The controller kills, so the AI hears of the death (it takes the character through it).
	if (left < 1)
	{
		if (m_controller)
			m_controller->Kill(attacker);
		else
			CTRL_Kill(attacker);
	}
	// The hint shows once: the tutorial flag is cleared as soon as a player falls to half health
	// or less.
	if (IsPlayer() && maxHP / 2 >= hp && GameRules::GetTutorialFlag(6))
	{
		ShowPotionHint();
		GameRules::SetTutorialFlag(6, false);
	}
	// The damage trophies are the player's; a trap or another world object earns none.
	const Character* const character = dynamic_cast<Character*>(attacker);
	if (character && character->IsPlayer() && !character->IsDead())
	{
		const zad::s64 d = damage;
		// Each threshold is one below a multiple of 12800, e.g. damage 30000 passes the first two
		// and unlocks trophies 5 and 6.
		const zad::s64 thresholds[4] = {12799, 25599, 38399, 51199};
		for (int t = 0; t < 4 && d > thresholds[t]; ++t)
			GameRules::UnlockTrophy(5 + t);
		// m_dead was false on entry, so here this hit killed a victim that was at full health.
		if (m_dead && before == maxHP)
			GameRules::UnlockTrophy(9);
	}
}

void Character::F_ApplyScrollingCombatText(const AttackResult& result, Character* a, Character* v)
{
	if (!v)
		return;
	const zad::u32 k_outcomeColour = 0xFFFF7F00u;
	if (result.outcome & k_miss)
	{
		// A miss or a dodge shows only its text, and no damage text follows.
		v->ShowScrollingCombatText("anim_sct_block", 16392, -1, k_outcomeColour);
		return;
	}
	if (result.outcome & k_dodge)
	{
		v->ShowScrollingCombatText("anim_sct_block", 16394, -1, k_outcomeColour);
		return;
	}
	if (result.outcome & k_block)
		v->ShowScrollingCombatText("anim_sct_block", 16393, -1, k_outcomeColour);
	// Fear takes precedence over slow, and stun shows no text here.
	if (result.outcome & k_fear)
		v->ShowScrollingCombatText("anim_sct_stun", 16398, -1, k_outcomeColour);
	else if (result.slow & k_slowed)
		v->ShowScrollingCombatText("anim_sct_stun", 16397, -1, k_outcomeColour);
	if (result.damage <= 0)
		return;
	const bool crit = (result.outcome & k_critical) != 0;
	const char* style;
	// The dot style wins over the dual-wield styles.
	if (result.flags & k_flagDot)
		style = "anim_sct_dot";
	else if (a && a->IsDualWielding())
	{
		if (result.flags & k_flagOffHand)
			style = crit ? "anim_sct_critleft" : "anim_sct_normaldamageleft";
		else
			style = crit ? "anim_sct_critright" : "anim_sct_normaldamageright";
	}
	else
		style = crit ? "anim_sct_crit" : "anim_sct_normaldamage";
	// The critical colour takes precedence over the split between player and others.
	const zad::u32 colour = crit ? 0xFFFFFF00u : (v->IsPlayer() ? 0xFFFF3030u : 0xFFFFFFFFu);
	v->ShowScrollingCombatText(style, -1, result.damage >> 8, colour);
}

void Character::F_ApplyCombatSound(const AttackResult& result, Character* a, Character* v)
{
	if (!v)
		return;
	auto soundsOf = [](const Character* c) {
		const Structs::CharSounds* s = Arrays::CharSoundsTable::row(T(c, 7));
		return s ? s : Arrays::CharSoundsTable::row(2);
	};
	// A random sound of a list: one draw, none for an empty list.
	auto play = [](const data::DataList<zad::s32>& list) {
		if (list.count > 0)
			GameRules::PlaySoundFX(list[static_cast<zad::u32>(Random::GetRandom(static_cast<zad::s32>(list.count)))]);
	};
	const Structs::CharSounds* victim = soundsOf(v);
	// A dead victim plays its death sound even without damage; a living one plays a hurt sound
	// only when the damage is at least 1.
	if (v->IsDead())
	{
		if (victim)
			play(victim->deathSounds);
		if (result.damage < 1)
			return;
	}
	else
	{
		if (result.damage < 1)
			return;
		if (victim)
			play(victim->hurtSounds);
	}
	// Strike sounds come from the attacker's table but are chosen by the victim's flags, A before
	// B.
	const Structs::CharSounds* attacker = a ? soundsOf(a) : nullptr;
	if (!victim || !attacker)
		return;
	if (victim->receivesStrikeA)
		play(attacker->strikeSoundsA);
	else if (victim->receivesStrikeB)
		play(attacker->strikeSoundsB);
}
