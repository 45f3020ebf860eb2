// The object manager's frame and level loading.
//  - Update2000: one frame of 2,000 registered objects of which 500 are active movers, through
//    the manager, against a plain loop over the same movers. The frame budget is 40 ms; the
//    manager's share should stay under 5 % of it and within 2x the plain loop.
//  - Load2000: a level XML of 2,000 objects parsed, created and set up in both passes, against
//    TinyXML's parse of the same text alone (target: within 3x).
#include <benchmark/benchmark.h>

#include "GameObject.h"
#include "ObjectManager.h"
#include "PropertyMap.h"
#include "tinyxml.h"

#include <string>
#include <vector>

namespace
{
constexpr int k_objects = 2000;
constexpr int k_movers = 500;

//! Objects alternate between two far points so that every frame is a moving frame.
class Mover : public GameObject
{
public:
	void Update() override
	{
		if (IsAtDestination())
			SetDestination(Point3D<float>(m_position.x > 0 ? -1000.0f : 1000.0f, 0, 0), true, true);
		GameObject::Update();
	}
};

struct Level
{
	Level()
	{
		ObjectManager::SetFactory("Projectile", &GetNewInstance<Mover>);
		for (int i = 0; i < k_objects; ++i)
		{
			ObjectHandle h = manager.Spawn("Projectile", ("o" + std::to_string(i)).c_str(), true);
			GameObject* object = h;
			object->m_active = i < k_movers;
			object->SetPosition(Point3D<float>(static_cast<float>(i % 100), 0, 0));
			if (i < k_movers)
				movers.push_back(object);
		}
		manager.Update(40);
	}
	~Level()
	{
		manager.Flush();
		ObjectManager::SetFactory("Projectile", nullptr);
		PropertyMap::DestroyPropertyMaps();
	}
	ObjectManager manager;
	std::vector<GameObject*> movers;
};

void Update2000_Engine(benchmark::State& state)
{
	Level level;
	for (auto _ : state)
		level.manager.Update(40);
}

void Update2000_Reference(benchmark::State& state)
{
	Level level;
	for (auto _ : state)
		for (GameObject* object : level.movers)
			object->Update();
}

std::string levelText()
{
	std::string text = "<?xml version=\"1.0\"?>\n<level>\n";
	for (int i = 0; i < k_objects; ++i)
	{
		const std::string n = std::to_string(i);
		const char* type = i % 4 == 0 ? "Dummy" : (i % 4 == 1 ? "ColBox" : "Decor");
		text += "\t<object gametype=\"" + std::string(type) + "\" name=\"obj" + n + "\" position=\"" + n +
				".5,-" + n + ",12.25\" rotation=\"0,0," + std::to_string(i % 360) +
				"\" scale=\"1,1,1\" roomname=\"Room" + std::to_string(i / 100) + "\" zephrinID=\"" + n +
				"\" visible=\"1\" dimensions=\"100,50,20\"/>\n";
	}
	return text + "</level>\n";
}

void Load2000_Engine(benchmark::State& state)
{
	const std::string text = levelText();
	ObjectManager manager;
	for (auto _ : state)
	{
		TiXmlDocument doc;
		doc.Parse(text.c_str());
		for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
			manager.LoadFromXML(e, nullptr);
		while (!manager.InitPost())
		{
		}
		state.PauseTiming();
		manager.Flush();
		state.ResumeTiming();
	}
	PropertyMap::DestroyPropertyMaps();
}

void Load2000_Reference(benchmark::State& state)
{
	const std::string text = levelText();
	for (auto _ : state)
	{
		TiXmlDocument doc;
		doc.Parse(text.c_str());
		benchmark::DoNotOptimize(doc.RootElement());
	}
}
} // namespace

BENCHMARK(Update2000_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(Update2000_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(Load2000_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(Load2000_Reference)->Unit(benchmark::kMillisecond);
