// Characters whose model cannot be read, in the sample's first level loaded by the game itself
// on the real device off-screen, on copies of the sample data damaged on purpose: a model file
// deleted, one with bits flipped, the model dictionary's paths changed, the heroes' models cut
// short. Every refusal is a line that names the file and the character that asked for it; a
// monster or villager that cannot be seen is left out of the level (it never fights unseen,
// and the scripts and quests that name it run on without it); a hero that cannot be drawn
// keeps the level from starting, and the game goes back to the main menu.
#include "AppTestSupport.h"
#include "SampleGameTest.h"
#include "CZadDeviceSDL.h"
#include "Character.h"
#include "EngineLogCapture.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "Level.h"
#include "ObjectManager.h"
#include "PrintedLines.h"
#include "RenderObject.h"
#include "ScriptManager.h"
#include "StateMachine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const k_level = "001_CATACOMBS_gvmerge.xml";
// The sample's ModelDict rows (tools/sampledata/first_level.py): 0-2 the hero classes, 3 the
// grunt, 6 the quest giver.
const char* const k_gruntModel = "3D/ModelDict/modeldict_003.bdae";
const char* const k_giverModel = "3D/ModelDict/modeldict_006.bdae";

std::vector<char> readBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const std::vector<char>& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	return static_cast<bool>(out);
}

//! Flips `bits` distinct bits of the file, chosen by the seed (the same seed, the same bits).
bool flipBits(const std::string& path, unsigned seed, size_t bits)
{
	std::vector<char> bytes = readBytes(path);
	if (bytes.empty())
		return false;
	std::mt19937 random(seed);
	std::set<size_t> chosen;
	while (chosen.size() < bits)
		chosen.insert(static_cast<size_t>(random()) % (bytes.size() * 8));
	for (const size_t bit : chosen)
		bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
	return writeBytes(path, bytes);
}

//! Keeps the first half of the file.
bool truncateToHalf(const std::string& path)
{
	std::vector<char> bytes = readBytes(path);
	if (bytes.empty())
		return false;
	bytes.resize(bytes.size() / 2);
	return writeBytes(path, bytes);
}

//! Changes the dictionary's paths of the rows from..to (inclusive) into paths of the same
//! length that name no file ("modeldict_003" becomes "modeldixt_003"); answers how many changed.
int breakModelPaths(const std::string& path, int from, int to)
{
	std::vector<char> bytes = readBytes(path);
	std::string text(bytes.begin(), bytes.end());
	int changed = 0;
	for (int row = from; row <= to; ++row)
	{
		char name[32];
		std::snprintf(name, sizeof name, "modeldict_%03d.bdae", row);
		const size_t at = text.find(name);
		if (at == std::string::npos)
			continue;
		text[at + 7] = 'x';
		++changed;
	}
	return writeBytes(path, std::vector<char>(text.begin(), text.end())) ? changed : 0;
}

class UnreadableModelsTest : public SampleGameTest
{
protected:

	std::string data(const char* file) const { return folder.data() + "/" + file; }


	static Character* characterNamed(Application& app, const char* name)
	{
		ObjectBase* object = app.m_objectManager->GetObjectByName(name, false).GetObject();
		Character* character = dynamic_cast<Character*>(object);
		return character && !character->HasBeenMarkedForDeletion() ? character : nullptr;
	}

	//! The names of the level's characters that show no whole model: none may stay in a level.
	static std::vector<std::string> charactersWithoutAWholeModel(Application& app)
	{
		std::vector<std::string> names;
		for (const auto& entry : app.m_objectManager->GetEntries())
		{
			const Character* c = dynamic_cast<const Character*>(entry.second.object);
			if (!c || c->HasBeenMarkedForDeletion())
				continue;
			const RenderObject* model = c->GetRenderObject();
			if (!model || !model->GetNode() || model->GetRefusedParts() != 0)
				names.push_back(c->GetName());
		}
		return names;
	}

	static bool onTheMainMenu(Application& app)
	{
		const StateBase* top = app.m_stateMachine->getTop();
		return !Application::GetCurrentLevel() && top && top->getStateId() == 69 &&
			   MenuMainMenu::GetInstance()->IsVisible();
	}

};

//! Everything the engine logged and the game printed while the object lives, as one text.
class AllLines
{
public:
	std::string text() const
	{
		std::string out = const_cast<zadtest::PrintedLines&>(m_printed).text();
		for (const auto& line : m_log.lines)
			out += line.first + "\n";
		return out;
	}
	bool has(const std::string& part) const { return text().find(part) != std::string::npos; }

private:
	zadtest::EngineLogCapture m_log;
	zadtest::PrintedLines m_printed;
};
} // namespace

// A monster or villager whose model cannot be read is left out of the level, with one line
// naming its file and its name; the level runs (its opening scene points the camera at the
// giver, its quest names her) and every character left in it can be seen.
TEST_F(UnreadableModelsTest, ACharacterWhoseModelCannotBeReadIsNamedWithItsFileAndLeftOutOfTheLevel)
{
	struct Case
	{
		const char* name;
		bool (*damage)(const std::string& dataDir);
		//! What the engine says of the damage itself, before the game's line.
		const char* engineLine;
		std::vector<const char*> leftOut;
		std::vector<const char*> refusedLines;
	};
	const Case cases[] = {
		{"the giver's model deleted",
		 [](const std::string& dir) { return std::remove((dir + "/" + k_giverModel).c_str()) == 0; },
		 nullptr,
		 {"Giver"},
		 {"Character left out of the level (model \"data/3D/ModelDict/modeldict_006.bdae\" missing or refused): "
		  "\"Giver\""}},
		// Seed 3 flips, among others, bits of the grunt's index data: the engine refuses its one
		// mesh buffer and would build a grunt that draws nothing.
		{"20 bits of the grunt's model flipped",
		 [](const std::string& dir) { return flipBits(dir + "/" + k_gruntModel, 3, 20); },
		 "Collada mesh buffer refused: its streams or indices leave the file's data or lie misaligned: ",
		 {"Monster01", "Monster03"},
		 {"Character left out of the level (model \"data/3D/ModelDict/modeldict_003.bdae\" damaged, ",
		  "of it refused): \"Monster01\"", "of it refused): \"Monster03\""}},
		// Nine paths: the grunt's, the brute's, the boss's, the giver's and the five faeries'.
		{"nine paths of the model dictionary changed",
		 [](const std::string& dir) {
			 return breakModelPaths(dir + "/PyData/character_models_dictionary_pyarray.bin", 3, 11) == 9;
		 },
		 nullptr,
		 {"Monster01", "Monster03", "Monster02", "Boss01", "Giver", "Faery01"},
		 {"(model \"data/3D/ModelDict/modeldixt_003.bdae\" missing or refused): \"Monster01\"",
		  "(model \"data/3D/ModelDict/modeldixt_003.bdae\" missing or refused): \"Monster03\"",
		  "(model \"data/3D/ModelDict/modeldixt_004.bdae\" missing or refused): \"Monster02\"",
		  "(model \"data/3D/ModelDict/modeldixt_005.bdae\" missing or refused): \"Boss01\"",
		  "(model \"data/3D/ModelDict/modeldixt_006.bdae\" missing or refused): \"Giver\"",
		  "(model \"data/3D/ModelDict/modeldixt_007.bdae\" missing or refused): \"Faery01\""}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Each case on a fresh copy of the sample.
		ASSERT_EQ(0, zadtest::runCommand("rm -rf '" + folder.data() + "' && mkdir -p '" + folder.data() + "' && cp -R '" +
										 std::string(SAMPLE_DATA_DIR) + "/.' '" + folder.data() + "'"));
		ASSERT_TRUE(c.damage(folder.data()));
		Application app;
		ASSERT_TRUE(startUp(app));
		AllLines lines;
		loadLevelUntil(app, k_level, [] { return false; });
		ASSERT_TRUE(isLoaded()) << "the level did not load\n" << lines.text();
		Level* level = Application::GetCurrentLevel();
		Character* hero = level->GetPlayer();
		ASSERT_NE(nullptr, hero);
		EXPECT_FALSE(hero->IsModelRefused());

		if (c.engineLine)
		{
			// The engine's own refusal names the file it was reading.
			EXPECT_TRUE(lines.has(std::string(c.engineLine))) << lines.text();
			EXPECT_TRUE(lines.has(std::string(c.engineLine) + "data/" + k_gruntModel)) << lines.text();
		}
		for (const char* line : c.refusedLines)
			EXPECT_TRUE(lines.has(line)) << line << "\n" << lines.text();

		// The opening scene (its camera on the giver) and a few hundred frames of the level run
		// without those characters, whatever names them.
		skipOpeningScene(app);
		for (int frame = 0; frame < 300; ++frame)
		{
			clock.now += 40;
			app.Update();
		}
		ASSERT_TRUE(isLoaded());
		for (const char* name : c.leftOut)
			EXPECT_EQ(nullptr, characterNamed(app, name)) << name << " is still in the level";
		EXPECT_EQ(std::vector<std::string>(), charactersWithoutAWholeModel(app));
		// Nobody unseen fought the hero.
		EXPECT_EQ(hero, level->GetPlayer());
		EXPECT_EQ(hero->GetTotalHP(), hero->GetHP());
		leaveForTheMainMenu(app);
		app.Quit();
	}
}

// A hero that cannot be drawn (its model cut short) keeps the level from starting: the line
// names the file, the level's line says so, and the game is back on the main menu.
TEST_F(UnreadableModelsTest, AHeroThatCannotBeDrawnKeepsTheLevelFromStartingAndTheGameGoesBackToTheMainMenu)
{
	// Whichever class the hero is, its model is cut short.
	for (const char* model :
		 {"3D/ModelDict/modeldict_000.bdae", "3D/ModelDict/modeldict_001.bdae", "3D/ModelDict/modeldict_002.bdae"})
		ASSERT_TRUE(truncateToHalf(data(model))) << model;
	Application app;
	ASSERT_TRUE(startUp(app));
	AllLines lines;
	bool started = false;
	loadLevelUntil(app, k_level, [&] {
		const Level* level = Application::GetCurrentLevel();
		started = started || (level && level->IsStarted());
		return onTheMainMenu(app);
	});
	EXPECT_FALSE(started) << "the level started without a hero that can be drawn";
	EXPECT_FALSE(isLoaded());
	EXPECT_TRUE(onTheMainMenu(app)) << lines.text();
	// The engine names the file it refused, the game the hero that asked for it, and the level
	// why it does not start.
	EXPECT_TRUE(lines.has("Not a valid BRES resource file: data/3D/ModelDict/modeldict_00")) << lines.text();
	EXPECT_TRUE(lines.has("[Objects] Hero cannot be drawn (model \"data/3D/ModelDict/modeldict_00")) << lines.text();
	EXPECT_TRUE(lines.has(".bdae\" missing or refused): \"Hero\"")) << lines.text();
	EXPECT_TRUE(lines.has("[Levels] the hero cannot be drawn: the level does not start, back to the main menu; "
						  "\"001_CATACOMBS_gvmerge.xml\""))
		<< lines.text();

	// The main menu works on: New game is there to press.
	for (int frame = 0; frame < 20; ++frame)
	{
		clock.now += 40;
		app.Update();
	}
	EXPECT_TRUE(onTheMainMenu(app));
	app.Quit();
}

