// Scripts as the game uses them: fscommand answered synchronously through _root.retval, a
// listener unloading the movie inside a command, methods and members the game calls and sets,
// targets, bad scripts contained, buttons, and the value conversions.
#include "KitTestSupport.h"

#include "gameswf_action.h"
#include "gameswf_button.h"
#include "gameswf_environment.h"
#include "gameswf_text_binding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace gameswf;
using namespace kittest;

namespace
{
struct ScriptLog
{
	std::vector<std::string> Lines;
	std::function<void(character*, const std::string&, const std::string&)> OnCommand;
};
// The trace and command callbacks capture nothing, so they reach the log only through this
// pointer, which is set only while a ScriptCapture lives.
ScriptLog* s_log = nullptr;

// Records traces and commands while it lives; commands go to OnCommand first.
struct ScriptCapture
{
	// s_log points at this member, so the callbacks write into whichever capture was made last.
	ScriptLog Log;
	ScriptCapture()
	{
		s_log = &Log;
		register_trace_callback([](const char* text) { s_log->Lines.push_back(text); });
		register_fscommand_callback(
			[](character* clip, const char* command, const char* arg)
			{
				// The command line is recorded before OnCommand runs, so anything a hook does
				// inside the command, such as writing retval or unloading, is logged after the
				// command itself.
				s_log->Lines.push_back(std::string("fscommand ") + command + "|" + arg);
				if (s_log->OnCommand)
					s_log->OnCommand(clip, command, arg);
			});
	}
	~ScriptCapture()
	{
		// The callbacks are unregistered before s_log is cleared, so no callback can run with a
		// null log.
		register_trace_callback(nullptr);
		register_fscommand_callback(nullptr);
		s_log = nullptr;
	}
	// Exact match against any recorded line, in any position.
	bool has(const std::string& line) const
	{
		return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
	}
};

// The parent must be a sprite_instance, since it is cast statically; the dynamic_cast gives null
// when the named child is missing or is not a sprite.
sprite_instance* childSprite(character* parent, const char* name)
{
	return dynamic_cast<sprite_instance*>(static_cast<sprite_instance*>(parent)->get_child_by_name(name));
}

// Capture is declared before Movie, so Movie is destroyed first and the callbacks stay registered
// while the movie unloads.
class ScriptGame : public ::testing::Test
{
protected:
	void load()
	{
		Movie = loadMovie(fixturesDir() + "/script_game.swf");
		ASSERT_TRUE(Movie);
	}
	// Every test steps one frame at 25 frames a second.
	void frame() { Movie.Root->advance(1.0f / 25.0f); }

	ScriptCapture Capture;
	LoadedMovie Movie;
};
} // namespace

// The hook writes RETVAL while the script reads retval, so the expected "retval 2" also relies on
// case-insensitive member names and on the write being visible as soon as the command returns.
TEST_F(ScriptGame, TheGameAnswersACommandIntoRetvalBeforeTheScriptGoesOn)
{
	Capture.Log.OnCommand = [this](character*, const std::string& command, const std::string&)
	{
		// The game writes the answer with a name in another case.
		if (command == "GetSaveSlot")
			Movie.Root->get_root_movie()->set_member("RETVAL", as_value(2));
	};
	load();
	// Nothing runs before the first advance: the game holds the root by then.
	EXPECT_TRUE(Capture.Log.Lines.empty());
	frame();
	const std::vector<std::string> expected = {"fscommand GetSaveSlot|", "retval 2", "fscommand Unload|",
											   "after unload"};
	ASSERT_GE(Capture.Log.Lines.size(), expected.size());
	// Only the first four lines are compared; the movie may trace more after them.
	EXPECT_EQ(std::vector<std::string>(Capture.Log.Lines.begin(), Capture.Log.Lines.begin() + 4), expected);
}

TEST_F(ScriptGame, AListenerUnloadingTheMovieInsideACommandLetsTheScriptFinish)
{
	Capture.Log.OnCommand = [this](character* clip, const std::string& command, const std::string&)
	{
		if (command != "Unload")
			return;
		// The clip passed to the hook must belong to the player this fixture loaded.
		EXPECT_EQ(clip->get_root()->get_player(), Movie.Player.get_ptr());
		// The player and its root go; the running script still holds the root.
		Movie.Player = nullptr;
		Movie.Root = nullptr;
	};
	load();
	// The root is copied to a local because the hook nulls Movie.Root while this advance is still
	// running.
	root* r = Movie.Root;
	r->advance(1.0f / 25.0f);
	EXPECT_TRUE(Capture.has("after unload"));
	EXPECT_FALSE(Capture.has("frame 1"));
}

TEST_F(ScriptGame, MethodsMembersAndTheMouseHandlerFlag)
{
	load();
	frame();
	sprite_instance* movie = Movie.Root->get_root_movie();
	sprite_instance* menu = childSprite(movie, "menu");
	ASSERT_TRUE(menu);
	sprite_instance* btn = childSprite(menu, "btn");
	ASSERT_TRUE(btn);

	// Assigning onRelease made the button take touches; onPush is no mouse handler.
	EXPECT_TRUE(btn->has_mouse_handler());
	EXPECT_FALSE(menu->has_mouse_handler());

	Capture.Log.Lines.clear();
	// The button's onRelease sends the command Released with the button's name as its argument.
	call_method(btn->get_environment(), btn, "onRelease", nullptr, 0);
	EXPECT_EQ(Capture.Log.Lines, std::vector<std::string>{"fscommand Released|btn"});

	// Arguments reach the method; its result is for scripts only.
	const as_value args[] = {as_value(21)};
	// The single argument 21 comes back doubled as the root member Doubled, 42.
	call_method(menu->get_environment(), menu, "STORE", args, 1);
	as_value doubled;
	ASSERT_TRUE(movie->get_member("Doubled", &doubled));
	EXPECT_EQ(doubled.to_number(), 42);

	// A missing method does nothing.
	Capture.Log.Lines.clear();
	// A missing method yields undefined and traces nothing.
	EXPECT_TRUE(call_method(menu->get_environment(), menu, "onIncOption", nullptr, 0).is_undefined());
	EXPECT_TRUE(Capture.Log.Lines.empty());

	// Members the game writes and reads, told apart from missing ones.
	as_value v;
	// get_member returns false for a member never set; after SkillID is set, the lower-case read
	// finds it.
	EXPECT_FALSE(menu->get_member("skillid", &v));
	menu->set_member("SkillID", as_value(3));
	ASSERT_TRUE(menu->get_member("skillid", &v));
	EXPECT_EQ(v.to_int(), 3);
	menu->set_member("drag_locked", as_value(true));
	ASSERT_TRUE(menu->get_member("DRAG_LOCKED", &v));
	EXPECT_TRUE(v.to_bool());
	menu->get_environment()->set_local("levelfile", as_value("levels/castle"));
	EXPECT_EQ(menu->get_environment()->get_variable("levelfile").to_string(), "levels/castle");
	// "menu:levelfile" reads the menu's local from the root's environment, the path before the
	// colon naming the clip.
	EXPECT_EQ(movie->get_environment()->get_variable("menu:levelfile").to_string(), "levels/castle");

	// A goto inside a method moves the clip at once; the method sees the new frame.
	Capture.Log.Lines.clear();
	call_method(menu->get_environment(), menu, "onPush", nullptr, 0);
	// The frame index here counts from zero while the script counts from one: the clip at index 1
	// traces "onPush frame 2".
	EXPECT_EQ(menu->get_current_frame(), 1);
	EXPECT_TRUE(Capture.has("onPush frame 2"));
}

TEST_F(ScriptGame, AListenerRemovingTheRunningClipLetsItsHandlerFinish)
{
	load();
	frame();
	sprite_instance* movie = Movie.Root->get_root_movie();
	// A smart_ptr, so the button stays alive after its menu is removed; a raw pointer would be
	// left dangling.
	smart_ptr<sprite_instance> btn = childSprite(childSprite(movie, "menu"), "btn");
	ASSERT_TRUE(btn);
	Capture.Log.OnCommand = [movie](character*, const std::string& command, const std::string&)
	{
		// The menu holding the button leaves the screen while the button's handler runs.
		if (command == "Released")
			movie->remove_at_depth(1);
	};
	call_method(btn->get_environment(), btn.get_ptr(), "onRelease", nullptr, 0);
	EXPECT_EQ(movie->get_child_by_name("menu"), nullptr);
	// The menu is gone; the button held here no longer reaches it.
	EXPECT_EQ(btn->get_parent(), nullptr);
	// The removed button answers calls harmlessly.
	call_method(nullptr, btn.get_ptr(), "onRelease", nullptr, 0);
	frame();
	// On failure every recorded line is printed.
	EXPECT_TRUE(Capture.has("frame 1")) << ::testing::PrintToString(Capture.Log.Lines);
}

TEST_F(ScriptGame, ParsedStringArgsIsAnArrayTheGameReads)
{
	load();
	frame();
	as_value v;
	ASSERT_TRUE(Movie.Root->get_root_movie()->get_member("ParsedStringArgs", &v));
	as_object* obj = v.to_object();
	ASSERT_TRUE(obj && obj->is_array());
	as_array* args = static_cast<as_array*>(obj);
	// Three entries; reading index 3, past the end, gives undefined rather than failing.
	ASSERT_EQ(args->size(), 3u);
	EXPECT_EQ(args->at(0).to_number(), 1);
	EXPECT_EQ(args->at(1).to_number(), 2.5);
	// to_int truncates 2.5 to 2.
	EXPECT_EQ(args->at(1).to_int(), 2);
	EXPECT_EQ(args->at(2).to_string(), "three");
	EXPECT_TRUE(args->at(3).is_undefined());
}

TEST_F(ScriptGame, TargetsInDottedAndSlashSyntax)
{
	load();
	sprite_instance* movie = Movie.Root->get_root_movie();
	sprite_instance* menu = childSprite(movie, "menu");
	sprite_instance* btn = childSprite(menu, "btn");
	as_environment* env = movie->get_environment();
	struct Case
	{
		const char* Path;
		character* Expected;
	};
	// An empty path and "/" both name the root movie, "_parent" from the root finds nothing, and
	// "MENU.Btn" shows that targets ignore case.
	const Case cases[] = {{"menu.btn", btn},	  {"/menu/btn", btn},	  {"_root.menu.btn", btn}, {"MENU.Btn", btn},
						  {"menu", menu},		  {"", movie},			  {"_root", movie},		   {"/", movie},
						  {"menu.btn._parent", menu}, {"menu/btn/..", menu}, {"menu.nothing", nullptr},
						  {"_parent", nullptr}};
	for (const Case& c : cases)
		EXPECT_EQ(env->find_target(std::string(c.Path)), c.Expected) << c.Path;
	// A string value is resolved against the environment it is asked of, here the menu's.
	EXPECT_EQ(menu->get_environment()->find_target(as_value("btn")), btn);
	// An object value resolves to that object itself.
	EXPECT_EQ(env->find_target(as_value(static_cast<as_object*>(btn))), btn);
	EXPECT_EQ(btn->get_target_path(), "_level0.menu.btn");
	EXPECT_EQ(btn->get_slash_path(), "/menu/btn");
}

namespace
{
//! The movie of faulty scripts played for twelve frames, then unloaded.
void playScriptFaults()
{
	// The ASSERT in this void helper returns only from the helper, so callers wrap it in
	// ASSERT_NO_FATAL_FAILURE; the movie unloads when the helper returns.
	LoadedMovie movie = loadMovie(fixturesDir() + "/script_faults.swf");
	ASSERT_TRUE(movie);
	for (int frame = 0; frame < 12; ++frame)
		movie.Root->advance(1.0f / 25.0f);
}
} // namespace

TEST(ScriptFaults, EachBadScriptStopsWithOneLogLineAndTheMovieKeepsPlaying)
{
	// set_limits is a static call, so the lowered limits last past this test and are put back at
	// the end.
	as_vm::set_limits(200000, 40);
	ScriptCapture capture;
	LogCapture log;
	ASSERT_NO_FATAL_FAILURE(playScriptFaults());
	as_vm::set_limits(10000000, 100);
	std::vector<std::string> expected;
	// Nine "alive" lines, 0 to 8, then "done": one line per faulty script, matching the nine stop
	// messages.
	for (int i = 0; i <= 8; ++i)
		expected.push_back("alive " + std::to_string(i));
	expected.push_back("done");
	EXPECT_EQ(capture.Log.Lines, expected);
	EXPECT_EQ(log.countContaining("the script is stopped"), 9u);
	// Each fault is reported exactly once, so every bad script hits its own limit.
	for (const char* reason : {"stack underflow", "outside its block", "past the pool", "past the function's",
							   "nested deeper", "a text of more than", "arguments asked", "instruction budget",
							   "runs past the end"})
		EXPECT_EQ(log.countContaining(reason), 1u) << reason;
}

TEST(ScriptFaults, TheTextLimitSetWithTheBudgetStopsADoublingAtIt)
{
	// The third argument sets the text limit; the two-argument call below returns it to
	// DefaultMaxTextBytes, as the check after it shows.
	as_vm::set_limits(200000, 40, 1024);
	EXPECT_EQ(as_vm::get_max_text_bytes(), 1024u);
	ScriptCapture capture;
	LogCapture log;
	ASSERT_NO_FATAL_FAILURE(playScriptFaults());
	as_vm::set_limits(10000000, 100);
	EXPECT_EQ(as_vm::get_max_text_bytes(), as_vm::DefaultMaxTextBytes);
	EXPECT_EQ(log.countContaining("a text of more than 1024 bytes"), 1u);
	EXPECT_EQ(log.countContaining("the script is stopped"), 9u);
	ASSERT_FALSE(capture.Log.Lines.empty());
	EXPECT_EQ(std::count(capture.Log.Lines.begin(), capture.Log.Lines.end(), "alive 5"), 1);
	EXPECT_EQ(capture.Log.Lines.back(), "done");
}

TEST(ScriptFaults, AFrameOfEndlessLoopsSpendsItsBudgetOnceAndTheNextFramePlays)
{
	as_vm::set_limits(1000, 40);
	ScriptCapture capture;
	LogCapture log;
	{
		// The movie lives only in this block, so it is unloaded before the limits are restored and
		// the log is counted.
		LoadedMovie movie = loadMovie(fixturesDir() + "/script_budget.swf");
		ASSERT_TRUE(movie);
		for (int frame = 0; frame < 3; ++frame)
			movie.Root->advance(1.0f / 25.0f);
	}
	as_vm::set_limits(10000000, 100);
	// The frame's budget is four scripts' worth: three scripts spend their own, the fourth
	// spends the frame's, and the rest of the frame is skipped under that one line; the next
	// frame has a budget again.
	EXPECT_EQ(log.countContaining("the script's instruction budget is spent"), 3u);
	EXPECT_EQ(log.countContaining("the frame's instruction budget is spent"), 1u);
	// The skipped remainder of the budget-spending frame traces nothing; only the next frame's
	// "frame 1" appears.
	EXPECT_EQ(capture.Log.Lines, std::vector<std::string>{"frame 1"});
}

TEST(ScriptButton, UpStateDrawsHitStateHitsConditionActionsRun)
{
	ScriptCapture capture;
	RecordingHandler handler;
	HandlerScope scope(&handler);
	LoadedMovie movie = loadMovie(fixturesDir() + "/script_button.swf");
	ASSERT_TRUE(movie);
	movie.Root->advance(1.0f / 25.0f);
	character* button = movie.Root->get_root_movie()->get_child_by_name("button");
	ASSERT_TRUE(dynamic_cast<button_character_instance*>(button));
	movie.Root->display();
	// Up state: red at (110..150, 110..130); the over and down state are not drawn.
	EXPECT_EQ(handler.pixel(120, 120), 0xFF0000FFu);
	// The lowest byte is masked off and the rest must be zero.
	EXPECT_EQ(handler.pixel(155, 120) & 0xFFFFFF00u, 0u);
	// The hit state covers (100..160, 100..140).
	EXPECT_EQ(movie.Root->get_topmost_mouse_entity(105 * 20, 135 * 20), button);
	EXPECT_EQ(movie.Root->get_topmost_mouse_entity(170 * 20, 120 * 20), nullptr);
	// The handlers are called with no environment, as the game calls them.
	call_method(nullptr, button, "onPress", nullptr, 0);
	call_method(nullptr, button, "onRelease", nullptr, 0);
	EXPECT_EQ(capture.Log.Lines, (std::vector<std::string>{"pressed", "fscommand Clicked|button"}));
}

TEST(ScriptValues, NumbersPrintAsMoviesPrintThem)
{
	struct Case
	{
		double Value;
		const char* Text;
	};
	const double nan = std::numeric_limits<double>::quiet_NaN();
	// Numbers print with 15 significant digits: 0.1 + 0.2 prints as 0.3 and 99.99999999999999
	// rounds to 100. 1e15 takes an exponent while 999999999999999 prints whole, and 0.00001 prints
	// plainly while 1e-7 does not.
	const Case cases[] = {{0.1 + 0.2, "0.3"},	   {1.0 / 3, "0.333333333333333"}, {1e21, "1e+21"},
						  {1e-7, "1e-7"},		   {0.00001, "0.00001"},		   {-0.0, "0"},
						  {1e15, "1e+15"},		   {999999999999999.0, "999999999999999"},
						  {-2.5, "-2.5"},		   {nan, "NaN"},				   {-1.0 / 0.0, "-Infinity"},
						  {99.99999999999999, "100"}};
	for (const Case& c : cases)
		EXPECT_EQ(number_to_string(c.Value), c.Text) << c.Text;
}

TEST(ScriptValues, TextsReadAsNumbersWholeOrNot)
{
	struct Case
	{
		const char* Text;
		double Value; // NaN: not a number
	};
	const double nan = std::numeric_limits<double>::quiet_NaN();
	// A leading space is accepted but a trailing one is not, hex may carry a sign ("-0x10" is
	// -16), and an empty text or a bare "0x" is NaN.
	const Case cases[] = {{"12", 12},	 {" 12", 12},	 {"12 ", nan}, {"", nan},	  {"0x1A", 26}, {"-0x10", -16},
						  {"1e2", 100},	 {"1e", nan},	 {".5", 0.5},  {"5.", 5},	  {"abc", nan}, {"+3", 3},
						  {"0x", nan},	 {"--1", nan}};
	for (const Case& c : cases)
	{
		const double v = string_to_number(c.Text);
		if (std::isnan(c.Value))
			EXPECT_TRUE(std::isnan(v)) << c.Text;
		else
			EXPECT_EQ(v, c.Value) << c.Text;
	}
	// Unset values: "undefined" as text, NaN as a number.
	EXPECT_EQ(as_value().to_string(), "undefined");
	EXPECT_TRUE(std::isnan(as_value().to_number()));
	// to_int wraps modulo 2^32: 4294967296 + 5 gives 5, and -1.9 truncates toward zero to -1.
	EXPECT_EQ(as_value(4294967296.0 + 5).to_int(), 5);
	EXPECT_EQ(as_value(-1.9).to_int(), -1);
}

namespace
{
// An object that reports its own destruction.
struct Watched : as_object
{
	explicit Watched(bool* gone) : Gone(gone) {}
	// Writes through the pointer, so the flag must outlive the object.
	~Watched() override { *Gone = true; }
	bool* Gone;
};
} // namespace

TEST(ScriptObjects, CyclesAScriptMadeAreFreedWithTheirRoot)
{
	bool gone = false;
	{
		LoadedMovie movie = loadMovie(fixturesDir() + "/script_game.swf");
		ASSERT_TRUE(movie);
		// The local holds a and b are released first, while only each other and the root's member
		// still reach them; the test expects the Watched object to be destroyed once the scope
		// closes.
		owner_scope owners(movie.Root);
		smart_ptr<as_object> a = new Watched(&gone);
		smart_ptr<as_object> b = new as_object();
		a->set_member("other", as_value(b.get_ptr()));
		b->set_member("other", as_value(a.get_ptr()));
		movie.Root->get_root_movie()->set_member("held", as_value(a.get_ptr()));
	}
	EXPECT_TRUE(gone);
}

TEST(ScriptObjects, LongChainsAreFreedWithoutDeepRecursion)
{
	smart_ptr<as_array> head = new as_array();
	// Each array holds the previous one, making a chain 200000 deep from head.
	for (int i = 0; i < 200000; ++i)
	{
		smart_ptr<as_array> next = new as_array();
		next->push(as_value(head.get_ptr()));
		head = next;
	}
	head = nullptr; // a recursive release would overflow the stack here
	SUCCEED();
}

TEST(ScriptObjects, MembersArePrototypedAndCaseInsensitive)
{
	smart_ptr<as_object> proto = new as_object();
	proto->set_member("Shared", as_value("from proto"));
	smart_ptr<as_object> obj = new as_object(proto.get_ptr());
	as_value v;
	ASSERT_TRUE(obj->get_member("shared", &v));
	EXPECT_EQ(v.to_string(), "from proto");
	obj->set_member("SHARED", as_value("own"));
	ASSERT_TRUE(obj->get_member("Shared", &v));
	EXPECT_EQ(v.to_string(), "own");
	ASSERT_TRUE(proto->get_member("shared", &v));
	EXPECT_EQ(v.to_string(), "from proto");
	// A prototype cycle is refused.
	proto->set_member("__proto__", as_value(obj.get_ptr()));
	EXPECT_EQ(proto->get_proto(), nullptr);
	EXPECT_FALSE(obj->get_member("missing", &v));
	// Arrays refuse sizes past their limit.
	smart_ptr<as_array> arr = new as_array();
	// A length of 1e12 is refused and the size stays 0; setting index "3" then grows it to 4,
	// covering indices 0 to 3.
	arr->set_member("length", as_value(1e12));
	EXPECT_EQ(arr->size(), 0u);
	arr->set_member("3", as_value(1));
	EXPECT_EQ(arr->size(), 4u);
}

namespace
{
// Stands in for the edit-text character: keeps what scripts set.
class FakeTextField : public character, public as_text_field
{
public:
	explicit FakeTextField(character* parent) : character(parent, 99) {}
	// Reporting EDIT_TEXT is what makes the scripts treat this character as a text field.
	int is() const override { return EDIT_TEXT; }
	// The html form is wrapped in <p>, which is why htmlText reads back as "<p><b>bold</b></p>".
	std::string as_get_text(bool html) const override { return html ? "<p>" + Text + "</p>" : Text; }
	void as_set_text(const std::string& text, bool html) override
	{
		Text = text;
		Html = html;
	}
	std::string Text = "start";
	bool Html = false;
};
} // namespace

TEST(ScriptTextField, TextHtmlTextVisibleAndAlphaReachTheField)
{
	LoadedMovie movie = loadMovie(fixturesDir() + "/script_game.swf");
	ASSERT_TRUE(movie);
	sprite_instance* root_movie = movie.Root->get_root_movie();
	smart_ptr<FakeTextField> field = new FakeTextField(root_movie);
	field->set_depth(50);
	field->set_name("label");
	root_movie->get_display_list().add(field.get_ptr());
	as_environment* env = root_movie->get_environment();

	EXPECT_EQ(env->get_variable("label.text").to_string(), "start");
	// A number set as text arrives as "12" with Html false, and the name "TEXT" shows the property
	// ignores case.
	env->set_variable("label.TEXT", as_value(12));
	EXPECT_EQ(field->Text, "12");
	EXPECT_FALSE(field->Html);
	env->set_variable("_root.label.htmlText", as_value("<b>bold</b>"));
	EXPECT_EQ(field->Text, "<b>bold</b>");
	EXPECT_TRUE(field->Html);
	EXPECT_EQ(env->get_variable("label.htmlText").to_string(), "<p><b>bold</b></p>");
	env->set_variable("label._visible", as_value(false));
	EXPECT_FALSE(field->get_visible());
	env->set_variable("label._alpha", as_value(50));
	// _alpha 50 becomes an alpha multiplier of 0.5, and reading _alpha gives 50 back.
	EXPECT_FLOAT_EQ(field->get_cxform().m_[3][0], 0.5f);
	EXPECT_EQ(env->get_variable("label._alpha").to_number(), 50);
	// Depth 50 is the one given to the field before it was added.
	root_movie->get_display_list().remove(50);
}

TEST(ScriptActions, ActionsLeftOutAreSkippedByLengthAndLoggedOnce)
{
	ScriptCapture capture;
	LogCapture log;
	LoadedMovie movie = loadMovie(fixturesDir() + "/script_game.swf");
	ASSERT_TRUE(movie);
	// ToggleQuality, With (a payload of 4 bytes), then a trace; twice.
	const Uint8 block[] = {0x08, 0x94, 4, 0, 1, 2, 3, 4, 0x96, 4, 0, 0, 'o', 'k', 0, 0x26, 0};
	for (int i = 0; i < 2; ++i)
		execute_action_block(movie.Root->get_root_movie(), block, sizeof(block), nullptr);
	EXPECT_EQ(capture.Log.Lines, (std::vector<std::string>{"ok", "ok"}));
	// At most one line for each skipped action over both runs, since each is logged once.
	EXPECT_LE(log.countContaining("action 0x08 is not supported"), 1u);
	EXPECT_LE(log.countContaining("action 0x94 is not supported"), 1u);
	EXPECT_EQ(log.countContaining("the script is stopped"), 0u);
}

TEST(ScriptCorpus, TheWritersScriptMoviesRunWithoutFaults)
{
	for (const char* name : {"as_basic", "as_branches", "as_functions", "as_fscommand", "as_clip_handlers",
							 "as_timeline", "as_big_pool", "menu_sample", "button_records"})
	{
		// Each movie gets a fresh capture and log, and a failure names the movie.
		SCOPED_TRACE(name);
		ScriptCapture capture;
		LogCapture log;
		LoadedMovie movie = loadMovie(corpusDir() + "/" + name + ".swf");
		ASSERT_TRUE(movie);
		for (int frame = 0; frame < 5; ++frame)
			movie.Root->advance(1.0f / 25.0f);
		// On failure the first log line is shown.
		EXPECT_EQ(log.countContaining("the script is stopped"), 0u)
			<< (log.lines().empty() ? std::string() : log.lines().front());
	}
}

TEST(ScriptTables, ReleasedTablesAreMadeAgainOnTheNextLoad)
{
	// Both tables are cleared first, so the load must build them again before gotoAndStop and
	// _currentframe can resolve.
	clear_standard_method_map();
	clear_standard_property_map();
	ScriptCapture capture;
	LoadedMovie movie = loadMovie(fixturesDir() + "/script_game.swf");
	ASSERT_TRUE(movie);
	movie.Root->advance(1.0f / 25.0f);
	sprite_instance* menu = childSprite(movie.Root->get_root_movie(), "menu");
	ASSERT_TRUE(menu);
	const as_value frame(3);
	call_method(menu->get_environment(), menu, "gotoAndStop", &frame, 1);
	// gotoAndStop(3) counts from one, leaving the clip at index 2, and _CurrentFrame, read in
	// another case, reports 3 again.
	EXPECT_EQ(menu->get_current_frame(), 2);
	as_value v;
	ASSERT_TRUE(menu->get_member("_CurrentFrame", &v));
	EXPECT_EQ(v.to_int(), 3);
}
