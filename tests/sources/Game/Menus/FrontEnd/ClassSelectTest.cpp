// The class selection on the real menu movie with its 3-D scene: the class scene, hero and
// decor written by the shared ".bdae" fixture writer (make_class_selection.py), the heroes
// spawned as characters of the design tables, the scene drawn by the movie's display callback
// and read back from the GL ES context.
#include "CColladaDatabase.h"
#include "CSceneNode.h"
#include "ICameraSceneNode.h"
#include "ISceneNode.h"
#include "MenuCharacterSelect.h"
#include "MenuEnterName.h"
#include "ObjectManager.h"
#include "ScreensTestSupport.h"
#include "GLPixels.h"
#include "zadMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using screens::World;

class ClassSelectTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		world.reset(new World());
		if (!world->ok())
			GTEST_SKIP() << "no GL ES context or no menu movies";
		menu = MenuCharacterSelect::GetInstance();
		ASSERT_TRUE(menu->IsValidMenu());
	}
	void TearDown() override
	{
		if (menu && world && world->ok() && menu->IsVisible())
			world->menus->PopMenu(menu);
		world.reset();
	}
	void show()
	{
		world->menus->PushMenu(menu);
		ASSERT_TRUE(menu->IsVisible());
		ASSERT_NE(nullptr, menu->GetScene());
	}
	//! Updates until the scene rests on a class (at most 100 frames).
	void settle()
	{
		for (int i = 0; i < 100; ++i)
		{
			menu->Update();
			if (menu->IsReady() && menu->GetShownClass() == menu->GetSelectedClass())
				return;
		}
	}
	std::string text(const char* path) const
	{
		MenuFX* movie = menu->GetMovie();
		const char* t = movie->GetText(movie->Find(path, menu->GetCurrentMenuContext()));
		return t ? t : "";
	}
	void click(const char* button)
	{
		RenderFX::Event event;
		event.type = RenderFX::EVENT_CLICKED;
		event.character = menu->GetMovie()->Find(button, menu->GetCurrentMenuContext());
		ASSERT_NE(nullptr, event.character) << button;
		menu->OnEvent(event);
	}
	void drag(float x)
	{
		RenderFX::Event event;
		event.type = RenderFX::EVENT_DRAG;
		event.character = menu->GetMovie()->Find("class_select", menu->GetCurrentMenuContext());
		event.cursor.x = x;
		menu->OnEvent(event);
	}
	void release()
	{
		RenderFX::Event event;
		event.type = RenderFX::EVENT_RELEASE;
		menu->OnEvent(event);
	}
	//! A localised text as an HTML field shows it: without its tags.
	std::string shown(int id) const
	{
		std::string out;
		bool tag = false;
		for (const char* c = world->strings->getString(id); c && *c; ++c)
		{
			if (*c == '<')
				tag = true;
			else if (*c == '>')
				tag = false;
			else if (!tag)
				out += *c;
		}
		return out;
	}
	//! The start and end of a clip of the scene (the fixture's table).
	static float clipEnd(const char* clip)
	{
		struct Clip
		{
			const char* name;
			float start, end;
		} clips[] = {{"lol_1_idle", 0, 400},	 {"lol_1_to_2", 500, 900},  {"lol_2_idle", 1000, 1400},
					 {"lol_2_to_1", 1500, 1900}, {"lol_2_to_3", 2000, 2400}, {"lol_3_idle", 2500, 2900},
					 {"lol_3_to_2", 3000, 3400}};
		for (const Clip& c : clips)
			if (std::strcmp(c.name, clip) == 0)
				return c.end;
		return -1;
	}

	std::unique_ptr<World> world;
	MenuCharacterSelect* menu = nullptr;
};
} // namespace

TEST_F(ClassSelectTest, ShowSetsTheSceneCameraUp)
{
	show();
	zad::scene::ICameraSceneNode* camera = menu->GetCamera();
	ASSERT_NE(nullptr, camera);
	EXPECT_EQ(camera, world->scene()->getActiveCamera());
	EXPECT_EQ(zad::core::vector3df(0, 0, 1), camera->getUpVector());
	EXPECT_FLOAT_EQ(50.0f, camera->getNearValue());
	EXPECT_FLOAT_EQ(50000.0f, camera->getFarValue());
	// One and a half times the field of view of the scene file's camera.
	zad::f32 fileFov = 0;
	{
		const zad::collada::CColladaDatabase database(MenuCharacterSelect::k_sceneFile,
													  &zad::collada::CColladaDatabase::DefaultFactory);
		zad::scene::ISceneNode* scene = database.constructScene();
		ASSERT_NE(nullptr, scene);
		auto* fileCamera = static_cast<zad::scene::ICameraSceneNode*>(
			scene->getSceneNodeFromType(zad::collada::ESNT_COLLADA_CAMERA));
		ASSERT_NE(nullptr, fileCamera);
		fileFov = fileCamera->getFOV();
		scene->drop();
	}
	EXPECT_GT(fileFov, 0.1f);
	EXPECT_NEAR(fileFov * 1.5f, camera->getFOV(), 1e-5f);
	EXPECT_FALSE(menu->GetProjection().getDefinitelyIdentityMatrix());
	// The resting pose of the Warrior, ready for input; the title music plays.
	EXPECT_TRUE(menu->IsReady());
	EXPECT_EQ(0, menu->GetSelectedClass());
	EXPECT_EQ(-1, menu->GetShownClass());
	EXPECT_FLOAT_EQ(0.0f, menu->GetClipStart());
	EXPECT_FLOAT_EQ(400.0f, menu->GetClipEnd());
	ASSERT_FALSE(world->shell.music.empty());
	EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::Sounds>("DavodiBarracksMusic"), world->shell.music.back());
}

TEST_F(ClassSelectTest, TheFirstUpdateMovesToTheWarrior)
{
	show();
	menu->Update();
	EXPECT_EQ(0, menu->GetShownClass());
	EXPECT_FALSE(menu->IsReady());
	EXPECT_FLOAT_EQ(clipEnd("lol_2_to_1"), menu->GetClipEnd());
	EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::CharacterTable>("KnightPlayerBase"), menu->GetClassRow());
	EXPECT_EQ(shown(24757), text("class_title.text"));
	EXPECT_EQ(shown(24861), text("class_description.text"));
	// The arrows: only the right one.
	MenuFX* movie = menu->GetMovie();
	EXPECT_TRUE(movie->Find("btn_right", menu->GetCurrentMenuContext())->get_visible());
	EXPECT_FALSE(movie->Find("btn_left", menu->GetCurrentMenuContext())->get_visible());
	// The projection is handed to the camera every frame.
	EXPECT_EQ(menu->GetProjection(), menu->GetCamera()->getProjectionMatrix());
}

TEST_F(ClassSelectTest, MovesPlayTheirClipsAndInputWaitsForTheRest)
{
	show();
	settle();
	ASSERT_TRUE(menu->IsReady());
	struct Step
	{
		const char* button;
		int selected;
		const char* clip;
		int title;
	} steps[] = {{"btn_right", 1, "lol_1_to_2", 24758},
				 {"btn_right", 2, "lol_2_to_3", 24759},
				 {"btn_left", 1, "lol_3_to_2", 24758},
				 {"btn_left", 0, "lol_2_to_1", 24757}};
	for (const Step& s : steps)
	{
		const size_t sounds = world->shell.effects.size();
		click(s.button);
		EXPECT_EQ(s.selected, menu->GetSelectedClass()) << s.clip;
		ASSERT_EQ(sounds + 1, world->shell.effects.size());
		EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::Sounds>("MenuSelect"), world->shell.effects.back());
		menu->Update();
		EXPECT_FLOAT_EQ(clipEnd(s.clip), menu->GetClipEnd()) << s.clip;
		EXPECT_EQ(shown(s.title), text("class_title.text")) << s.clip;
		// A tap while the move plays is ignored.
		ASSERT_FALSE(menu->IsReady());
		click("btn_right");
		click("btn_left");
		EXPECT_EQ(s.selected, menu->GetSelectedClass()) << s.clip;
		settle();
		EXPECT_TRUE(menu->IsReady()) << s.clip;
	}
	// No class beyond the ends.
	click("btn_left");
	EXPECT_EQ(0, menu->GetSelectedClass());
}

TEST_F(ClassSelectTest, DragsOfMoreThanAHundredTwipsSelectTheNeighbour)
{
	show();
	settle();
	click("btn_right");
	settle();
	ASSERT_EQ(1, menu->GetSelectedClass());
	struct Case
	{
		float start;
		float to;
		int selected;
	} cases[] = {{1000, 1100, 1}, {1000, 1101, 0}, {1000, 899, 2}, {1000, 900, 1}};
	for (const Case& c : cases)
	{
		release();
		drag(c.start);
		drag(c.to);
		EXPECT_EQ(c.selected, menu->GetSelectedClass()) << c.to;
		// Back to the Rogue for the next case.
		if (menu->GetSelectedClass() != 1)
		{
			settle();
			release();
			click(c.selected == 0 ? "btn_right" : "btn_left");
			settle();
		}
	}
	// From the Mage further left: nothing.
	click("btn_right");
	settle();
	release();
	drag(1000);
	drag(500);
	EXPECT_EQ(2, menu->GetSelectedClass());
}

TEST_F(ClassSelectTest, DecorDummiesSpawnTheirDecorAndMalformedOnesAreSkipped)
{
	show();
	ObjectManager& objects = world->level.objects();
	GameObject* decor = objects.GetObjectByName("brazier_00", false);
	zad::u32 index = 0;
	for (; !decor && index < 40; ++index)
	{
		char name[32];
		std::snprintf(name, sizeof(name), "brazier_%02u", index);
		decor = objects.GetObjectByName(name, false);
	}
	ASSERT_NE(nullptr, decor);
	EXPECT_EQ("AnimatedDecor", decor->GetGameType());
	RenderObject* render = decor->GetRenderObject();
	ASSERT_NE(nullptr, render);
	ASSERT_NE(nullptr, render->GetNode());
	EXPECT_EQ(zad::core::vector3df(150, 250, 0), render->GetNode()->getPosition());
	// Only the brazier and the three heroes.
	EXPECT_EQ(4, objects.GetObjectCount());
	for (int i = 0; i < MenuCharacterSelect::k_classCount; ++i)
		ASSERT_NE(nullptr, menu->GetClassCharacter(i)) << i;
}

TEST_F(ClassSelectTest, HideFlushesObjectsAndAnimationSets)
{
	show();
	menu->Update();
	ASSERT_GT(world->level.objects().GetObjectCount(), 0);
	world->menus->PopMenu(menu);
	EXPECT_FALSE(menu->IsVisible());
	EXPECT_EQ(0, world->level.objects().GetObjectCount());
	EXPECT_EQ(nullptr, menu->GetScene());
	EXPECT_EQ(nullptr, menu->GetClassCharacter(0));
	EXPECT_EQ(0u, world->scene()->getRootSceneNode()->getChildren().size());
	// Shown again, everything is built anew.
	show();
	EXPECT_EQ(4, world->level.objects().GetObjectCount());
}

TEST_F(ClassSelectTest, TheMovieDrawsThreeHeroesWithTheChosenOneCentred)
{
	show();
	settle();
	// The clips the movie draws after "class_select" (title, panel, arrows) cover the scene:
	// only the pane stays, so the whole picture shows.
	menu->MakeAllChildInvisible();
	menu->GetCurrentMenuContext()->set_visible(true);
	menu->GetMovie()->Find("class_select", menu->GetCurrentMenuContext())->set_visible(true);
	for (int round = 0; round < 2; ++round)
	{
		world->frame();
		// Red hero pixels on a coarse grid, grouped into blobs by 8-neighbourhood.
		const int step = 4;
		const int w = zadtest::kWindowWidth / step;
		const int h = zadtest::kWindowHeight / step;
		std::vector<int> label(static_cast<size_t>(w * h), 0);
		std::vector<bool> red(static_cast<size_t>(w * h), false);
		std::vector<zad::u8> pixels(static_cast<size_t>(zadtest::kWindowWidth * zadtest::kWindowHeight * 4));
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, zadtest::kWindowWidth, zadtest::kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
		if (const char* dump = std::getenv("ZAD_DUMP_FRAME"))
		{
			FILE* f = std::fopen((std::string(dump) + std::to_string(round) + ".ppm").c_str(), "wb");
			std::fprintf(f, "P6 %d %d 255\n", zadtest::kWindowWidth, zadtest::kWindowHeight);
			for (int y = zadtest::kWindowHeight - 1; y >= 0; --y)
				for (int x = 0; x < zadtest::kWindowWidth; ++x)
					std::fwrite(&pixels[static_cast<size_t>((y * zadtest::kWindowWidth + x) * 4)], 1, 3, f);
			std::fclose(f);
		}
		for (int gy = 0; gy < h; ++gy)
			for (int gx = 0; gx < w; ++gx)
			{
				const zad::u8* p = &pixels[static_cast<size_t>(((zadtest::kWindowHeight - 1 - gy * step) *
																 zadtest::kWindowWidth + gx * step) * 4)];
				red[static_cast<size_t>(gy * w + gx)] = p[0] > 150 && p[1] < 110 && p[2] < 110;
			}
		struct Blob
		{
			double x = 0, y = 0;
			int n = 0;
		};
		std::vector<Blob> blobs;
		for (int start = 0; start < w * h; ++start)
		{
			if (!red[static_cast<size_t>(start)] || label[static_cast<size_t>(start)])
				continue;
			blobs.emplace_back();
			std::vector<int> todo{start};
			label[static_cast<size_t>(start)] = static_cast<int>(blobs.size());
			while (!todo.empty())
			{
				const int at = todo.back();
				todo.pop_back();
				Blob& b = blobs.back();
				b.x += (at % w) * step;
				b.y += (at / w) * step;
				++b.n;
				for (int dy = -1; dy <= 1; ++dy)
					for (int dx = -1; dx <= 1; ++dx)
					{
						const int x = at % w + dx;
						const int y = at / w + dy;
						const int n = y * w + x;
						if (x >= 0 && x < w && y >= 0 && y < h && red[static_cast<size_t>(n)] &&
							!label[static_cast<size_t>(n)])
						{
							label[static_cast<size_t>(n)] = label[static_cast<size_t>(at)];
							todo.push_back(n);
						}
					}
			}
		}
		int heroes = 0;
		bool centred = false;
		for (Blob& b : blobs)
		{
			if (b.n < 4)
				continue;
			++heroes;
			const double cx = b.x / b.n;
			const double cy = b.y / b.n;
			if (std::abs(cx - zadtest::kWindowWidth / 2) < 40 && std::abs(cy - zadtest::kWindowHeight / 2) < 40)
				centred = true;
		}
		EXPECT_EQ(3, heroes) << "round " << round;
		EXPECT_TRUE(centred) << "round " << round;
		// The Rogue next: the camera moves to it.
		click("btn_right");
		settle();
	}
}

TEST_F(ClassSelectTest, BackFromTheNameEntryShowsTheSelectionOnceAndItsHiddenBackTakesNoTap)
{
	show();
	settle();
	const size_t sceneNodes = world->scene()->getRootSceneNode()->getChildren().size();
	MenuEnterName* names = MenuEnterName::GetInstance();
	MenuFX* movie = menu->GetMovie();
	ASSERT_EQ(movie, names->GetMovie());
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	world->menus->PushMenu(names);
	ASSERT_TRUE(names->IsTopMost());
	world->frame();
	// The name entry hides its back button while it has the focus: a tap there does nothing.
	for (const bool pressed : {true, false})
	{
		RenderFX::Cursor cursor;
		cursor.x = 35;
		cursor.y = 255;
		cursor.pressed = pressed ? 1 : 0;
		movie->UpdateCursor(cursor, 0);
		world->frame();
	}
	for (int i = 0; i < 10; ++i)
		world->frame();
	EXPECT_TRUE(names->IsTopMost());
	EXPECT_EQ(2u, movie->GetStackSize());

	// What the back button asks once it is shown: the class selection in place of the name
	// entry, built once, over the same stack.
	names->MyFSCommand("SwitchMenu", "menu_SelectClass");
	for (int i = 0; i < 10; ++i)
		world->frame();
	EXPECT_TRUE(menu->IsTopMost());
	EXPECT_EQ(1u, movie->GetStackSize());
	EXPECT_EQ(4, world->level.objects().GetObjectCount());
	for (int i = 0; i < MenuCharacterSelect::k_classCount; ++i)
		EXPECT_NE(nullptr, menu->GetClassCharacter(i)) << i;
	EXPECT_EQ(sceneNodes, world->scene()->getRootSceneNode()->getChildren().size());
	// Shown a third time straight away (the movie's own switch to it): still one scene.
	movie->SwitchMenu("menu_SelectClass");
	EXPECT_EQ(1u, movie->GetStackSize());
	EXPECT_EQ(4, world->level.objects().GetObjectCount());
	EXPECT_EQ(sceneNodes, world->scene()->getRootSceneNode()->getChildren().size());
	const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
	EXPECT_EQ(std::string::npos, printed.find("Spawn refused")) << printed;
	EXPECT_EQ(std::string::npos, printed.find("cannot spawn")) << printed;

	world->menus->PopMenu(menu);
	EXPECT_EQ(0u, movie->GetStackSize());
	EXPECT_EQ(0, world->level.objects().GetObjectCount());
	EXPECT_EQ(0u, world->scene()->getRootSceneNode()->getChildren().size());
}
