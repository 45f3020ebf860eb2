/*
 * Ties the skill buttons to the player's shortcut slots. Both kinds find their clips once in
 * initCachedChars, redraw icons through SkillImageLabel in UpdateSkillButtons, and turn movie
 * commands into BeginSkill and EndSkill on the player's controller. The carousel keeps
 * m_selectedSlot, m_skillCount and m_scrollStep between calls. OnEvent starts a scroll animation
 * and sets the step; Update applies the step only once that animation has stopped.
 */
#include "HUDLayoutSkills.h"

#include "GameSWFUtils.h"
#include "HUDLayoutPlayer.h"
#include "MenuBase.h"

#include <cstdio>
#include <cstring>

namespace HUDLayout
{
bool SkillImageLabel(int skill, char* out, size_t size)
{
	if (!out || size == 0)
		return false;
	// Emptied first, so every later failure leaves out empty.
	out[0] = 0;
	const char* word = playerClassAsStr();
	if (!word)
		return false;
	const int written = std::snprintf(out, size, "skill%02d_%s", skill + 1, word);
	// A result needing size bytes or more was cut short by snprintf and is refused.
	if (written < 0 || static_cast<size_t>(written) >= size)
	{
		out[0] = 0;
		return false;
	}
	return true;
}

int SlotFromArgument(const char* argument)
{
	// Exactly one character from '0' to '2'. An empty string fails the first test before
	// argument[1] is read, and "10" fails on its second character.
	if (!argument || argument[0] < '0' || argument[0] > '2' || argument[1] != 0)
		return -1;
	return argument[0] - '0';
}
} // namespace HUDLayout

namespace
{
const char* const k_clickButtons[HUDLayout::k_skillSlots] = {"btn_skill1", "btn_skill2", "btn_skill3"};
const char* const k_clickImages[HUDLayout::k_skillSlots] = {"btn_skill1.btimg", "btn_skill2.btimg",
															  "btn_skill3.btimg"};
// Carousel positions: centre, next, previous.
const char* const k_slideClips[HUDLayout::k_skillSlots] = {"btn_skill1", "skill2", "skill3"};
const char* const k_slideImages[HUDLayout::k_skillSlots] = {"btn_skill1.btimg", "skill2.btimg", "skill3.btimg"};

bool isCommand(const char* command, const char* name)
{
	return command && std::strcmp(command, name) == 0;
}

void setVisible(gameswf::character* clip, bool visible)
{
	if (clip)
		clip->set_visible(visible);
}

void showSkillImage(MenuFX* movie, gameswf::character* image, int skill)
{
	char label[32];
	if (movie && image && HUDLayout::SkillImageLabel(skill, label, sizeof label))
		movie->GotoFrame(image, label, false);
}

bool isStopped(gameswf::character* clip)
{
	// A missing or non-sprite list counts as stopped, so a pending scroll is applied at the next
	// Update instead of waiting.
	if (!clip || !clip->is(gameswf::character::SPRITE))
		return true;
	return static_cast<gameswf::sprite_instance*>(clip)->get_play_state() == gameswf::sprite_instance::STOP;
}
} // namespace

// ---- clicked skill buttons ----

void MenuHUDSkillClick::initCachedChars(MenuFX* movie, gameswf::character* layoutClip)
{
	m_movie = movie;
	if (!movie || !layoutClip)
		return;
	for (int i = 0; i < HUDLayout::k_skillSlots; ++i)
	{
		m_buttons[i] = movie->Find(k_clickButtons[i], layoutClip);
		m_images[i] = movie->Find(k_clickImages[i], layoutClip);
	}
}

int MenuHUDSkillClick::MyFSCommand(const char* command, const char* argument)
{
	const bool begin = isCommand(command, "HUDskill");
	if (!begin && !isCommand(command, "HUDskillRelease"))
		return 0;
	Character* player = HUDLayout::CurrentPlayer();
	Controller* controller = HUDLayout::PlayerController();
	const int slot = HUDLayout::SlotFromArgument(argument);
	// Returning 0 for an unknown command or slot lets the layout pass the command on.
	if (!player || !controller || slot < 0)
		return 0;
	// Only the press is refused while control is not allowed; a release still sends EndSkill.
	if (begin && !player->CTRLIsAllowed())
		return 0;
	const int skill = player->GetSkillInSlot(slot);
	if (skill < 0)
		return 0;
	if (begin)
		controller->BeginSkill(static_cast<unsigned int>(skill));
	else
		controller->EndSkill(static_cast<unsigned int>(skill));
	return 1;
}

void MenuHUDSkillClick::Update()
{
	const Character* player = HUDLayout::CurrentPlayer();
	if (!player || !m_movie)
		return;
	for (int slot = 0; slot < HUDLayout::k_skillSlots; ++slot)
		m_movie->SetEnabled(m_buttons[slot], player->IsSkillUsable(player->GetSkillInSlot(slot)));
}

void MenuHUDSkillClick::UpdateSkillButtons()
{
	const Character* player = HUDLayout::CurrentPlayer();
	if (!player)
		return;
	for (int slot = 0; slot < HUDLayout::k_skillSlots; ++slot)
	{
		const int skill = player->GetSkillInSlot(slot);
		setVisible(m_buttons[slot], skill >= 0);
		if (skill >= 0)
			showSkillImage(m_movie, m_images[slot], skill);
	}
}

// ---- sliding skill buttons ----

void MenuHUDSkillSlide::initCachedChars(MenuFX* movie, gameswf::character* layoutClip)
{
	m_movie = movie;
	if (!movie || !layoutClip)
		return;
	for (int i = 0; i < HUDLayout::k_skillSlots; ++i)
	{
		m_buttons[i] = movie->Find(k_slideClips[i], layoutClip);
		m_images[i] = movie->Find(k_slideImages[i], layoutClip);
	}
	m_list = movie->Find("list", layoutClip);
}

int MenuHUDSkillSlide::_NextAssignedSlot(const Character* player, int from, int step)
{
	// A bounded walk: one turn of the three slots at most, so a carousel without any skill
	// finds nothing instead of going round for ever.
	int slot = from;
	for (int tries = 0; tries < HUDLayout::k_skillSlots; ++tries)
	{
		// Wraps any slot into 0 to 2: from -1, ((-1 % 3) + 3) % 3 is 2; from 4 it is 1.
		slot = ((slot % HUDLayout::k_skillSlots) + HUDLayout::k_skillSlots) % HUDLayout::k_skillSlots;
		if (player->GetSkillInSlot(slot) >= 0)
			return slot;
		slot += step;
	}
	return -1;
}

void MenuHUDSkillSlide::_ShowSkill(int position, const Character* player, int skill)
{
	gameswf::character* clip = m_buttons[position];
	setVisible(clip, true);
	showSkillImage(m_movie, m_images[position], skill);
	if (m_movie)
		m_movie->SetEnabled(clip, player->IsSkillUsable(skill));
}

void MenuHUDSkillSlide::_HideAll()
{
	for (gameswf::character* clip : m_buttons)
		setVisible(clip, false);
}

void MenuHUDSkillSlide::UpdateSkillButtons()
{
	const Character* player = HUDLayout::CurrentPlayer();
	if (!player)
		return;
	// Recounted on each call; OnEvent reads it to ignore swipes when fewer than two skills are
	// assigned.
	m_skillCount = 0;
	int first = -1;
	for (int slot = 0; slot < HUDLayout::k_skillSlots; ++slot)
		if (player->GetSkillInSlot(slot) >= 0)
		{
			if (first < 0)
				first = slot;
			++m_skillCount;
		}
	if (m_skillCount == 0)
	{
		_HideAll();
		return;
	}
	if (m_skillCount == 1)
	{
		setVisible(m_buttons[k_previous], false);
		setVisible(m_buttons[k_next], false);
		_ShowSkill(k_centre, player, player->GetSkillInSlot(first));
		return;
	}
	// From the selected slot on, the skills in the order found go to the previous, the central
	// and the next clip; with two assigned slots the first shows twice.
	const int order[HUDLayout::k_skillSlots] = {k_previous, k_centre, k_next};
	// Example, with skills in all three slots and slot 0 selected: previous shows slot 0, centre
	// slot 1 and next slot 2, so the centre holds the slot after the selected one.
	int slot = m_selectedSlot;
	for (int position : order)
	{
		slot = _NextAssignedSlot(player, slot, 1);
		_ShowSkill(position, player, player->GetSkillInSlot(slot));
		// The slot may pass 2 here; the next walk wraps it.
		++slot;
	}
}

void MenuHUDSkillSlide::OnEvent(RenderFX::Event& event)
{
	// A pending step blocks new swipes until Update has applied it.
	if (m_skillCount < 2 || event.type != RenderFX::EVENT_DRAG || m_scrollStep != 0 || !event.character)
		return;
	bool onSkill = false;
	for (gameswf::character* clip : m_buttons)
		onSkill = onSkill || (clip && clip == event.character);
	if (!onSkill)
		return;
	const int x = static_cast<int>(event.cursor.x);
	// The first drag event only records x; the next one is compared with it.
	if (!m_dragStarted)
	{
		m_dragStarted = true;
		m_dragStartX = x;
		return;
	}
	const int diff = x - m_dragStartX;
	// Example: start at x 100, next drag at 150, a difference of 50 above 40, so scroll right and
	// step to the previous slot. A move of 40 or less restarts the measure at the following drag
	// event.
	if (diff > k_swipeThreshold)
	{
		GameSWFUtils::PlayAnim(m_movie, m_list, "scroll_right");
		m_scrollStep = -1;
	}
	else if (diff < -k_swipeThreshold)
	{
		GameSWFUtils::PlayAnim(m_movie, m_list, "scroll_left");
		m_scrollStep = 1;
	}
	else
		m_dragStarted = false;
}

void MenuHUDSkillSlide::Update()
{
	const Character* player = HUDLayout::CurrentPlayer();
	if (!player || m_scrollStep == 0 || !isStopped(m_list))
		return;
	m_dragStarted = false;
	// Walks in the swipe's direction: with slot 0 selected and step -1 it starts at -1, so it
	// lands on slot 2 if that slot holds a skill.
	const int slot = _NextAssignedSlot(player, m_selectedSlot + m_scrollStep, m_scrollStep);
	if (slot >= 0)
		m_selectedSlot = slot;
	UpdateSkillButtons();
	m_scrollStep = 0;
}

int MenuHUDSkillSlide::MyFSCommand(const char* command, const char* argument)
{
	// A press is swallowed so it does not reach the base layout; the skill goes out only on
	// release.
	if (isCommand(command, "HUDskill"))
		return 1;
	if (!isCommand(command, "HUDskillRelease"))
		return 0;
	// Releases naming other slots are swallowed as well.
	if (!argument || std::strcmp(argument, "0") != 0)
		return 1;
	Character* player = HUDLayout::CurrentPlayer();
	Controller* controller = HUDLayout::PlayerController();
	if (!player || !controller)
		return 1;
	// With no skill in any slot the carousel has nothing to use.
	const int slot = _NextAssignedSlot(player, m_selectedSlot + 1, 1);
	if (slot < 0)
		return 1;
	const unsigned int skill = static_cast<unsigned int>(player->GetSkillInSlot(slot));
	// Begun and ended at once, so the tap is a single use of the skill.
	controller->BeginSkill(skill);
	controller->EndSkill(skill);
	return 1;
}
