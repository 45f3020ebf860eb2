// Overlay animations on real movies: styles scanned from the in-game display's "anim_" clips,
// the twelve slots, combat texts, frames advanced by the frame time, the display pass that
// moves each style clip and puts it back, and a combat text read back over a 3D scene.
#include "FlashAnimManager.h"
#include "GLPixels.h"
#include "ICameraSceneNode.h"
#include "ISceneCollisionManager.h"
#include "OverlayDragTestSupport.h"
#include "SMesh.h"
#include "CMeshBuffer.h"
#include "GameSWFUtils.h"
#include "gameswf_edit_text.h"
#include "gameswf_freetype.h"
#include "gameswf_sprite.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

using namespace overlaytest;
using namespace zad;

namespace
{
const core::vector3df k_origin(0, 0, 0);

class FlashAnimTest : public MovieTest
{
protected:
	void SetUp() override
	{
		MovieTest::SetUp();
		if (IsSkipped())
			return;
		ASSERT_TRUE(load(Fx, "overlays.swf"));
		Anims->ScanForAnims(&Fx);
	}
	void TearDown() override
	{
		// The styles hold clips of the movie: let them go while the SWF layer exists.
		Anims->ScanForAnims(nullptr);
		Fx.Unload();
		MovieTest::TearDown();
	}
	gameswf::sprite_instance* styleClip(int style)
	{
		return static_cast<gameswf::sprite_instance*>(Anims->GetStyle(style)->clip.get_ptr());
	}

	FlashAnimManager* Anims = FlashAnimManager::GetInstance();
	MenuFX Fx;
};

std::string textOf(gameswf::character* clip)
{
	return clip && clip->is(gameswf::character::EDIT_TEXT) ? static_cast<gameswf::edit_text_character*>(clip)->get_text()
														   : std::string("<none>");
}
} // namespace

TEST_F(FlashAnimTest, ScanTakesTheAnimClipsDepthFirstAndHidesThem)
{
	struct Row
	{
		const char* name;
		const char* text; // name of the text clip, null for none
		int frames;
	};
	const Row rows[] = {{"anim_sct_normaldamage", "sct_normaldamage_text", 16},
						{"anim_sct_block", nullptr, 4},
						{"anim_dup", nullptr, 2},
						{"anim_dup", nullptr, 5},
						{"anim_two_texts", "a_text", 3}};
	ASSERT_EQ(5, Anims->GetStyleCount());
	for (int i = 0; i < 5; ++i)
	{
		const FlashAnimManager::SWFData* style = Anims->GetStyle(i);
		ASSERT_NE(nullptr, style);
		EXPECT_EQ(rows[i].name, style->clip->get_name()) << i;
		EXPECT_EQ(rows[i].frames, Fx.GetFrameCount(style->clip.get_ptr())) << i;
		EXPECT_FALSE(style->clip->get_visible()) << rows[i].name;
		if (rows[i].text)
		{
			ASSERT_TRUE(style->textClip) << rows[i].name;
			EXPECT_EQ(rows[i].text, style->textClip->get_name());
		}
		else
			EXPECT_FALSE(style->textClip) << rows[i].name;
	}
	EXPECT_TRUE(Fx.Find("plain")->get_visible());
	EXPECT_EQ(nullptr, Anims->GetStyle(5));
	EXPECT_EQ(nullptr, Anims->GetStyle(-1));
}

TEST_F(FlashAnimTest, StyleNamesMapToTheLastClipOfThatName)
{
	const struct
	{
		const char* name;
		int style;
	} rows[] = {{"anim_sct_normaldamage", 0}, {"anim_sct_block", 1}, {"anim_dup", 3}, {"anim_two_texts", 4},
				{"anim_reward_gold", 0},	  {"plain", 0},			 {"", 0},		  {nullptr, 0}};
	for (const auto& r : rows)
		EXPECT_EQ(r.style, Anims->GetStyleIdFromName(r.name)) << (r.name ? r.name : "null");
}

TEST_F(FlashAnimTest, TwelveSlotsPlayAndAThirteenthIsDropped)
{
	for (int i = 0; i < FlashAnimManager::MAX_ANIMS; ++i)
	{
		EXPECT_EQ(i, Anims->FindAvailableAnimContextID());
		FlashAnimContext* c = Anims->PlayFlashAnim(1, i, 100 + i, 0, 0);
		ASSERT_EQ(&Anims->GetContext(i), c);
	}
	EXPECT_EQ(-1, Anims->FindAvailableAnimContextID());
	EXPECT_EQ(nullptr, Anims->PlayScrollingCombatValue(0, k_origin, 5, 0));
	EXPECT_EQ(nullptr, Anims->PlayScrollingCombatText(0, k_origin, "x", 0));
	EXPECT_EQ(nullptr, Anims->PlayFlashAnim(0, 1, 2, 3, 0));
	for (int i = 0; i < FlashAnimManager::MAX_ANIMS; ++i)
	{
		const FlashAnimContext& c = Anims->GetContext(i);
		EXPECT_EQ(i, c.x);
		EXPECT_EQ(100 + i, c.y);
		EXPECT_EQ(1, c.styleId);
		EXPECT_EQ(1u, c.flags);
	}
	// A stopped slot is the first one taken again.
	Anims->StopFlashAnim(7);
	EXPECT_EQ(0u, Anims->GetContext(7).flags);
	EXPECT_EQ(7, Anims->FindAvailableAnimContextID());
	EXPECT_EQ(&Anims->GetContext(7), Anims->PlayScrollingCombatValue(0, k_origin, 9, 0));
	// Slots outside the twelve are refused.
	Anims->StopFlashAnim(-1);
	Anims->StopFlashAnim(12);
	EXPECT_EQ(-1, Anims->FindAvailableAnimContextID());
}

TEST_F(FlashAnimTest, CombatValuesAreWrittenAsDecimalNumbers)
{
	const struct
	{
		int value;
		const char* text;
	} rows[] = {{1234, "1234"}, {-5, "-5"}, {0, "0"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
	for (const auto& r : rows)
	{
		FlashAnimContext* c = Anims->PlayScrollingCombatValue(0, k_origin, r.value, 0x00ff8000u);
		ASSERT_NE(nullptr, c);
		EXPECT_STREQ(r.text, c->text);
		EXPECT_EQ(0x00ff8000u, c->color);
		EXPECT_EQ(3u, c->flags);
		EXPECT_EQ(0, c->frame);
		EXPECT_EQ(0, c->elapsed);
		EXPECT_EQ(0, c->styleId);
		Anims->StopFlashAnim(0);
	}
}

TEST_F(FlashAnimTest, CombatTextsOfMoreThanTenCharactersAreNotCopied)
{
	const struct
	{
		const char* text;
		bool copied;
	} rows[] = {{"Block", true}, {"0123456789", true}, {"", true}, {"0123456789A", false}, {nullptr, false},
				{"a much longer text than the slot holds", false}};
	for (const auto& r : rows)
	{
		FlashAnimContext context;
		std::strcpy(context.text, "old");
		EXPECT_EQ(r.copied, context.SetText(r.text));
		EXPECT_STREQ(r.copied ? r.text : "old", context.text);
		// A combat text shows nothing rather than the text of the slot's previous use.
		ASSERT_NE(nullptr, Anims->PlayScrollingCombatValue(1, k_origin, 77, 0));
		FlashAnimContext* c = nullptr;
		Anims->StopFlashAnim(0);
		c = Anims->PlayScrollingCombatText(1, k_origin, r.text, 0xff00ff00u);
		ASSERT_NE(nullptr, c);
		EXPECT_STREQ(r.copied ? r.text : "", c->text);
		EXPECT_EQ(0xff00ff00u, c->color);
		Anims->StopFlashAnim(0);
	}
}

TEST_F(FlashAnimTest, PlayAtAPointKeepsTheColourAndTextOfThePreviousUse)
{
	ASSERT_NE(nullptr, Anims->PlayScrollingCombatValue(1, k_origin, 42, 0x11223344u));
	Anims->StopFlashAnim(0);
	FlashAnimContext* c = Anims->PlayFlashAnim(2, -7, 9, 3, 0x10);
	ASSERT_NE(nullptr, c);
	EXPECT_EQ(-7, c->x);
	EXPECT_EQ(9, c->y);
	EXPECT_EQ(3, c->frame);
	EXPECT_EQ(0x11u, c->flags);
	EXPECT_EQ(2, c->styleId);
	EXPECT_EQ(0x11223344u, c->color);
	EXPECT_STREQ("42", c->text);
}

TEST_F(FlashAnimTest, WorldPointsArePlacedAtTheirScreenPosition)
{
	scene::ICameraSceneNode* camera = Scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, -20), k_origin);
	camera->OnAnimate(0);
	camera->updateAbsolutePosition(false);
	camera->render(nullptr);
	const core::vector3df points[] = {k_origin, core::vector3df(4, 2, 0), core::vector3df(-3, -5, 1)};
	for (const core::vector3df& p : points)
	{
		const core::position2di screen = Scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p, camera);
		FlashAnimContext* value = Anims->PlayScrollingCombatValue(0, p, 1, 0);
		FlashAnimContext* anim = Anims->PlayFlashAnim(0, p, 2, 0);
		ASSERT_NE(nullptr, value);
		ASSERT_NE(nullptr, anim);
		EXPECT_EQ(screen.X, value->x);
		EXPECT_EQ(screen.Y, value->y);
		EXPECT_EQ(screen.X, anim->x);
		EXPECT_EQ(screen.Y, anim->y);
		EXPECT_EQ(2, anim->frame);
		Anims->StopFlashAnim(0);
		Anims->StopFlashAnim(1);
	}
	EXPECT_EQ(160, Anims->PlayScrollingCombatValue(0, k_origin, 1, 0)->x);
}

TEST(FlashAnimPeriod, PeriodIsTheTruncatedFrameTimeAndAtLeastOneMillisecond)
{
	const struct
	{
		float rate;
		int period;
	} rows[] = {{25, 40},
				{12, 83},
				{30, 33},
				{60, 16},
				{0.5f, 2000},
				{1000, 1},
				// Above 1000 frames a second a whole period would be 0 ms.
				{1001, 1},
				{255.99f, 3},
				{1e9f, 1},
				// No rate plays at the player's default of 12 frames a second.
				{0, 83},
				{-25, 83},
				{std::numeric_limits<float>::quiet_NaN(), 83},
				{std::numeric_limits<float>::infinity(), 83}};
	for (const auto& r : rows)
		EXPECT_EQ(r.period, FlashAnimManager::GetFramePeriod(r.rate)) << r.rate;
}

TEST_F(FlashAnimTest, FramesAdvanceOncePerWholePeriodOfFrameTime)
{
	// 25 frames a second: 40 ms a frame. Frame times are capped at 40 ms.
	const struct
	{
		zad::u32 dt;
		int frame;	 // after the update
		int elapsed; // after the update
	} steps[] = {{40, 0, 40}, {40, 1, 40}, {10, 2, 10}, {0, 2, 10}, {29, 2, 39}, {2, 3, 1}, {500, 4, 1}, {40, 5, 1}};
	FlashAnimContext* c = Anims->PlayFlashAnim(0, 0, 0, 0, 0);
	ASSERT_NE(nullptr, c);
	for (const auto& s : steps)
	{
		Shell.Dt = s.dt;
		Anims->Update();
		EXPECT_EQ(s.frame, c->frame) << "dt " << s.dt;
		EXPECT_EQ(s.elapsed, c->elapsed) << "dt " << s.dt;
	}
}

TEST_F(FlashAnimTest, AnimationsWithTheStopFlagEndOnTheClipsFrameCount)
{
	// Style 1 has 4 frames: a combat text (flags 3) ends when its frame reaches 4; an animation
	// without the stop flag keeps counting past the clip's frames.
	Shell.Dt = 40;
	FlashAnimContext* stopping = Anims->PlayFlashAnim(1, 0, 0, 0, FlashAnimContext::FLAG_STOP_AT_END);
	FlashAnimContext* looping = Anims->PlayFlashAnim(1, 0, 0, 0, 0);
	const FlashAnimContext* idle = &Anims->GetContext(2);
	ASSERT_NE(nullptr, stopping);
	ASSERT_NE(nullptr, looping);
	for (int update = 1; update <= 5; ++update)
	{
		Anims->Update();
		EXPECT_EQ(update < 5, stopping->IsPlaying()) << "update " << update;
		EXPECT_EQ(update - 1, looping->frame);
	}
	EXPECT_EQ(4, stopping->frame);
	EXPECT_EQ(0u, stopping->flags);
	for (int update = 0; update < 10; ++update)
		Anims->Update();
	EXPECT_EQ(14, looping->frame);
	EXPECT_TRUE(looping->IsPlaying());
	EXPECT_FALSE(idle->IsPlaying());
}

TEST_F(FlashAnimTest, DrawMovesEachStyleClipForItsSlotAndPutsItBack)
{
	gameswf::sprite_instance* clip = styleClip(0);
	gameswf::character* text = Anims->GetStyle(0)->textClip.get_ptr();
	ASSERT_NE(nullptr, Anims->PlayFlashAnim(0, 30, 200, 5, 0));
	FlashAnimContext* value = Anims->PlayScrollingCombatValue(0, k_origin, -5, 0x00ff8000u);
	ASSERT_NE(nullptr, value);
	value->x = 50;
	value->y = 100;
	value->frame = 7;

	// Where each slot puts the clip: its y across, its x down, from the clip's own position.
	struct Seen
	{
		float x, y;
		int frame;
		std::string text;
	};
	std::vector<Seen> seen;
	struct Probe
	{
		gameswf::sprite_instance* clip;
		gameswf::character* text;
		std::vector<Seen>* seen;
	} probe{clip, text, &seen};
	Fx.RegisterDisplayCallback(clip, [](const gameswf::render_state&, void* data) {
		Probe* p = static_cast<Probe*>(data);
		p->seen->push_back({p->clip->get_matrix().m_[0][2] / 20.0f, p->clip->get_matrix().m_[1][2] / 20.0f,
							p->clip->get_current_frame(), textOf(p->text)});
	}, &probe);
	Driver->beginScene();
	Anims->Draw();
	Driver->endScene();
	Fx.RegisterDisplayCallback(clip, nullptr, nullptr);

	ASSERT_EQ(2u, seen.size());
	EXPECT_EQ(10 + 200, seen[0].x);
	EXPECT_EQ(20 + 30, seen[0].y);
	EXPECT_EQ(5, seen[0].frame);
	EXPECT_EQ(10 + 100, seen[1].x);
	EXPECT_EQ(20 + 50, seen[1].y);
	EXPECT_EQ(7, seen[1].frame);
	EXPECT_EQ("-5", seen[1].text);
	// Back in place and hidden; the text keeps the last slot's colour.
	EXPECT_EQ(10 * 20, clip->get_matrix().m_[0][2]);
	EXPECT_EQ(20 * 20, clip->get_matrix().m_[1][2]);
	EXPECT_FALSE(clip->get_visible());
	const gameswf::cxform& cx = text->get_cxform();
	EXPECT_EQ(0.0f, cx.m_[0][0]);
	EXPECT_EQ(255.0f, cx.m_[0][1]);
	EXPECT_EQ(128.0f, cx.m_[1][1]);
	EXPECT_EQ(0.0f, cx.m_[2][1]);
	EXPECT_EQ(1.0f, cx.m_[3][0]);
	EXPECT_EQ(0.0f, cx.m_[3][1]);
}

TEST_F(FlashAnimTest, AMovieWithoutAnimClipsStartsNothing)
{
	MenuFX other;
	ASSERT_TRUE(load(other, "dragdrop.swf"));
	Anims->ScanForAnims(&other);
	EXPECT_EQ(0, Anims->GetStyleCount());
	const int style = Anims->GetStyleIdFromName("anim_sct_normaldamage");
	EXPECT_EQ(0, style);
	// The answer 0 names no style: nothing starts, nothing is drawn.
	EXPECT_EQ(nullptr, Anims->PlayScrollingCombatValue(style, k_origin, 10, 0));
	EXPECT_EQ(nullptr, Anims->PlayScrollingCombatText(style, k_origin, "Stun", 0));
	EXPECT_EQ(nullptr, Anims->PlayFlashAnim(style, 1, 1, 0, 0));
	EXPECT_EQ(0, Anims->FindAvailableAnimContextID());
	Anims->Update();
	Driver->beginScene();
	Anims->Draw();
	Driver->endScene();
	Anims->ScanForAnims(nullptr);
	other.Unload();
}

TEST_F(FlashAnimTest, StyleIndicesOutsideTheListAreRefused)
{
	for (int style : {-1, 5, 1000, INT_MIN})
	{
		EXPECT_EQ(nullptr, Anims->PlayScrollingCombatValue(style, k_origin, 1, 0)) << style;
		EXPECT_EQ(nullptr, Anims->PlayScrollingCombatText(style, k_origin, "1", 0)) << style;
		EXPECT_EQ(nullptr, Anims->PlayFlashAnim(style, 0, 0, 0, 0)) << style;
		EXPECT_EQ(nullptr, Anims->PlayFlashAnim(style, k_origin, 0, 0)) << style;
	}
	EXPECT_EQ(0, Anims->FindAvailableAnimContextID());
}

TEST_F(FlashAnimTest, ACombatTextIsDrawnOverTheSceneWhereItsSlotPutsIt)
{
	// The scene: a blue quad filling the view of a camera looking at the origin.
	scene::SMeshBuffer* mb = new scene::SMeshBuffer();
	const video::SColor blue(255, 0, 0, 255);
	const core::vector3df corners[4] = {{-40, -40, 5}, {40, -40, 5}, {40, 40, 5}, {-40, 40, 5}};
	for (const core::vector3df& c : corners)
		mb->Vertices.push_back(video::S3DVertex(c, core::vector3df(0, 0, -1), blue, core::vector2df(0, 0)));
	for (u16 i : {0, 1, 2, 0, 2, 3})
		mb->Indices.push_back(i);
	mb->Material.setFlag(video::EMF_LIGHTING, false);
	mb->Material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	mb->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(mb);
	mb->drop();
	mesh->BoundingBox = mb->getBoundingBox();
	ASSERT_NE(nullptr, Scene->addMeshSceneNode(mesh));
	mesh->drop();
	scene::ICameraSceneNode* camera = Scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, -20), k_origin);
	camera->OnAnimate(0);
	camera->updateAbsolutePosition(false);
	camera->render(nullptr);

	// The origin is the screen's centre (160, 240); the clip at (10, 20) is drawn at
	// (10 + 240, 20 + 160), its 120 x 30 text field there: "88" in orange.
	FlashAnimContext* c = Anims->PlayScrollingCombatValue(0, k_origin, 88, 0x00ff8000u);
	ASSERT_NE(nullptr, c);
	ASSERT_EQ(160, c->x);
	ASSERT_EQ(240, c->y);
	const auto drawScene = [&] {
		Driver->setClearColor(video::SColor(255, 0, 0, 0));
		Driver->beginScene();
		Driver->clearBuffers(3);
		Scene->drawAll();
		Anims->Draw();
		Driver->endScene();
	};
	struct Found
	{
		int count = 0, left = 320, right = -1, top = 480, bottom = -1;
	};
	const auto findOrange = [] {
		Found f;
		for (int y = 0; y < zadtest::kWindowHeight; ++y)
			for (int x = 0; x < zadtest::kWindowWidth; ++x)
				if (zadtest::nearRgb(zadtest::readPixel(x, y), 255, 128, 0))
				{
					++f.count;
					f.left = std::min(f.left, x);
					f.right = std::max(f.right, x);
					f.top = std::min(f.top, y);
					f.bottom = std::max(f.bottom, y);
				}
		return f;
	};
	drawScene();
	// The movie's 480 pixels across fill the window's 320; down, one pixel is one pixel.
	const auto windowX = [](float movieX) { return static_cast<int>(movieX * zadtest::kWindowWidth / 480.0f); };
	const Found text = findOrange();
	EXPECT_GE(text.count, 20);
	EXPECT_GE(text.left, windowX(250));
	EXPECT_LE(text.right, windowX(250 + 120));
	EXPECT_GE(text.top, 180);
	EXPECT_LE(text.bottom, 180 + 30);
	// Two digits of a 24-pixel face, about a digit high.
	EXPECT_GE(text.right - text.left + 1, windowX(20));
	EXPECT_GE(text.bottom - text.top + 1, 12);
	// Around the text, and where the slot's coordinates would put it unexchanged, the scene.
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(text.left - 3, (text.top + text.bottom) / 2), 0, 0, 255))
		<< zadtest::rgbText(zadtest::readPixel(text.left - 3, (text.top + text.bottom) / 2));
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(text.left, text.bottom + 6), 0, 0, 255));
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(windowX(10 + 160 + 8), 20 + 240 + 12), 0, 0, 255));

	// The slot plays the clip's 16 frames and ends on the 17th update; then nothing is drawn.
	int updates = 0;
	while (c->IsPlaying() && updates < 100)
	{
		Anims->Update();
		++updates;
	}
	EXPECT_EQ(17, updates);
	drawScene();
	EXPECT_EQ(0, findOrange().count);
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(text.left + 4, (text.top + text.bottom) / 2), 0, 0, 255));
}

TEST_F(FlashAnimTest, CombatDigitsArePreloadedInTheTextFontOfTheirStyles)
{
	// Only "anim_sct_normaldamage" of the digit styles is in this movie, with its text at
	// 24 pixels in the device face; without a string manager the texts of words are skipped.
	gameswf::glyph_texture_cache* atlas = RenderFX::s_default_context->m_glyph_provider->get_texture_cache();
	ASSERT_NE(nullptr, atlas);
	const size_t before = atlas->get_used_count();
	Anims->PreloadSCTGlyphs();
	const size_t placed = atlas->get_used_count() - before;
	EXPECT_GE(placed, 10u);
	// Every character of the set is there already; a second preload places nothing.
	EXPECT_EQ(18, Fx.PreloadGlyphs(GameSWFUtils::CACHE_CHARS_NUMBERS, "Komatuna P", 24, false, false));
	Anims->PreloadSCTGlyphs();
	EXPECT_EQ(before + placed, atlas->get_used_count());
	// Another size is not.
	EXPECT_EQ(1, Fx.PreloadGlyphs("7", "Komatuna P", 23, false, false));
	EXPECT_EQ(before + placed + 1, atlas->get_used_count());
}
