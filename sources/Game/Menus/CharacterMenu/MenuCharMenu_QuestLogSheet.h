#pragma once
// The quest log of the character menu ("menu_QuestLogSheet"): the player's active quests,
// newest first, as the titles of a vertical list of entry clips whose centre entry is the
// reference position, with the description of the selected quest beside them. The log
// scrolls one quest at a time (arrow buttons, clicks on entries away from the centre,
// vertical drags); each step is an animation of the movie's "list" clip, and the texts move
// once that animation has stopped, so at most one step is in flight.
#include "MenuBase.h"
#include "zadTypes.h"

#include <vector>

class MenuCharMenu_QuestLogSheet : public MenuBase
{
public:
	//! Text shown as the description while the log is empty.
	static constexpr zad::s32 k_emptyLogText = 8491;

	struct entry_type
	{
		gameswf::character* clip = nullptr;
		//! The entry's child "text".
		gameswf::character* text = nullptr;
		//! Entries are ordered by the number in the last two characters of their names.
		bool operator<(const entry_type& other) const;
	};

	struct quest_type
	{
		zad::s32 id = 0;
		zad::s32 state = 0;
		//! When the quest last changed state (milliseconds, compared unsigned).
		zad::u32 timestamp = 0;
		//! The quest that changed state last comes first.
		bool operator<(const quest_type& other) const { return timestamp > other.timestamp; }
	};

	static MenuCharMenu_QuestLogSheet* GetInstance();

	//! Binds the list, its entries, the arrows and the description (at every registration
	//! with a movie).
	void Create() override;
	//! Rebuilds the log from the running level's active quests, the newest selected.
	void Show() override;
	//! Applies the pending step once the list animation has stopped.
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;

	//! The list's shape: quests, entry clips and the centre entry; then the texts.
	void InitTable(MenuFX* movie, zad::s32 questCount, zad::s32 entryCount);
	//! Moves the centred quest by delta and refills every entry; true when it changed.
	bool UpdateTableData(zad::s32 delta);
	//! Shows quest `quest`'s title in entry clip `entry`, or hides the entry.
	void UpdateTableEntryData(zad::s32 entry, zad::s32 quest, bool shown);
	//! Every shown entry in the palette colours of its quest (the selected one apart).
	void colorizeEntries();
	//! Selects the quest shown in entry clip `entry`; nothing for an entry outside the
	//! clips or an empty one.
	void selectButton(zad::s32 entry);
	//! One quest on (older), animated; the texts follow when the animation stops.
	void scrollUp();
	//! One quest back (newer), animated.
	void scrollDown();
	//! The list animation is not running.
	bool hasStoppedScrolling() const;

	zad::s32 GetCentredQuest() const { return m_centredQuest; }
	zad::s32 GetSelected() const { return m_selected; }
	zad::s32 GetPendingScroll() const { return m_pendingScroll; }
	zad::s32 GetCentre() const { return m_centre; }
	const std::vector<entry_type>& GetEntries() const { return m_entries; }
	const std::vector<quest_type>& GetQuests() const { return m_quests; }
	gameswf::character* GetUpButton() const { return m_upButton; }
	gameswf::character* GetDownButton() const { return m_downButton; }
	gameswf::character* GetDescription() const { return m_descriptionText; }
	gameswf::character* GetList() const { return m_list; }

private:
	MenuCharMenu_QuestLogSheet();
	//! The entry (index in m_entries) whose clip is the clip or one of its ancestors; -1.
	int _EntryOf(gameswf::character* clip) const;
	bool _InLog(zad::s32 quest) const { return quest >= 0 && quest < m_questCount; }

	MenuFX* m_movie;
	zad::s32 m_centredQuest;
	zad::s32 m_questCount;
	zad::s32 m_shownEntries;
	zad::s32 m_centre;
	zad::s32 m_selected;
	gameswf::character* m_descriptionText;
	gameswf::character* m_list;
	gameswf::character* m_upButton;
	gameswf::character* m_downButton;
	//! -1, 0 or +1: the step applied when the list animation has stopped.
	zad::s32 m_pendingScroll;
	bool m_dragging;
	std::vector<entry_type> m_entries;
	std::vector<quest_type> m_quests;
};
