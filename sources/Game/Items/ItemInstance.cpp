/*
 * Builds and maintains one item stack. The constructor derives the name, stats line and
 * requirements line from the item's design row through the installed string manager; without
 * strings these texts stay empty. AddPower keeps the power list sorted by each power's display
 * order and formats its description. The name is rebuilt whenever the value changes, and
 * UpdateLocalization rebuilds all texts and re-adds the powers from their ids. Equality depends on
 * the order of the power list, so equal stacks need the same power ids in the same order.
 */
#include "ItemInstance.h"

#include "GameRules.h"
#include "IItemWearer.h"
#include "StringManager.h"

#include <cstring>
#include <utility>

const zad::s32 ItemInstance::k_fontDefByPowers[6] = {6, 4, 1, 5, 3, 2};

namespace
{
const int k_textStatsTwoValues = 8218;
const int k_textStatsOneValue = 8196;
const int k_textStatsSecondValue = 8202;
const int k_textReqsHeading = 16453;
const int k_textReqsSeparator = 12473;
const int k_textReqs[5] = {16448, 16449, 16450, 16451, 16452};
// Parallel to the item row's five requirement columns and to k_textReqs.
const zad::s32 k_requirementProperties[5] = {IItemWearer::k_propLevel, IItemWearer::k_propStrength,
	IItemWearer::k_propDexterity, IItemWearer::k_propEndurance, IItemWearer::k_propEnergy};

// The text of an id, or null without strings.
const char* text(int id)
{
	StringManager* const strings = GameRules::GetStrings();
	return strings ? strings->getString(id) : nullptr;
}

void format(std::string& out, int id, int a)
{
	StringManager* const strings = GameRules::GetStrings();
	// Without strings, out is left unchanged.
	if (strings)
		strings->parse(out, strings->getString(id), a);
}

void format(std::string& out, int id, int a, int b)
{
	StringManager* const strings = GameRules::GetStrings();
	if (strings)
		strings->parse(out, strings->getString(id), a, b);
}
} // namespace

ItemInstance::ItemInstance(int itemId, unsigned int qty)
	: m_itemId(itemId), m_qty(static_cast<zad::s32>(qty)), m_value(0), m_isNew(1)
{
	// The texts are built at once, so the getters never return empty text for a valid row while
	// strings exist.
	_UpdateName();
	_UpdateStats();
	_UpdateReqs();
}

bool ItemInstance::IsEquippable() const
{
	const Structs::Item* item = GetItem();
	return item && item->equipSlot != -1;
}

bool ItemInstance::IsEquippableBy(const IItemWearer* character) const
{
	const Structs::Item* item = GetItem();
	if (!item || !character)
		return false;
	const zad::s32 required[5] = {item->requiredLevel, item->requiredStrength, item->requiredDexterity,
								  item->requiredEndurance, item->requiredEnergy};
	for (int i = 0; i < 5; ++i)
	{
		// The requirement is a plain integer, the property 8.8.
		const zad::s64 needed = static_cast<zad::s64>(required[i]) * 256;
		// For a required level of 3 the property must reach 768. An id outside the sheet gives -1,
		// which fails even a requirement of 0.
		if (character->GetWearerProperty(k_requirementProperties[i]) < needed)
			return false;
	}
	return true;
}

void ItemInstance::SetValue(int value)
{
	m_value = value;
	_UpdateName();
}

zad::s32 ItemInstance::GetFontDef() const
{
	const size_t n = m_powers.size();
	// Counts above 5 use the last row; for example, 2 powers give row 1.
	return k_fontDefByPowers[n < 5 ? n : 5];
}

zad::u32 ItemInstance::GetColor() const
{
	const Structs::FontColorDef* def = Arrays::FontPalette::row(GetFontDef());
	// 0 when the palette has no such row.
	return def ? static_cast<zad::u32>(def->textColor) : 0;
}

void ItemInstance::AddPower(int powerId)
{
	// The first reservation asks for exactly k_cachedCount elements, the size the allocator serves
	// from its free list.
	if (m_powers.empty())
		m_powers.reserve(ItemPowerAllocator<PowerInfo>::k_cachedCount);
	// Filled in place: a record built aside and copied in stalls on reading back its freshly
	// stored fields.
	m_powers.emplace_back();
	PowerInfo& info = m_powers.back();
	info.powerId = powerId;
	info.sortKey = 0;
	const Structs::ItemPowerRef* power = Arrays::ItemPowerTable::row(powerId);
	if (power)
	{
		info.sortKey = power->displayOrder;
		StringManager* const strings = GameRules::GetStrings();
		const char* const descText = strings ? strings->getString(power->descStringId) : nullptr;
		// Each bonus amount is passed to the description as a fixed-point argument; a power with
		// no bonuses uses its text as it stands.
		if (descText && power->bonuses.count > 0)
		{
			VarArgs args;
			for (zad::u32 i = 0; i < power->bonuses.count; ++i)
				args.addFixed(power->bonuses[i].amount);
			strings->parseEx(info.desc, descText, args);
		}
		else if (descText)
			info.desc = descText;
	}
	// Insertion step: the new power moves in front of every power with a greater key.
	for (size_t i = m_powers.size() - 1; i > 0 && m_powers[i].sortKey < m_powers[i - 1].sortKey; --i)
		std::swap(m_powers[i], m_powers[i - 1]);
}

void ItemInstance::UpdateLocalization()
{
	_UpdateName();
	_UpdateStats();
	_UpdateReqs();
	// Only the ids are kept. Descriptions and sort keys are looked up again, and re-adding
	// restores the sorted order.
	std::vector<zad::s32> rows;
	for (const PowerInfo& p : m_powers)
		rows.push_back(p.powerId);
	m_powers.clear();
	for (zad::s32 row : rows)
		AddPower(row);
}

ItemInstance* ItemInstance::Split(int n)
{
	// Taking off all items or none is refused, so both stacks keep at least one item; a stack of 5
	// split by 2 leaves 3.
	if (n <= 0 || n >= m_qty)
		return nullptr;
	m_qty -= n;
	ItemInstance* const part = new ItemInstance(m_itemId, static_cast<unsigned int>(n));
	// The new stack gets the same value, name, powers and new flag, so it compares equal to the
	// original.
	part->SetValue(m_value);
	for (const PowerInfo& p : m_powers)
		part->AddPower(p.powerId);
	part->m_isNew = m_isNew;
	return part;
}

bool ItemInstance::operator==(const ItemInstance& other) const
{
	// Quantity, value and the new flag are not compared, so stacks of the same item with different
	// counts compare equal and can merge.
	if (m_itemId != other.m_itemId || m_powers.size() != other.m_powers.size())
		return false;
	for (size_t i = 0; i < m_powers.size(); ++i)
		if (m_powers[i].powerId != other.m_powers[i].powerId)
			return false;
	return true;
}

bool ItemInstance::operator<(const ItemInstance& other) const
{
	// A stack with more powers sorts first; equal counts fall back to a byte comparison of the
	// names.
	if (m_powers.size() != other.m_powers.size())
		return m_powers.size() > other.m_powers.size();
	return m_name.compare(other.m_name) < 0;
}

std::string ItemInstance::ComposeName(const std::string& nameText, const std::string& formatted, const char* qualifier)
{
	// Agreement of the name: the first tag found decides; none is masculine singular.
	static const char* const k_tags[3] = {"[f]", "[fs]", "[s]"};
	// Form numbers of the tags: [f] is 1, [fs] is 3, [s] is 2. The qualifier's "#"-separated forms
	// are read in this numbering, with 0 for no tag.
	static const int k_formOfTag[3] = {1, 3, 2};
	int form = 0;
	int tag = -1;
	size_t tagAt = std::string::npos;
	for (int t = 0; t < 3 && tagAt == std::string::npos; ++t)
	{
		tagAt = nameText.find(k_tags[t]);
		if (tagAt != std::string::npos)
		{
			form = k_formOfTag[t];
			tag = t;
		}
	}
	// The noun ends where the tag sits in the formatted text: a value code before the tag
	// changes its offset (an amount of gold before "[s]").
	if (tag >= 0)
	{
		const size_t formattedAt = formatted.find(k_tags[tag]);
		if (formattedAt != std::string::npos)
			tagAt = formattedAt;
	}
	// Without a tag, the whole formatted text is the noun.
	const std::string noun = tagAt == std::string::npos ? formatted : formatted.substr(0, tagAt);
	if (!qualifier)
		return noun;

	const std::string q(qualifier);
	// After mode: a marker past the first byte ends the usable part (one at 0 stays as text).
	const size_t marker = q.find("[a]");
	// For example, "old#old#old[a]" has its marker at 11, so the qualifier goes after the noun and
	// only its first 11 bytes are used.
	const bool after = marker != std::string::npos && marker > 0;
	const size_t usableEnd = after ? marker : q.size();

	// Delimiters: a virtual one before the first byte, up to three "#", the end of the usable
	// part. A "#" at offset 0 or not found ends the search; one on the last byte ends it too.
	const size_t k_absent = std::string::npos;
	// delim[0] is a boundary before byte 0 and delim[4] is the usable end; form f reads from just
	// after delim[f] up to delim[f+1].
	size_t delim[5] = {0, k_absent, k_absent, k_absent, usableEnd};
	size_t from = 0;
	for (int d = 1; d <= 3; ++d)
	{
		const size_t at = q.find('#', from);
		if (at == k_absent || at == 0)
			break;
		delim[d] = at;
		if (at + 1 >= q.size())
			break;
		from = at + 1;
	}
	std::string word;
	// Trace: for "big#bigf#bigs#bigfs" the delimiters are 3, 8 and 13, and the end is 19. Form 1
	// reads bytes 4 to 8, "bigf"; form 3 reads bytes 14 to 19, "bigfs"; form 0 reads "big".
	const size_t start = form == 0 ? 0 : (delim[form] == k_absent ? k_absent : delim[form] + 1);
	const size_t end = delim[form + 1];
	// Any missing boundary falls back to the whole usable qualifier. For example, "big" with form
	// 2 has no "#", so "big" is used.
	if (start == k_absent || end == k_absent || end < start || end > usableEnd)
		word = q.substr(0, usableEnd);
	else
		word = q.substr(start, end - start);
	// In before mode the word comes first with one space between, as in "big sword".
	return after ? noun + " " + word : word + " " + noun;
}

void ItemInstance::_UpdateName()
{
	m_name.clear();
	const Structs::Item* item = GetItem();
	// No row or no name text leaves the name empty.
	if (!item || item->nameStringId == -1)
		return;
	StringManager* const strings = GameRules::GetStrings();
	if (!strings)
		return;
	const std::string nameText = strings->getString(item->nameStringId);
	std::string formatted;
	strings->parse(formatted, nameText.c_str(), static_cast<int>(m_value));
	const char* const qualifier = item->qualifierStringId != -1 ? strings->getString(item->qualifierStringId) : nullptr;
	m_name = ComposeName(nameText, formatted, qualifier);
}

void ItemInstance::_UpdateStats()
{
	m_statsText.clear();
	const Structs::Item* item = GetItem();
	if (!item)
		return;
	// Stat values are 8.8 fixed point; the shift keeps the whole part, so 1280 gives 5.
	const int first = item->statValue1 >> 8;
	const int second = item->statValue2 >> 8;
	// Types 0 to 3 show two values in one text, type 4 joins two texts with a space, and types 5
	// to 8 and 10 show one value; any other type has no stats line.
	switch (item->itemType)
	{
	case 0:
	case 1:
	case 2:
	case 3:
		format(m_statsText, k_textStatsTwoValues, first, second);
		break;
	case 4:
		format(m_statsText, k_textStatsOneValue, first);
		m_statsText += " ";
		format(m_statsText, k_textStatsSecondValue, second);
		break;
	case 5:
	case 6:
	case 7:
	case 8:
	case 10:
		format(m_statsText, k_textStatsOneValue, first);
		break;
	default:
		break;
	}
}

void ItemInstance::_UpdateReqs()
{
	m_reqsText.clear();
	const Structs::Item* item = GetItem();
	if (!item)
		return;
	const zad::s32 required[5] = {item->requiredLevel, item->requiredStrength, item->requiredDexterity,
								  item->requiredEndurance, item->requiredEnergy};
	bool any = false;
	for (int i = 0; i < 5; ++i)
		any = any || required[i] != 0;
	// An item with no requirements gets no requirements line, not even the heading.
	if (!any)
		return;
	const char* const heading = text(k_textReqsHeading);
	if (heading)
		m_reqsText += heading;
	bool first = true;
	for (int i = 0; i < 5; ++i)
	{
		if (required[i] == 0)
			continue;
		// The separator goes only between requirements that are shown, so zero columns leave no
		// gaps.
		if (!first)
		{
			const char* const separator = text(k_textReqsSeparator);
			if (separator)
				m_reqsText += separator;
		}
		first = false;
		format(m_reqsText, k_textReqs[i], required[i]);
	}
}
