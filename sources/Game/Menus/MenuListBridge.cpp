/*
 * TableModelBridge shows a window of a list through a fixed set of row clips. InitTable stores the
 * shape and derives the row of the first entry. UpdateTableData bounds the first entry, fills
 * every row through UpdateTableEntryData and sets the two scroll buttons. A click on either button
 * moves one entry and animates only when the first entry moved. PropertyFieldBridge binds a text
 * clip to the character property named in its clip's name, and Update writes the value for
 * MenuCharMenu's player in one of four styles.
 */
#include "MenuListBridge.h"

#include "Character.h"
#include "GameSWFUtils.h"
#include "MenuCharMenu.h"
#include "MenuItemDisplay.h"

#include <algorithm>
#include <cstring>

// ---- list ---------------------------------------------------------------------------------

void TableModelBridge::InitTable(MenuFX* movie, int count, int rows, bool extraRows, bool centred, bool wrap)
{
	m_movie = movie;
	// A negative count or row count is taken as 0, so the number of rows to fill is never
	// negative.
	m_count = std::max(count, 0);
	m_rows = std::max(rows, 0);
	m_extraRows = extraRows;
	m_centred = centred;
	m_wrap = wrap;
	m_rowOffset = centred ? (extraRows ? m_rows / 2 : 0) : (extraRows ? 2 : 0);
	UpdateTableData(0);
}

bool TableModelBridge::UpdateTableData(int delta)
{
	const int old = m_first;
	m_first += delta;
	const int fill = m_rows + (m_extraRows ? 2 : 0);
	// An empty list, or one shorter than its rows, does not wrap; a move is folded only once.
	const bool wrapping = m_wrap && m_count >= m_rows && m_count > 0;
	if (wrapping)
	{
		if (m_first < 0)
			m_first += m_count;
		else if (m_first >= m_count)
			m_first -= m_count;
	}
	else if (m_centred)
		m_first = std::min(m_count - 1, std::max(m_first, 0));
	else
		m_first = std::min(std::max(m_first, 0), std::max(m_count - m_rows, 0));
	// Rows to fill include the two extra ones: 5 rows with extraRows fill 7.
	for (int i = 0; i < fill; ++i)
	{
		// With offset 2 and first 4, centred rows 0 to 6 get 3, 4, 4, 4, 5, 6, 7.
		int entry = m_first + i - m_rowOffset;
		// The rows next to the middle one repeat its entry.
		if (m_centred)
			entry += i < m_rowOffset ? 1 : (i > m_rowOffset ? -1 : 0);
		UpdateTableEntryData(i, entry, wrapping || (entry >= 0 && entry < m_count));
	}
	// A wrapping list keeps both buttons on; otherwise back needs m_first > 0.
	const bool back = wrapping || m_first > 0;
	const bool on = wrapping || (m_centred ? m_first < m_count - 1 : m_first + m_rows < m_count);
	_ShowButton(m_scrollDown, back);
	_ShowButton(m_scrollUp, on);
	return m_first != old;
}

void TableModelBridge::_ShowButton(gameswf::character* button, bool on)
{
	// Without a movie the buttons are left exactly as they were.
	if (!button || !m_movie)
		return;
	m_movie->SetEnabled(button, on);
	button->set_visible(on);
}

void TableModelBridge::_Scroll(int delta, const char* label)
{
	// No animation plays when the first entry did not move.
	if (!UpdateTableData(delta) || !m_movie)
		return;
	if (m_centred)
	{
		m_movie->PlayAnim("list_upper", label);
		m_movie->PlayAnim("list_lower", label);
	}
	else
		m_movie->PlayAnim("list", label);
}

void TableModelBridge::_doScrollDown()
{
	_Scroll(-1, "scroll_down");
}

void TableModelBridge::_doScrollUp()
{
	_Scroll(1, "scroll_up");
}

void TableModelBridge::ProcessTableEvent(RenderFX::Event& event)
{
	if (event.type != RenderFX::EVENT_CLICKED || !event.character)
		return;
	if (event.character == m_scrollDown)
		_doScrollDown();
	else if (event.character == m_scrollUp)
		_doScrollUp();
}

// ---- property read-outs -------------------------------------------------------------------

PropertyFieldBridge::PropertyFieldBridge(gameswf::character* clip, gameswf::character* textClip)
	: m_propertyId(-1), m_style('_'), m_text(textClip ? textClip : clip)
{
	if (!clip)
		return;
	const std::string& name = clip->get_name();
	const size_t underscore = name.find('_');
	if (underscore == std::string::npos)
		return;
	// The style is the name's third character when it is 'i', 'p' or 'b'; otherwise it stays '_'.
	if (name.size() > 2 && (name[2] == 'i' || name[2] == 'p' || name[2] == 'b'))
		m_style = name[2];
	m_propertyId = CharProperties::GetPropIDFromName(name.c_str() + underscore + 1);
}

void PropertyFieldBridge::Update(MenuFX* movie)
{
	const Character* player = MenuCharMenu::GetPlayer();
	// A negative id, which is what the constructor leaves when the name has no underscore, writes
	// nothing.
	if (!movie || !player || m_propertyId < 0 || !m_text)
		return;
	const zad::s32 value = player->PROPS_GetIntWithBonus(m_propertyId);
	// 32 bytes hold any 32-bit value in decimal.
	char text[32];
	switch (m_style)
	{
	case 'i':
		if (value != -1)
			GameSWFUtils::GotoFrame(m_text, value);
		return;
	case 'p':
		movie->FormatText(m_text, "%d%%", static_cast<int>(value));
		return;
	case 'b':
		// Pure green marks a bonus value; the neutral transform otherwise clears an earlier green.
		if (player->PROPS_IsBonus(m_propertyId))
			movie->SetColorTransform(m_text, 0xFF000000u, 0xFF00FF00u);
		else
			movie->SetColorTransform(m_text, 0xFFFFFFFFu, 0x00000000u);
		break;
	default:
		break;
	}
	// 1000 and below show in plain decimal; larger values go through FormatNumber.
	if (value <= 1000)
	{
		std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
		movie->SetText(m_text, text, false);
	}
	else
		movie->SetText(m_text, MenuItemDisplay::FormatNumber(value).c_str(), true);
}
