// The sample data's three menu movies (tools/swfgen/menus, written and linted at build time)
// in the real kit on the GL ES context: every clip their manifest names is found by its dotted
// path from the root, every labelled segment stops at its own end, the scripts send exactly
// the manifest's commands (and the menus they name exist), and each screen drawn is a real
// picture: not blank, with visible focus and pressed states and bars that follow their frame.
// The pictures are written as PNG to menu_pictures/ in the test's build folder.
#include "SwfGLSupport.h"
#include "TestFiles.h"
#include "gameswf_action.h"
#include "gameswf_freetype.h"
#include "gameswf_sprite.h"
#include "utility.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace swftest;

namespace
{
const char* KomatunaP = "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf";
const char* Movies[] = {"menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf", "menus/ZRHUD_JP.swf"};

struct Manifest
{
	std::map<std::string, std::vector<std::string>> Clips;							 // movie -> paths
	std::map<std::string, std::map<std::string, std::vector<std::string>>> Labels; // movie -> path -> labels
	std::map<std::string, std::set<std::string>> Commands;						 // movie -> commands
};

std::string unescape(std::string s)
{
	for (size_t i; (i = s.find("\\s")) != std::string::npos;)
		s.replace(i, 2, " ");
	return s;
}

Manifest readManifest()
{
	Manifest m;
	std::ifstream in(std::string(ZAD_MENU_MOVIES) + "/manifest/menus.txt");
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream fields(line);
		std::string kind, movie, a, b;
		fields >> kind >> movie >> a >> b;
		if (kind == "clip")
			m.Clips[movie].push_back(unescape(a));
		else if (kind == "label")
			m.Labels[movie][unescape(a)].push_back(b);
		else if (kind == "command")
			m.Commands[movie].insert(a);
	}
	return m;
}

gameswf::character* findPath(gameswf::sprite_instance* from, const std::string& dotted)
{
	gameswf::character* at = from;
	std::istringstream parts(dotted);
	std::string part;
	while (std::getline(parts, part, '.'))
	{
		auto* sprite = at && at->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(at) : nullptr;
		if (!sprite)
			return nullptr;
		at = sprite->get_child_by_name(part);
	}
	return at;
}

gameswf::sprite_instance* asSprite(gameswf::character* c)
{
	return c && c->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(c) : nullptr;
}

// Every sprite below (and with) s, depth first.
void allSprites(gameswf::sprite_instance* s, std::vector<gameswf::sprite_instance*>& out)
{
	out.push_back(s);
	gameswf::display_list& list = s->get_display_list();
	for (size_t i = 0; i < list.size(); ++i)
		if (gameswf::sprite_instance* child = asSprite(list.get(i)))
			allSprites(child, out);
}

struct SentCommand
{
	std::string Command, Arg;
};
std::vector<SentCommand>* s_sent = nullptr;

void recordCommand(gameswf::character*, const char* command, const char* arg)
{
	if (s_sent)
		s_sent->push_back({command ? command : "", arg ? arg : ""});
}

// Stored PNG: 8-bit RGB, one zlib stream, no filtering.
void writePng(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height)
{
	std::vector<unsigned char> raw;
	for (int y = 0; y < height; ++y)
	{
		raw.push_back(0);
		raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y) * width * 3,
				   rgb.begin() + static_cast<std::ptrdiff_t>(y + 1) * width * 3);
	}
	uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
	std::vector<unsigned char> packed(packedSize);
	compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
	packed.resize(packedSize);
	std::ofstream out(path, std::ios::binary);
	auto u32 = [&](std::vector<unsigned char>& v, unsigned x) {
		for (int s = 24; s >= 0; s -= 8)
			v.push_back(static_cast<unsigned char>(x >> s));
	};
	auto chunk = [&](const char* type, const std::vector<unsigned char>& data) {
		std::vector<unsigned char> c;
		u32(c, static_cast<unsigned>(data.size()));
		c.insert(c.end(), type, type + 4);
		c.insert(c.end(), data.begin(), data.end());
		const unsigned crc = static_cast<unsigned>(crc32(0, c.data() + 4, static_cast<uInt>(c.size() - 4)));
		u32(c, crc);
		out.write(reinterpret_cast<const char*>(c.data()), static_cast<std::streamsize>(c.size()));
	};
	const unsigned char signature[] = {137, 80, 78, 71, 13, 10, 26, 10};
	out.write(reinterpret_cast<const char*>(signature), sizeof signature);
	std::vector<unsigned char> header;
	u32(header, static_cast<unsigned>(width));
	u32(header, static_cast<unsigned>(height));
	header.insert(header.end(), {8, 2, 0, 0, 0});
	chunk("IHDR", header);
	chunk("IDAT", packed);
	chunk("IEND", {});
}

//! A whole 480 x 320 frame of a movie, read back from the portrait screen in two passes.
struct Picture
{
	std::vector<unsigned char> Rgb = std::vector<unsigned char>(480 * 320 * 3);
	swftest::Rgb at(int x, int y) const
	{
		const size_t i = (static_cast<size_t>(y) * 480 + static_cast<size_t>(x)) * 3;
		return {Rgb[i], Rgb[i + 1], Rgb[i + 2]};
	}
	//! Distinct colours (quantised to 5 bits) and the share of pixels that differ from the most
	//! common one.
	void measure(int& colours, double& busy) const
	{
		std::map<int, int> count;
		for (size_t i = 0; i < Rgb.size(); i += 3)
			++count[(Rgb[i] >> 3) << 10 | (Rgb[i + 1] >> 3) << 5 | (Rgb[i + 2] >> 3)];
		int most = 0;
		for (auto& kv : count)
			most = std::max(most, kv.second);
		colours = static_cast<int>(count.size());
		busy = 1.0 - static_cast<double>(most) / (480.0 * 320.0);
	}
};

class MenuMovies : public HandlerTest
{
protected:
	void SetUp() override
	{
		HandlerTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		// The game gives every font name but the device faces Komatuna P.
		gameswf::register_fontfile_callback([](const char*, bool, bool, char* out, int size) {
			std::snprintf(out, static_cast<size_t>(size), "%s", KomatunaP);
			return true;
		});
		Context.m_glyph_provider = new gameswf::glyph_provider(1024, 1024, true);
		gameswf::register_fscommand_callback(recordCommand);
		s_sent = &Sent;
	}
	void TearDown() override
	{
		s_sent = nullptr;
		gameswf::register_fscommand_callback(nullptr);
		Players.clear();
		delete Context.m_glyph_provider;
		Context.m_glyph_provider = nullptr;
		gameswf::register_fontfile_callback(nullptr);
		HandlerTest::TearDown();
	}

	gameswf::root* loadMenu(const std::string& movie)
	{
		gameswf::root* r = load(std::string(ZAD_MENU_MOVIES) + "/" + movie);
		if (r)
			r->advance(1.0f / 25.0f); // runs the frame-0 scripts that set the handlers
		return r;
	}

	//! Shows only the named top-level clips (each sent to "show" when it has the label), lets
	//! the movie play a second, then runs `arrange` for states to look at.
	void showOnly(gameswf::root* r, const std::set<std::string>& names)
	{
		gameswf::display_list& list = r->get_root_movie()->get_display_list();
		for (size_t i = 0; i < list.size(); ++i)
		{
			gameswf::character* c = list.get(i);
			const bool shown = names.count(c->get_name()) > 0;
			c->set_visible(shown);
			gameswf::sprite_instance* s = asSprite(c);
			if (shown && s && s->goto_labeled_frame("show"))
				s->set_play_state(gameswf::sprite_instance::PLAY);
		}
		r->do_actions();
		for (int frame = 0; frame < 25; ++frame)
			r->advance(1.0f / 25.0f);
	}

	Picture draw(gameswf::root* r)
	{
		Picture p;
		for (int pass = 0; pass < 2; ++pass)
		{
			const int left = pass == 0 ? 0 : 160;
			// The content shows moved by the bounds' origin: the second pass shows movie x 160 on.
			r->set_display_bounds(-left, 0, ScreenWidth, ScreenHeight);
			drawFrame(r);
			const std::vector<unsigned char> screen = readScreen();
			for (int y = 0; y < 320; ++y)
				for (int x = pass == 0 ? 0 : 320; x < (pass == 0 ? 320 : 480); ++x)
					for (int k = 0; k < 3; ++k)
						p.Rgb[(static_cast<size_t>(y) * 480 + static_cast<size_t>(x)) * 3 + k] =
							screen[(static_cast<size_t>(y) * ScreenWidth + static_cast<size_t>(x - left)) * 4 + k];
		}
		r->set_display_bounds(0, 0, ScreenWidth, ScreenHeight);
		return p;
	}

	void save(const Picture& p, const std::string& name)
	{
		const std::string dir = std::string(ZAD_TEST_BINARY_DIR) + "/menu_pictures";
		std::filesystem::create_directories(dir);
		writePng(dir + "/" + name + ".png", p.Rgb, 480, 320);
	}

	std::vector<SentCommand> Sent;
	Manifest M = readManifest();
};
} // namespace

std::vector<std::string>* s_log = nullptr;

TEST_F(MenuMovies, EveryClipOfTheManifestIsFoundByItsPath)
{
	ASSERT_EQ(M.Clips.size(), 3u) << "manifest " << ZAD_MENU_MOVIES;
	for (const char* movie : Movies)
	{
		// The kit reads every tag and runs every frame script without a complaint.
		std::vector<std::string> log;
		s_log = &log;
		gameswf::register_log_callback([](bool, const char* line) {
			if (s_log)
				s_log->push_back(line);
		});
		gameswf::root* r = loadMenu(movie);
		gameswf::register_log_callback(nullptr);
		s_log = nullptr;
		EXPECT_TRUE(log.empty()) << movie << ": " << (log.empty() ? "" : log[0]);
		ASSERT_NE(r, nullptr) << movie;
		EXPECT_EQ(r->get_root_movie()->get_movie_definition()->get_frame_rate(), 25.0f) << movie;
		size_t found = 0;
		for (const std::string& path : M.Clips[movie])
		{
			gameswf::character* c = findPath(r->get_root_movie(), path);
			EXPECT_NE(c, nullptr) << movie << ": " << path;
			found += c != nullptr;
		}
		EXPECT_EQ(found, M.Clips[movie].size()) << movie;
		EXPECT_FALSE(M.Clips[movie].empty()) << movie;
	}
}

TEST_F(MenuMovies, EveryLabelledSegmentPlaysToItsEndAndStops)
{
	for (const char* movie : Movies)
	{
		gameswf::root* r = loadMenu(movie);
		ASSERT_NE(r, nullptr) << movie;
		for (auto& [path, labels] : M.Labels[movie])
		{
			gameswf::sprite_instance* s = asSprite(findPath(r->get_root_movie(), path));
			ASSERT_NE(s, nullptr) << movie << ": " << path;
			const std::map<std::string, int>& all = s->get_timeline()->get_labels();
			// An icon sheet has one frame per label, in the manifest's order: the game goes to
			// its frames by label or by number (the first label's frame plus an index), and
			// never plays them. Each frame stops the sheet on itself.
			if (static_cast<int>(all.size()) == s->get_frame_count() && all.size() == labels.size())
			{
				for (size_t i = 0; i < labels.size(); ++i)
				{
					auto at = all.find(labels[i]);
					ASSERT_NE(at, all.end()) << path << " has no label " << labels[i];
					EXPECT_EQ(at->second, static_cast<int>(i)) << path << " " << labels[i];
					ASSERT_TRUE(s->goto_labeled_frame(labels[i]));
					r->do_actions();
					s->advance(1.0f / 25.0f);
					r->do_actions();
					EXPECT_EQ(s->get_current_frame(), static_cast<int>(i)) << path << " " << labels[i];
				}
				continue;
			}
			for (const std::string& label : labels)
			{
				auto at = all.find(label);
				ASSERT_NE(at, all.end()) << path << " has no label " << label;
				int end = s->get_frame_count() - 1;
				for (auto& other : all)
					if (other.second > at->second)
						end = std::min(end, other.second - 1);
				ASSERT_TRUE(s->goto_labeled_frame(label));
				s->set_play_state(gameswf::sprite_instance::PLAY);
				r->do_actions();
				for (int step = 0; step < 200 && s->get_play_state() == gameswf::sprite_instance::PLAY; ++step)
				{
					s->advance(1.0f / 25.0f);
					r->do_actions();
				}
				EXPECT_EQ(s->get_play_state(), gameswf::sprite_instance::STOP) << path << " " << label;
				EXPECT_EQ(s->get_current_frame(), end) << path << " " << label;
			}
		}
	}
}

TEST_F(MenuMovies, ScriptsSendExactlyTheManifestCommandsToMenusThatExist)
{
	std::set<std::string> menus;
	for (auto& [movie, paths] : M.Clips)
		for (const std::string& p : paths)
			if (p.find('.') == std::string::npos)
				menus.insert(p);
	for (const char* movie : Movies)
	{
		gameswf::root* r = loadMenu(movie);
		ASSERT_NE(r, nullptr) << movie;
		Sent.clear();
		std::vector<gameswf::sprite_instance*> sprites;
		allSprites(r->get_root_movie(), sprites);
		// A drop hands the dragged clip over in _root.dropped_clip.
		if (gameswf::character* dragged = findPath(r->get_root_movie(), "menu_SkillTreeSheet.buttons.btn_skill04_dragable"))
			r->get_root_movie()->set_member("dropped_clip", gameswf::as_value(dragged));
		// Every handler the scripts set, as the game and the touch layer call them.
		for (gameswf::sprite_instance* s : sprites)
			for (const char* method : {"onPush", "onPress", "onRelease", "onRollOver", "onIncOption", "onDecOption",
									   "onToggleOption", "OnDragNDropOver", "OnDragNDropOut", "OnDragNDropSucceed"})
			{
				gameswf::as_value f;
				if (s->get_member(method, &f) && !f.is_undefined())
					gameswf::call_method(s->get_environment(), s, method, nullptr, 0);
			}
		// Timelines that send commands: every labelled segment played through.
		for (gameswf::sprite_instance* s : sprites)
			for (auto& label : s->get_timeline()->get_labels())
			{
				s->goto_labeled_frame(label.first);
				s->set_play_state(gameswf::sprite_instance::PLAY);
				r->do_actions();
				for (int step = 0; step < 30 && s->get_play_state() == gameswf::sprite_instance::PLAY; ++step)
				{
					s->advance(1.0f / 25.0f);
					r->do_actions();
				}
			}
		std::set<std::string> sent;
		for (const SentCommand& s : Sent)
		{
			sent.insert(s.Command);
			if (s.Command == "PushMenu" || s.Command == "SwitchMenu" || s.Command == "PushState")
			{
				EXPECT_TRUE(menus.count(s.Arg)) << movie << ": " << s.Command << " " << s.Arg << " names no menu";
			}
			// btn_skill04 is skill 3: skill indices count from 0.
			if (s.Command.compare(0, 10, "EquipSkill") == 0)
			{
				EXPECT_EQ(s.Arg, "3") << s.Command;
			}
			if (s.Command == "IncOption" || s.Command == "DecOption" || s.Command == "ToggleOption")
			{
				EXPECT_EQ(s.Arg.compare(0, 7, "option_"), 0) << s.Arg;
			}
		}
		EXPECT_EQ(sent, M.Commands[movie]) << movie;
	}
}

TEST_F(MenuMovies, NameEntryKeysTypeAtMostEightCharactersAndDeleteOne)
{
	gameswf::root* r = loadMenu(Movies[0]);
	ASSERT_NE(r, nullptr);
	gameswf::sprite_instance* root = r->get_root_movie();
	gameswf::character* field = findPath(root, "menu_EnterName.btn_character_name.text");
	ASSERT_NE(field, nullptr);
	auto press = [&](const char* key) {
		gameswf::sprite_instance* k =
			asSprite(findPath(root, std::string("menu_EnterName.KeyBoard.UpperCase.btn_KEY_") + key));
		ASSERT_NE(k, nullptr) << key;
		gameswf::call_method(k->get_environment(), k, "onRelease", nullptr, 0);
	};
	auto text = [&] {
		gameswf::as_value v;
		field->get_member("text", &v);
		return v.to_string();
	};
	for (const char* k : {"M", "I", "R", "E", "F", "A", "L", "L", "S"})
		press(k);
	EXPECT_EQ(text(), "MIREFALL");
	press("DEL");
	EXPECT_EQ(text(), "MIREFAL");
	Sent.clear();
	gameswf::sprite_instance* enter = asSprite(findPath(root, "menu_EnterName.KeyBoard.UpperCase.btn_EnterNameEnter"));
	ASSERT_NE(enter, nullptr);
	gameswf::call_method(enter->get_environment(), enter, "onRelease", nullptr, 0);
	ASSERT_EQ(Sent.size(), 3u);
	EXPECT_EQ(Sent[0].Command + " " + Sent[0].Arg, "SetPlayerName MIREFAL");
	EXPECT_EQ(Sent[2].Command, "StartGame");
}

namespace
{
struct Screen
{
	const char* Name;
	int Movie;
	std::set<std::string> Shown;
};

// What the game would have set on the in-game display and the loading screen: bar values,
// and one of the three target panels.
void seedValues(gameswf::sprite_instance* root)
{
	const std::pair<const char*, int> frames[] = {{"player.bar_hp", 80}, {"player.bar_mp", 55}, {"player.bar_xp", 30},
												  {"enemy.bar_hp", 65}};
	for (int layout = 0; layout < 4; ++layout)
	{
		const std::string base = "menu_HUD_" + std::to_string(layout) + ".";
		for (auto& f : frames)
			if (gameswf::sprite_instance* bar = asSprite(findPath(root, base + f.first)))
				bar->goto_frame(f.second);
		for (const char* hidden : {"boss", "npc"})
			if (gameswf::character* c = findPath(root, base + hidden))
				c->set_visible(false);
	}
	if (gameswf::sprite_instance* bar = asSprite(findPath(root, "menu_Loading.loading_anim")))
		bar->goto_frame(60);
}
} // namespace

TEST_F(MenuMovies, EveryScreenDrawsAPicture)
{
	const Screen screens[] = {
		{"language", 0, {"menu_bg", "menu_language"}},
		{"splash", 0, {"menu_splash"}},
		{"main_menu", 0, {"menu_bg", "menu_MainMenu"}},
		{"options", 0, {"menu_bg", "menu_Options"}},
		{"about", 0, {"menu_bg", "menu_About"}},
		{"class_selection", 0, {"menu_SelectClass"}},
		{"name_entry", 0, {"menu_EnterName"}},
		{"loading", 0, {"menu_Loading"}},
		{"string_loading", 0, {"menu_bg", "menu_StringLoading"}},
		{"pause", 0, {"menu_Ingame"}},
		{"cheats", 0, {"menu_bg", "menu_Cheats"}},
		{"dialogue", 0, {"DialogBox"}},
		{"character_menu", 0, {"menu_CharacterMenu"}},
		{"character_sheet", 0, {"menu_CharacterMenu", "menu_CharacterSheet", "menu_CharacterSheetStats"}},
		{"character_offense", 0, {"menu_CharacterMenu", "menu_CharacterSheet", "menu_CharacterSheetOffense"}},
		{"character_defense", 0, {"menu_CharacterMenu", "menu_CharacterSheet", "menu_CharacterSheetDefense"}},
		{"character_magic", 0, {"menu_CharacterMenu", "menu_CharacterSheet", "menu_CharacterSheetMagic"}},
		{"character_recovery", 0, {"menu_CharacterMenu", "menu_CharacterSheet", "menu_CharacterSheetRecovery"}},
		{"inventory", 0, {"menu_CharacterMenu", "menu_InventorySheetMain"}},
		{"inventory_details", 0, {"menu_CharacterMenu", "menu_InventorySheetDetails"}},
		{"faery", 0, {"menu_CharacterMenu", "menu_FaerySheet"}},
		{"quest_log", 0, {"menu_CharacterMenu", "menu_QuestLogSheet"}},
		{"skill_tree", 0, {"menu_CharacterMenu", "menu_SkillTreeSheet"}},
		{"tutorial", 0, {"menu_CharacterMenu", "menu_tutorialmenuintro"}},
		{"world_map", 1, {"menu_WorldMapNew"}},
		{"world_map_levels", 0, {"menu_WorldMapNewHUD"}},
		{"merchant_buy", 1, {"menu_Merchant", "menu_MerchantBuy"}},
		{"merchant_sell", 1, {"menu_Merchant", "menu_MerchantSell"}},
		{"confirm", 1, {"menu_confirm"}},
		{"hud_sliding", 2, {"menu_HUD_0"}},
		{"hud_sliding_left", 2, {"menu_HUD_1"}},
		{"hud_clicked", 2, {"menu_HUD_2"}},
		{"hud_clicked_left", 2, {"menu_HUD_3"}},
		{"hud_confirm", 2, {"menu_hud_confirm"}},
		{"playlist", 2, {"menu_playlist"}},
		{"skip_cutscene", 2, {"menu_skipcutscene"}},
	};
	for (const Screen& screen : screens)
	{
		gameswf::root* r = loadMenu(Movies[screen.Movie]);
		ASSERT_NE(r, nullptr) << screen.Name;
		showOnly(r, screen.Shown);
		seedValues(r->get_root_movie());
		if (screen.Name == std::string("dialogue"))
		{
			gameswf::sprite_instance* box = asSprite(findPath(r->get_root_movie(), "DialogBox.dialogBox"));
			ASSERT_NE(box, nullptr);
			box->goto_labeled_frame("scroll");
			box->set_play_state(gameswf::sprite_instance::PLAY);
			for (int frame = 0; frame < 10; ++frame)
				r->advance(1.0f / 25.0f);
		}
		const Picture p = draw(r);
		save(p, screen.Name);
		int colours = 0;
		double busy = 0;
		p.measure(colours, busy);
		EXPECT_GE(colours, 12) << screen.Name;
		// Overlays over an empty level (pause, confirm, dialogue, skip) leave more of the
		// screen to the background than full screens do.
		EXPECT_GT(busy, 0.01) << screen.Name;
	}
}

TEST_F(MenuMovies, FocusAndPressShowOnButtonsAndBarsFollowTheirFrame)
{
	gameswf::root* r = loadMenu(Movies[0]);
	ASSERT_NE(r, nullptr);
	showOnly(r, {"menu_bg", "menu_MainMenu"});
	gameswf::sprite_instance* root = r->get_root_movie();
	// Main menu buttons: Continue at (40, 96), New game at (40, 140), Options at (40, 184).
	const Picture idle = draw(r);
	auto play = [&](const char* path, const char* label) {
		gameswf::sprite_instance* s = asSprite(findPath(root, path));
		ASSERT_NE(s, nullptr) << path;
		s->goto_labeled_frame(label);
		s->set_play_state(gameswf::sprite_instance::PLAY);
	};
	play("menu_MainMenu.btn_MENU_NEWGAME", "focus_in");
	play("menu_MainMenu.btn_MENU_OPTIONS", "pressed");
	r->do_actions();
	for (int frame = 0; frame < 5; ++frame)
		r->advance(1.0f / 25.0f);
	const Picture states = draw(r);
	save(states, "main_menu_focus_and_press");
	const Rgb plain = idle.at(50, 150), focused = states.at(50, 150), pressed = states.at(50, 194);
	EXPECT_TRUE(near(idle.at(50, 150), idle.at(50, 194), 4)) << text(idle.at(50, 150)) << text(idle.at(50, 194));
	EXPECT_GT(focused.R + focused.G + focused.B, plain.R + plain.G + plain.B + 40) << text(plain) << text(focused);
	EXPECT_LT(pressed.R + pressed.G + pressed.B, plain.R + plain.G + plain.B - 40) << text(plain) << text(pressed);
	// The focus ring lies outside the plate: above the focused button's top edge.
	EXPECT_FALSE(near(idle.at(120, 137), states.at(120, 137), 30)) << text(idle.at(120, 137)) << text(states.at(120, 137));

	gameswf::root* hud = loadMenu(Movies[2]);
	ASSERT_NE(hud, nullptr);
	showOnly(hud, {"menu_HUD_0"});
	gameswf::sprite_instance* hp = asSprite(findPath(hud->get_root_movie(), "menu_HUD_0.player.bar_hp"));
	ASSERT_NE(hp, nullptr);
	ASSERT_EQ(hp->get_frame_count(), 101);
	// The bar lies at (52, 12), 124 pixels long: at 75 % its fill reaches past 60 %, not 90 %.
	hp->goto_frame(75);
	const Picture three = draw(hud);
	save(three, "hud_bar_75");
	hp->goto_frame(25);
	const Picture one = draw(hud);
	const Rgb at60 = three.at(52 + 124 * 60 / 100, 16), at90 = three.at(52 + 124 * 90 / 100, 16);
	EXPECT_GT(at60.R, 150) << text(at60);
	EXPECT_LT(at90.R, 100) << text(at90);
	EXPECT_LT(one.at(52 + 124 * 60 / 100, 16).R, 100) << text(one.at(52 + 124 * 60 / 100, 16));
}

TEST_F(MenuMovies, TargetPanelsDrawNothingOnFrameZeroAndTheirPanelOnShow)
{
	// The in-game display sends the enemy, boss and villager panels to frame 0 while the hero
	// has no such target, and one of them to "show" for the target it has.
	gameswf::root* hud = loadMenu(Movies[2]);
	ASSERT_NE(hud, nullptr);
	showOnly(hud, {"menu_HUD_0"});
	gameswf::sprite_instance* root = hud->get_root_movie();
	const char* panels[] = {"menu_HUD_0.enemy", "menu_HUD_0.boss", "menu_HUD_0.npc"};
	for (const char* path : panels)
	{
		ASSERT_NE(asSprite(findPath(root, path)), nullptr) << path;
		findPath(root, path)->set_visible(false);
	}
	const Picture none = draw(hud);
	for (const char* path : panels)
	{
		gameswf::sprite_instance* panel = asSprite(findPath(root, path));
		panel->set_visible(true);
		panel->goto_frame(0);
		panel->set_play_state(gameswf::sprite_instance::STOP);
	}
	const Picture frameZero = draw(hud);
	save(frameZero, "hud_no_target");
	// The panels span movie (190..390, 6..42).
	int differing = 0;
	for (int y = 0; y < 48; ++y)
		for (int x = 180; x < 400; ++x)
			differing += near(none.at(x, y), frameZero.at(x, y), 4) ? 0 : 1;
	EXPECT_EQ(0, differing) << "a target panel draws without a target";

	gameswf::sprite_instance* boss = asSprite(findPath(root, "menu_HUD_0.boss"));
	ASSERT_TRUE(boss->goto_labeled_frame("show"));
	boss->set_play_state(gameswf::sprite_instance::STOP);
	const Picture shown = draw(hud);
	save(shown, "hud_boss_target");
	differing = 0;
	for (int y = 0; y < 48; ++y)
		for (int x = 180; x < 400; ++x)
			differing += near(none.at(x, y), shown.at(x, y), 4) ? 0 : 1;
	EXPECT_GT(differing, 200 * 36 / 2) << "the boss panel does not show";
}

TEST_F(MenuMovies, ScriptsFollowWhatTheGameWritesIntoTheMovie)
{
	auto call = [](gameswf::sprite_instance* s, const char* method) {
		ASSERT_NE(s, nullptr) << method;
		gameswf::call_method(s->get_environment(), s, method, nullptr, 0);
	};
	auto segmentOf = [](gameswf::sprite_instance* s) {
		std::string at;
		int best = -1;
		for (auto& label : s->get_timeline()->get_labels())
			if (label.second <= s->get_current_frame() && label.second > best)
			{
				best = label.second;
				at = label.first;
			}
		return at;
	};

	// A two-handed weapon greys the off-hand slot when the inventory opens.
	gameswf::root* menus = loadMenu(Movies[0]);
	ASSERT_NE(menus, nullptr);
	gameswf::sprite_instance* root0 = menus->get_root_movie();
	gameswf::sprite_instance* inventory = asSprite(findPath(root0, "menu_InventorySheetMain"));
	gameswf::sprite_instance* offHand = asSprite(findPath(root0, "menu_InventorySheetMain.btn_off_hand"));
	ASSERT_NE(offHand, nullptr);
	root0->set_member("IsATwoHandedEquipped", gameswf::as_value(1));
	call(inventory, "onPush");
	EXPECT_EQ(segmentOf(offHand), "disabled");
	root0->set_member("IsATwoHandedEquipped", gameswf::as_value(0));
	call(inventory, "onPush");
	EXPECT_EQ(segmentOf(offHand), "idle");

	// The confirmation box shows the string of the symbol it is given, and one button when asked.
	gameswf::root* second = loadMenu(Movies[1]);
	ASSERT_NE(second, nullptr);
	gameswf::sprite_instance* root1 = second->get_root_movie();
	root1->set_member("confirm_msg", gameswf::as_value("GAMEPLAYMENUS_INVENTORY_FULL"));
	root1->set_member("confirm_one_button", gameswf::as_value(true));
	Sent.clear();
	call(asSprite(findPath(root1, "menu_confirm")), "onPush");
	ASSERT_EQ(Sent.size(), 1u);
	EXPECT_EQ(Sent[0].Command + " " + Sent[0].Arg, "GetString2 GAMEPLAYMENUS_INVENTORY_FULL");
	EXPECT_FALSE(findPath(root1, "menu_confirm.btn_MENU_NO")->get_visible());

	// On the world map a drag that ends on a location chooses nothing; a tap asks the game.
	gameswf::sprite_instance* village = asSprite(findPath(root1, "menu_WorldMapNew.btn_Village"));
	root1->set_member("WorldMapDidDrag", gameswf::as_value(1));
	Sent.clear();
	call(village, "onRelease");
	EXPECT_TRUE(Sent.empty());
	root1->set_member("WorldMapDidDrag", gameswf::as_value(0));
	call(village, "onRelease");
	ASSERT_FALSE(Sent.empty());
	EXPECT_EQ(Sent[0].Command + " " + Sent[0].Arg, "IsMapLocLocked 1");
}
