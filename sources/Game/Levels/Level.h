#pragma once
// Placeholder until the levels subsystem lands: a level that is loaded at its first loading
// step and holds no objects (the levels issue completes these classes).
#include <string>

class Character;
namespace zad
{
namespace scene
{
class ICameraSceneNode;
}
} // namespace zad

class LevelDialogs
{
public:
	virtual ~LevelDialogs() {}
	bool hasActiveDialog() const { return false; }
};

class LevelQuests
{
public:
	virtual ~LevelQuests() {}
	//! 0 locked: no quests are loaded.
	int getQuestState(int /*row*/) const { return 0; }
};

class LevelStates
{
public:
	virtual ~LevelStates() {}
	int getLevelState(int /*row*/) const { return 0; }
	int getMapLocState(int /*row*/) const { return 0; }
};

class Level : public LevelDialogs, public LevelQuests, public LevelStates
{
public:
	//! The level's state once it is loaded and running.
	static constexpr int k_loaded = 33;

	Level(const char* fileName, int entry);
	virtual ~Level() {}

	void Load();
	//! One loading step while not loaded (and flag false), else one running frame.
	void Update(bool flag);
	void Unload();
	void Draw() const {}
	void Draw2D() const {}

	int GetState() const { return m_state; }
	bool IsStarted() const { return m_started; }
	Character* GetPlayer() const { return m_player; }
	zad::scene::ICameraSceneNode* GetCamera() const { return m_camera; }
	const std::string& GetFileName() const { return m_fileName; }
	int GetEntry() const { return m_entry; }

	std::string m_fileName;
	int m_entry;
	int m_state;
	bool m_started;
	Character* m_player;
	zad::scene::ICameraSceneNode* m_camera;
};

class LevelMap
{
public:
	explicit LevelMap(int map) : m_map(map) {}
	virtual ~LevelMap() {}
	void Load() {}
	void Update() {}
	void Draw() const {}
	void Unload() {}
	int m_map;
};

class LevelFloor
{
public:
	explicit LevelFloor(const char* fileName) : m_fileName(fileName ? fileName : "") {}
	virtual ~LevelFloor() {}
	void Load() {}
	void Unload() {}
	std::string m_fileName;
};
