// The dialogue box over the sample movie's "DialogBox": queued steps with copies of their
// texts, the dialogue state started once, "btn_next" by touch, the box's "hide" ending with
// "StopDialog", and the skip button that still takes a press.
#include "Arrays.h"
#include "GameSWFUtils.h"
#include "LevelDialogs.h"
#include "LevelHost.h"
#include "MenuAbout.h"
#include "MenuDialogText.h"
#include "ScreenTestSupport.h"
#include "gameswf_edit_text.h"
#include "gameswf_sprite.h"

#include <cstring>

using namespace screenstest;

namespace
{
//! The levels' dialogue starter wired to the dialogue box, as the application wires it.
class DialogueHost : public LevelHost
{
public:
	bool HasDialogQueued() override { return MenuDialogText::GetInstance()->HasDialogQueued(); }
	bool IsDialogDisplayed() override { return MenuDialogText::GetInstance()->IsDialogDisplayed(); }
	void ForceDialogDisplay() override { MenuDialogText::GetInstance()->ForceDialogDisplayHack(); }
	void StartDialog(int row) override { MenuDialogText::GetInstance()->startDialog(row); }
};

class DialogTextTest : public ScreensTest
{
protected:
	void SetUp() override
	{
		ScreensTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		dialog = MenuDialogText::GetInstance();
		ASSERT_TRUE(dialog->IsValidMenu());
		dialog->stopAllDialogs();
		SetLevelHost(&host);
	}
	void TearDown() override
	{
		if (dialog)
			dialog->stopAllDialogs();
		SetLevelHost(nullptr);
		ScreensTest::TearDown();
	}

	//! The first dialogue-table row with that many steps (-1: none).
	static int rowWithSteps(unsigned int steps)
	{
		for (unsigned int row = 0; row < Arrays::Dialogs::size; ++row)
			if (Arrays::Dialogs::members[row].dialogSteps.count == steps)
				return static_cast<int>(row);
		return -1;
	}
	std::string field(const char* path) { return movie(0)->GetText(path); }
	//! What the game state does on entering: the box on its movie's stack.
	void enterDialogueState() { MenuManager::GetInstance()->PushMenu(dialog); }
	//! Frames until the box's "hide" has sent "StopDialog" (bounded).
	void playHide()
	{
		const size_t before = dialog->GetSteps().size();
		for (int i = 0; i < 20 && dialog->GetSteps().size() == before; ++i)
			frame();
	}
	void tapNext() { tap(0, movie(0)->Find("DialogBox.btn_next")); }
	void expectStep(const Structs::DialogStep& step)
	{
		ASSERT_FALSE(text(step.textStringId).empty());
		EXPECT_EQ(text(step.textStringId), field("DialogBox.dialog.text"));
		EXPECT_EQ(text(step.titleStringId), field("DialogBox.title.text"));
		gameswf::character* avatar = movie(0)->Find("DialogBox.avatar");
		ASSERT_NE(nullptr, avatar);
		EXPECT_EQ(step.avatarFrame != -1, avatar->get_visible());
	}

	MenuDialogText* dialog = nullptr;
	DialogueHost host;
	LevelDialogs dialogs;
};
} // namespace

TEST_F(DialogTextTest, OneStepRowShowsAtOnceAndStartsTheDialogueState)
{
	const int row = rowWithSteps(1);
	ASSERT_GE(row, 0) << "the fixture set has a one-step dialogue";
	dialog->startDialog(row);
	EXPECT_TRUE(dialog->HasDialogQueued());
	EXPECT_EQ(1, m_shell.dialogPushes);
	expectStep(Arrays::Dialogs::members[row].dialogSteps[0]);
	ASSERT_EQ(1u, dialog->GetSteps().size());
	EXPECT_TRUE(dialog->GetSteps().front().shown);

	// The box is shown by the state and takes the touches of the whole movie while up.
	enterDialogueState();
	EXPECT_TRUE(dialog->IsVisible());
	EXPECT_EQ(RenderFX::INPUT_HIT_WHOLE_MOVIE, movie(0)->GetInputBehavior());
	EXPECT_TRUE(dialogs.hasActiveDialog());
	EXPECT_EQ(1, m_shell.dialogPushes);

	tapNext();
	playHide();
	EXPECT_FALSE(dialog->HasDialogQueued());
	EXPECT_FALSE(dialogs.hasActiveDialog());
	// The box's own update hides it once the queue is empty; leaving gives the touches back.
	frame();
	EXPECT_FALSE(dialog->IsVisible());
	MenuManager::GetInstance()->PopMenu(dialog);
	EXPECT_EQ(0, movie(0)->GetInputBehavior());
}

TEST_F(DialogTextTest, LongerRowWaitsForThePollThenShowsItsStepsInOrder)
{
	int row = -1;
	for (unsigned int steps = 4; steps >= 2 && row < 0; --steps)
		row = rowWithSteps(steps);
	ASSERT_GE(row, 0) << "the fixture set has a dialogue of several steps";
	const Structs::DialogStepList& list = Arrays::Dialogs::members[row];
	movie(0)->SetText("DialogBox.dialog.text", "before", false);

	dialog->startDialog(row);
	EXPECT_EQ(list.dialogSteps.count, dialog->GetSteps().size());
	EXPECT_EQ(0, m_shell.dialogPushes);
	EXPECT_EQ("before", field("DialogBox.dialog.text"));

	// The script waiting for the dialogue polls: the head is shown and the state started.
	EXPECT_TRUE(dialogs.hasActiveDialog());
	EXPECT_EQ(1, m_shell.dialogPushes);
	enterDialogueState();
	for (unsigned int i = 0; i < list.dialogSteps.count; ++i)
	{
		SCOPED_TRACE("step " + std::to_string(i));
		expectStep(list.dialogSteps[i]);
		EXPECT_TRUE(dialogs.hasActiveDialog());
		tapNext();
		EXPECT_TRUE(dialog->IsNextLatched());
		playHide();
		EXPECT_FALSE(dialog->IsNextLatched());
	}
	EXPECT_FALSE(dialog->HasDialogQueued());
	// However often the scripts polled, the state was started once.
	EXPECT_EQ(1, m_shell.dialogPushes);
}

TEST_F(DialogTextTest, TapsWhileHidePlaysAreIgnored)
{
	dialog->startCustomDialog("first", "One", -1, -1);
	dialog->startCustomDialog("second", "Two", -1, -1);
	enterDialogueState();
	tapNext();
	ASSERT_TRUE(dialog->IsNextLatched());
	// Two more taps during "hide": still the first step, and one "StopDialog" ends it.
	tapNext();
	tapNext();
	EXPECT_EQ(2u, dialog->GetSteps().size());
	playHide();
	ASSERT_EQ(1u, dialog->GetSteps().size());
	EXPECT_EQ("second", field("DialogBox.dialog.text"));
	EXPECT_FALSE(dialog->IsNextLatched());
	for (int i = 0; i < 20; ++i)
		frame();
	EXPECT_EQ(1u, dialog->GetSteps().size());
}

TEST_F(DialogTextTest, OnlyAPressAndReleaseOnNextAdvances)
{
	dialog->startCustomDialog("only", "", -1, -1);
	enterDialogueState();
	gameswf::character* next = movie(0)->Find("DialogBox.btn_next");
	gameswf::character* title = movie(0)->Find("DialogBox.title");
	ASSERT_NE(nullptr, next);
	ASSERT_NE(nullptr, title);
	struct Touch
	{
		gameswf::character* clip;
		const char* name;
		int type;
	};
	const struct
	{
		std::vector<Touch> touches;
		bool latched;
	} cases[] = {
		{{{title, "title", RenderFX::EVENT_PRESS}, {next, "btn_next", RenderFX::EVENT_RELEASE}}, false},
		{{{next, "btn_next", RenderFX::EVENT_RELEASE}}, false},
		{{{next, "btn_next", RenderFX::EVENT_PRESS}, {next, "btn_next", RenderFX::EVENT_DRAG}}, false},
		{{{title, "title", RenderFX::EVENT_PRESS}, {title, "title", RenderFX::EVENT_RELEASE}}, false},
		{{{next, "btn_next", RenderFX::EVENT_PRESS}, {next, "btn_next", RenderFX::EVENT_RELEASE}}, true},
	};
	for (const auto& c : cases)
	{
		for (const Touch& t : c.touches)
		{
			RenderFX::Event event;
			event.character = t.clip;
			event.name = t.name;
			event.type = t.type;
			dialog->OnEvent(event);
		}
		EXPECT_EQ(c.latched, dialog->IsNextLatched()) << c.touches.size() << " touches, first on " << c.touches[0].name;
	}
}

TEST_F(DialogTextTest, QueuedStepsKeepCopiesOfTheirTexts)
{
	dialog->startCustomDialog("shown first", "", -1, -1);
	{
		std::string main = "the caller's text";
		std::string title = "the caller's title";
		dialog->startCustomDialog(main.c_str(), title.c_str(), -1, 2);
		main.assign(main.size(), 'x');
		title.assign(40, 'y');
	}
	ASSERT_EQ(2u, dialog->GetSteps().size());
	EXPECT_EQ("the caller's text", dialog->GetSteps()[1].mainText);
	dialog->stopDialog();
	EXPECT_EQ("the caller's text", field("DialogBox.dialog.text"));
	EXPECT_EQ("the caller's title", field("DialogBox.title.text"));
	EXPECT_TRUE(movie(0)->Find("DialogBox.avatar")->get_visible());
}

TEST_F(DialogTextTest, CustomDialogueWhileOneRunsStartsNoSecondState)
{
	dialog->startCustomDialog("first", "", -1, -1);
	EXPECT_EQ(1, m_shell.dialogPushes);
	enterDialogueState();
	// The state is current: a second one over it would pop another menu when it left.
	dialog->startCustomDialog("second", "", -1, -1);
	dialog->ForceDialogDisplayHack();
	EXPECT_EQ(1, m_shell.dialogPushes);
	EXPECT_EQ(2u, dialog->GetSteps().size());
	// Still shown: the head step.
	EXPECT_EQ("first", field("DialogBox.dialog.text"));
	// A push waiting in the state machine's queue counts too.
	m_shell.dialogCurrent = false;
	dialog->startCustomDialog("third", "", -1, -1);
	EXPECT_EQ(1, m_shell.dialogPushes);
	// Once the state has left, the next dialogue starts it again.
	dialog->stopAllDialogs();
	m_shell.dialogStacked = false;
	dialog->startCustomDialog("fourth", "", -1, -1);
	EXPECT_EQ(2, m_shell.dialogPushes);
}

TEST_F(DialogTextTest, RefusedStartsQueueNothing)
{
	const int rows = static_cast<int>(Arrays::Dialogs::size);
	for (int row : {-1, rows, rows + 1000, -2147483647 - 1})
		dialog->startDialog(row);
	dialog->startCustomDialog(nullptr, "title", 0, 0);
	EXPECT_FALSE(dialog->HasDialogQueued());
	EXPECT_EQ(0, m_shell.dialogPushes);
	// Stopping with nothing queued only forgets the box.
	dialog->stopDialog();
	EXPECT_FALSE(dialog->HasDialogQueued());
	EXPECT_EQ(1, dialog->MyFSCommand("StopDialog", ""));
}

TEST_F(DialogTextTest, StylesAndPortraitsTheMovieLacksLeaveTheBoxAsItIs)
{
	// Frames 0 to 2 of the box and 0 to 3 of the portrait exist; the others are refused and
	// the step is shown on the frames the clips are on.
	const struct
	{
		int style, avatar;
		int boxFrame;
		bool portrait;
		int portraitFrame;
	} cases[] = {{1, 2, 1, true, 2}, {99, 77, 1, true, 2}, {-1, -1, 1, false, 2}, {0, 0, 0, true, 0},
				 {2, 3, 2, true, 3}, {-5, 9, 2, true, 3}};
	gameswf::sprite_instance* box = static_cast<gameswf::sprite_instance*>(movie(0)->Find("DialogBox"));
	gameswf::sprite_instance* avatar = static_cast<gameswf::sprite_instance*>(movie(0)->Find("DialogBox.avatar"));
	ASSERT_NE(nullptr, box);
	ASSERT_NE(nullptr, avatar);
	for (const auto& c : cases)
	{
		SCOPED_TRACE("style " + std::to_string(c.style) + ", portrait " + std::to_string(c.avatar));
		dialog->startCustomDialog("line", "speaker", c.style, c.avatar);
		EXPECT_EQ(c.boxFrame, box->get_current_frame());
		EXPECT_EQ(c.portrait, avatar->get_visible());
		EXPECT_EQ(c.portraitFrame, avatar->get_current_frame());
		EXPECT_EQ("line", field("DialogBox.dialog.text"));
		dialog->stopAllDialogs();
	}
}

TEST_F(DialogTextTest, SkippingAScriptEmptiesTheQueueAndTheBoxHides)
{
	for (const char* t : {"a", "b", "c"})
		dialog->startCustomDialog(t, "", -1, -1);
	enterDialogueState();
	EXPECT_TRUE(dialog->IsVisible());
	dialog->stopAllDialogs();
	EXPECT_FALSE(dialog->HasDialogQueued());
	EXPECT_FALSE(dialog->IsNextLatched());
	frame();
	EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(DialogTextTest, APressOnTheSkipButtonStillSkipsWhileTheBoxIsUp)
{
	MenuSkipCutScene* skip = MenuSkipCutScene::GetInstance();
	ASSERT_TRUE(skip->IsValidMenu());
	ASSERT_NE(nullptr, skip->m_button);
	MenuManager* menus = MenuManager::GetInstance();
	CommandLog log;
	menus->RegisterListener(&log);
	menus->PushMenu(skip);
	EXPECT_EQ(RenderFX::INPUT_HIT_WHOLE_MOVIE, movie(2)->GetInputBehavior());
	dialog->startCustomDialog("a cut scene's line", "", -1, -1);
	enterDialogueState();

	// A press on the main movie's box where the skip button lies in the in-game-display movie.
	const gameswf::rect& r = skip->m_buttonRect;
	const float x = (r.m_x_min + r.m_x_max) / 40.0f;
	const float y = (r.m_y_min + r.m_y_max) / 40.0f;
	touch(0, x, y, true);
	touch(0, x, y, false);
	EXPECT_EQ((std::vector<std::string>{"SkipScript()"}), log.lines);
	// The dialogue was not advanced by that press.
	EXPECT_EQ(1u, dialog->GetSteps().size());
	EXPECT_FALSE(dialog->IsNextLatched());

	menus->PopMenu(skip);
	skip->Hide();
	EXPECT_EQ(0, movie(2)->GetInputBehavior());
	menus->UnRegisterListener(&log);
}

TEST_F(DialogTextTest, CachingAScriptsTextMovesTheBoxToItsStyleAndQueuesNothing)
{
	gameswf::sprite_instance* box = static_cast<gameswf::sprite_instance*>(movie(0)->Find("DialogBox"));
	ASSERT_NE(nullptr, box);
	for (int style : {2, 0, 1})
	{
		dialog->CacheDialogText("The lantern burns blue.", style);
		EXPECT_EQ(style, box->get_current_frame());
	}
	dialog->CacheDialogText(nullptr, 2);
	EXPECT_EQ(2, box->get_current_frame());
	EXPECT_FALSE(dialog->HasDialogQueued());
	EXPECT_EQ(0, m_shell.dialogPushes);
}
