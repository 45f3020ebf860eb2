/*
 * Loads a level across many frames and then runs it. Update drives _LoadProcess, which performs
 * one numbered step per call (properties, savegame, quest data, objects, collision map, scripts,
 * set-up), while LevelHost does each step's own work and receives a progress percentage; m_state
 * holds the current step. Object loading walks the scene XML one piece per call through
 * LoadFileData. Once the level is loaded, _UpdateLoaded runs scripts and level systems and starts
 * the music and the visit trophy once. LevelFloor loads a floor file in a single call, and
 * LevelMap shows the world map through the host.
 */
#include "Level.h"

#include "Arrays.h"
#include "Character.h"
#include "Controller.h"
#include "FileSystemBase.h"
#include "GameObject.h"
#include "LevelHost.h"
#include "LevelLog.h"
#include "ObjectManager.h"
#include "SaveBytes.h"
#include "ScriptManager.h"
#include "StreamBuffer.h"

#include "tinyxml.h"

#include <algorithm>
#include <cstring>

namespace
{
const char* const k_globalScripts = "data/PyData/scripts_pyscripts.bin";
const char* const k_globalNames = "data/PyData/scripts_pyscriptnames.bin";

struct VisitTrophyRow
{
	const char* fileName;
	int trophy;
};
// A visit to one of these files unlocks the paired trophy on the level's first loaded frame.
const VisitTrophyRow k_visitTrophies[] = {
	{"002_THAMOSVILLAGE_gvmerge.xml", 31},
	{"013_PLENKO_DOMAIN_gvmerge.xml", 32},
	{"018_DAVODI_TOWN_gvmerge.xml", 33},
	{"027_GOTHICUS_gvmerge.xml", 34},
};

//! The whole text of a file, NUL-terminated for the XML parser; false when it does not open.
bool readText(IFileStream* stream, FileSystemBase* files, std::string& text)
{
	if (!stream)
		return false;
	const std::vector<uint8_t> bytes = ReadWholeStream(stream);
	// The stream is closed here, after it has been read.
	files->closeFile(stream);
	text.assign(bytes.begin(), bytes.end());
	return true;
}

TiXmlElement* firstObjectOf(TiXmlNode* node)
{
	// Only a node named "Level" yields objects, starting with its first child element; any other
	// node gives null.
	return (node && node->ValueStr() == "Level") ? node->FirstChildElement() : nullptr;
}

int toByte(float component)
{
	// Truncated toward zero and kept inside a byte.
	const float v = component * 255.0f;
	// Zero, negatives and NaN all give 0, since NaN fails v > 0. Example: 0.5 gives 127.5, which
	// is cut to 127.
	if (!(v > 0.0f))
		return 0;
	return v >= 255.0f ? 255 : static_cast<int>(v);
}
} // namespace

Level::LoadFileData::~LoadFileData() {}

Level* Level::s_live = nullptr;

Level::Level(const char* fileName, int entry)
	: m_fileName(fileName ? fileName : ""), m_entry(entry), m_state(0), m_started(false), m_player(nullptr),
	  m_camera(nullptr), m_ambientColor(0, 0, 0), m_musicRow(-1), m_fogStart(1), m_fogEnd(0), m_fogColor(0, 0, 0),
	  m_cameraNear(0), m_cameraFar(0), m_progressCount(0), m_musicStarted(false), m_trophyScriptId(-1),
	  m_abandoned(false)
{
	// The newest level becomes s_live; the destructor clears it only when no newer level has taken
	// its place.
	s_live = this;
	SetThisClassName("Level");
	LevelConditions::setLevel(this);
	LevelQuests::setLevel(this);
	LevelStates::setLevel(this);
}

Level::~Level()
{
	if (s_live == this)
		s_live = nullptr;
}

void Level::DeclareProperties()
{
	AddProperty("ambientColor", m_ambientColor, Point3D<float>(1, 1, 1));
	AddProperty("scriptFile", m_scriptFile);
	AddProperty("camera_file", m_cameraFile);
	AddProperty("camera_name", m_cameraName);
	AddProperty("camera_znear", m_cameraNear, 2000);
	AddProperty("camera_zfar", m_cameraFar, 3700);
	AddProperty("music", m_music);
	AddProperty("fog_start", m_fogStart, 1);
	AddProperty("fog_end", m_fogEnd, 0);
	AddProperty("fog_color", m_fogColor, Point3D<float>(1, 1, 1));
}

std::string Level::BaseName(const std::string& fileName)
{
	// Example: "013_PLENKO_DOMAIN_gvmerge.xml" gives "013_PLENKO_DOMAIN" and "a.xml" gives "a"; a
	// name with neither ending gives an empty string.
	size_t cut = fileName.rfind("_gvmerge.xml");
	if (cut == std::string::npos)
		cut = fileName.rfind(".xml");
	return cut == std::string::npos ? std::string() : fileName.substr(0, cut);
}

std::string Level::ScenePath(const std::string& fileName)
{
	return "scene/" + fileName;
}

std::string Level::ColMapPath(const std::string& fileName)
{
	const std::string base = BaseName(fileName);
	// An empty base name gives an empty path, which _LoadColMap treats as no collision map;
	// "013_PLENKO_DOMAIN" gives "data/scene_colmaps/013_PLENKO_DOMAIN.colmap".
	return base.empty() ? std::string() : "data/scene_colmaps/" + base + ".colmap";
}

std::string Level::NavigationPath(const std::string& fileName)
{
	const std::string base = BaseName(fileName);
	// The path is empty too when the base name is, and the host is given that empty path.
	return base.empty() ? std::string() : "data/scene_paths/" + base + ".pf";
}

bool Level::ScriptPaths(const std::string& scriptFile, std::string& scripts, std::string& names)
{
	std::string path = scriptFile;
	std::replace(path.begin(), path.end(), '\\', '/');
	// Example: "levels\\a.pyscript" becomes "levels/a_pyscripts.bin" and
	// "levels/a_pyscriptnames.bin"; the cut is made at the last ".pyscript".
	const size_t cut = path.rfind(".pyscript");
	if (cut == std::string::npos)
		return false;
	scripts = path.substr(0, cut) + "_pyscripts.bin";
	names = path.substr(0, cut) + "_pyscriptnames.bin";
	return true;
}

int Level::VisitTrophy(const std::string& fileName)
{
	for (const VisitTrophyRow& row : k_visitTrophies)
		if (fileName == row.fileName)
			return row.trophy;
	return -1;
}

// Returns opaque ARGB: a fog colour of (1, 0.5, 0) gives 0xFFFF7F00.
unsigned int Level::GetFogColor() const
{
	// Red from the first component: the colour property is red, green, blue.
	return 0xFF000000u | (static_cast<unsigned int>(toByte(m_fogColor.x)) << 16) |
		   (static_cast<unsigned int>(toByte(m_fogColor.y)) << 8) | static_cast<unsigned int>(toByte(m_fogColor.z));
}

int Level::GetPercentage(int next) const
{
	if (next == k_waitForTap)
		return 100;
	// Ten loading units make one percent, capped at 99 so that only the wait step shows 100; 250
	// units show 25.
	return std::min(m_progressCount / 10, 99);
}

void Level::Load()
{
	// Reset so that the next Update starts again at step 0.
	m_state = 0;
	m_started = false;
	m_abandoned = false;
}

void Level::Update(bool flag)
{
	if (m_abandoned)
		return;
	// While loading, a true flag skips the frame's step; once loaded, the flag is ignored.
	if (m_state != k_loaded && !flag)
	{
		_LoadProcess();
		return;
	}
	if (m_state == k_loaded)
		_UpdateLoaded();
}

void Level::EndLoading()
{
	// Only moves on from the wait step; any other state is left as it is.
	if (m_state == k_waitForTap)
		m_state = k_waitForTap + 1;
}

void Level::_LoadProcess()
{
	const int step = m_state;
	LevelHost& host = GetLevelHost();
	// By default each call advances one step and never goes past k_loaded; steps that must repeat
	// set next back to step.
	int next = std::min(step + 1, k_loaded);
	// Step 31 only waits: its frames have no work of other subsystems.
	if (step >= 0 && step <= k_waitForTap + 1 && step != k_waitForTap)
		host.LoadStep(*this, step);
	// Steps without a case, such as 1, 4, 5 and 15, only do the host's work.
	switch (step)
	{
	case 0:
		m_musicStarted = false;
		m_progressCount = 0;
		break;
	case 2:
		InitProperties();
		LoadDefaultProperties();
		break;
	case 3:
		_LoadSavegame();
		break;
	case 6:
		LevelQuests::loadPyData();
		LevelStates::loadPyData();
		break;
	case 7:
		LevelQuests::loadSavedData(host.GetSlotFile());
		LevelStates::loadSavedData(host.GetSlotFile());
		break;
	case 8:
		// Loads up to k_objectsPerFrame pieces of the scene file per frame; the step repeats until
		// _LoadFile reports the end, and each piece counts toward progress.
		next = step;
		for (int i = 0; i < k_objectsPerFrame; ++i)
		{
			if (_LoadFile())
			{
				next = step + 1;
				break;
			}
			++m_progressCount;
		}
		break;
	case 9:
		_LoadColMap();
		break;
	case 10:
		_LoadScripts();
		break;
	case 11:
	{
		ObjectManager* const objects = ObjectManager::GetInstance();
		// Follows the same pattern: object set-up repeats until the manager's InitPost reports
		// done, and ends at once when there is no manager.
		next = step;
		for (int i = 0; i < k_setupsPerFrame; ++i)
		{
			if (!objects || objects->InitPost())
			{
				next = step + 1;
				break;
			}
			++m_progressCount;
		}
		break;
	}
	case 12:
		// Every object is set up: a hero that cannot be drawn would play on unseen.
		if (m_player && m_player->IsModelRefused())
		{
			// Returning here leaves m_state unchanged, and m_abandoned stops later Updates from
			// loading any further.
			_Abandon("the hero cannot be drawn: the level does not start, back to the main menu;");
			return;
		}
		host.LoadFloor(NavigationPath(m_fileName).c_str());
		break;
	case 13:
		loadQuestObjects();
		// Quest objects load before the player is handed over.
		setPlayer(m_player);
		break;
	case 14:
		ScriptManager::s_inst.InitCommands();
		break;
	case 16:
		InitPost();
		break;
	case 17:
		_LoadFinalInit();
		break;
	case 18:
		_LoadCharStates();
		break;
	case 30:
		_blockPlayer(true);
		break;
	case k_waitForTap:
		// The state stays here until EndLoading moves it on.
		next = step;
		break;
	case k_waitForTap + 1:
		_blockPlayer(false);
		// The player is released and the level counts as started.
		m_started = true;
		break;
	default:
		break;
	}
	m_state = next;
	// No percentage is sent on the step that completes loading.
	if (next != k_loaded)
		host.SetLoadingPercentage(GetPercentage(next));
}

void Level::_Abandon(const char* why)
{
	m_abandoned = true;
	LevelLog(why, m_fileName);
	GetLevelHost().AbandonLevel();
}

bool Level::_LoadFile()
{
	LevelHost& host = GetLevelHost();
	// The first call only reads the whole file into a buffer and returns, so reading and parsing
	// fall on different calls.
	if (!m_loadData)
	{
		FileSystemBase* const files = host.GetFileSystem();
		std::string text;
		if (!files || !readText(files->openResource(ScenePath(m_fileName).c_str()), files, text))
		{
			LevelLog("level file missing, the level has no objects:", ScenePath(m_fileName));
			// A missing file ends the step as if loading were done.
			return true;
		}
		m_loadData.reset(new LoadFileData());
		// The extra byte holds the terminator that c_str supplies.
		m_loadData->buffer.reset(new StreamBuffer(static_cast<int>(text.size() + 1)));
		m_loadData->buffer->write(text.c_str(), static_cast<unsigned int>(text.size() + 1));
		return false;
	}
	LoadFileData& d = *m_loadData;
	if (!d.document)
	{
		d.document.reset(new TiXmlDocument());
		// The buffer holds the text and its terminator.
		const char* const text = reinterpret_cast<const char*>(d.buffer->getBuffer());
		d.document->Parse(text);
		if (d.document->Error())
		{
			LevelLog("level file does not parse, the level has no objects:", m_fileName);
			// A parse failure drops the load data, and returning true ends the step.
			m_loadData.reset();
			return true;
		}
		d.root = d.document.get();
		d.current = d.document->FirstChild();
		d.next = firstObjectOf(d.current);
		return false;
	}
	ObjectManager* const objects = ObjectManager::GetInstance();
	// Loads one object element per call, walking the children of the current "Level" node.
	if (d.next)
	{
		if (objects)
			objects->LoadFromXML(d.next, nullptr);
		d.next = d.next->NextSiblingElement();
		return false;
	}
	if (d.current)
	{
		// The Level attributes are applied once, after its children have loaded, and only for the
		// first "Level" node.
		if (d.current->ValueStr() == "Level" && !d.attributesApplied)
		{
			LoadOverridesFromXML(d.current->ToElement());
			d.attributesApplied = true;
		}
		// Moves to the next top-level node; a node that is not "Level" gives no objects and is
		// passed over on the next call.
		d.current = d.current->NextSibling();
		d.next = firstObjectOf(d.current);
		return false;
	}
	// With everything walked, the load data is dropped and the step ends.
	m_loadData.reset();
	return true;
}

void Level::_LoadColMap()
{
	FileSystemBase* const files = GetLevelHost().GetFileSystem();
	const std::string path = ColMapPath(m_fileName);
	std::string text;
	// With no file system, no base name or no file, the level simply has no collision map.
	if (!files || path.empty() || !readText(files->openFile(path.c_str()), files, text))
		return;
	TiXmlDocument document;
	document.Parse(text.c_str());
	if (document.Error())
	{
		LevelLog("collision map does not parse:", path);
		return;
	}
	ObjectManager* const objects = ObjectManager::GetInstance();
	// Only elements under "colmap" nodes load as objects.
	for (TiXmlNode* node = document.FirstChild(); node && objects; node = node->NextSibling())
	{
		if (node->ValueStr() != "colmap")
			continue;
		for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement())
			objects->LoadFromXML(e, nullptr);
	}
}

void Level::_LoadScripts()
{
	ScriptManager& scripts = ScriptManager::s_inst;
	// Every script is unloaded, then the global scripts load, followed by the level's own scripts
	// if it has any.
	scripts.UnLoadAllScripts();
	scripts.LoadScriptFile(k_globalScripts, true);
	scripts.LoadScriptFileNames(k_globalNames, true);
	if (m_scriptFile.empty())
		return;
	// The path is normalised in place, so the property keeps the forward slashes.
	std::replace(m_scriptFile.begin(), m_scriptFile.end(), '\\', '/');
	std::string scriptPath;
	std::string namesPath;
	if (!ScriptPaths(m_scriptFile, scriptPath, namesPath))
	{
		LevelLog("level scripts skipped, the script file has no \".pyscript\":", m_scriptFile);
		return;
	}
	scripts.LoadScriptFile(scriptPath.c_str(), false);
	scripts.LoadScriptFileNames(namesPath.c_str(), false);
}

void Level::InitPost()
{
	if (m_cameraFile.empty())
		m_cameraFile = "data/3D/camera/CameraTests.bdae";
	if (m_cameraName.empty())
		m_cameraName = "PlayerCamera_Default";
	m_musicRow = -1;
	typedef Arrays::Sounds S;
	// Matches the music property against the sound names; m_musicRow stays -1 when none matches or
	// the names are missing.
	if (S::m_memberNames)
		for (zad::u32 i = 0; i < S::size; ++i)
			if (S::m_memberNames[i] && m_music == S::m_memberNames[i])
			{
				m_musicRow = static_cast<int>(i);
				break;
			}
	GetLevelHost().SetFog(GetFogColor(), static_cast<float>(m_fogStart), static_cast<float>(m_fogEnd));
	// The id is looked up once here so that _UpdateLoaded can start the script by id.
	m_trophyScriptId = ScriptManager::s_inst.GetIDFromName("ShowUnlockedTrophies", true);
}

void Level::_LoadFinalInit()
{
	ObjectManager* const objects = ObjectManager::GetInstance();
	if (!objects)
		return;
	// InitFinal runs on each managed object that is a GameObject.
	for (const auto& entry : objects->GetEntries())
		if (GameObject* object = dynamic_cast<GameObject*>(entry.second.object))
			object->InitFinal();
}

void Level::_LoadCharStates()
{
	ObjectManager* const objects = ObjectManager::GetInstance();
	if (!objects)
		return;
	for (ObjectBase* object : objects->GetCharacterList())
		if (Character* character = dynamic_cast<Character*>(object))
			character->SM_SetIdleState(false, nullptr);
}

void Level::_blockPlayer(bool blocked)
{
	if (m_player && m_player->GetController())
		m_player->GetController()->m_locked = blocked;
}

void Level::_UpdateLoaded()
{
	LevelHost& host = GetLevelHost();
	ScriptManager& scripts = ScriptManager::s_inst;
	// The trophy script starts on every frame while trophies are waiting and the game view is
	// shown.
	if (m_trophyScriptId != -1 && !scripts.m_trophiesToAnnounce.empty() && host.IsInGameViewVisible())
		scripts.StartScript(m_trophyScriptId);
	scripts.ExecuteAllScripts();
	update(false);
	host.UpdateLevelSystems(*this);
	// The trophy and the music happen on the first loaded frame only.
	if (m_musicStarted)
		return;
	const int trophy = VisitTrophy(m_fileName);
	if (trophy >= 0)
		host.UnlockTrophy(trophy);
	if (m_musicRow != -1)
		host.PlayMusic(m_musicRow, true);
	m_musicStarted = true;
}

void Level::Restart()
{
	GetLevelHost().RestartLevel();
}

void Level::Unload()
{
	GetLevelHost().UnloadLevel(*this);
	unloadQuests();
	m_player = nullptr;
	// Going back to step 0 means a later Update would load the level again.
	m_state = 0;
}

void LevelMap::Load()
{
	m_shown = GetLevelHost().ShowWorldMap(m_map);
}

void LevelMap::Update()
{
	GetLevelHost().UpdateMenus();
}

void LevelMap::Draw() const
{
	GetLevelHost().DrawMenus();
}

void LevelMap::Unload()
{
	// Hides the map only when this object showed it.
	if (m_shown)
		GetLevelHost().HideWorldMap();
	m_shown = false;
}

LevelFloor::LevelFloor(const char* fileName) : m_fileName(fileName ? fileName : "")
{
	SetThisClassName("LevelFloor");
}

// Loads the whole floor in one call, unlike Level: every element of a "Level" node loads with the
// "Floor" tag, the attributes come from the first such node, and the object manager's InitPost
// runs until it reports done.
void LevelFloor::Load()
{
	InitProperties();
	LoadDefaultProperties();
	LevelHost& host = GetLevelHost();
	host.PrepareWorld();
	FileSystemBase* const files = host.GetFileSystem();
	ObjectManager* const objects = ObjectManager::GetInstance();
	std::string text;
	if (files && objects && readText(files->openResource(("scene/" + m_fileName).c_str()), files, text))
	{
		TiXmlDocument document;
		document.Parse(text.c_str());
		// A parse error is logged, and the loop below then sees no nodes.
		if (document.Error())
			LevelLog("floor level file does not parse:", m_fileName);
		bool applied = false;
		for (TiXmlNode* node = document.Error() ? nullptr : document.FirstChild(); node; node = node->NextSibling())
		{
			if (node->ValueStr() != "Level")
				continue;
			for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement())
				objects->LoadFromXML(e, "Floor");
			if (!applied)
				LoadOverridesFromXML(node->ToElement());
			applied = true;
		}
		// Two passes over every object; the bound only guards against a manager that never ends.
		for (int call = 0; call < (1 << 22) && !objects->InitPost(); ++call)
		{
		}
	}
	InitPost();
	// The host is given no navigation path for a floor.
	host.LoadFloor(nullptr);
}
