/*
 * Lists the current level's active quests in a column of entry clips centred on m_centredQuest,
 * with the selected quest's log text beside it. Show collects and sorts the quests and builds the
 * table; UpdateTableData then fills each entry from the quest at its offset from the centre. A
 * scroll plays the list's animation and only records the step in m_pendingScroll; Update applies
 * the step once the animation has stopped, so the texts change when the list is still. Clicks on
 * the arrows or entries and vertical drags all turn into single steps in either direction, refused
 * while an animation plays.
 */
#include "MenuCharMenu_QuestLogSheet.h"

#include "Arrays.h"
#include "Level.h"
#include "LevelHost.h"
#include "MenuItemDisplay.h"
#include "MenuManager.h"

#include "gameswf_sprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Font palette rows of the entries: the selected quest, then one per quest state.
const zad::s32 k_selectedRow = 2;
// Indexed by quest state; the selected quest and any state outside these five use row 2 instead.
const zad::s32 k_stateRows[] = {6, 4, 1, 5, 3};

// The number in the last `digits` characters of a clip name, read as strtol reads it.
long nameNumber(const gameswf::character* clip, size_t digits)
{
	if (!clip)
		return 0;
	const std::string& name = clip->get_name();
	// With digits 2, "btn_entry12" gives 12; with digits 1, "btn_entry3" gives 3.
	return std::strtol(name.c_str() + (name.size() > digits ? name.size() - digits : 0), nullptr, 10);
}

const Structs::Quest* questRow(zad::s32 id)
{
	// A negative id gives null without reaching the table.
	return id < 0 ? nullptr : Arrays::QuestTable::row(static_cast<zad::u32>(id));
}
} // namespace

bool MenuCharMenu_QuestLogSheet::entry_type::operator<(const entry_type& other) const
{
	// Ties keep the order the search found them in, as Create uses stable_sort.
	return nameNumber(clip, 2) < nameNumber(other.clip, 2);
}

MenuCharMenu_QuestLogSheet* MenuCharMenu_QuestLogSheet::GetInstance()
{
	// Built on the first call and never deleted; the constructor registers it with the menu
	// manager.
	static MenuCharMenu_QuestLogSheet* instance = new MenuCharMenu_QuestLogSheet();
	return instance;
}

MenuCharMenu_QuestLogSheet::MenuCharMenu_QuestLogSheet()
	: MenuBase("menu_QuestLogSheet"), m_movie(nullptr), m_centredQuest(0), m_questCount(0), m_shownEntries(0),
	  m_centre(0), m_selected(0), m_descriptionText(nullptr), m_list(nullptr), m_upButton(nullptr),
	  m_downButton(nullptr), m_pendingScroll(0), m_dragging(false)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuCharMenu_QuestLogSheet::Create()
{
	m_entries.clear();
	// Reset before the early return so that a failed bind leaves no clips from a previous movie.
	m_list = m_upButton = m_downButton = m_descriptionText = nullptr;
	MenuFX* movie = GetMovie();
	gameswf::character* menu = GetCurrentMenuContext();
	if (!movie || !menu)
		return;
	m_list = movie->Find("list", menu);
	// A copy: the search's list is shared by every search of the movie.
	const RenderFX::CharacterIterator found = movie->FindCharacters(menu, "btn_entry", 0);
	for (gameswf::character* clip : found)
	{
		entry_type entry;
		entry.clip = clip;
		entry.text = movie->Find("text", clip);
		m_entries.push_back(entry);
	}
	m_upButton = movie->Find("btn_up", menu);
	m_downButton = movie->Find("btn_down", menu);
	m_descriptionText = movie->Find("quest_description.text", menu);
	// After the sort an entry's index is its place in the column, from top to bottom.
	std::stable_sort(m_entries.begin(), m_entries.end());
}

void MenuCharMenu_QuestLogSheet::Show()
{
	if (!IsValidMenu())
		return;
	MenuBase::Show();
	// The selection and list are rebuilt on every show.
	m_selected = 0;
	m_quests.clear();
	// Only a running level has quests; outside one the log is empty.
	if (const Level* level = GetLevelHost().GetCurrentLevel())
		for (zad::u32 id = 0; id < Arrays::QuestTable::size; ++id)
		{
			const int quest = static_cast<int>(id);
			// Only active quests are listed, so every collected entry has the active state.
			if (level->getQuestState(quest) != LevelQuests::k_active)
				continue;
			quest_type entry;
			entry.id = quest;
			entry.state = LevelQuests::k_active;
			entry.timestamp = static_cast<zad::u32>(level->getQuestStateTimestamp(quest));
			m_quests.push_back(entry);
		}
	std::stable_sort(m_quests.begin(), m_quests.end());
	m_pendingScroll = 0;
	m_dragging = false;
	m_centredQuest = 0;
	const zad::s32 entries = static_cast<zad::s32>(m_entries.size());
	InitTable(GetMovie(), static_cast<zad::s32>(m_quests.size()), entries);
	// The list sprite is stopped so hasStoppedScrolling is true and the first selection shows at
	// once.
	if (m_list && m_list->is(gameswf::character::SPRITE))
		static_cast<gameswf::sprite_instance*>(m_list)->set_play_state(gameswf::sprite_instance::STOP);
	// Selects the middle entry: with 5 entries that is entry 2, which shows quest 0 while
	// m_centredQuest is 0.
	selectButton(entries / 2);
}

bool MenuCharMenu_QuestLogSheet::Update()
{
	// A step recorded while the list animates is applied here, once the animation has stopped, and
	// then cleared.
	if (hasStoppedScrolling() && m_pendingScroll != 0)
	{
		UpdateTableData(m_pendingScroll);
		m_pendingScroll = 0;
	}
	return false;
}

void MenuCharMenu_QuestLogSheet::InitTable(MenuFX* movie, zad::s32 questCount, zad::s32 entryCount)
{
	m_movie = movie;
	// Both counts are clamped to what exists, so callers cannot ask for more quests or entries
	// than are held.
	m_questCount = std::max<zad::s32>(0, std::min<zad::s32>(questCount, static_cast<zad::s32>(m_quests.size())));
	m_shownEntries = std::max<zad::s32>(0, std::min<zad::s32>(entryCount, static_cast<zad::s32>(m_entries.size())));
	// With 5 shown entries the centre is entry 2.
	m_centre = m_shownEntries / 2;
	UpdateTableData(0);
}

bool MenuCharMenu_QuestLogSheet::UpdateTableData(zad::s32 delta)
{
	const zad::s32 before = m_centredQuest;
	m_centredQuest += delta;
	for (zad::s32 i = 0; i < m_shownEntries; ++i)
	{
		// With the centre at entry 2 and quest 0 centred, entries 0 and 1 get quests -2 and -1 and
		// are hidden; entry 3 gets quest 1.
		const zad::s32 quest = m_centredQuest + i - m_centre;
		UpdateTableEntryData(i, quest, _InLog(quest));
	}
	colorizeEntries();
	// The up arrow shows while an earlier quest exists, the down arrow while a later one does.
	if (m_upButton)
		m_upButton->set_visible(m_centredQuest > 0);
	if (m_downButton)
		m_downButton->set_visible(m_centredQuest < m_questCount - 1);
	return m_centredQuest != before;
}

void MenuCharMenu_QuestLogSheet::UpdateTableEntryData(zad::s32 entry, zad::s32 quest, bool shown)
{
	if (!IsValidMenu() || entry < 0 || entry >= static_cast<zad::s32>(m_entries.size()))
		return;
	const entry_type& e = m_entries[static_cast<size_t>(entry)];
	// The quest index is checked here too, since it indexes m_quests below.
	shown = shown && _InLog(quest);
	if (e.clip)
		e.clip->set_visible(shown);
	if (!shown || !m_movie)
		return;
	const Structs::Quest* row = questRow(m_quests[static_cast<size_t>(quest)].id);
	m_movie->SetText(e.text, row ? MenuItemDisplay::Text(row->nameStringId).c_str() : "", false);
}

void MenuCharMenu_QuestLogSheet::colorizeEntries()
{
	const zad::s32 entries = std::min<zad::s32>(m_shownEntries, static_cast<zad::s32>(m_entries.size()));
	// The selected quest is matched by id, so its entry keeps the selected colour wherever the
	// list has moved it.
	const zad::s32 selectedId = _InLog(m_selected) ? m_quests[static_cast<size_t>(m_selected)].id : -1;
	for (zad::s32 i = 0; i < entries; ++i)
	{
		const zad::s32 quest = m_centredQuest + i - m_centre;
		if (!_InLog(quest))
			continue;
		const quest_type& q = m_quests[static_cast<size_t>(quest)];
		zad::s32 row = k_selectedRow;
		if (q.id != selectedId && q.state >= 0 && q.state < static_cast<zad::s32>(sizeof(k_stateRows) / sizeof(k_stateRows[0])))
			row = k_stateRows[q.state];
		MenuItemDisplay::ApplyFontDef(m_movie, m_entries[static_cast<size_t>(i)].text, row);
	}
}

void MenuCharMenu_QuestLogSheet::selectButton(zad::s32 entry)
{
	const zad::s32 entries = static_cast<zad::s32>(m_entries.size());
	// The entry's offset from the middle entry gives the quest: entry 4 with quest 3 centred and 5
	// entries selects quest 5.
	const zad::s32 quest = m_centredQuest + entry - entries / 2;
	if (entry >= 0 && entry < entries && _InLog(quest))
	{
		m_selected = quest;
		// While the list moves the texts are about to change: the new selection shows with the
		// step.
		if (hasStoppedScrolling())
		{
			const Structs::Quest* row = questRow(m_quests[static_cast<size_t>(quest)].id);
			if (m_movie)
				m_movie->SetText(m_descriptionText, row ? MenuItemDisplay::Text(row->logStringId).c_str() : "",
								 false);
			colorizeEntries();
		}
	}
	// With no quests the description shows the empty-log text whatever entry was asked for.
	if (m_questCount == 0 && m_movie)
		m_movie->SetText(m_descriptionText, MenuItemDisplay::Text(k_emptyLogText).c_str(), false);
}

void MenuCharMenu_QuestLogSheet::scrollUp()
{
	// Refused while a step is animating or at the last quest.
	if (!hasStoppedScrolling() || m_centredQuest >= m_questCount - 1)
		return;
	if (m_movie && m_list)
		m_movie->PlayAnim(m_list, "scroll_up");
	// The index moves only when Update sees the animation stopped.
	m_pendingScroll = 1;
}

void MenuCharMenu_QuestLogSheet::scrollDown()
{
	if (!hasStoppedScrolling() || m_centredQuest <= 0)
		return;
	if (m_movie && m_list)
		m_movie->PlayAnim(m_list, "scroll_down");
	m_pendingScroll = -1;
}

bool MenuCharMenu_QuestLogSheet::hasStoppedScrolling() const
{
	// Without a list sprite nothing animates: a step applies at the next update.
	if (!m_list || !m_list->is(gameswf::character::SPRITE))
		return true;
	return static_cast<const gameswf::sprite_instance*>(m_list)->get_play_state() == gameswf::sprite_instance::STOP;
}

int MenuCharMenu_QuestLogSheet::_EntryOf(gameswf::character* clip) const
{
	// Walks up from the clicked clip through its parents, so a click on a clip inside an entry
	// finds that entry.
	for (gameswf::character* c = clip; c; c = c->get_parent())
		for (size_t i = 0; i < m_entries.size(); ++i)
			if (m_entries[i].clip == c)
				return static_cast<int>(i);
	return -1;
}

void MenuCharMenu_QuestLogSheet::OnEvent(RenderFX::Event& event)
{
	// Where the drag began: the finger and the dragged clip's own vertical translation, and
	// the drag distance already turned into steps.
	static float cursorY = 0;
	// Function statics, kept between events and shared by every call.
	static float characterDragOffsetY = 0;
	static float oldDragY = 0;

	// A drag ends only once the finger is up and the last step's animation has finished.
	if (event.cursor.pressed == 0 && hasStoppedScrolling())
		m_dragging = false;
	if (!IsValidMenu())
		return;
	if (event.type == RenderFX::EVENT_CLICKED && event.character)
	{
		// The up arrow steps to earlier quests (scrollDown) and the down arrow to later ones.
		if (event.character == m_upButton)
		{
			if (m_centredQuest > 0)
				scrollDown();
		}
		else if (event.character == m_downButton)
		{
			if (m_centredQuest < m_questCount - 1)
				scrollUp();
		}
		else
		{
			// Only an entry (or a clip inside one) selects; its position is the last digit of
			// its name.
			const int index = _EntryOf(event.character);
			if (index >= 0)
			{
				const zad::s32 n = static_cast<zad::s32>(nameNumber(m_entries[static_cast<size_t>(index)].clip, 1));
				selectButton(n);
				// After selecting, an entry above the centre scrolls one step towards earlier
				// quests and one below it towards later ones; the centre entry does not scroll.
				if (n < m_centre && m_centredQuest > 0)
					scrollDown();
				else if (n > m_centre && m_centredQuest < m_questCount - 1)
					scrollUp();
			}
		}
	}
	else if (event.type == RenderFX::EVENT_DRAG && event.character)
	{
		// The dragged clip's vertical translation in its world matrix.
		const float ty = event.character->get_world_matrix().m_[1][2];
		const float y = event.cursor.y;
		if (!m_dragging)
		{
			m_dragging = true;
			characterDragOffsetY = ty;
			cursorY = y;
			oldDragY = 0;
		}
		// The finger's travel since the drag began, less the clip's own movement.
		const float distance = (y - cursorY) - (characterDragOffsetY - ty);
		const float change = distance - oldDragY;
		// Any growth in distance scrolls one step towards earlier quests and any shrink one step
		// towards later ones; steps asked for while an animation plays are refused by scrollDown
		// and scrollUp.
		if (change > 0 && m_centredQuest > 0)
			scrollDown();
		else if (change < 0 && m_centredQuest < m_questCount - 1)
			scrollUp();
		// Remembering the distance makes each event compare with the last one, not with the start
		// of the drag.
		oldDragY = distance;
	}
	MenuBase::OnEvent(event);
}
