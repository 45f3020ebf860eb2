// The character save sections "SKIL", "SPEL" and "PROP" and the property names file, of any
// content: the first byte picks the reader, the rest are its bytes. Each section is read into
// a character with six skills and five faeries, written again and read back.
#include "Arrays.h"
#include "Character.h"
#include "Memory.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace
{
template <class T>
typename T::Row* makeRows(zad::u32 n)
{
	typedef typename T::Row R;
	R* rows = static_cast<R*>(GameAlloc(static_cast<size_t>(n) * sizeof(R)));
	for (zad::u32 i = 0; i < n; ++i)
		new (&rows[i]) R();
	T::members = rows;
	T::size = n;
	return rows;
}

void setUpTables()
{
	// Defaults 0; rule words with and without the saved-sheet bit.
	Structs::CharacterProperties* rows = makeRows<Arrays::CharacterTable>(2);
	for (zad::u32 id = 0; id < Structs::k_characterPropertyCount; ++id)
		rows[1].properties[id] = (id % 3 == 0) ? 0x6 : 0x4;
	Structs::Faery* faeries = makeRows<Arrays::FaeryTable>(5);
	for (int i = 0; i < 5; ++i)
	{
		faeries[i].spellsByLevel.allocate(static_cast<zad::u32>(i));
		faeries[i].element = i;
	}
	Structs::FaeryList* lists = makeRows<Arrays::FaeryListTable>(1);
	lists[0].faeries.allocate(5);
	for (zad::u32 i = 0; i < 5; ++i)
		lists[0].faeries[i] = static_cast<zad::s32>(i);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = (setUpTables(), true);
	(void)ready;
	if (size == 0)
		return 0;
	const uint8_t* bytes = data + 1;
	const size_t n = size - 1;
	Character c;
	c.m_skills.assign(6, Character::SkillEntry{0, 255, 0});
	c.m_faeries.assign(5, Character::FaeryEntry{0, 0});
	switch (data[0] % 4)
	{
	case 0:
	{
		c.LoadSkillBytes(bytes, n);
		const std::vector<zad::u8> again = c.SaveSkillBytes();
		c.LoadSkillBytes(again.data(), again.size());
		for (int slot = 0; slot < 256; ++slot)
			c.GetSkillLevel(c.GetSkillInSlot(slot));
		break;
	}
	case 1:
	{
		c.LoadFaeryBytes(bytes, n);
		const std::vector<zad::u8> again = c.SaveFaeryBytes();
		c.LoadFaeryBytes(again.data(), again.size());
		c.GetCharFaerySpell(c.GetFaeryId());
		c.IncAllFaeriesLevel();
		break;
	}
	case 2:
	{
		c.LoadPropBytes(bytes, n);
		c.RecalcProperties(true);
		const std::vector<zad::u8> again = c.SavePropBytes();
		c.LoadPropBytes(again.data(), again.size());
		break;
	}
	default:
		CharProperties::UnLoadPropNames();
		CharProperties::LoadPropNamesFromBytes(bytes, n);
		CharProperties::GetPropIDFromName("Max_HP");
		CharProperties::UnLoadPropNames();
		break;
	}
	return 0;
}
