// The sample's characters (tools/sampledata/characters.py) through the engine's own loaders,
// against the figures their writer computes (its "table" output, written at build time): the
// joints of every skin, the triangles and box of the bodies a model starts with, the modules a
// hero starts in, the clips' lengths and events. Then the game with them, off-screen on the real
// device: equipping the chest's sword, a helmet or armour swaps the hero's module and changes
// its picture under the inventory pane's camera, and the class selection hall shows each hero
// in its class's clothes, idling, as a standing figure whose head, arms and legs stand apart.
#include "AppTestSupport.h"
#include "SampleGameTest.h"
#include "Arrays.h"
#include "CColladaDatabase.h"
#include "CColladaFactory.h"
#include "CColladaModularSkinnedMesh.h"
#include "Character.h"
#include "ColladaDeformableMeshes.h"
#include "GameStates.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "ItemInstance.h"
#include "Level.h"
#include "MenuAvatarPane.h"
#include "MenuCharacterSelect.h"
#include "MenuManager.h"
#include "RenderObject.h"
#include "ScriptManager.h"
#include "CZadDeviceSDL.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const k_level = "001_CATACOMBS_gvmerge.xml";
const int k_width = 320;
const int k_height = 480;
// The first level's item rows (tools/sampledata/first_level_rows.py).
const int k_sword = 2;
const int k_helmet = 3;
const int k_armour = 4;

struct ModelFigures
{
	std::string name;
	int joints = 0;
	int triangles = 0;
	float box[6] = {};
	std::map<std::string, std::string> starts;
};

struct ClipFigures
{
	std::string name;
	int length = 0;
	std::vector<std::pair<int, std::string>> events;
};

struct Figures
{
	std::map<int, ModelFigures> models;
	std::map<int, ClipFigures> clips;
};

Figures readFigures()
{
	Figures f;
	std::ifstream in(SAMPLE_CHARACTER_FIGURES);
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		std::string kind;
		int row = -1;
		words >> kind >> row;
		if (kind == "model")
		{
			ModelFigures& m = f.models[row];
			words >> m.name >> m.joints >> m.triangles;
			for (float& v : m.box)
				words >> v;
		}
		else if (kind == "start")
		{
			std::string category, module;
			words >> category >> module;
			f.models[row].starts[category] = module;
		}
		else if (kind == "clip")
		{
			ClipFigures& c = f.clips[row];
			words >> c.name >> c.length;
			int time;
			std::string name;
			while (words >> time >> name)
				c.events.emplace_back(time, name);
		}
	}
	return f;
}

std::string modelFile(int row)
{
	char path[64];
	std::snprintf(path, sizeof path, "data/3D/ModelDict/modeldict_%03d.bdae", row);
	return path;
}

std::string clipFile(int row)
{
	char path[64];
	std::snprintf(path, sizeof path, "data/3D/AnimDict/animdict_%03d.bdae", row);
	return path;
}

//! The frame as the GL context holds it, top row first, RGB.
std::vector<unsigned char> readFrame()
{
	std::vector<unsigned char> rgba(static_cast<size_t>(k_width * k_height * 4));
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, k_width, k_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	std::vector<unsigned char> rgb(static_cast<size_t>(k_width * k_height * 3));
	for (int y = 0; y < k_height; ++y)
		for (int x = 0; x < k_width; ++x)
			for (int c = 0; c < 3; ++c)
				rgb[static_cast<size_t>((y * k_width + x) * 3 + c)] =
					rgba[static_cast<size_t>(((k_height - 1 - y) * k_width + x) * 4 + c)];
	return rgb;
}

//! Whether each pixel differs between two frames by more than a shade: the figure one frame
//! has and the other lacks.
std::vector<bool> difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
	std::vector<bool> out(static_cast<size_t>(k_width * k_height), false);
	for (size_t i = 0; i < out.size(); ++i)
		for (int c = 0; c < 3; ++c)
			if (std::abs(a[i * 3 + c] - b[i * 3 + c]) > 12)
				out[i] = true;
	return out;
}

//! The largest 8-connected region of the mask: the figure in the middle without the flicker
//! of what moves about it.
std::vector<bool> largestRegion(const std::vector<bool>& mask)
{
	std::vector<int> label(mask.size(), 0);
	int best = 0, bestSize = 0, next = 0;
	for (size_t start = 0; start < mask.size(); ++start)
	{
		if (!mask[start] || label[start])
			continue;
		++next;
		int size = 0;
		std::vector<size_t> todo{start};
		label[start] = next;
		while (!todo.empty())
		{
			const size_t at = todo.back();
			todo.pop_back();
			++size;
			const int x = static_cast<int>(at % k_width), y = static_cast<int>(at / k_width);
			for (int dy = -1; dy <= 1; ++dy)
				for (int dx = -1; dx <= 1; ++dx)
				{
					const int nx = x + dx, ny = y + dy;
					if (nx < 0 || ny < 0 || nx >= k_width || ny >= k_height)
						continue;
					const size_t n = static_cast<size_t>(ny * k_width + nx);
					if (mask[n] && !label[n])
					{
						label[n] = next;
						todo.push_back(n);
					}
				}
		}
		if (size > bestSize)
		{
			bestSize = size;
			best = next;
		}
	}
	std::vector<bool> out(mask.size(), false);
	for (size_t i = 0; i < mask.size(); ++i)
		out[i] = label[i] == best && best != 0;
	return out;
}

void writeFrame(const std::vector<unsigned char>& rgb, const std::string& path)
{
	if (std::FILE* out = std::fopen(path.c_str(), "wb"))
	{
		std::fprintf(out, "P6 %d %d 255\n", k_width, k_height);
		std::fwrite(rgb.data(), 1, rgb.size(), out);
		std::fclose(out);
	}
}

void writeMask(const std::vector<bool>& mask, const std::string& path)
{
	if (std::FILE* out = std::fopen(path.c_str(), "wb"))
	{
		std::fprintf(out, "P5 %d %d 255\n", k_width, k_height);
		for (bool b : mask)
			std::fputc(b ? 255 : 0, out);
		std::fclose(out);
	}
}

class SampleCharactersTest : public SampleGameTest
{
protected:
	SampleCharactersTest() : SampleGameTest(k_width, k_height) {}

	void SetUp() override
	{
		SampleGameTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		figures = readFigures();
		ASSERT_FALSE(figures.models.empty()) << SAMPLE_CHARACTER_FIGURES;
	}
	bool startUp(Application& app)
	{
		if (!startUpApplication(app, clock, device))
			return false;
		return runFrames(app, 20);
	}
	bool frame(Application& app) { return GameFrames(clock, device).frame(app); }
	bool runFrames(Application& app, int frames) { return GameFrames(clock, device).run(app, frames); }
	template <class Condition>
	bool runUntil(Application& app, Condition done, int frames)
	{
		return GameFrames(clock, device).until(app, done, frames);
	}
	Character* heroOfTheFirstLevel(Application& app)
	{
		loadLevelUntil(app, k_level, [] { return false; });
		if (!isLoaded())
			return nullptr;
		skipOpeningScene(app);
		return Application::GetCurrentLevel()->GetPlayer();
	}
	static zad::collada::CModularSkinnedMeshSceneNode* modularOf(Character* c)
	{
		ColladaRenderObject* render = c ? dynamic_cast<ColladaRenderObject*>(c->GetRenderObject()) : nullptr;
		return render ? render->GetModularNode() : nullptr;
	}
	static std::string currentModule(zad::collada::CModularSkinnedMeshSceneNode* node, const char* category)
	{
		zad::scene::CColladaModularSkinnedMesh* mesh = node ? node->modular() : nullptr;
		const zad::s32 c = mesh ? mesh->getCategoryId(category) : -1;
		const char* name = c >= 0 ? mesh->getCurrentModuleName(static_cast<zad::u32>(c)) : nullptr;
		return name ? name : "-";
	}
	//! The hero drawn alone at the origin under the inventory pane's camera, turned toward it as
	//! the pane turns it, on black; the level's placement is put back after.
	std::vector<unsigned char> paneDrawing(Character* hero)
	{
		zad::scene::ISceneManager* scene = RenderObject::GetSceneManager();
		zad::video::IVideoDriver* driver = scene->getVideoDriver();
		zad::scene::ISceneNode* node = hero->GetRenderObject()->GetNode();
		zad::scene::ICameraSceneNode* previous = scene->getActiveCamera();
		MenuAvatarPane::CreateAvatarCamera();
		scene->setActiveCamera(MenuAvatarPane::GetCamera());
		const zad::core::vector3df position = node->getPosition();
		const zad::core::quaternion rotation = node->getRotation();
		node->setPosition(zad::core::vector3df(0, 0, 0));
		node->setRotation(zad::core::quaternion(0.0f, 0.0f, -0.5f));
		scene->update(0.0f, false);
		node->updateAbsolutePosition(true);
		driver->setClearColor(zad::video::SColor(255, 0, 0, 0));
		driver->beginScene();
		driver->clearBuffers(3);
		scene->drawAll(node);
		std::vector<unsigned char> pixels = readFrame();
		driver->endScene();
		node->setPosition(position);
		node->setRotation(rotation);
		node->updateAbsolutePosition(true);
		scene->setActiveCamera(previous);
		MenuAvatarPane::DestroyAvatarCamera();
		return pixels;
	}

	Figures figures;
};
} // namespace

TEST_F(SampleCharactersTest, EveryModelLoadsWithTheJointsTrianglesAndBoxItsWriterCounts)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	ASSERT_EQ(13u, figures.models.size());
	for (const auto& entry : figures.models)
	{
		const ModelFigures& want = entry.second;
		SCOPED_TRACE(want.name);
		const zad::collada::CColladaDatabase db(modelFile(entry.first).c_str(),
												 &zad::collada::CColladaDatabase::DefaultFactory);
		ASSERT_TRUE(db.isValid());
		// The bodies the model starts with: a hero's start modules, anyone else's one body.
		std::vector<std::string> bodies;
		for (const auto& start : want.starts)
			if (start.second != "-")
				bodies.push_back(start.second);
		if (want.starts.empty())
			bodies.push_back("body");
		int triangles = 0;
		zad::core::aabbox3df box;
		bool first = true;
		for (const std::string& body : bodies)
		{
			const zad::collada::SController skin = db.getController((body + "-mesh-skin").c_str());
			ASSERT_TRUE(skin) << body;
			EXPECT_EQ(want.joints, skin.skin().joints().size()) << body;
			const zad::collada::SGeometry geometry = db.getGeometry((body + "-mesh").c_str());
			ASSERT_TRUE(geometry) << body;
			zad::scene::IColladaMesh* mesh = db.getFactory()->createGeometry(db, geometry);
			ASSERT_NE(nullptr, mesh) << body;
			for (zad::u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
				triangles += static_cast<int>(mesh->getMeshBuffer(i)->getIndexCount() / 3);
			if (first)
				box = mesh->getBoundingBox();
			else
				box.addInternalBox(mesh->getBoundingBox());
			first = false;
			mesh->drop();
		}
		EXPECT_EQ(want.triangles, triangles);
		const float got[6] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z, box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
		for (int k = 0; k < 6; ++k)
			EXPECT_NEAR(want.box[k], got[k], 0.01f) << k;
		// Built as the game builds it: every joint of the skin resolves, and a hero's modular
		// skin starts in its bare modules with its weapon hands empty.
		zad::scene::ISceneNode* scene = db.constructScene();
		ASSERT_NE(nullptr, scene);
		for (const auto& start : want.starts)
		{
			zad::core::array<zad::scene::ISceneNode*> nodes;
			scene->getSceneNodesFromType(NodeTypes::k_modularMesh, nodes);
			ASSERT_EQ(1u, nodes.size());
			auto* modular = dynamic_cast<zad::collada::CModularSkinnedMeshSceneNode*>(nodes[0]);
			ASSERT_NE(nullptr, modular);
			EXPECT_EQ(6, modular->getCategoryCount());
			EXPECT_EQ(start.second == "-" ? "-" : "#" + start.second + "-mesh-skin",
					  currentModule(modular, start.first.c_str()))
				<< start.first;
		}
		scene->drop();
	}
	app.Quit();
}

TEST_F(SampleCharactersTest, EveryClipHasItsLengthAndItsEventsWhereTheWriterPutThem)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	ASSERT_EQ(static_cast<size_t>(Arrays::AnimDict::size), figures.clips.size());
	for (const auto& entry : figures.clips)
	{
		const ClipFigures& want = entry.second;
		SCOPED_TRACE(want.name);
		const zad::collada::CColladaDatabase db(clipFile(entry.first).c_str(),
												 &zad::collada::CColladaDatabase::DefaultFactory);
		ASSERT_TRUE(db.isValid());
		const auto clips = db.getAnimationClipLibrary().clips();
		ASSERT_EQ(1, clips.size());
		EXPECT_STREQ("clip", clips[0].name());
		EXPECT_EQ(0, clips[0].start());
		EXPECT_EQ(want.length, clips[0].end());
		std::vector<std::pair<int, std::string>> events;
		const zad::collada::STriggeredEvents keys = db.getRoot().triggeredEvents();
		for (zad::s32 k = 0; keys && k < keys.keyCount(); ++k)
		{
			const auto names = keys.events(k);
			for (zad::s32 n = 0; n < names.size(); ++n)
				events.emplace_back(keys.time(k), names[n].c_str());
		}
		EXPECT_EQ(want.events, events);
	}
	app.Quit();
}

TEST_F(SampleCharactersTest, TheSwordAHelmetAndArmourSwapTheHerosModulesAndItsPictureInThePane)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	Character* hero = heroOfTheFirstLevel(app);
	ASSERT_NE(nullptr, hero);
	zad::collada::CModularSkinnedMeshSceneNode* modular = modularOf(hero);
	ASSERT_NE(nullptr, modular) << "the hero's model has no modular skin";
	EXPECT_EQ("-", currentModule(modular, "MC_RWeapon"));
	const std::vector<unsigned char> bare = paneDrawing(hero);
	std::vector<bool> figure(static_cast<size_t>(k_width * k_height));
	for (size_t i = 0; i < figure.size(); ++i)
		figure[i] = bare[i * 3] + bare[i * 3 + 1] + bare[i * 3 + 2] > 30;
	EXPECT_GT(std::count(figure.begin(), figure.end(), true), 3000) << "the pane shows no hero";

	struct Case
	{
		int item;
		const char* category;
		const char* module;
	} cases[] = {{k_sword, "MC_RWeapon", "#RWeapon_ShortSword-mesh-skin"},
				 {k_helmet, "MC_Head", "#Head_Helmet-mesh-skin"},
				 {k_armour, "MC_Torso", "#Torso_Armour-mesh-skin"}};
	std::vector<unsigned char> before = bare;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.module);
		const int index = hero->_AddItemInstance(new ItemInstance(c.item, 1), true, false);
		ASSERT_GE(index, 0);
		ASSERT_TRUE(hero->EquipItemAuto(index));
		EXPECT_EQ(c.module, currentModule(modular, c.category));
		// The other slots keep their bare modules.
		EXPECT_EQ("#MC_Hands__naked-mesh-skin", currentModule(modular, "MC_Hands"));
		const std::vector<unsigned char> after = paneDrawing(hero);
		if (const char* dump = std::getenv("ZAD_DUMP_FRAME"))
			writeFrame(after, std::string(dump) + "pane-" + std::to_string(c.item) + ".ppm");
		const std::vector<bool> changed = difference(before, after);
		EXPECT_GT(std::count(changed.begin(), changed.end(), true), 150) << "the picture did not change";
		before = after;
	}
	// Taking the sword off empties the hand again.
	for (int s = 0; s < hero->GetNumEquipmentSlots(); ++s)
		if (hero->GetEquippedItem(s) && hero->GetEquippedItem(s)->GetItemId() == k_sword)
			hero->UnEquipItemFromSlot(s);
	EXPECT_EQ("-", currentModule(modular, "MC_RWeapon"));
	app.Quit();
}

TEST_F(SampleCharactersTest, TheClassSelectionHallShowsEachHeroInItsClothesStandingWithHeadArmsAndLegsApart)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	MenuManager* menus = MenuManager::GetInstance();
	MenuCharacterSelect* classes = MenuCharacterSelect::GetInstance();
	menus->PushMenu(classes);
	// Each class's starting items put its clothes on the one hero model (first_level_rows.py):
	// the knight wears the model's own.
	const char* const heads[] = {"#MC_Head__naked-mesh-skin", "#Head_Hood-mesh-skin", "#Head_PointedHat-mesh-skin"};
	const char* const torsos[] = {"#MC_Torso__naked-mesh-skin", "#Torso_Jerkin-mesh-skin", "#Torso_Robe-mesh-skin"};
	// The hall's frame as each hero's figure shows in it: the camera rests at the same place
	// before each, so the three pictures lie over one another.
	std::vector<std::vector<unsigned char>> pictures;
	std::vector<std::vector<bool>> figures;
	for (int i = 0; i < MenuCharacterSelect::k_classCount; ++i)
	{
		SCOPED_TRACE(MenuCharacterSelect::k_classRows[i]);
		if (i > 0)
		{
			ASSERT_TRUE(tapMainMovieClip(app, "menu_SelectClass.btn_right"));
			ASSERT_TRUE(runUntil(app, [&] { return classes->GetSelectedClass() == i; }, 60));
		}
		// The camera's move to the hero ends in its resting clip, which holds still.
		ASSERT_TRUE(runUntil(app, [&] { return classes->IsReady() && classes->GetShownClass() == i; }, 400));
		ASSERT_TRUE(runFrames(app, 5));
		Character* hero = classes->GetClassCharacter(i);
		ASSERT_NE(nullptr, hero);
		EXPECT_EQ(heads[i], currentModule(modularOf(hero), "MC_Head"));
		EXPECT_EQ(torsos[i], currentModule(modularOf(hero), "MC_Torso"));
		RenderObject* render = hero->GetRenderObject();
		ASSERT_NE(nullptr, render);
		// The hero's figure: what the frame shows with the hero and lacks without it (the
		// camera rests on the hero between the two frames).
		ASSERT_TRUE(frame(app));
		const std::vector<unsigned char> with = readFrame();
		render->SetVisible(false);
		ASSERT_TRUE(frame(app));
		const std::vector<unsigned char> without = readFrame();
		render->SetVisible(true);
		const std::vector<bool> figure = largestRegion(difference(with, without));
		int x0 = k_width, x1 = -1, y0 = k_height, y1 = -1;
		for (int y = 0; y < k_height; ++y)
			for (int x = 0; x < k_width; ++x)
				if (figure[static_cast<size_t>(y * k_width + x)])
				{
					x0 = std::min(x0, x);
					x1 = std::max(x1, x);
					y0 = std::min(y0, y);
					y1 = std::max(y1, y);
				}
		if (const char* dump = std::getenv("ZAD_DUMP_FRAME"))
		{
			writeMask(figure, std::string(dump) + std::to_string(i) + ".pgm");
			writeFrame(with, std::string(dump) + std::to_string(i) + "-with.ppm");
			writeFrame(without, std::string(dump) + std::to_string(i) + "-without.ppm");
		}
		ASSERT_GT(x1, x0) << "no hero figure";
		// The window is upright and the movie lies on its side: the hero's height runs along the
		// window's x. Standing: longer along its height than across.
		const int tall = x1 - x0 + 1, wide = y1 - y0 + 1;
		EXPECT_GT(tall, wide * 3 / 2) << tall << " x " << wide;
		EXPECT_GT(tall, 60);
		// Probes across the figure at its heights (fractions from the feet): two legs at the
		// knees, arms apart from the body at the hands, and the head narrower than the shoulders.
		auto across = [&](double fromFeet, int& runs, int& width) {
			const int feet = x0, head = x1;
			const int x = static_cast<int>(feet - fromFeet * (feet - head));
			runs = 0;
			width = 0;
			int first = -1, last = -1;
			std::vector<bool> column(static_cast<size_t>(k_height));
			for (int y = y0; y <= y1; ++y)
			{
				column[static_cast<size_t>(y)] = figure[static_cast<size_t>(y * k_width + x)];
				if (column[static_cast<size_t>(y)])
				{
					first = first < 0 ? y : first;
					last = y;
				}
			}
			int length = 0;
			for (int y = y0; y <= y1 + 1; ++y)
			{
				const bool set = y <= y1 && column[static_cast<size_t>(y)];
				if (set)
					++length;
				else
				{
					runs += length >= 2 ? 1 : 0;
					length = 0;
				}
			}
			width = first < 0 ? 0 : last - first + 1;
		};
		int kneeRuns, kneeWidth, handRuns, handWidth, headRuns, headWidth, chestRuns, chestWidth;
		across(0.22, kneeRuns, kneeWidth);
		across(0.5, handRuns, handWidth);
		across(0.93, headRuns, headWidth);
		across(0.75, chestRuns, chestWidth);
		EXPECT_GE(kneeRuns, 2) << "the legs are not apart";
		EXPECT_GE(handRuns, 3) << "the arms are not apart from the body";
		EXPECT_EQ(1, headRuns);
		EXPECT_LT(headWidth * 2, chestWidth) << "the head is not narrower than the shoulders";
		// The hero plays its idle clip while the camera rests: within the figure's box the
		// picture changes from frame to frame (what else moves, the braziers, stands aside).
		auto movedInTheBox = [&](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
			const std::vector<bool> changed = difference(a, b);
			int n = 0;
			for (int y = y0; y <= y1; ++y)
				for (int x = x0; x <= x1; ++x)
					n += changed[static_cast<size_t>(y * k_width + x)] ? 1 : 0;
			return n;
		};
		std::vector<unsigned char> later;
		EXPECT_TRUE(runUntil(app,
							 [&] {
								 later = readFrame();
								 return movedInTheBox(with, later) > 40;
							 },
							 100))
			<< "the hero stands still";
		pictures.push_back(with);
		figures.push_back(figure);
	}
	// The three heroes look different: their clothes' colours set the mean colour of each figure
	// apart from the others' (whatever moment of the idle clip each picture caught).
	ASSERT_EQ(3u, pictures.size());
	double mean[3][3] = {};
	for (int i = 0; i < 3; ++i)
	{
		int n = 0;
		for (size_t p = 0; p < figures[i].size(); ++p)
			if (figures[i][p])
			{
				++n;
				for (int c = 0; c < 3; ++c)
					mean[i][c] += pictures[i][p * 3 + c];
			}
		ASSERT_GT(n, 0);
		for (double& v : mean[i])
			v /= n;
	}
	for (int a = 0; a < 3; ++a)
		for (int b = a + 1; b < 3; ++b)
		{
			double apart = 0;
			for (int c = 0; c < 3; ++c)
				apart += std::abs(mean[a][c] - mean[b][c]);
			EXPECT_GT(apart, 24.0) << "classes " << a << " and " << b << " look alike: " << mean[a][0] << ","
								   << mean[a][1] << "," << mean[a][2] << " against " << mean[b][0] << ","
								   << mean[b][1] << "," << mean[b][2];
		}
	menus->PopMenu(classes);
	runFrames(app, 2);
	app.Quit();
}
