/*
 * Checks AIAggroNode's aggro tables through Node, which logs each notification as receiver, then
 * '+' or '-', then sender. For example, a.AI_AddAggro(&b, ...) that creates an entry logs "b+a".
 * The tests cover the returned amounts, the mirrored table on the target keyed by GetAggroKey,
 * saturation, and the order and timing of clear notifications. They also cover target dropping and
 * cleanup when a node is destroyed.
 */
#include "AIAggro.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Nodes record their notifications by name into one shared log.
struct Node : AIAggroNode
{
	Node(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
	// The static_cast holds only because every node in these tests is a Node.
	void OnAggro(AIAggroNode* other) override { log->push_back(name + "+" + static_cast<Node*>(other)->name); }
	void OnDeAggro(AIAggroNode* other) override { log->push_back(name + "-" + static_cast<Node*>(other)->name); }
	void DropTargetIf(AIAggroNode* victim) override
	{
		if (target == victim)
			target = nullptr;
	}
	std::string name;
	std::vector<std::string>* log;
	AIAggroNode* target = nullptr;
};

// Builds the nodes in a given order but scatters them in memory (each separately allocated
// after padding allocations), then clears all aggro toward the victim and returns the log.
std::vector<std::string> RunClearTowardVictim(size_t padding)
{
	std::vector<std::string> log;
	std::vector<std::unique_ptr<char[]>> pads;
	std::vector<std::unique_ptr<Node>> monsters;
	auto victim = std::make_unique<Node>("hero", &log);
	for (int i = 0; i < 5; ++i)
	{
		// Pad sizes shrink as i grows. With padding 16 they are 81, 65, 49, 33 and 17 bytes, so
		// the monsters land at addresses unlike those of the other run.
		pads.emplace_back(new char[padding * (5 - i) + 1]);
		monsters.push_back(std::make_unique<Node>("m" + std::to_string(i), &log));
	}
	// Aggro is added in reverse creation order: the notification order follows creation.
	for (int i = 4; i >= 0; --i)
		monsters[i]->AI_AddAggro(victim.get(), 10 * i);
	// Drops the add notifications so that only those of the clear remain.
	log.clear();
	victim->AI_ClearAllAggroTowardMe(false);
	return log;
}
} // namespace

TEST(AIAggro, TablesMirrorAndAddReturnsTheNewAmount)
{
	std::vector<std::string> log;
	Node a("a", &log), b("b", &log);
	EXPECT_EQ(a.AI_AddAggro(&b, 0), 0);
	EXPECT_EQ(log, (std::vector<std::string>{"b+a"}));
	EXPECT_EQ(a.AI_AddAggro(&b, 25), 25);
	EXPECT_EQ(log.size(), 1u) << "adding again does not notify";
	EXPECT_EQ(a.AI_GetAggro(&b), 25);
	EXPECT_EQ(b.GetAggroedBy().at(a.GetAggroKey()).amount, 25);
	a.AI_SetAggro(&b, 7);
	EXPECT_EQ(b.GetAggroedBy().at(a.GetAggroKey()).amount, 7);
	EXPECT_TRUE(a.AI_HasAggro());
	EXPECT_TRUE(b.AI_IsAggroed());
	EXPECT_FALSE(b.AI_HasAggro());
	a.AI_ClearAggro(&b);
	EXPECT_EQ(log.back(), "b-a");
	EXPECT_FALSE(a.AI_HasAggro());
	EXPECT_FALSE(b.AI_IsAggroed());
	// Clearing an entry that is already gone notifies nothing, so the log stays at two.
	a.AI_ClearAggro(&b);
	EXPECT_EQ(log.size(), 2u);
}

TEST(AIAggro, AmountsSaturateInsteadOfWrapping)
{
	std::vector<std::string> log;
	Node a("a", &log), b("b", &log);
	a.AI_AddAggro(&b, 0x7FFFFFF0);
	// 0x7FFFFFF0 + 0x100 would pass the largest signed 32-bit value, so the sum stops at
	// 0x7FFFFFFF on both sides.
	EXPECT_EQ(a.AI_AddAggro(&b, 0x100), 0x7FFFFFFF);
	EXPECT_EQ(b.GetAggroedBy().at(a.GetAggroKey()).amount, 0x7FFFFFFF);
}

TEST(AIAggro, ClearAllNotifiesInRegistrationOrderAfterTheTablesChanged)
{
	std::vector<std::string> log;
	Node a("a", &log), x("x", &log), y("y", &log), z("z", &log);
	a.AI_AddAggro(&z, 1);
	a.AI_AddAggro(&x, 1);
	a.AI_AddAggro(&y, 1);
	log.clear();
	a.AI_ClearAllAggro();
	// Added as z, x, y, yet notified as x, y, z: the notifications follow the order in which the
	// nodes were constructed.
	EXPECT_EQ(log, (std::vector<std::string>{"x-a", "y-a", "z-a"}));
	EXPECT_FALSE(x.AI_IsAggroed());
	EXPECT_FALSE(z.AI_IsAggroed());
}

TEST(AIAggro, ClearTowardMeWithDropFlagDropsOnlyTargetsOnMe)
{
	std::vector<std::string> log;
	Node hero("hero", &log), m1("m1", &log), m2("m2", &log), other("other", &log);
	m1.target = &hero;
	m2.target = &other;
	m1.AI_AddAggro(&hero, 3);
	m2.AI_AddAggro(&hero, 4);
	log.clear();
	hero.AI_ClearAllAggroTowardMe(true);
	EXPECT_EQ(m1.target, nullptr);
	EXPECT_EQ(m2.target, &other);
	EXPECT_FALSE(m1.AI_HasAggro());
	EXPECT_FALSE(hero.AI_IsAggroed());
	EXPECT_EQ(log, (std::vector<std::string>{"hero-m1", "hero-m2"}));
}

TEST(AIAggro, NotificationOrderIsTheSameWhateverTheAddresses)
{
	const std::vector<std::string> first = RunClearTowardVictim(16);
	// 4096-byte pads move the monsters far from where the 16-byte run put them, and both logs must
	// still match.
	const std::vector<std::string> second = RunClearTowardVictim(4096);
	EXPECT_EQ(first, (std::vector<std::string>{"hero-m0", "hero-m1", "hero-m2", "hero-m3", "hero-m4"}));
	EXPECT_EQ(first, second);
}

TEST(AIAggro, DestroyedNodeLeavesNoEntryBehind)
{
	std::vector<std::string> log;
	Node a("a", &log);
	{
		Node b("b", &log);
		a.AI_AddAggro(&b, 1);
		// Each node holds an entry on the other when b's scope ends, so both of a's tables must be
		// empty once b is destroyed.
		b.AI_AddAggro(&a, 1);
	}
	EXPECT_FALSE(a.AI_HasAggro());
	EXPECT_FALSE(a.AI_IsAggroed());
}
