#pragma once
// What item rules read of the character that would wear an item: its total property values
// (8.8 fixed point). The character class implements it.
#include "zadTypes.h"

class IItemWearer
{
public:
	// Property ids of the requirements, in the order level, strength, dexterity, endurance,
	// energy (the item row's requirement columns).
	static constexpr zad::s32 k_propLevel = 15;
	static constexpr zad::s32 k_propStrength = 97;
	static constexpr zad::s32 k_propDexterity = 98;
	static constexpr zad::s32 k_propEndurance = 99;
	static constexpr zad::s32 k_propEnergy = 100;

	virtual ~IItemWearer() {}
	//! The raw total of property id; -1 for an id outside the sheet.
	virtual zad::s32 GetWearerProperty(zad::s32 id) const = 0;
};
