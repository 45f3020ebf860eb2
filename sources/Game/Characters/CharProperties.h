#pragma once
// The 145 integer properties of a character in sheets: base (the template row with its
// class operations), saved (kept in the save game), gear, skill, faery, sheets other code
// registers, and the total sheet in which each property is combined by its rule word
// (row 1 of CharacterTable; row 0 holds the defaults). Everything else reads the total.
#include "Arrays.h"

#include <string>
#include <vector>

class Character;
class FileSystemBase;
class IStreamBase;

class CharProperties
{
public:
	typedef Structs::CharacterProperties Sheet;

	static constexpr zad::s32 k_count = static_cast<zad::s32>(Structs::k_characterPropertyCount);
	// Rule bits of row 1.
	static constexpr zad::s32 k_ruleFixed = -1;
	static constexpr zad::s32 k_ruleBaseOnly = 0x1;
	static constexpr zad::s32 k_ruleBaseAndSaved = 0x2;
	static constexpr zad::s32 k_ruleSum = 0x4;
	static constexpr zad::s32 k_ruleDirectTotal = 0x8;
	static constexpr zad::s32 k_ruleFirstSet = 0x20;
	static const char* const k_namesFile;
	//! A names file lists at most this many names (the sheet has 145; a margin for tools).
	static constexpr zad::s32 k_maxNames = 4096;

	CharProperties();
	virtual ~CharProperties() {}

	void SetCharacter(Character* owner) { m_owner = owner; }

	// Sheet primitives (ids outside 0..144 do nothing, read -1).
	static void _ResetProperties(Sheet& sheet);
	static void PROPS_ResetCustomSheet(Sheet& sheet) { _ResetProperties(sheet); }
	static bool _IsPropertySet(const Sheet& sheet, zad::s32 id);
	static zad::s32 _GetProperty(const Sheet& sheet, zad::s32 id);
	static void _SetProperty(Sheet& sheet, zad::s32 id, zad::s32 value);
	static void _AddProperty(Sheet& sheet, zad::s32 id, zad::s32 value);
	static zad::s32 _GetDefault(zad::s32 id);
	static zad::s32 _GetType(zad::s32 id);
	static void _LoadFromCharTable(Sheet& sheet, zad::s32 row);

	void LoadBaseProperties(zad::s32 row);
	void LoadFaeryProperties(zad::s32 row);
	void LoadFaeryProperties(const char* name);

	// Whole sheets.
	void ResetAllProperties();
	void ResetBaseProperties() { _ResetProperties(m_base); }
	void ResetSavedProperties() { _ResetProperties(m_saved); }
	void ResetGearsProperties() { _ResetProperties(m_gear); }
	void ResetSkillProperties() { _ResetProperties(m_skill); }
	void ResetFaeryProperties() { _ResetProperties(m_faery); }
	zad::s32 RecalcProperty(zad::s32 id);
	void RecalcProperties(bool applyClass);
	void UpdateBaseProperties(zad::s32 row);
	void UpdateFaeryProperties(zad::s32 row);
	void UpdateFaeryProperties(const char* name);
	void UpdateSkillProperties();
	void UpdateGearsProperties();
	void UpdateSavedProperties();
	void LoadPropertiesForClassSelect(zad::s32 row);
	void LoadSkillProperties();
	void LoadGearsProperties();
	void LoadSavedProperties();

	// Reading and writing from outside.
	zad::s32 PROPS_GetInt(zad::s32 id, bool temp = false) const;
	zad::s32 PROPS_GetRaw(zad::s32 id) const { return _GetProperty(m_total, id); }
	zad::s32 PROPS_GetIntWithBonus(zad::s32 id, bool temp = false) const;
	zad::s32 PROPS_GetBonusAttackRating(bool offHand) const;
	zad::s32 PROPS_GetBonusDamage(bool offHand) const;
	zad::s32 PROPS_GetMagicToHit() const;
	zad::s32 PROPS_GetMagicDamageBonus() const;
	bool PROPS_IsBonus(zad::s32 id) const;
	void PROPS_Add(zad::s32 id, zad::s32 delta);
	void PROPS_Set(zad::s32 id, zad::s32 value);
	void PROPS_AddInt(zad::s32 id, zad::s32 n) { PROPS_Add(id, static_cast<zad::s32>(static_cast<zad::u32>(n) << 8)); }
	void PROPS_SetInt(zad::s32 id, zad::s32 n) { PROPS_Set(id, static_cast<zad::s32>(static_cast<zad::u32>(n) << 8)); }
	bool PROPS_IsSheetRegistered(const Sheet* sheet) const;
	void PROPS_RegisterSheet(Sheet* sheet);
	void PROPS_UnRegisterSheet(Sheet* sheet);
	void PROPS_ApplyClass(zad::s32 row) { _LoadClass(m_total, row, false); }
	static void PROPS_ApplyClassToTempSheet(zad::s32 row);
	void PROPS_ApplyClassToCustomSheet(zad::s32 row, Sheet& sheet) { _LoadClass(sheet, row, true); }
	void PROPS_LoadSkillProps(zad::s32 skill, zad::s32 skillLevel, zad::s32 characterLevel)
	{
		_LoadSkillLevelTemp(skill, skillLevel, characterLevel);
	}
	void DBG_PROPS_Print(int, int) {}
	static const char* DBG_PROPS_GetName(zad::s32 id);

	// Property names file: a 32-bit count, then per name a 32-bit length and its bytes.
	//! Through the given file system (the shell's when null); nothing when it cannot be opened.
	static void LoadPropNames(const char* file, FileSystemBase* files = nullptr);
	//! Appends the names of a file's bytes; a count or length beyond the bytes stops with a log
	//! line, keeping the names read before it.
	static void LoadPropNamesFromBytes(const zad::u8* bytes, zad::u64 size);
	static zad::s32 GetPropIDFromName(const char* name);
	static const char* GetNameFromPropID(zad::s32 id);
	static void UnLoadPropNames();

	// Save section "PROP": a 32-bit count (145), then the saved sheet's values.
	static void _LoadSavedProperties(IStreamBase* stream, void* properties);
	static void _SaveSavedProperties(IStreamBase* stream, void* properties);
	std::vector<zad::u8> SavePropBytes() const;
	void LoadPropBytes(const zad::u8* bytes, zad::u64 size);

	// Sheet access for the character's rules and tests.
	Sheet& BaseSheet() { return m_base; }
	Sheet& SavedSheet() { return m_saved; }
	Sheet& GearSheet() { return m_gear; }
	Sheet& SkillSheet() { return m_skill; }
	Sheet& FaerySheet() { return m_faery; }
	Sheet& TotalSheet() { return m_total; }
	const Sheet& TotalSheet() const { return m_total; }
	zad::s32 GetBaseRow() const { return m_baseRow; }

	static Sheet s_temp;
	static std::vector<std::string> s_propNames;

protected:
	//! Runs ClassTable row on a sheet; linear operations read the sheet itself when it is the
	//! temporary sheet or ownValues holds (outside groups), else the recalculated total.
	void _LoadClass(Sheet& sheet, zad::s32 row, bool ownValues);
	//! Refills the base sheet from its template row, then runs the class of its "ClassID", so
	//! that operations adding to the current value do not add again at each application.
	void _ApplyClassToBase();
	void _LoadGearStats(zad::s32 itemId, bool leftHand);
	void _LoadGearPower(zad::s32 powerRow, bool leftHand);
	void _LoadSkill(zad::s32 index);
	void _LoadSkillLevelTemp(zad::s32 index, zad::s32 skillLevel, zad::s32 characterLevel);
	static void _RunClassOnTemp(zad::s32 row);
	//! The weapon bonus of the item in slot 2 (off hand) or 1: the kind's property, plus
	//! extraProp when extra holds; 0 without an item or a weapon kind.
	zad::s32 _WeaponBonus(bool offHand, zad::s32 firstKindProp, zad::s32 extraProp, bool extra) const;

	Character* m_owner;
	Sheet m_base;
	Sheet m_saved;
	Sheet m_gear;
	Sheet m_skill;
	Sheet m_faery;
	Sheet m_total;
	std::vector<Sheet*> m_registered;
	//! The template row the base sheet was filled from; -1 when none.
	zad::s32 m_baseRow;
};
