// The loading screens on the sample data's menu movies, started by the real manager: the
// progress frames and the continue text's blink, the hint drawn from the hint table, the
// progress bar on screen, and the string loading screen's phases, one step per frame.
#include "Arrays.h"
#include "GLPixels.h"
#include "MenuLoading.h"
#include "MenuManager.h"
#include "MenuPartsTestSupport.h"
#include "Random.h"
#include "StringManager.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace menuparts;

namespace
{
class LoadingTest : public MenuPartsTest
{
protected:
	void SetUp() override
	{
		MenuPartsTest::SetUp();
		if (IsSkipped())
			return;
		ASSERT_TRUE(startMenus());
		Menus = MenuManager::GetInstance();
		Movie = Menus->GetMovie(0);
		Loading = MenuLoading::GetInstance();
		Strings = StringLoading();
		ASSERT_TRUE(Loading->IsValidMenu());
		ASSERT_TRUE(Strings->IsValidMenu());
		ASSERT_EQ(Movie, Loading->GetMovie());
	}
	void TearDown() override
	{
		if (Menus)
		{
			Menus->Reset();
			Menus->Update(false);
		}
		Arrays::HintPages::finalize();
		Arrays::HintPages::size = 0;
		MenuPartsTest::TearDown();
	}
	static MenuStringLoading* StringLoading() { return MenuStringLoading::GetInstance(); }
	gameswf::character* below(MenuBase* menu, const char* path)
	{
		return Movie->Find(path, menu->GetCurrentMenuContext());
	}
	static float alphaOf(gameswf::character* clip) { return clip->get_cxform().m_[3][0]; }
	static gameswf::sprite_instance* sprite(gameswf::character* clip)
	{
		return static_cast<gameswf::sprite_instance*>(clip);
	}
	//! Hint rows whose second fields are the given string ids.
	static void setHints(const std::vector<zad::s32>& ids)
	{
		Arrays::HintPages::finalize();
		Arrays::HintPages::size = 0;
		if (ids.empty())
			return;
		auto* rows = static_cast<Structs::HintPage*>(GameAlloc(ids.size() * sizeof(Structs::HintPage)));
		for (size_t i = 0; i < ids.size(); ++i)
		{
			new (&rows[i]) Structs::HintPage();
			rows[i].hintValue = static_cast<zad::s32>(i);
			rows[i].hintStringId = ids[i];
		}
		Arrays::HintPages::members = rows;
		Arrays::HintPages::size = static_cast<zad::u32>(ids.size());
	}

	MenuManager* Menus = nullptr;
	MenuFX* Movie = nullptr;
	MenuLoading* Loading = nullptr;
	MenuStringLoading* Strings = nullptr;
};
} // namespace

TEST_F(LoadingTest, PercentageStopsTheProgressOnItsFrameAndBlinksOnlyWhenDone)
{
	Menus->PushMenu(Loading);
	ASSERT_TRUE(Loading->IsVisible());
	gameswf::character* anim = below(Loading, "loading_anim");
	gameswf::character* text = below(Loading, "continue_text");
	ASSERT_NE(nullptr, anim);
	ASSERT_NE(nullptr, text);
	const struct
	{
		int percentage;
		int frame;
		bool blinks;
	} cases[] = {{0, 0, false},	  {1, 1, false},	 {99, 99, false},	   {100, 100, true}, {150, 100, true},
				 {-5, 0, false},  {50, 50, false},	 {INT_MIN, 0, false}, {INT_MAX, 100, true}};
	for (const auto& c : cases)
	{
		// A marker alpha that only the blink replaces.
		Movie->SetColorTransform(text, 0x80FFFFFFu, 0);
		const float marker = alphaOf(text);
		sprite(anim)->set_play_state(gameswf::sprite_instance::PLAY);
		GameShell.timeMs = 2000 * 7 + 999;
		Loading->SetPercentage(c.percentage);
		EXPECT_EQ(c.frame, sprite(anim)->get_current_frame()) << c.percentage;
		EXPECT_EQ(gameswf::sprite_instance::STOP, sprite(anim)->get_play_state()) << c.percentage;
		EXPECT_FLOAT_EQ(c.blinks ? 1.0f : marker, alphaOf(text)) << c.percentage;
		GameShell.timeMs = 2000 * 7 + 1000;
		Loading->SetPercentage(c.percentage);
		EXPECT_FLOAT_EQ(c.blinks ? 0.0f : marker, alphaOf(text)) << c.percentage;
		// The clock wraps round without a jump in the blink.
		GameShell.timeMs = 0xFFFFFFFFu;
		Loading->SetPercentage(c.percentage);
		EXPECT_FLOAT_EQ(c.blinks ? (0xFFFFFFFFu % 2000 < 1000 ? 1.0f : 0.0f) : marker, alphaOf(text)) << c.percentage;
	}
}

TEST_F(LoadingTest, ShowHidesAndStopsTheContinueText)
{
	gameswf::character* text = below(Loading, "continue_text");
	ASSERT_NE(nullptr, text);
	Movie->SetColorTransform(text, 0xFFFFFFFFu, 0);
	sprite(text)->set_play_state(gameswf::sprite_instance::PLAY);
	Menus->PushMenu(Loading);
	EXPECT_FLOAT_EQ(0.0f, alphaOf(text));
	EXPECT_EQ(gameswf::sprite_instance::STOP, sprite(text)->get_play_state());
	// Invisible by its alpha only: the colour channels stay.
	EXPECT_FLOAT_EQ(1.0f, text->get_cxform().m_[0][0]);
	Menus->PopMenu(Loading);
	Menus->Update(false);
	EXPECT_FALSE(Loading->IsVisible());
}

TEST_F(LoadingTest, HintIsARandomRowsString)
{
	StringManager* strings = world().Strings;
	gameswf::character* hint = below(Loading, "loading.text");
	ASSERT_NE(nullptr, hint);
	// Strings of the sample's hints sheet (7) and menu sheet (2).
	const std::vector<zad::s32> ids = {(7 << 12) | 4, (7 << 12) | 5, (2 << 12) | 9, (7 << 12) | 20, (7 << 12) | 33};
	setHints(ids);
	for (const std::int32_t seed : {0, 1, 12345, -7777, 14348906})
	{
		Random::s_seed = seed;
		// The generator's draw, worked out here from its recurrence in 32-bit arithmetic.
		const std::int32_t product = static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) * 59051u + 177149u);
		const long long next = product % 14348907;
		const int index = static_cast<int>(std::llabs(next % static_cast<long long>(ids.size())));
		Movie->SetText(hint, "none");
		Menus->PushMenu(Loading);
		EXPECT_EQ(next, Random::s_seed) << seed;
		EXPECT_EQ(std::string(strings->getString(ids[index])), Movie->GetText(hint)) << seed;
		Menus->PopMenu(Loading);
		Menus->Update(false);
	}
}

TEST_F(LoadingTest, HintLeftAsItIsWithoutRowsOrString)
{
	gameswf::character* hint = below(Loading, "loading.text");
	ASSERT_NE(nullptr, hint);
	const struct
	{
		std::vector<zad::s32> ids;
		bool draws;
	} cases[] = {{{}, false}, {{-1}, true}, {{(15 << 12) | 1}, true}, {{(7 << 12) | 4000}, true}};
	for (const auto& c : cases)
	{
		setHints(c.ids);
		Random::s_seed = 42;
		Movie->SetText(hint, "movie text");
		Menus->PushMenu(Loading);
		EXPECT_EQ("movie text", std::string(Movie->GetText(hint))) << c.ids.size();
		EXPECT_EQ(c.draws, Random::s_seed != 42) << c.ids.size();
		Menus->PopMenu(Loading);
		Menus->Update(false);
	}
}

TEST_F(LoadingTest, ProgressBarFillsOnScreen)
{
	Menus->PushMenu(Loading);
	for (int frame = 0; frame < 8; ++frame)
		Menus->Update(false);
	const struct
	{
		int percentage;
		bool leftFilled, rightFilled;
	} cases[] = {{0, false, false}, {50, true, false}, {100, true, true}};
	// The bar lies at movie pixels x 90 to 390, y 226 to 238; the movie is drawn 1:1 from
	// the screen's top left.
	zad::video::SColor empty;
	for (const auto& c : cases)
	{
		Loading->SetPercentage(c.percentage);
		Driver->beginScene();
		Driver->setClearColor(zad::video::SColor(255, 0, 0, 0));
		Driver->clearBuffers(3);
		Menus->Draw(false);
		Driver->endScene();
		const zad::video::SColor left = zadtest::readPixel(120, 232);
		const zad::video::SColor right = zadtest::readPixel(300, 232);
		if (c.percentage == 0)
		{
			empty = left;
			EXPECT_TRUE(zadtest::nearRgb(right, empty.getRed(), empty.getGreen(), empty.getBlue()));
			continue;
		}
		EXPECT_NE(c.leftFilled, zadtest::nearRgb(left, empty.getRed(), empty.getGreen(), empty.getBlue()))
			<< c.percentage << " " << zadtest::rgbText(left);
		EXPECT_NE(c.rightFilled, zadtest::nearRgb(right, empty.getRed(), empty.getGreen(), empty.getBlue()))
			<< c.percentage << " " << zadtest::rgbText(right);
	}
}

TEST_F(LoadingTest, UnchangedLanguageClosesOnTheFirstUpdate)
{
	const size_t before = Movie->GetStackSize();
	Strings->m_reloadStrings = false;
	Menus->PushMenu(Strings);
	ASSERT_TRUE(Strings->IsVisible());
	EXPECT_EQ(3, Strings->m_phase);
	Menus->Update(false);
	EXPECT_EQ(before, Movie->GetStackSize());
	EXPECT_FALSE(Movie->IsStateInStack(Strings));
	EXPECT_EQ(0, GameShell.mainMenuVisits);
}

TEST_F(LoadingTest, ChangedLanguagePassesThroughThePhasesOneStepAtATime)
{
	Strings->m_reloadStrings = true;
	Strings->m_goToMainMenu = true;
	gameswf::character* circle = below(Strings, "anim_loading_circle");
	ASSERT_NE(nullptr, circle);
	Movie->GotoFrame(circle, 0, true);
	Menus->PushMenu(Strings);
	ASSERT_EQ(0, Strings->m_phase);
	Menus->m_localisationCursor = 5;

	// Phase 0 waits for the loading circle's animation.
	int steps = 0;
	while (Strings->m_phase == 0 && steps < 500)
	{
		// The movie alone: its own update would run the top menu's step as well.
		Movie->RenderFX::Update(40, false);
		Strings->Update();
		++steps;
	}
	ASSERT_EQ(1, Strings->m_phase);
	EXPECT_TRUE(Movie->IsAnimOver(circle));
	EXPECT_GT(steps, 10);
	EXPECT_EQ(0u, Menus->m_localisationCursor);

	// Phase 1: one menu per step, then one step that ends the pass.
	for (MenuBase* menu : Menus->m_menus)
		menu->SetIsLocalised(true);
	const size_t count = Menus->m_menus.size();
	for (size_t i = 0; i < count; ++i)
	{
		Strings->Update();
		EXPECT_EQ(i + 1, Menus->m_localisationCursor);
		EXPECT_EQ(1, Strings->m_phase) << i;
		MenuBase* done = Menus->m_menus[i];
		// Hidden menus are localised again when they are next shown; the visible one now.
		EXPECT_EQ(done->IsVisible(), done->IsLocalised()) << done->GetName();
		if (i + 1 < count)
		{
			EXPECT_TRUE(Menus->m_menus[i + 1]->IsLocalised());
		}
	}
	Strings->Update();
	EXPECT_EQ(2, Strings->m_phase);

	// Phase 2: the start-up's pre-caching stands at its end, so one step finishes it.
	Menus->m_stringCachingDone = false;
	const int state = Menus->m_stringCachingCursor;
	Strings->Update();
	EXPECT_TRUE(Menus->m_stringCachingDone);
	EXPECT_EQ(state, Menus->m_stringCachingCursor);
	EXPECT_EQ(2, Strings->m_phase);
	Strings->Update();
	EXPECT_EQ(3, Strings->m_phase);

	// Phase 3: to the main menu, once; the reset of the menus hides the screen, which clears
	// both flags.
	Strings->Update();
	EXPECT_EQ(1, GameShell.mainMenuVisits);
	EXPECT_FALSE(Strings->m_goToMainMenu);
	EXPECT_FALSE(Strings->m_reloadStrings);
	EXPECT_FALSE(Strings->IsVisible());
}

TEST_F(LoadingTest, HidingClearsBothFlags)
{
	Strings->m_reloadStrings = true;
	Strings->m_goToMainMenu = true;
	Menus->PushMenu(Strings);
	EXPECT_TRUE(Strings->m_reloadStrings);
	Menus->PopMenu(Strings);
	EXPECT_FALSE(Strings->m_reloadStrings);
	EXPECT_FALSE(Strings->m_goToMainMenu);
}

TEST_F(LoadingTest, LanguageChangeEndsInTheMainMenuWithinFrames)
{
	Strings->m_reloadStrings = true;
	Strings->m_goToMainMenu = true;
	Menus->PushMenu(Strings);
	for (MenuBase* menu : Menus->m_menus)
		menu->SetIsLocalised(true);
	int frames = 0;
	while (GameShell.mainMenuVisits == 0 && frames < 1000)
	{
		Menus->Update(false);
		++frames;
	}
	EXPECT_EQ(1, GameShell.mainMenuVisits);
	EXPECT_TRUE(Menus->m_stringCachingDone);
	EXPECT_EQ(Menus->m_menus.size(), Menus->m_localisationCursor);
	// Only the screen itself was visible while the pass went by.
	for (MenuBase* menu : Menus->m_menus)
		EXPECT_EQ(menu == Strings, menu->IsLocalised()) << menu->GetName();
	// Going to the main menu emptied the stacks.
	EXPECT_FALSE(Strings->IsVisible());
	EXPECT_EQ(0u, Movie->GetStackSize());
	// The manager's frame takes a bounded number of frames: the circle, one per menu, two to
	// finish the caching and one to leave.
	EXPECT_LE(frames, static_cast<int>(Menus->m_menus.size()) + 100);
}

TEST_F(LoadingTest, ScreensWithoutTheirClipsStillWork)
{
	// A fresh manager whose main movie has the two menu clips and nothing inside them.
	MenuManager::DestroyInstance();
	Menus = MenuManager::GetInstance();
	MenuFX* movie = Menus->LoadSWFFile(fixture("lists.swf").c_str(), 0);
	ASSERT_NE(nullptr, movie);
	Menus->RegisterMenu(Loading);
	Menus->RegisterMenu(Strings);
	ASSERT_TRUE(Loading->IsValidMenu());
	ASSERT_EQ(movie, Loading->GetMovie());
	EXPECT_EQ(nullptr, movie->Find("loading_anim", Loading->GetCurrentMenuContext()));
	setHints({(7 << 12) | 4});
	Menus->PushMenu(Loading);
	EXPECT_TRUE(Loading->IsVisible());
	for (const int percentage : {0, 50, 100, 150})
		Loading->SetPercentage(percentage);
	Menus->PopMenu(Loading);

	// Without a loading circle there is nothing to wait for.
	Strings->m_reloadStrings = true;
	Menus->PushMenu(Strings);
	ASSERT_EQ(0, Strings->m_phase);
	Strings->Update();
	EXPECT_EQ(1, Strings->m_phase);
	EXPECT_EQ(0u, Menus->m_localisationCursor);
}
