// The interactives against the design-data fixture set of the level harness (tables written by
// tools/designdata and loaded by the game's reader): each kind finds its row by exact name,
// takes its model file from the model dictionary before its render object is made, and
// preloads the row's sounds; spawn spots join the group their row names.
#include "Door.h"
#include "InteractivesTestSupport.h"
#include "SpawnGroupManager.h"
#include "Trap.h"
#include "Trigger.h"

using namespace interactivestest;

namespace
{
const ::testing::Environment* const s_tables = ::testing::AddGlobalTestEnvironment(new PropertyTables);

//! The first row of the table with a name and a model of the dictionary; -1 when none.
template <class T>
int rowWithModel()
{
	for (zad::u32 i = 0; i < T::size; ++i)
		if (T::m_memberNames && T::m_memberNames[i] && T::members[i].model >= 0 &&
			static_cast<zad::u32>(T::members[i].model) < Arrays::GameObjectDict::size)
			return static_cast<int>(i);
	return -1;
}

class FixtureData : public InteractivesLevel
{
protected:
	levelharness::DesignData data;
};

TEST_F(FixtureData, EachKindTakesItsRowModelAndSounds)
{
	ASSERT_TRUE(data.ok());
	const int trap = rowWithModel<Arrays::TriggerTraps>();
	const int timer = rowWithModel<Arrays::TimerTraps>();
	const int door = rowWithModel<Arrays::Doors>();
	const int lever = rowWithModel<Arrays::TriggerObjects>();
	ASSERT_TRUE(trap >= 0 && timer >= 0 && door >= 0 && lever >= 0);
	auto element = [](const char* type, const char* name, const char* row) {
		return std::string("<Object gametype=\"") + type + "\" name=\"" + name + "\" position=\"500,500,0\" data=\"" +
			   row + "\"/>";
	};
	TriggerTrap* t = load<TriggerTrap>(element("TriggerTrap", "T", Arrays::TriggerTraps::m_memberNames[trap]));
	TimerTrap* b = load<TimerTrap>(element("TimerTrap", "B", Arrays::TimerTraps::m_memberNames[timer]));
	Door* d = load<Door>(element("Door", "D", Arrays::Doors::m_memberNames[door]));
	TriggerObject* l = load<TriggerObject>(element("TriggerObject", "L", Arrays::TriggerObjects::m_memberNames[lever]));
	ASSERT_TRUE(t && b && d && l);
	setUp();
	EXPECT_EQ(trap, t->m_dataRow);
	EXPECT_EQ(ModelFileName(Arrays::TriggerTraps::members[trap].model), t->m_sceneFile);
	EXPECT_EQ(timer, b->m_dataRow);
	EXPECT_EQ(Arrays::TimerTraps::members[timer].period, b->m_countdown);
	EXPECT_EQ(ModelFileName(Arrays::TimerTraps::members[timer].model), b->m_sceneFile);
	EXPECT_EQ(door, d->m_dataRow);
	EXPECT_EQ(ModelFileName(Arrays::Doors::members[door].model), d->m_sceneFile);
	EXPECT_EQ(lever, l->m_dataRow);
	EXPECT_EQ(Arrays::TriggerObjects::members[lever].interactionType, l->GetInteractionType());
	EXPECT_EQ(ModelFileName(Arrays::TriggerObjects::members[lever].model), l->m_sceneFile);
	EXPECT_FALSE(t->m_sceneFile.empty());
	// Sounds preloaded in object order: trap, timer trap, door (open, then close), lever.
	const std::vector<int> sounds = {Arrays::TriggerTraps::members[trap].sound,
									 Arrays::TimerTraps::members[timer].sound, Arrays::Doors::members[door].openSound,
									 Arrays::Doors::members[door].closeSound,
									 Arrays::TriggerObjects::members[lever].sound};
	EXPECT_EQ(sounds, host.loaded);
}

TEST_F(FixtureData, SpotJoinsTheGroupItsRowNames)
{
	ASSERT_TRUE(data.ok());
	ASSERT_GT(Arrays::SpawnGroups::size, 2u);
	const std::string name = Arrays::SpawnGroups::m_memberNames[2];
	load<SpawnSpot>("<Object gametype=\"SpawnSpot\" name=\"S\" position=\"500,500,0\" group=\"" + name + "\"/>");
	setUp();
	SpawnGroupManager* manager = SpawnGroupManager::GetInstance();
	ASSERT_EQ(1u, manager->GetGroups().size());
	EXPECT_EQ(2, manager->GetGroups().begin()->first);
	EXPECT_NE(manager->End(), manager->GetGroup(name.c_str()));
	level.objects().Flush();
	EXPECT_TRUE(manager->GetGroups().empty());
}
} // namespace
