/*
 * AbstractTableModel maps a window of a long list onto row clips. InitTable stores the shape and
 * derives m_rowOffset. UpdateTableData moves the first entry, asks the subclass to fill every row
 * through UpdateTableEntryData and shows or hides the two scroll buttons. A button click moves it
 * by one and plays the scroll animation only when the first entry moved. CharPropTextField reads a
 * property id and a style letter from its clip's name once, then writes the current player's value
 * of that property on each Update.
 */
#include "MenuList.h"

#include "CharProperties.h"
#include "Character.h"
#include "GameSWFUtils.h"
#include "GameShell.h"
#include "Level.h"
#include "LevelHost.h"
#include "StringManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
// Narrows the 64-bit sums below to s32, holding them at its limits instead of letting them wrap.
zad::s32 clampToS32(std::int64_t value)
{
	const std::int64_t lo = std::numeric_limits<zad::s32>::min();
	const std::int64_t hi = std::numeric_limits<zad::s32>::max();
	return static_cast<zad::s32>(std::max(lo, std::min(hi, value)));
}
} // namespace

AbstractTableModel::AbstractTableModel()
	: m_movie(nullptr), m_first(0), m_count(0), m_rows(0), m_extraRows(false), m_centred(false), m_wrap(false),
	  m_rowOffset(0)
{
}

AbstractTableModel::~AbstractTableModel() {}

void AbstractTableModel::InitTable(MenuFX* movie, zad::s32 count, zad::s32 rows, bool extraRows, bool centred,
								   bool wrap)
{
	m_movie = movie;
	m_count = count;
	m_rows = rows;
	m_extraRows = extraRows;
	m_centred = centred;
	m_wrap = wrap;
	// A centred list keeps its middle row for the first entry; otherwise the two extra rows
	// lie before the first shown one.
	if (centred)
		m_rowOffset = extraRows ? rows / 2 : 0;
	else
		m_rowOffset = extraRows ? 2 : 0;
	// With centred, extraRows and 5 rows, the offset is 2, so row 2 of the 7 filled shows m_first.
	UpdateTableData(0);
}

bool AbstractTableModel::UpdateTableData(zad::s32 delta)
{
	const zad::s32 old = m_first;
	// Summed in 64 bits, so a delta as large as the s32 maximum cannot overflow.
	std::int64_t first = static_cast<std::int64_t>(m_first) + delta;
	const std::int64_t rowsToFill = static_cast<std::int64_t>(m_rows) + (m_extraRows ? 2 : 0);
	// An empty list has nothing to wrap around to.
	const bool wrapping = m_wrap && m_count >= m_rows && m_count > 0;
	if (wrapping)
	{
		// Folded once only: a move by a whole count or more stays outside the list.
		if (first < 0)
			first += m_count;
		else if (first >= m_count)
			first -= m_count;
	}
	else if (m_centred)
		first = std::min<std::int64_t>(static_cast<std::int64_t>(m_count) - 1, std::max<std::int64_t>(first, 0));
	else
		first = std::min<std::int64_t>(std::max<std::int64_t>(first, 0),
									   std::max<std::int64_t>(static_cast<std::int64_t>(m_count) - m_rows, 0));
	// Centred lists may put any entry, the last one included, in the middle row, and an empty one
	// ends at -1. Plain lists stop when the last entry fills the last row: count 10 and 4 rows
	// allow at most 6; count 3 and 4 rows give 0.
	m_first = clampToS32(first);

	for (std::int64_t i = 0; i < rowsToFill; ++i)
	{
		// With offset 2 and first 4, centred rows 0 to 6 get 3, 4, 4, 4, 5, 6, 7.
		std::int64_t entry = static_cast<std::int64_t>(m_first) + i - m_rowOffset;
		// The rows next to the middle row repeat its entry.
		if (m_centred && i < m_rowOffset)
			entry += 1;
		else if (m_centred && i > m_rowOffset)
			entry -= 1;
		// With wrapping every row is valid and the entry can lie below 0 or at count and beyond.
		const bool valid = wrapping || (entry >= 0 && entry < m_count);
		UpdateTableEntryData(static_cast<zad::s32>(i), clampToS32(entry), valid);
	}

	if (wrapping)
	{
		// A wrapping list can always move both ways.
		_showButton(m_scrollDownButton.get_ptr(), true);
		_showButton(m_scrollUpButton.get_ptr(), true);
	}
	else
	{
		// The down button steps back while m_first > 0. The up button stays on while there is more
		// ahead: a centred list until the last entry is in the middle, a plain one until it is on
		// screen.
		const bool more = m_centred ? m_first < static_cast<std::int64_t>(m_count) - 1
									: static_cast<std::int64_t>(m_first) + m_rows < m_count;
		_showButton(m_scrollDownButton.get_ptr(), m_first > 0);
		_showButton(m_scrollUpButton.get_ptr(), more);
	}
	// _scroll relies on this to play no animation at either end.
	return m_first != old;
}

void AbstractTableModel::_showButton(gameswf::character* button, bool on)
{
	if (!button)
		return;
	// Without a movie the button is only shown or hidden, not enabled or disabled.
	if (m_movie)
		m_movie->SetEnabled(button, on);
	button->set_visible(on);
}

void AbstractTableModel::_scroll(zad::s32 delta, const char* label)
{
	if (!UpdateTableData(delta) || !m_movie)
		return;
	// A centred list animates its upper and lower halves separately.
	if (m_centred)
	{
		m_movie->PlayAnim("list_upper", label);
		m_movie->PlayAnim("list_lower", label);
	}
	else
		m_movie->PlayAnim("list", label);
}

void AbstractTableModel::_doScrollDown()
{
	_scroll(-1, "scroll_down");
}

void AbstractTableModel::_doScrollUp()
{
	_scroll(1, "scroll_up");
}

void AbstractTableModel::ProcessTableEvent(RenderFX::Event& event)
{
	if (event.type != RenderFX::EVENT_CLICKED || !event.character)
		return;
	// Buttons are matched by clip pointer.
	if (event.character == m_scrollDownButton.get_ptr())
		_doScrollDown();
	else if (event.character == m_scrollUpButton.get_ptr())
		_doScrollUp();
}

CharPropTextField::CharPropTextField(gameswf::character* clip, gameswf::character* textClip)
	: m_propertyID(-1), m_style('_'), m_textClip(textClip ? textClip : clip)
{
	if (!clip)
		return;
	// A clip named "abp_X" gets style 'p' and the id of "X"; "ab_X" keeps '_' because its third
	// character is the underscore. Without an underscore the id stays -1.
	const std::string name = clip->get_name().c_str();
	const size_t underscore = name.find('_');
	if (underscore == std::string::npos)
		return;
	if (name.size() > 2 && (name[2] == 'i' || name[2] == 'p' || name[2] == 'b'))
		m_style = name[2];
	m_propertyID = CharProperties::GetPropIDFromName(name.c_str() + underscore + 1);
}

void CharPropTextField::Update(MenuFX* movie)
{
	// Level and player are looked up on every call, so the field follows a change of player.
	Level* level = GetLevelHost().GetCurrentLevel();
	Character* player = level ? level->GetPlayer() : nullptr;
	gameswf::character* text = m_textClip.get_ptr();
	if (!player || m_propertyID == -1 || !movie || !text)
		return;
	const zad::s32 value = player->PROPS_GetIntWithBonus(m_propertyID);
	switch (m_style)
	{
	case 'i':
		// Style 'i' only picks a frame, with -1 leaving it alone; no text is written.
		if (value != -1)
			GameSWFUtils::GotoFrame(text, value);
		return;
	case 'p':
		// A value of 45 shows "45%".
		movie->FormatText(text, "%d%%", value);
		return;
	case 'b':
		// Pure green for a value raised by gear, skills or the faery.
		if (player->PROPS_IsBonus(m_propertyID))
			movie->SetColorTransform(text, 0xFF000000u, 0xFF00FF00u);
		else
			movie->SetColorTransform(text, 0xFFFFFFFFu, 0u);
		// Style 'b' colours first, then falls through to the number; the neutral transform clears
		// an earlier green.
		break;
	default:
		break;
	}
	// Values of 1000 and below, and any value without a string manager, show in plain decimal;
	// larger values use the string manager's "^d" format.
	if (value <= 1000)
	{
		movie->FormatText(text, "%d", value);
		return;
	}
	IGameShell* shell = GetGameShell();
	StringManager* strings = shell ? shell->GetStringManager() : nullptr;
	if (!strings)
	{
		movie->FormatText(text, "%d", value);
		return;
	}
	std::string grouped;
	strings->parse(grouped, "^d", value);
	movie->SetText(text, grouped.c_str(), true);
}
