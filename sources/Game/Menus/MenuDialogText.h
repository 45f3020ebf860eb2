#pragma once
// The dialogue box "DialogBox": story dialogue over the running level, one step at a time.
// Each step has a style (a frame of the box clip), a main text, a title and a portrait (a
// frame of "avatar", or none). While steps are queued the dialogue game state runs the level
// behind the box; the player advances with "btn_next", the movie plays the box's "hide" and
// then sends "StopDialog", which moves to the next step.
#include "MenuBase.h"

#include <deque>
#include <string>

class MenuDialogText : public MenuBase
{
public:
	//! One queued step. The texts are copies: the string manager's texts and a script's
	//! texts may be reloaded or freed while the step waits.
	struct DialogInfo
	{
		//! Frame of the "DialogBox" clip; -1 keeps the current frame.
		int style = -1;
		std::string mainText;
		std::string titleText;
		//! Frame of "avatar"; -1 hides the portrait.
		int avatar = -1;
		//! The step's entry animation has been started.
		bool shown = false;
	};

	static MenuDialogText* GetInstance();

	//! Queues the steps of a row of the dialogue table; a row that is the only dialogue
	//! shows at once, longer rows wait for the next hasActiveDialog poll.
	void startDialog(int row);
	//! Queues one step and shows the queue's head.
	void startCustomDialog(const char* mainText, const char* titleText, int style, int avatar);
	//! The displayed step is done: the next one is shown.
	void stopDialog();
	//! Drops every step (a skipped script).
	void stopAllDialogs();
	bool HasDialogQueued() const { return !m_steps.empty(); }
	//! The dialogue game state is the current state.
	bool IsDialogDisplayed();
	//! Shows the head step and starts the dialogue state.
	void ForceDialogDisplayHack();
	//! Preloads the glyphs of a text in the main text field of that style.
	void CacheDialogText(const char* text, int style);
	//! Moves the box to the style's frame and finds its box, texts and portrait there.
	void SetDialogStyle(int style);
	void SetDialogActor(int avatar);
	void SetDialogTitleText(const char* text);
	void SetDialogMainText(const char* text);
	void SetVisible(bool visible);

	//! Binding to the movie (again after a new manager): the box is found afresh.
	void Create() override;
	void Show() override;
	void Hide() override;
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;

	const std::deque<DialogInfo>& GetSteps() const { return m_steps; }
	bool IsNextLatched() const { return m_nextLatch; }

private:
	MenuDialogText();
	void _updateDisplay();
	//! Starts the dialogue state unless it runs or is about to.
	void _pushDialogState();

	//! A "btn_next" release was accepted and "hide" plays: taps wait for the next step.
	bool m_nextLatch;
	std::deque<DialogInfo> m_steps;
	gameswf::character* m_boxClip;
	gameswf::character* m_titleText;
	gameswf::character* m_mainText;
	gameswf::character* m_avatar;
	//! The clip of the last press: "btn_next" counts only when pressed and released on it.
	//! Forgotten when the box is bound to a movie again, so no clip of an older movie matches.
	gameswf::character* m_pressedButton;
};
