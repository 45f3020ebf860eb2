#pragma once
// The running level: one level file's objects, collision boxes, navigation, scripts, camera,
// music and fog, and, through its bases, the game-wide services of conditions, quests,
// dialogues and level states. It loads in steps 0 to 32, one per Update (the level file four
// objects per frame, object set-up sixteen per frame), waits at step 31 for the player's tap
// ("EndLoading") and runs its frame once it reaches step 33.
#include "LevelConditions.h"
#include "LevelDialogs.h"
#include "LevelQuests.h"
#include "LevelStates.h"
#include "Point3D.h"
#include "PropertyMap.h"

#include <memory>
#include <string>

class Character;
class StreamBuffer;
class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;
namespace zad
{
namespace scene
{
class ICameraSceneNode;
}
} // namespace zad

class Level : public LevelConditions, public LevelQuests, public LevelDialogs, public LevelStates, public PropertyMap
{
public:
	//! The level's state once it is loaded and running.
	static constexpr int k_loaded = 33;
	//! The step that waits for "EndLoading".
	static constexpr int k_waitForTap = 31;
	static constexpr int k_objectsPerFrame = 4;
	static constexpr int k_setupsPerFrame = 16;

	//! The level file's reading state during step 8.
	struct LoadFileData
	{
		virtual ~LoadFileData();
		std::unique_ptr<StreamBuffer> buffer;
		std::unique_ptr<TiXmlDocument> document;
		TiXmlNode* root = nullptr;
		TiXmlNode* current = nullptr;
		TiXmlElement* next = nullptr;
		bool attributesApplied = false;
	};

	Level(const char* fileName, int entry);
	~Level() override;

	void DeclareProperties() override;
	//! Step 16: camera defaults, the music row, the fog and the trophy script.
	void InitPost();

	void Load();
	//! One loading step while not loaded (and flag false), else one running frame.
	void Update(bool flag);
	//! The player's tap: a level waiting at step 31 goes on.
	void EndLoading();
	void Restart();
	void Unload();
	void Draw() const {}
	void Draw2D() const {}

	int GetState() const { return m_state; }
	bool IsStarted() const { return m_started; }
	//! Loading stopped for good (the hero cannot be drawn); the host was asked to leave.
	bool IsAbandoned() const { return m_abandoned; }
	Character* GetPlayer() const { return m_player; }
	void SetPlayer(Character* player) { m_player = player; }
	zad::scene::ICameraSceneNode* GetCamera() const { return m_camera; }
	const std::string& GetFileName() const { return m_fileName; }
	int GetEntry() const { return m_entry; }
	int GetProgressCount() const { return m_progressCount; }
	int GetMusicRow() const { return m_musicRow; }
	int GetTrophyScriptId() const { return m_trophyScriptId; }
	const std::string& GetScriptFile() const { return m_scriptFile; }
	const std::string& GetCameraFile() const { return m_cameraFile; }
	const std::string& GetCameraName() const { return m_cameraName; }
	int GetCameraNear() const { return m_cameraNear; }
	int GetCameraFar() const { return m_cameraFar; }
	const Point3D<float>& GetAmbientColor() const { return m_ambientColor; }
	//! The fog colour as the video driver takes it: alpha, red, green, blue bytes.
	unsigned int GetFogColor() const;
	//! The loading screen's percentage after a step that leads to step next.
	int GetPercentage(int next) const;

	//! The file name up to its last "_gvmerge.xml" (else its last ".xml"); empty when it has
	//! neither.
	static std::string BaseName(const std::string& fileName);
	static std::string ColMapPath(const std::string& fileName);
	//! The level file's resource path ("scene/" and the name).
	static std::string ScenePath(const std::string& fileName);
	static std::string NavigationPath(const std::string& fileName);
	//! The scripts and names files of a "scriptFile" property ('\' becomes '/', and the
	//! part from the last ".pyscript" is replaced); false when it has no ".pyscript".
	static bool ScriptPaths(const std::string& scriptFile, std::string& scripts, std::string& names);
	//! The trophy the first run of a level's file unlocks; -1 for none.
	static int VisitTrophy(const std::string& fileName);
	//! The level constructed last and not yet destroyed; null when none lives.
	static Level* GetLive() { return s_live; }

	std::string m_fileName;
	int m_entry;
	int m_state;
	bool m_started;
	Character* m_player;
	zad::scene::ICameraSceneNode* m_camera;

private:
	void _LoadProcess();
	void _LoadSavegame() {}
	//! One slice of the level file; true when the file is done.
	bool _LoadFile();
	void _LoadColMap();
	void _LoadScripts();
	void _LoadFinalInit();
	void _LoadCharStates();
	//! The player's own input block (set while the loading screen waits for the tap).
	void _blockPlayer(bool blocked);
	void _UpdateLoaded();
	void _applyLevelAttributes(TiXmlNode* node);
	//! Stops loading for good, says why, and asks the host to leave the level.
	void _Abandon(const char* why);

	Point3D<float> m_ambientColor;
	std::string m_scriptFile;
	std::string m_music;
	int m_musicRow;
	int m_fogStart;
	int m_fogEnd;
	Point3D<float> m_fogColor;
	std::string m_cameraFile;
	std::string m_cameraName;
	int m_cameraNear;
	int m_cameraFar;
	int m_progressCount;
	std::unique_ptr<LoadFileData> m_loadData;
	bool m_musicStarted;
	int m_trophyScriptId;
	bool m_abandoned;
	static Level* s_live;
};

//! The world-map state's level: the world-map menu at one location.
class LevelMap
{
public:
	explicit LevelMap(int map) : m_map(map), m_shown(false) {}
	virtual ~LevelMap() {}
	void Load();
	void Update();
	void Draw() const;
	void Unload();
	int m_map;

private:
	bool m_shown;
};

//! The floor state's level: only the floor objects of a level file, set up at once, and the
//! physical world's floors built from them.
class LevelFloor : public PropertyMap
{
public:
	explicit LevelFloor(const char* fileName);
	~LevelFloor() override {}
	void DeclareProperties() override {}
	void InitPost() {}
	void Load();
	void Unload() {}
	std::string m_fileName;
};
