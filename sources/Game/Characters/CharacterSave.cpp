// The character's save sections (little-endian): "SKIL" skill levels and shortcut slots,
// "SPEL" the current faery with faery levels and states, "PROP" the saved property sheet.
#include "Character.h"

#include "DataReader.h"
#include "GameRules.h"
#include "IStreamBase.h"
#include "Memory.h"
#include "Savegame.h"
#include "os.h"

#include <algorithm>
#include <string>

namespace
{
// Written first in "SKIL" and "SPEL"; their loaders read nothing when it differs. "PROP" checks
// its value count instead.
const zad::u32 k_version = 0x00010000;

// Lowest byte first: 0x00010000 is written as 00 00 01 00.
void put32(std::vector<zad::u8>& out, zad::u32 v)
{
	for (int i = 0; i < 4; ++i)
		out.push_back(static_cast<zad::u8>(v >> (8 * i)));
}

void put16(std::vector<zad::u8>& out, zad::u16 v)
{
	out.push_back(static_cast<zad::u8>(v));
	out.push_back(static_cast<zad::u8>(v >> 8));
}

// A null stream or empty buffer writes nothing.
void write(IStreamBase* stream, const std::vector<zad::u8>& bytes)
{
	if (stream && !bytes.empty())
		stream->write(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// Reads a whole section and hands its bytes to read(bytes, size).
template <class F>
void readSection(IStreamBase* stream, F read)
{
	// The buffer from readWholeStream is freed with GameFree after the loader runs, so loaders
	// must not keep the pointer.
	if (!stream)
		return;
	zad::u64 size = 0;
	zad::u8* const bytes = data::readWholeStream(stream, size);
	read(bytes, size);
	GameFree(bytes);
}

void logRefused(const char* what, const char* tag)
{
	zad::os::Printer::log(what, tag, zad::ELL_WARNING);
}
} // namespace

// ---- "SKIL" -------------------------------------------------------------------------------

std::vector<zad::u8> Character::SaveSkillBytes() const
{
	// Layout: version u32, entry count u32, then 3 bytes per entry (level u16, slot u8). Two
	// skills take 8 + 6 = 14 bytes.
	std::vector<zad::u8> out;
	put32(out, k_version);
	put32(out, static_cast<zad::u32>(m_skills.size()));
	for (const SkillEntry& e : m_skills)
	{
		put16(out, static_cast<zad::u16>(e.level));
		out.push_back(e.slot);
	}
	return out;
}

// The whole section is refused on a wrong version, or on a count that is zero or differs from
// m_skills. m_skills must therefore be sized before loading. in.count checks that n 3-byte entries
// remain before any entry is written. Slot 255 means unbound; other slots are added to m_shortcuts
// without clearing bindings already there.
void Character::LoadSkillBytes(const zad::u8* bytes, zad::u64 size)
{
	// A null buffer is read as empty, so the first get fails and nothing loads.
	data::DataReader in(bytes, bytes ? size : 0, "SKIL");
	if (in.get<zad::u32>() != k_version || in.failed())
		return;
	const zad::u32 n = in.get<zad::u32>();
	if (in.failed() || n != m_skills.size() || n == 0)
		return;
	if (!in.count(n, 3))
	{
		logRefused("[Characters] skill section shorter than its entries, not read", "SKIL");
		return;
	}
	for (zad::u32 k = 0; k < n; ++k)
	{
		SkillEntry& e = m_skills[k];
		// Levels stay within what a skill can reach.
		const zad::s16 level = in.get<zad::s16>();
		// Example: a stored -3 becomes 0, and a value above k_maxSkillLevel becomes
		// k_maxSkillLevel.
		e.level = static_cast<zad::s16>(std::max<int>(0, std::min<int>(level, k_maxSkillLevel)));
		e.slot = in.get<zad::u8>();
		if (e.slot != 255)
			m_shortcuts[e.slot] = static_cast<zad::s32>(k);
	}
}

// A Savegame callback that receives the character as void*; null does nothing.
void Character::__SaveSkills(IStreamBase* stream, void* character)
{
	if (character)
		write(stream, static_cast<Character*>(character)->SaveSkillBytes());
}

void Character::__LoadSkills(IStreamBase* stream, void* character)
{
	if (character)
		readSection(stream, [&](const zad::u8* b, zad::u64 s) { static_cast<Character*>(character)->LoadSkillBytes(b, s); });
}

// ---- "SPEL" -------------------------------------------------------------------------------

std::vector<zad::u8> Character::SaveFaeryBytes() const
{
	// Layout: version u32, current faery u32, count u32, then 3 bytes per entry (level u16, low
	// byte of state u8).
	std::vector<zad::u8> out;
	put32(out, k_version);
	put32(out, static_cast<zad::u32>(m_faeryId));
	put32(out, static_cast<zad::u32>(m_faeries.size()));
	for (const FaeryEntry& e : m_faeries)
	{
		put16(out, static_cast<zad::u16>(e.level));
		out.push_back(static_cast<zad::u8>(e.state));
	}
	return out;
}

// Entries are refused on a wrong count or on too few bytes, as in "SKIL". The current faery is
// applied before that check.
void Character::LoadFaeryBytes(const zad::u8* bytes, zad::u64 size)
{
	data::DataReader in(bytes, bytes ? size : 0, "SPEL");
	if (in.get<zad::u32>() != k_version || in.failed())
		return;
	const zad::s32 current = in.get<zad::s32>();
	if (in.failed())
		return;
	// The current faery is taken even when the entries do not match, but only a real slot.
	if (current >= 0 && current < static_cast<zad::s32>(m_faeries.size()))
		m_faeryId = current;
	else
		logRefused("[Characters] faery section names no faery slot, current faery kept", "SPEL");
	const zad::u32 n = in.get<zad::u32>();
	if (in.failed() || n != m_faeries.size() || n == 0)
		return;
	if (!in.count(n, 3))
	{
		logRefused("[Characters] faery section shorter than its entries, not read", "SPEL");
		return;
	}
	for (zad::u32 k = 0; k < n; ++k)
	{
		FaeryEntry& e = m_faeries[k];
		const zad::s16 level = in.get<zad::s16>();
		const zad::u8 state = in.get<zad::u8>();
		// Levels stay within the spells the faery has (0 and up without its design row).
		const Structs::Faery* faery = GetCharFaery(static_cast<int>(k));
		// A stored level is raised to at least 0 and, with a design row, lowered to the faery's
		// last spell index. Example: 4 spells and a stored 9 give 3.
		zad::s32 lv = std::max<zad::s32>(0, level);
		if (faery)
			lv = std::min(lv, std::max<zad::s32>(0, static_cast<zad::s32>(faery->spellsByLevel.count) - 1));
		e.level = static_cast<zad::s16>(lv);
		// Only the low byte is restored and the high byte of the live state is kept: live 0x0300
		// with a stored 1 gives 0x0301.
		e.state = static_cast<zad::s16>((static_cast<zad::u16>(e.state) & 0xFF00u) | state);
	}
}

void Character::__SaveFaeries(IStreamBase* stream, void* character)
{
	if (character)
		write(stream, static_cast<Character*>(character)->SaveFaeryBytes());
}

void Character::__LoadFaeries(IStreamBase* stream, void* character)
{
	if (character)
		readSection(stream, [&](const zad::u8* b, zad::u64 s) { static_cast<Character*>(character)->LoadFaeryBytes(b, s); });
}

// ---- "PROP" -------------------------------------------------------------------------------

std::vector<zad::u8> CharProperties::SavePropBytes() const
{
	// Layout: the value count u32, then k_count values of 32 bits; there is no version word.
	std::vector<zad::u8> out;
	put32(out, static_cast<zad::u32>(k_count));
	for (zad::s32 id = 0; id < k_count; ++id)
		put32(out, static_cast<zad::u32>(m_saved.properties[id]));
	return out;
}

// Refused unless the stored count equals k_count and all values are present. Values whose type
// lacks k_ruleBaseAndSaved are read but not kept, so their live value stays.
void CharProperties::LoadPropBytes(const zad::u8* bytes, zad::u64 size)
{
	data::DataReader in(bytes, bytes ? size : 0, "PROP");
	if (in.get<zad::s32>() != k_count || in.failed())
		return;
	if (!in.count(static_cast<zad::u32>(k_count), 4))
	{
		logRefused("[Characters] property section shorter than its values, not read", "PROP");
		return;
	}
	for (zad::s32 id = 0; id < k_count; ++id)
	{
		const zad::s32 value = in.get<zad::s32>();
		// Only values whose rule routes them to the saved sheet are kept.
		if (_GetType(id) & k_ruleBaseAndSaved)
			m_saved.properties[id] = value;
	}
}

void CharProperties::_SaveSavedProperties(IStreamBase* stream, void* properties)
{
	if (properties)
		write(stream, static_cast<CharProperties*>(properties)->SavePropBytes());
}

void CharProperties::_LoadSavedProperties(IStreamBase* stream, void* properties)
{
	if (properties)
		readSection(stream,
					[&](const zad::u8* b, zad::u64 s) { static_cast<CharProperties*>(properties)->LoadPropBytes(b, s); });
}

// Without a slot file nothing loads. Savegame receives both the loader and the saver, with this as
// their context.
void CharProperties::LoadSavedProperties()
{
	if (Savegame* slot = GameRules::GetSlotFile())
		slot->load("PROP", &CharProperties::_LoadSavedProperties, &CharProperties::_SaveSavedProperties, this);
}
