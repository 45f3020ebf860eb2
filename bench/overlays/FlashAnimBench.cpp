// The overlay animations of the sample in-game display movie (its twelve "anim_" styles).
// OverlayFrame: each frame thirty combat values are asked for at world points (those beyond
// the free slots are dropped, so twelve play), then the slots are advanced by 40 ms and drawn
// in one display pass (Engine: FlashAnimManager; Reference: the twelve style clips set to
// their frame and text, moved and drawn by the kit alone in one pass, without slots).
// OverlayPlay: the same thirty requests and the advance without drawing (Engine: the fixed
// slots; Reference: the simple way, a growing list of animations with their texts as strings).
#include "CZadDeviceSDL.h"
#include "FlashAnimManager.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "GameShell.h"
#include "SceneNodeUtils.h"
#include "gameswf_freetype.h"
#include "menufx.h"
#include "utility.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace zad;

namespace
{
const char* const k_styles[] = {"anim_sct_normaldamage", "anim_sct_normaldamageleft", "anim_sct_normaldamageright",
								"anim_sct_crit",		 "anim_sct_critleft",		  "anim_sct_critright",
								"anim_sct_block",		 "anim_sct_stun",			  "anim_sct_dot",
								"anim_sct_xp",			 "anim_reward_xp",			  "anim_reward_gold"};
const int k_requests = 30;

// The application's frame time, 40 ms.
class FrameTime : public IGameShell
{
public:
	EventManager* GetEventManager() override { return nullptr; }
	FileSystemBase* GetFileSystem() override { return nullptr; }
	StringManager* GetStringManager() override { return nullptr; }
	video::IVideoDriver* GetVideoDriver() override { return nullptr; }
	bool IsUsingDPad() override { return false; }
	bool IsCurrentlyInGameView() override { return true; }
	bool IsPlayerMoving() override { return false; }
	bool IsMenuManagerLoaded() override { return true; }
	void SetStringReloadFlag(bool) override {}
	void AnnounceTrophy(int) override {}
	void LevelUpPlayer() override {}
	void GivePlayerGold(int) override {}
	unsigned int GetDtMs() override { return 40; }
};

bool faceFile(const char*, bool, bool, char* out, int size)
{
	std::snprintf(out, static_cast<size_t>(size), "%s", "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf");
	return true;
}

// The device, the SWF layer, the sample in-game display movie scanned for its styles, and a
// camera for the world points.
struct Hud
{
	DozazeviDevice* Device = nullptr;
	video::IVideoDriver* Driver = nullptr;
	MenuFX Movie;
	FrameTime Host;
	bool Ready = false;
	Hud()
	{
		Device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
		if (!Device)
			return;
		Driver = Device->getVideoDriver();
		scene::ISceneManager* smgr = Device->getSceneManager();
		scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, -30, 20),
																  core::vector3df(0, 0, 0));
		camera->OnAnimate(0);
		camera->updateAbsolutePosition(false);
		camera->render(nullptr);
		SetSceneNodeUtilsSceneManager(smgr);
		SetGameShell(&Host);
		gameswf::register_log_callback([](bool, const char*) {});
		gameswf::register_fontfile_callback(faceFile);
		RenderFX::InitializationParameters init;
		init.videoDriver = Driver;
		init.glyphTextureCacheWidth = 512;
		init.glyphTextureCacheHeight = 512;
		RenderFX::Initialize(init);
		if (!Movie.Load((std::string(ZAD_MENU_MOVIES) + "/menus/ZRHUD_JP.swf").c_str()))
			return;
		Movie.SetViewport(0, 0, 480, 320);
		Movie.SetBounds(0, 0, 480, 320);
		FlashAnimManager::GetInstance()->ScanForAnims(&Movie);
		Ready = FlashAnimManager::GetInstance()->GetStyleCount() >= 12;
	}
};

Hud& hud()
{
	static Hud h;
	return h;
}

core::vector3df point(int i)
{
	return core::vector3df(static_cast<f32>((i * 7) % 11 - 5), static_cast<f32>((i * 3) % 7 - 3), 1.0f);
}

void askThirty(FlashAnimManager* anims, const int* styles, int frame)
{
	for (int i = 0; i < k_requests; ++i)
		benchmark::DoNotOptimize(anims->PlayScrollingCombatValue(styles[i % 12], point(frame + i), frame * 31 + i,
																  0x00ffcc00u));
}

std::vector<int> styleIds()
{
	std::vector<int> ids;
	for (const char* name : k_styles)
		ids.push_back(FlashAnimManager::GetInstance()->GetStyleIdFromName(name));
	return ids;
}

void OverlayFrame_Engine(benchmark::State& state)
{
	if (!hud().Ready)
	{
		state.SkipWithError("no GL ES context or no in-game display movie");
		return;
	}
	FlashAnimManager* anims = FlashAnimManager::GetInstance();
	const std::vector<int> styles = styleIds();
	int frame = 0;
	for (auto _ : state)
	{
		askThirty(anims, styles.data(), frame++);
		anims->Update();
		hud().Driver->beginScene();
		anims->Draw();
		hud().Driver->endScene();
	}
	for (int i = 0; i < FlashAnimManager::MAX_ANIMS; ++i)
		anims->StopFlashAnim(i);
}
BENCHMARK(OverlayFrame_Engine)->Unit(benchmark::kMicrosecond);

void OverlayFrame_Reference(benchmark::State& state)
{
	if (!hud().Ready)
	{
		state.SkipWithError("no GL ES context or no in-game display movie");
		return;
	}
	FlashAnimManager* anims = FlashAnimManager::GetInstance();
	const std::vector<int> styles = styleIds();
	MenuFX& movie = hud().Movie;
	int frame = 0;
	for (auto _ : state)
	{
		// Each style clip once, at its frame and a point's place, with its text and colour.
		hud().Driver->beginScene();
		// Texts drawn in place, as the overlays draw them.
		movie.SetTextBufferingEnabled(false);
		movie.BeginDisplay();
		for (int i = 0; i < FlashAnimManager::MAX_ANIMS; ++i)
		{
			const FlashAnimManager::SWFData* style = anims->GetStyle(styles[static_cast<size_t>(i)]);
			gameswf::character* clip = style->clip.get_ptr();
			movie.SetPosition(clip, 100 + i * 20, 100 + (frame % 16) * 4);
			movie.GotoFrame(clip, frame % 16, false);
			if (gameswf::character* text = style->textClip.get_ptr())
			{
				char value[16];
				std::snprintf(value, sizeof(value), "%d", frame * 31 + i);
				movie.SetColorTransform(text, 0xff000000u, 0x00ffcc00u);
				movie.SetText(text, value);
			}
			clip->set_visible(true);
			clip->display();
			clip->set_visible(false);
		}
		movie.EndDisplay();
		hud().Driver->endScene();
		++frame;
	}
}
BENCHMARK(OverlayFrame_Reference)->Unit(benchmark::kMicrosecond);

void OverlayPlay_Engine(benchmark::State& state)
{
	if (!hud().Ready)
	{
		state.SkipWithError("no GL ES context or no in-game display movie");
		return;
	}
	FlashAnimManager* anims = FlashAnimManager::GetInstance();
	const std::vector<int> styles = styleIds();
	int frame = 0;
	for (auto _ : state)
	{
		askThirty(anims, styles.data(), frame++);
		anims->Update();
	}
	for (int i = 0; i < FlashAnimManager::MAX_ANIMS; ++i)
		anims->StopFlashAnim(i);
}
BENCHMARK(OverlayPlay_Engine)->Unit(benchmark::kMicrosecond);

void OverlayPlay_Reference(benchmark::State& state)
{
	if (!hud().Ready)
	{
		state.SkipWithError("no GL ES context or no in-game display movie");
		return;
	}
	struct Anim
	{
		int x, y, frame, elapsed, style;
		std::string text;
	};
	std::vector<Anim> playing;
	const std::vector<int> styles = styleIds();
	int frame = 0;
	for (auto _ : state)
	{
		for (int i = 0; i < k_requests; ++i)
		{
			if (playing.size() >= 12)
				continue;
			core::position2d<int> screen(0, 0);
			GetScreenPosFromWorldPos(point(frame + i), screen);
			playing.push_back({screen.X, screen.Y, 0, 0, styles[static_cast<size_t>(i % 12)],
							   std::to_string(frame * 31 + i)});
		}
		for (size_t i = 0; i < playing.size();)
		{
			Anim& a = playing[i];
			a.elapsed += 40;
			while (a.elapsed > 40)
			{
				a.elapsed -= 40;
				++a.frame;
			}
			if (a.frame >= 16)
				playing.erase(playing.begin() + static_cast<long>(i));
			else
				++i;
		}
		benchmark::DoNotOptimize(playing.data());
		++frame;
	}
}
BENCHMARK(OverlayPlay_Reference)->Unit(benchmark::kMicrosecond);
} // namespace
