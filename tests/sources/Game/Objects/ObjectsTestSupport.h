#pragma once
// A host for the object layer's tests: a level that the test shapes (player, camera,
// conditions, frame time), a recording underlay list and listener, and an optional world.
#include "GameCamera.h"
#include "GameObject.h"
#include "ObjectHost.h"
#include "ObjectManager.h"
#include "ISceneNode.h"
#include "PropertyMap.h"

#include <map>
#include <string>
#include <vector>

class TestHost : public IObjectHost
{
public:
	TestHost() { SetObjectHost(this); }
	~TestHost() override { SetObjectHost(nullptr); }

	bool HasLevel() override { return level; }
	bool IsLevelLoaded() override { return loaded; }
	GameObject* GetPlayer() override { return player; }
	CameraTarget* GetLevelCamera() override { return camera; }
	int GetConditionIdFromName(const char* name) override
	{
		const auto found = conditionIds.find(name ? name : "");
		return found == conditionIds.end() ? -1 : found->second;
	}
	bool DoesMeetCondition(int id) override { return id == -1 || metConditions.count(id) != 0; }
	zad::u32 GetDt() override { return dt; }
	bool IsLevelPaused() override { return paused; }
	//! As the application does: listed once, and hidden from the ordinary scene drawing.
	void AddUnderlayNode(zad::scene::ISceneNode* node) override
	{
		for (zad::scene::ISceneNode* listed : underlay)
			if (listed == node)
				return;
		underlay.push_back(node);
		node->setVisible(false);
	}
	void RemoveUnderlayNode(zad::scene::ISceneNode* node) override
	{
		for (auto it = underlay.begin(); it != underlay.end(); ++it)
			if (*it == node)
			{
				underlay.erase(it);
				return;
			}
	}
	zad::scene::ISceneManager* GetSceneManager() override { return sceneManager; }
	IObjectWorld* GetWorld() override { return world; }

	bool level = true;
	bool loaded = true;
	GameObject* player = nullptr;
	CameraTarget* camera = nullptr;
	std::map<std::string, int> conditionIds;
	std::map<int, bool> metConditions;
	zad::u32 dt = 40;
	bool paused = false;
	std::vector<zad::scene::ISceneNode*> underlay;
	zad::scene::ISceneManager* sceneManager = nullptr;
	IObjectWorld* world = nullptr;
};

//! A plain updatable object that counts its updates and can act during them.
class CountingObject : public GameObject
{
public:
	void Update() override
	{
		++updates;
		if (onUpdate)
			onUpdate(*this);
	}
	int updates = 0;
	void (*onUpdate)(CountingObject&) = nullptr;
};

//! Registers CountingObject under a creation-table row for the duration of a test.
class FactoryOverride
{
public:
	FactoryOverride(const char* gameType, ObjectManager::Factory factory) : m_gameType(gameType)
	{
		for (const auto& row : ObjectManager::objectCreationMap)
			if (std::string(row.gameType) == gameType)
				m_old = row.factory;
		ObjectManager::SetFactory(gameType, factory);
	}
	~FactoryOverride() { ObjectManager::SetFactory(m_gameType.c_str(), m_old); }

private:
	std::string m_gameType;
	ObjectManager::Factory m_old = nullptr;
};

inline std::string levelFile(const char* name)
{
	return std::string(ZAD_TEST_SOURCE_DIR) + "/levels/" + name;
}
