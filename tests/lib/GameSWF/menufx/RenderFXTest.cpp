// The movie wrapper on real movies: loading with its work folder, advancing in milliseconds,
// commands reaching the listener of their own movie, clip search and the clip operations.
#include "MenuFXTestSupport.h"

#include "FilterAtlasForTests.h"
#include "TestFiles.h"
#include "utility.h"
#include "gameswf_edit_text.h"
#include "gameswf_filter_engine.h"

#include <unistd.h>

#include <climits>
#include <cstring>

using namespace menufxtest;

namespace
{
// Adds nothing to MenuTest; the tests use its helpers such as load, fixture, touch and drawFrame,
// and its video driver.
class RenderFXTest : public MenuTest
{
};

// Gives the clip as a sprite, or null when it is null or of another kind, so tests can read frames
// and display lists.
gameswf::sprite_instance* sprite(gameswf::character* c)
{
	return c && c->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(c) : nullptr;
}
} // namespace

TEST_F(RenderFXTest, LoadSetsTheMovieFolderAsWorkFolder)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	// The work folder is the movie's folder with a trailing slash, and right after a load the
	// search context is the movie's root.
	EXPECT_EQ(std::string(ZAD_MENUFX_FIXTURES) + "/", fx.GetPlayer()->get_workdir());
	EXPECT_EQ(fx.GetFlashRoot(), fx.GetContext());

	// A name without a folder sets none.
	char previous[PATH_MAX];
	// The working directory is saved first, so it can be put back after the relative loads below
	// change it.
	ASSERT_TRUE(getcwd(previous, sizeof(previous)));
	ASSERT_EQ(0, chdir(ZAD_MENUFX_FIXTURES));
	RenderFX bare;
	EXPECT_TRUE(bare.Load("other.swf"));
	EXPECT_EQ("", bare.GetPlayer()->get_workdir());
	// A relative path loads from where it says, its folder becoming the work folder.
	ASSERT_EQ(0, chdir(".."));
	RenderFX relative;
	EXPECT_TRUE(relative.Load("fixtures/menus.swf"));
	EXPECT_EQ("fixtures/", relative.GetPlayer()->get_workdir());
	ASSERT_EQ(0, chdir(previous));
}

TEST_F(RenderFXTest, MissingMovieIsRefusedAndLeavesNothingLoaded)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	// A good movie is loaded first, so the failed load must also drop it: nothing loaded and no
	// context afterwards.
	EXPECT_FALSE(fx.Load(fixture("no_such_movie.swf").c_str()));
	EXPECT_FALSE(fx.IsLoaded());
	EXPECT_EQ(nullptr, fx.GetContext());
	// Operations on the empty wrapper refuse without harm.
	fx.Update(40);
	fx.Render();
	EXPECT_EQ(nullptr, fx.Find("menu_A"));
	touch(fx, 10, 10, true);
}

TEST_F(RenderFXTest, ADamagedMovieIsRefusedAndItsFirstErrorLineGivesTheCause)
{
	// The wrapper's own "did not load" comes last; what a caller names as the cause is the
	// first line, the reader's.
	const std::vector<unsigned char> whole = zadtest::readWholeFile(fixture("menus.swf"));
	// More than eight bytes are needed so that the zeroed copy is long enough to pass the length
	// check and fail on its content instead.
	ASSERT_GT(whole.size(), 8u);
	const struct
	{
		const char* name;
		std::vector<unsigned char> bytes;
		const char* cause;
	} cases[] = {{"empty", {}, "0 bytes is too short for a header"},
				 {"zeroed", std::vector<unsigned char>(whole.size(), 0), "not an SWF file"}};
	zadtest::TempDir dir;
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string path = dir.file(std::string(c.name) + ".swf");
		ASSERT_TRUE(zadtest::writeWholeFile(path, c.bytes));
		// An error is logged and then cleared, so the first error read after the load can only
		// come from this load.
		gameswf::log_error("an earlier failure, cleared before the load");
		gameswf::clear_first_error();
		RenderFX fx;
		EXPECT_FALSE(fx.Load(path.c_str()));
		EXPECT_FALSE(fx.IsLoaded());
		const std::string first = gameswf::get_first_error();
		EXPECT_NE(std::string::npos, first.find(c.cause)) << first;
		EXPECT_EQ(std::string::npos, first.find("did not load")) << first;
	}
	// A successful load writes no error: nothing stays from before the clear.
	gameswf::clear_first_error();
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	// The load of a good movie after a clear must leave the first error empty.
	EXPECT_STREQ("", gameswf::get_first_error());
}

TEST_F(RenderFXTest, SecondInitializeKeepsTheFirstLayer)
{
	// The fixture has already initialized once; the context and render handler from that first
	// call must survive a second Initialize.
	gameswf::player_context* context = RenderFX::s_default_context;
	gameswf::render_handler* handler = gameswf::get_render_handler();
	ASSERT_NE(nullptr, context);
	ASSERT_NE(nullptr, handler);
	RenderFX::InitializationParameters again;
	again.videoDriver = Driver;
	RenderFX::Initialize(again);
	EXPECT_EQ(context, RenderFX::s_default_context);
	EXPECT_EQ(handler, gameswf::get_render_handler());
}

TEST_F(RenderFXTest, UpdateCountsMilliseconds)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	gameswf::character* btn = fx.Find("btn_a");
	// PlayAnim starts the focus_in label, so the button's frame moves as Update adds up time.
	ASSERT_TRUE(fx.PlayAnim(btn, "focus_in"));
	const int start = sprite(btn)->get_current_frame();
	// 25 frames a second: 30 ms is less than a frame, 60 ms in all is more.
	fx.Update(30);
	EXPECT_EQ(start, sprite(btn)->get_current_frame());
	fx.Update(30);
	// The 30 ms left over from the first call are kept: 30 + 30 = 60 ms reaches the 40 ms of one
	// frame, so exactly one frame passes.
	EXPECT_EQ(start + 1, sprite(btn)->get_current_frame());
}

TEST_F(RenderFXTest, CommandReachesTheListenerOfItsOwnMovie)
{
	Recorder first, second;
	RenderFX a, b;
	a.SetEventListener(&first);
	b.SetEventListener(&second);
	ASSERT_TRUE(load(a, "menus.swf"));
	ASSERT_TRUE(load(b, "other.swf"));
	// One 40 ms update runs one frame of each movie, and each movie's command must land only in
	// its own recorder.
	a.Update(40);
	b.Update(40);
	EXPECT_EQ(std::vector<std::string>{"cmd:Loaded(menus)"}, first.Log);
	EXPECT_EQ(std::vector<std::string>{"cmd:Loaded(other)"}, second.Log);
}

TEST_F(RenderFXTest, CommandWithoutListenerIsDropped)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	// No listener is set, so the movie's command has nowhere to go; the update must still finish
	// with the movie loaded.
	fx.Update(40);
	EXPECT_TRUE(fx.IsLoaded());
}

TEST_F(RenderFXTest, UnloadEmptiesTheControllersAndKeepsTheLastCursor)
{
	Recorder rec;
	RenderFX fx;
	fx.SetEventListener(&rec);
	ASSERT_TRUE(load(fx, "menus.swf"));
	// A press at 30, 30 gives controller 0 a focus, so Unload has something to clear.
	touch(fx, 30, 30, true);
	ASSERT_NE(nullptr, fx.GetFocus(0));
	fx.Unload();
	EXPECT_EQ(nullptr, fx.GetContext());
	EXPECT_EQ(nullptr, fx.GetFocus(0));
	EXPECT_EQ(nullptr, fx.GetController(0).m_hover.get_ptr());
	// Unload clears focus and hover but keeps the last cursor, the pressed touch at 30, 30.
	EXPECT_EQ(30.0f, fx.GetController(0).m_lastCursor.x);
	EXPECT_EQ(1, fx.GetController(0).m_lastCursor.pressed);
}

TEST_F(RenderFXTest, FindPrefersTheShallowestAndTheEarlierMatch)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	gameswf::character* tree = fx.Find("tree");
	ASSERT_NE(nullptr, tree);
	gameswf::character* x = fx.Find("x", tree);
	ASSERT_NE(nullptr, x);
	struct Case
	{
		const char* path;
		gameswf::character* expected;
	};
	gameswf::sprite_instance* t = sprite(tree);
	// Paths are searched below tree. The trailing dot in "x." is ignored, while an empty segment
	// in "x..btn_back", an empty path, a lone dot and a null path all find nothing.
	const Case cases[] = {
		{"btn_back", sprite(x)->get_child_by_name("btn_back")},
		{"x.deep.btn_back", sprite(sprite(x)->get_child_by_name("deep"))->get_child_by_name("btn_back")},
		{"btn_entry", t->get_display_list().get(1)},
		{"tree", tree},
		{"x.", x},
		{"x..btn_back", nullptr},
		{"", nullptr},
		{".", nullptr},
		{"nothing", nullptr},
		{nullptr, nullptr},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.expected, fx.Find(c.path, tree)) << (c.path ? c.path : "(null)");
	// tree holds two entries after the first, and the one at index 1 is named btn_entry, so the
	// case above picks the earlier match.
	ASSERT_EQ(2u, t->get_display_list().size() - 1);
	EXPECT_EQ("btn_entry", t->get_display_list().get(1)->get_name());
}

TEST_F(RenderFXTest, FindFallsBackToTheTopAndToTargetPaths)
{
	MenuFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	// Names are first looked up below menu_A, then from the top: btn_b sits in menu_B, outside the
	// context, and is still found.
	fx.SetContext(fx.Find("menu_A"));
	EXPECT_EQ(fx.Find("btn_a"), fx.Find("menu_A.btn_a"));
	EXPECT_NE(nullptr, fx.Find("btn_b"));
	EXPECT_EQ(fx.GetFlashRoot(), fx.Find("_root"));
	// A slash path and a dotted path to the same clip give the same result.
	EXPECT_EQ(fx.Find("menu_B.btn_b"), fx.Find("/menu_B/btn_b"));
	const std::string longSegment(300, 'a');
	// A single 300-character segment finds nothing.
	EXPECT_EQ(nullptr, fx.Find(longSegment.c_str()));
}

TEST_F(RenderFXTest, CollectorFlagsSkipSubtrees)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	gameswf::character* menuA = fx.Find("menu_A");
	// list is hidden and btn_plain disabled before collecting, so the flags' effect on whole
	// subtrees shows in which names come back.
	fx.Find("list")->set_visible(false);
	sprite(fx.Find("btn_plain"))->set_enabled(false);
	std::vector<std::string> names;
	for (gameswf::character* c : fx.FindCharacters(menuA, "btn", 3))
		names.push_back(c->get_name());
	// With flags 3 only btn_a is left: btn_plain, and btn_NextEntry inside the hidden list, are
	// both skipped.
	EXPECT_EQ(std::vector<std::string>{"btn_a"}, names);

	// Named clips only, also those below unnamed ones.
	names.clear();
	for (gameswf::character* c : fx.FindCharacters(menuA, nullptr, 4))
		names.push_back(c->get_name());
	// With flags 4 and no name filter, the hidden and disabled clips are back, in tree order,
	// starting with menu_A itself.
	EXPECT_EQ((std::vector<std::string>{"menu_A", "btn_a", "btn_plain", "plain", "list", "btn_NextEntry"}), names);
}

TEST_F(RenderFXTest, NestedSearchLeavesTheCallersResults)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	// FindCharacters gives a reference to the wrapper's result list; the copy kept next lets the
	// test see whether later searches overwrite it.
	RenderFX::CharacterIterator& results = fx.FindCharacters(fx.Find("menu_A"), "btn", 0);
	const RenderFX::CharacterIterator before = results;
	ASSERT_EQ(3u, before.size()); // btn_a, btn_plain, btn_NextEntry
	// Searches the caller makes while iterating: path search, the index, a touch, focus.
	for (size_t i = 0; i < results.size(); ++i)
	{
		fx.Find("tree.x.deep.btn_back");
		fx.GetSearchIndex();
		// Alternating presses and releases make the touch handling run its own searches while the
		// caller's results are still in use.
		touch(fx, 30, 30, i % 2 == 0);
	}
	EXPECT_EQ(before, results);
}

TEST_F(RenderFXTest, SearchIndexFindsByPathSegmentsInOrder)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	RenderFX::SearchIndex& index = fx.GetSearchIndex();
	gameswf::character* next = fx.Find("list.btn_NextEntry");
	ASSERT_NE(nullptr, next);
	struct Case
	{
		const char* path;
		gameswf::character* expected;
	};
	// Path segments must appear in order along the ancestors, but need not be next to each other.
	// menu_A.btn_NextEntry matches across list, while list.menu_A is in the wrong order and menu_B
	// is not an ancestor at all.
	const Case cases[] = {
		{"list.btn_NextEntry", next},
		{"btn_NextEntry", next},
		{"menu_A.btn_NextEntry", next},
		{"menu_A.list.btn_NextEntry", next},
		{"list.menu_A.btn_NextEntry", nullptr},
		{"menu_B.btn_NextEntry", nullptr},
		{"btn_Missing", nullptr},
		{"deep0.deep30", fx.Find("deep30")},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.expected, index.Find(c.path)) << c.path;
}

TEST_F(RenderFXTest, SearchIndexRefusesChainsOf32NamedLevels)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	RenderFX::SearchIndex& index = fx.GetSearchIndex();
	// deepN lies N + 1 levels below the top: 31 levels are indexed, 32 and more are not.
	EXPECT_NE(nullptr, index.Find("deep30"));
	EXPECT_EQ(nullptr, index.Find("deep31"));
	EXPECT_EQ(nullptr, index.Find("leaf"));
	// leaf lies below the indexed depth, so the index misses it, but Find still reaches it by
	// walking the tree.
	EXPECT_NE(nullptr, fx.Find("leaf"));
}

TEST_F(RenderFXTest, ColorTransformSplitsTheColours)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	gameswf::character* btn = fx.Find("btn_a");
	// Both colours are 0xAARRGGBB. The first gives multipliers: only alpha's FF gives 1, the rest
	// 0. The second gives additions: FF gives 255, 0x80 gives 128, the blue and alpha bytes give
	// 0.
	fx.SetColorTransform(btn, 0xFF000000u, 0x00FF8000u);
	const gameswf::cxform& cx = btn->get_cxform();
	const float expected[4][2] = {{0, 255}, {0, 128}, {0, 0}, {1, 0}};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(expected[i][0], cx.m_[i][0]) << i;
		EXPECT_FLOAT_EQ(expected[i][1], cx.m_[i][1]) << i;
	}
	EXPECT_TRUE(btn->get_cxform_changed());
	fx.SetAlpha("btn_a", 0.5f);
	EXPECT_FLOAT_EQ(0.5f, fx.GetAlpha(btn));
	// After SetAlpha the red multiplier reads 1, not the 0 set above.
	EXPECT_FLOAT_EQ(1.0f, btn->get_cxform().m_[0][0]);
	// A NaN alpha reads back as 0.
	fx.SetAlpha("btn_a", std::nanf(""));
	EXPECT_FLOAT_EQ(0.0f, fx.GetAlpha(btn));
}

TEST_F(RenderFXTest, FramesAndEnabledStatePlayTheirLabels)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	gameswf::sprite_instance* btn = sprite(fx.Find("btn_a"));
	// The labeled frames are looked up here so the checks below do not depend on where the labels
	// sit in the timeline.
	const int disabled = btn->get_timeline()->get_labeled_frame("disabled");
	const int activated = btn->get_timeline()->get_labeled_frame("activated");
	EXPECT_FALSE(fx.GotoFrame(btn, "no_such_label", true));
	EXPECT_EQ(0, btn->get_current_frame());

	fx.SetEnabled(btn, true); // unchanged: nothing plays
	EXPECT_EQ(0, btn->get_current_frame());
	fx.SetEnabled(btn, false);
	EXPECT_EQ(disabled, btn->get_current_frame());
	EXPECT_FALSE(btn->get_enabled());
	fx.SetEnabled(btn, true);
	EXPECT_EQ(activated, btn->get_current_frame());
	EXPECT_EQ(gameswf::sprite_instance::PLAY, btn->get_play_state());

	// Without "activated", enabling plays "focus_out"; btn_plain has neither.
	gameswf::sprite_instance* plain = sprite(fx.Find("btn_plain"));
	fx.SetEnabled(plain, false);
	fx.SetEnabled(plain, true);
	EXPECT_EQ(0, plain->get_current_frame());

	// GotoFrame with false stops on frame 2 rather than playing on.
	fx.GotoFrame(btn, 2, false);
	EXPECT_EQ(2, btn->get_current_frame());
	EXPECT_EQ(gameswf::sprite_instance::STOP, btn->get_play_state());
	EXPECT_EQ(btn->get_frame_count(), fx.GetFrameCount(btn));
	EXPECT_FALSE(fx.IsAnimOver(btn));
	// IsAnimOver is true only once the sprite is on its last frame, frame_count - 1.
	fx.GotoFrame(btn, btn->get_frame_count() - 1, false);
	EXPECT_TRUE(fx.IsAnimOver(btn));
	// btn_entry is not a sprite, so its frame count reads 0.
	EXPECT_EQ(0, fx.GetFrameCount(fx.Find("tree.btn_entry")));
}

TEST_F(RenderFXTest, PositionKeepsScaleAndTextIsBounded)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	gameswf::character* btn = fx.Find("btn_a");
	fx.SetPosition(btn, 7, -3);
	// Positions are given in pixels and stored in twips, 20 to a pixel: 7 gives 140 and -3 gives
	// -60, and the x scale stays 1.
	EXPECT_FLOAT_EQ(140.0f, btn->get_matrix().m_[0][2]);
	EXPECT_FLOAT_EQ(-60.0f, btn->get_matrix().m_[1][2]);
	EXPECT_FLOAT_EQ(1.0f, btn->get_matrix().get_x_scale());
	EXPECT_TRUE(btn->get_matrix_changed());
	// Texts only go to edit texts.
	fx.SetText(btn, "ignored");
	EXPECT_EQ(nullptr, fx.GetText(btn));
	const std::string huge(20000, 'x');
	// btn_a is no edit text and no_such_clip does not exist, so both FormatText calls, the
	// 20000-character one included, must return without effect or crash.
	fx.FormatText(btn, "%s", huge.c_str());
	fx.FormatText("no_such_clip", "%d", 5);
}

TEST_F(RenderFXTest, MembersAndMethodCalls)
{
	Recorder rec;
	RenderFX fx;
	fx.SetEventListener(&rec);
	ASSERT_TRUE(load(fx, "menus.swf"));
	fx.Update(40);
	// The Loaded command from the first frame is cleared, so the log holds only what the callbacks
	// below send.
	rec.Log.clear();
	fx.SetMember("_root", "retval", 42);
	gameswf::as_value v;
	ASSERT_TRUE(fx.GetFlashRoot()->get_member(gameswf::tu_stringi("retval"), &v));
	EXPECT_EQ(42, static_cast<int>(v.to_number()));
	fx.SetMember("menu_B", "label", "hello");
	ASSERT_TRUE(fx.Find("menu_B")->get_member(gameswf::tu_stringi("label"), &v));
	EXPECT_EQ("hello", v.to_string());
	// btn_b.onRelease sends "Released" with its name.
	EXPECT_TRUE(fx.InvokeASCallback("btn_b", "onRelease"));
	// A clip that exists but lacks the method still returns true; only a missing clip returns
	// false.
	EXPECT_TRUE(fx.InvokeASCallback("btn_b", "noSuchMethod"));
	EXPECT_FALSE(fx.InvokeASCallback("no_such_clip", "onRelease"));
	// Only onRelease sent a command.
	EXPECT_EQ(std::vector<std::string>{"cmd:Released(btn_b)"}, rec.Log);
}

TEST_F(RenderFXTest, PathsLongerThan255CharactersAreRefused)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	const std::string inner(150, 'M');
	gameswf::character* clip = fx.Find(inner.c_str());
	ASSERT_NE(nullptr, clip);
	// "long.LLL...LLL.MMM...MMM" does not fit 256 characters: left out of the index, and an
	// event on the clip carries no path.
	EXPECT_EQ(nullptr, fx.GetSearchIndex().Find(inner.c_str()));
	// "long." plus 150 L's is 155 characters and fits, so the L clip is indexed while its 150-M
	// child, at 306 characters, is not.
	EXPECT_NE(nullptr, fx.GetSearchIndex().Find(std::string(150, 'L').c_str()));
	RenderFX::Event event;
	event.character = clip;
	event.name = clip->get_name().c_str();
	EXPECT_STREQ("", event.GetCharacterPath());
}

TEST_F(RenderFXTest, ColorFilterRecoloursShadowsAndGlowsOnly)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	gameswf::character* label = fx.Find("texts.label");
	ASSERT_NE(nullptr, label);
	std::vector<gameswf::filter>& filters = label->get_effect().m_filters;
	ASSERT_EQ(2u, filters.size());
	// The colour comes with red in its lowest byte; filters keep 0xAARRGGBB.
	fx.SetColorFilter(label, 0, 0x11223344u);
	// The input has red in its lowest byte, so 0x11223344 is alpha 11, blue 22, green 33, red 44;
	// stored as 0xAARRGGBB it becomes 0x11443322.
	EXPECT_EQ(0x11443322u, filters[0].color);
	fx.SetColorFilter(label, 1, 0xFF0000FFu);
	EXPECT_EQ(0xFFFF0000u, filters[1].color);
	filters[1].id = gameswf::filter::BLUR;
	const Uint32 before = filters[1].color;
	// After filter 1 becomes a blur, this call and the calls for indexes 2 and -1, outside the two
	// filters, change nothing.
	fx.SetColorFilter(label, 1, 0x12345678u);
	fx.SetColorFilter(label, 2, 0x12345678u);
	fx.SetColorFilter(label, -1, 0x12345678u);
	EXPECT_EQ(before, filters[1].color);
	EXPECT_EQ(0x11443322u, filters[0].color);
}

TEST_F(RenderFXTest, PreRenderRunsTheFilterPassWhenThereIsAnEngine)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	fx.PreRender(); // no engine: nothing to do
	gameswf::smart_ptr<zadtest::MemoryBitmapForTests> bitmap = new zadtest::MemoryBitmapForTests(256, 256);
	gameswf::create_filter_engine(std::unique_ptr<gameswf::filter_atlas>(
		new zadtest::FilterAtlasForTests(bitmap.get_ptr(), 256, 256)));
	fx.PreRender();
	std::vector<std::string> listed;
	// The names are copied before close_filter_engine, which ends the engine that s_instance
	// refers to.
	for (gameswf::character* c : gameswf::filter_engine::s_instance->get_list())
		listed.push_back(c->get_name());
	gameswf::close_filter_engine();
	// Only label, the clip with filters, is listed.
	EXPECT_EQ(std::vector<std::string>{"label"}, listed);
}

namespace
{
std::vector<std::string> g_logLines;
// Keeps each logged line so tests can check the text; the bool argument is not used.
void captureLog(bool, const char* text)
{
	g_logLines.push_back(text);
}

int g_displayCalls = 0;
gameswf::matrix g_displayMatrix;
// Adds the int that userData points to, counting calls by a chosen weight, and keeps the last
// world matrix drawn.
void countDisplay(const gameswf::render_state& state, void* userData)
{
	g_displayCalls += *static_cast<int*>(userData);
	g_displayMatrix = state.m_world_matrix;
}
} // namespace

TEST_F(RenderFXTest, TraceHierarchyListsTheTreeIndented)
{
	RenderFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	g_logLines.clear();
	gameswf::register_log_callback(captureLog);
	fx.TraceHierarchy(fx.Find("tree"), 0, 0);
	const size_t first = g_logLines.size();
	fx.Find("tree.x")->set_visible(false);
	fx.TraceHierarchy(fx.Find("tree"), 1, 1);
	// The callback is removed before any assertion, so an early return cannot leave captureLog
	// registered for later tests.
	gameswf::register_log_callback(nullptr);
	ASSERT_GE(first, 6u);
	EXPECT_EQ("Hierarchy:\n", g_logLines[0]);
	// Each level indents three more spaces after one leading space, and sprites show their frame
	// and play state.
	EXPECT_EQ(0u, g_logLines[1].find(" sprite: 'tree' f=0 PLAY @ ")) << g_logLines[1];
	EXPECT_EQ(0u, g_logLines[2].find("    sprite: 'x' f=0 PLAY @ ")) << g_logLines[2];
	EXPECT_EQ(0u, g_logLines[3].find("       ch: 'btn_back' @ ")) << g_logLines[3];
	// With flag 1 the invisible x and its subtree are left out; one level deeper, no title.
	ASSERT_EQ(first + 3, g_logLines.size());
	EXPECT_EQ(0u, g_logLines[first].find("    sprite: 'tree'")) << g_logLines[first];
	EXPECT_EQ(0u, g_logLines[first + 1].find("       ch: 'btn_entry'")) << g_logLines[first + 1];
}

TEST_F(RenderFXTest, DisplayCallbackCursorClipAndLocalPositions)
{
	RenderFX fx;
	Recorder rec;
	fx.SetEventListener(&rec);
	ASSERT_TRUE(load(fx, "menus.swf"));
	int weight = 1;
	g_displayCalls = 0;
	EXPECT_TRUE(fx.RegisterDisplayCallback("btn_a", countDisplay, &weight));
	EXPECT_FALSE(fx.RegisterDisplayCallback("no_such_clip", countDisplay, &weight));
	drawFrame(fx);
	// One drawn frame calls btn_a's callback exactly once, with the clip at 400 twips, 20 pixels,
	// across.
	EXPECT_EQ(1, g_displayCalls);
	EXPECT_FLOAT_EQ(400.0f, g_displayMatrix.m_[0][2]);

	// The touch in a clip's own twips.
	const gameswf::point local = RenderFX::GetLocalPosition(fx.Find("btn_a"), 30, 25);
	// The touch's x, 30 px or 600 twips, less the 400 twips the clip was drawn at, gives 200 in
	// the clip's own space.
	EXPECT_FLOAT_EQ(200.0f, local.m_x);
	EXPECT_FLOAT_EQ(100.0f, local.m_y);

	// A cursor clip follows the finger, also on a disabled controller.
	fx.SetCursor("tree", 1);
	fx.SetControllerEnabled(1, false);
	RenderFX::Cursor c;
	c.x = 100;
	c.y = 50;
	c.pressed = 1;
	fx.UpdateCursor(c, 1);
	// The cursor clip follows the cursor in twips, 100 and 50 pixels giving 2000 and 1000, even
	// though controller 1 is disabled.
	EXPECT_FLOAT_EQ(2000.0f, fx.Find("tree")->get_matrix().m_[0][2]);
	EXPECT_FLOAT_EQ(1000.0f, fx.Find("tree")->get_matrix().m_[1][2]);
	// The disabled controller's press must send no command.
	EXPECT_TRUE(rec.Log.empty());
}

TEST_F(RenderFXTest, CallbacksOnClipsInsideSpritesRunInTheirHoldersScope)
{
	Recorder rec;
	RenderFX fx;
	fx.SetEventListener(&rec);
	ASSERT_TRUE(load(fx, "menus.swf"));
	// One frame is run and its Loaded command cleared, so only the callbacks below can log.
	fx.Update(40);
	rec.Log.clear();
	// A sprite inside the menu sprite: its own handler runs with the clip as "this".
	gameswf::character* button = fx.Find("menu_B.btn_b");
	ASSERT_NE(nullptr, button);
	ASSERT_NE(nullptr, button->get_parent());
	EXPECT_TRUE(fx.InvokeASCallback(button, "onRelease"));
	EXPECT_EQ(std::vector<std::string>{"cmd:Released(btn_b)"}, rec.Log);
	// An edit text is no sprite: its holder is the sprite it sits in; it has no such method.
	gameswf::character* label = fx.Find("texts.label");
	ASSERT_NE(nullptr, label);
	ASSERT_FALSE(label->is(gameswf::character::SPRITE));
	// The call on the label runs in its holding sprite, has no onRelease there, and still returns
	// true without logging.
	EXPECT_TRUE(fx.InvokeASCallback(label, "onRelease"));
	EXPECT_EQ(1u, rec.Log.size());
	// A null clip or a null method name returns false.
	EXPECT_FALSE(fx.InvokeASCallback(static_cast<gameswf::character*>(nullptr), "onRelease"));
	EXPECT_FALSE(fx.InvokeASCallback(button, nullptr));
}
