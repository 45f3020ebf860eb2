#pragma once
// The in-game display over the sample data's first level: the game started and the level
// loaded on the real device off-screen, the display that the level showed, the hero with a
// controller that notes every command before carrying it out, and touches given to the display
// as the menu manager hands them on.
#include "AppTestSupport.h"
#include "CZadDeviceSDL.h"
#include "Character.h"
#include "Controller.h"
#include "GameStates.h"
#include "HUDLayoutBase.h"
#include "HUDLayouts.h"
#include "Level.h"
#include "MenuHUD.h"
#include "SavegameManager.h"
#include "ScriptManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace hudtest
{
//! Notes "Attack Monster01", "BeginSkill 2", "HeadToward null" ... then acts as the player's
//! own controller does.
class RecordingController : public LocalCharacterController
{
public:
	explicit RecordingController(IControllable* target) : LocalCharacterController(target) {}
	void HeadToward(const Point3D<float>& d) override
	{
		headings.push_back(d);
		calls.push_back("HeadToward vector");
		LocalCharacterController::HeadToward(d);
	}
	void HeadToward(GameObject* o) override
	{
		calls.push_back(std::string("HeadToward ") + nameOf(o));
		LocalCharacterController::HeadToward(o);
	}
	void Attack(GameObject* o) override
	{
		calls.push_back(std::string("Attack ") + nameOf(o));
		LocalCharacterController::Attack(o);
	}
	void BeginSkill(unsigned int s) override
	{
		calls.push_back("BeginSkill " + std::to_string(s));
		LocalCharacterController::BeginSkill(s);
	}
	void EndSkill(unsigned int s) override
	{
		calls.push_back("EndSkill " + std::to_string(s));
		LocalCharacterController::EndSkill(s);
	}
	void BeginCast() override
	{
		calls.push_back("BeginCast");
		LocalCharacterController::BeginCast();
	}
	void EndCast() override
	{
		calls.push_back("EndCast");
		LocalCharacterController::EndCast();
	}
	void UsePotion() override
	{
		calls.push_back("UsePotion");
		LocalCharacterController::UsePotion();
	}
	static std::string nameOf(GameObject* o) { return o ? o->GetName() : std::string("null"); }

	std::vector<std::string> calls;
	std::vector<Point3D<float>> headings;
};

inline gameswf::sprite_instance* asSprite(gameswf::character* c)
{
	return c && c->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(c) : nullptr;
}

inline int frameOf(gameswf::character* c)
{
	gameswf::sprite_instance* s = asSprite(c);
	return s ? s->get_current_frame() : -1;
}

inline bool isPlaying(gameswf::character* c)
{
	gameswf::sprite_instance* s = asSprite(c);
	return s && s->get_play_state() == gameswf::sprite_instance::PLAY;
}

inline int labelFrame(gameswf::character* c, const char* label)
{
	gameswf::sprite_instance* s = asSprite(c);
	return s ? s->get_timeline()->get_labeled_frame(label) : -1;
}

class HUDLevel : public ::testing::Test
{
protected:
	static constexpr const char* k_level = "001_CATACOMBS_gvmerge.xml";

	void SetUp() override
	{
		setenv("LC_ALL", "C", 1);
		ASSERT_EQ(0, zadtest::runCommand("cp -R '" + std::string(SAMPLE_DATA_DIR) + "/.' '" + folder.data() + "'"));
		device = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480), 16);
		if (!device || !device->getVideoDriver())
			GTEST_SKIP() << "no GL ES device on this machine";
		ASSERT_TRUE(startUpApplication(app, clock, device));
		setOption("DPad", 1);
		app.LoadLevel(k_level, 0);
		for (int frame = 0; frame < 2000 && !loaded(); ++frame)
		{
			app.Update();
			// The player's tap on the loading screen once the level waits for it.
			if (Level* l = Application::GetCurrentLevel())
				if (l->GetState() == Level::k_waitForTap)
					tapMainMovieClip(app, "menu_Loading.btn_EndLoading");
		}
		ASSERT_TRUE(loaded()) << "the level did not load";
		skipOpeningScene(app);
		level = Application::GetCurrentLevel();
		hero = level->GetPlayer();
		ASSERT_NE(nullptr, hero);
		ownController = hero->m_controller;
		recorder = new RecordingController(hero);
		hero->m_controller = recorder;
		hud = MenuHUD::GetInstance();
	}


	void TearDown() override
	{
		if (hero && ownController)
		{
			hero->m_controller = ownController;
			delete recorder;
		}
		if (device)
		{
			app.GoToMainMenu();
			app.Update();
			app.Update();
			app.Quit();
			s_devices->push_back(device);
		}
		unsetenv("LC_ALL");
	}

	static bool loaded()
	{
		Level* l = Application::GetCurrentLevel();
		return GSLevel::s_gsLevel.m_phase == 4 && l && l->GetState() == Level::k_loaded;
	}

	void setOption(const char* name, int value)
	{
		ASSERT_NE(nullptr, app.m_savegameManager);
		app.m_savegameManager->m_options[name].value = value;
	}

	//! The display taken down and shown again in the style.
	MenuHUDBase* showStyle(int style)
	{
		setOption("HUDStyle", style);
		hud->m_showCount = 1;
		hud->Hide();
		hud->Show();
		return hud->GetCurrentLayout();
	}

	gameswf::character* clip(const char* path) const
	{
		MenuHUDBase* layout = hud->GetCurrentLayout();
		return layout ? layout->GetMovie()->Find(path, layout->GetLayoutClip()) : nullptr;
	}

	//! A touch event on the clip at (x, y) twips of the clip's own bounds, as the manager hands
	//! it to the display.
	void touch(gameswf::character* target, int type, float x, float y, int finger = 0)
	{
		ASSERT_NE(nullptr, target);
		RenderFX::Event event;
		event.character = target;
		event.name = target->get_name().c_str();
		event.type = type;
		event.cursor.x = x;
		event.cursor.y = y;
		event.cursor.pressed = type == RenderFX::EVENT_RELEASE || type == RenderFX::EVENT_RELEASE_OUTSIDE ? 0 : 1;
		event.controller = finger;
		hud->OnEvent(event);
	}

	void frames(int n)
	{
		for (int i = 0; i < n; ++i)
			app.Update();
	}

	// Devices stay alive for the process, as the application tests keep theirs.
	static inline std::vector<zad::DozazeviDevice*>* s_devices = new std::vector<zad::DozazeviDevice*>();
	AppFolder folder;
	ManualClock clock;
	zad::DozazeviDevice* device = nullptr;
	Application app;
	Level* level = nullptr;
	Character* hero = nullptr;
	LocalCharacterController* ownController = nullptr;
	RecordingController* recorder = nullptr;
	MenuHUD* hud = nullptr;
};
} // namespace hudtest
