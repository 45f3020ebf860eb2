#pragma once
// The interactives' test level: the level harness (real physical world, a flat floor and its
// tiles, the object manager), the interactives' factories, objects made from level-file XML
// elements and set up in the object manager's two passes, design rows written in memory, the
// level scripts of the fixture writer, and a host that records what the objects ask of the
// application.
#include "Arrays.h"
#include "Character.h"
#include "Interactives.h"
#include "InteractivesHost.h"
#include "LevelHarness.h"
#include "LevelInteractivesHost.h"
#include "ObjectManager.h"
#include "PropertyMap.h"
#include "ScriptManager.h"
#include "SpawnPoint.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace interactivestest
{
//! A design table filled in memory for one test, with row names; emptied on destruction.
template <class T>
class Rows
{
public:
	typedef typename T::Row R;
	explicit Rows(const std::vector<std::string>& names) : m_names(names), m_pointers(names.size())
	{
		T::finalize();
		T::size = 0;
		const zad::u32 n = static_cast<zad::u32>(names.size());
		R* rows = static_cast<R*>(GameAlloc(static_cast<size_t>(n ? n : 1) * sizeof(R)));
		for (zad::u32 i = 0; i < n; ++i)
			new (&rows[i]) R();
		T::members = rows;
		T::size = n;
		for (size_t i = 0; i < names.size(); ++i)
			m_pointers[i] = const_cast<zad::c8*>(m_names[i].c_str());
		T::m_memberNames = n ? m_pointers.data() : nullptr;
	}
	~Rows()
	{
		T::m_memberNames = nullptr;
		T::finalize();
		T::size = 0;
	}
	Rows(const Rows&) = delete;
	Rows& operator=(const Rows&) = delete;
	R& operator[](zad::u32 i) { return T::members[i]; }

private:
	std::vector<std::string> m_names;
	std::vector<zad::c8*> m_pointers;
};

//! Records the application services the interactives ask for; the level's part is the levels
//! layer's own.
class RecordingHost : public LevelInteractivesHost
{
public:
	void LoadLevel(const char* fileName, int entry) override
	{
		levels.push_back(fileName);
		entries.push_back(entry);
	}
	void LoadWorldMap(int location) override { maps.push_back(location); }
	void UnlockTrophy(int trophy) override
	{
		trophies.push_back(trophy);
		if (queueTrophies)
			ScriptManager::s_inst.m_trophiesToAnnounce.push_back(trophy);
	}
	void PlaySoundFX(int row, bool) override { sounds.push_back(row); }
	bool HasSoundManager() override { return true; }
	void LoadSound(int row) override { loaded.push_back(row); }
	void RegisterForUpdate(IUpdatable*) override { ++registrations; }
	void UnRegisterForUpdate(IUpdatable*) override { ++unregistrations; }
	bool IsJumpAttacking(const Character* c) override { return c == jumping; }

	std::vector<std::string> levels;
	std::vector<int> entries;
	std::vector<int> maps;
	std::vector<int> trophies;
	std::vector<int> sounds;
	std::vector<int> loaded;
	int registrations = 0;
	int unregistrations = 0;
	bool queueTrophies = false;
	const Character* jumping = nullptr;
};

inline std::string FixturePath(const std::string& name)
{
	return std::string(INTERACTIVES_FIXTURE_DIR) + "/" + name;
}

inline std::vector<uint8_t> Fixture(const std::string& name)
{
	std::ifstream in(FixturePath(name), std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! The level scripts "Lever" (waits 200 ms), "EnterHall" (waits 400 ms) and "Arrive".
inline bool LoadLevelScripts()
{
	const std::vector<uint8_t> scripts = Fixture("interactives_pyscripts.bin");
	const std::vector<uint8_t> names = Fixture("interactives_pyscriptnames.bin");
	ScriptManager& m = ScriptManager::s_inst;
	const bool a = m.LoadScriptNameBytes(names.data(), names.size(), false, "interactives");
	const bool b = m.LoadScriptBytes(scripts.data(), scripts.size(), false, "interactives");
	return a && b;
}

//! A level of the harness with a floor over 0..4000 and the interactives' factories.
class InteractivesLevel : public ::testing::Test
{
protected:
	//! withDevice: the real device off-screen, for objects that load scene files.
	explicit InteractivesLevel(bool withDevice = false) : level(withDevice)
	{
		Interactives::InstallFactories();
		SetInteractivesHost(&host);
		ScriptManager::s_inst.UnLoadAllScripts();
		ScriptManager::s_inst.m_trophiesToAnnounce.clear();
		SpawnPoint::ClearPlayerEntryPosition();
		level.addFloor(aabb<float>(0, 0, 0, 4000, 4000, 0), 0.0f);
		level.generateTiles();
		level.onFrame([](zad::u32) { ScriptManager::s_inst.ExecuteAllScripts(); });
	}
	~InteractivesLevel() override
	{
		ScriptManager::s_inst.UnLoadAllScripts();
		while (ScriptManager::s_inst.GetRunningCount() != 0)
			ScriptManager::s_inst.ExecuteAllScripts();
		ScriptManager::s_inst.m_trophiesToAnnounce.clear();
		SetInteractivesHost(nullptr);
	}

	//! One level-file element, e.g. `<Object gametype="Door" name="Gate" data="Oak"/>`, loaded
	//! and registered; not yet set up.
	template <class T>
	T* load(const std::string& xml)
	{
		TiXmlDocument doc;
		doc.Parse(xml.c_str());
		ObjectHandle handle = level.objects().LoadFromXML(doc.RootElement(), nullptr);
		return dynamic_cast<T*>(handle.GetObject());
	}

	//! The object manager's two set-up passes, then every game object's final set-up.
	void setUp()
	{
		for (int i = 0; i < 10000 && !level.objects().InitPost(); ++i)
		{
		}
		for (const auto& entry : level.objects().GetEntries())
			if (GameObject* object = dynamic_cast<GameObject*>(entry.second.object))
				object->InitFinal();
	}

	levelharness::LevelHarness level;
	RecordingHost host;
};

//! The class tables of the property maps live for the process, as in the game.
class PropertyTables : public ::testing::Environment
{
public:
	void TearDown() override { PropertyMap::DestroyPropertyMaps(); }
};
} // namespace interactivestest
