/*
 * Tests the reference counting of zad::IReferenceCounted through small subclasses that log their
 * destructors and the onDelete hook into a shared event list. The tests cover when a drop destroys
 * the object and in what order the steps run. They also cover counting through const pointers and
 * through two interfaces that share one virtually inherited base, and a copy that starts with a
 * count of its own.
 */
#include "IReferenceCounted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Ordered log of onDelete and destructor calls; the fixture's SetUp empties it so each test sees
// only its own events.
std::vector<std::string> g_events;

// Logs onDelete with the dynamic name(), so the log shows which override is live when the hook
// runs.
class Base : public virtual zad::IReferenceCounted
{
public:
	~Base() override { g_events.push_back("~Base"); }
	void onDelete() override { g_events.push_back("onDelete " + name()); }
	virtual std::string name() const { return "Base"; }
};

class Derived : public Base
{
public:
	~Derived() override { g_events.push_back("~Derived"); }
	std::string name() const override { return "Derived"; }
};

class IFirst : public virtual zad::IReferenceCounted
{
};

class ISecond : public virtual zad::IReferenceCounted
{
};

// Reaches the counted base through two interfaces; virtual inheritance makes that one base, and
// only ~Both logs because Both keeps the default onDelete.
class Both : public IFirst, public ISecond
{
public:
	~Both() override { g_events.push_back("~Both"); }
};

class ReferenceCountedTest : public ::testing::Test
{
protected:
	void SetUp() override { g_events.clear(); }
};
} // namespace

TEST_F(ReferenceCountedTest, NewObjectHasOneReferenceAndLastDropDestroys)
{
	Derived* const object = new Derived();
	EXPECT_EQ(object->getReferenceCount(), 1);
	EXPECT_TRUE(object->drop());
	// onDelete runs first and still dispatches to Derived; then the destructors run, derived
	// before base.
	EXPECT_EQ(g_events, (std::vector<std::string>{"onDelete Derived", "~Derived", "~Base"}));
}

TEST_F(ReferenceCountedTest, ExtraReferenceNeedsSecondDrop)
{
	Derived* const object = new Derived();
	object->addReference();
	EXPECT_EQ(object->getReferenceCount(), 2);
	// A drop that leaves a reference returns false and logs nothing.
	EXPECT_FALSE(object->drop());
	EXPECT_TRUE(g_events.empty());
	EXPECT_EQ(object->getReferenceCount(), 1);
	EXPECT_TRUE(object->drop());
	EXPECT_EQ(g_events.size(), 3u);
}

TEST_F(ReferenceCountedTest, ConstObjectsCanBeGrabbedAndDropped)
{
	const Derived* const object = new Derived();
	// Both calls compile on a pointer to const, so addReference and drop are const members.
	object->addReference();
	EXPECT_FALSE(object->drop());
	EXPECT_TRUE(object->drop());
	EXPECT_EQ(g_events.front(), "onDelete Derived");
}

TEST_F(ReferenceCountedTest, TwoInterfacesShareOneCount)
{
	Both* const object = new Both();
	IFirst* const first = object;
	ISecond* const second = object;
	first->addReference();
	// The reference added through IFirst shows through ISecond, since there is one count.
	EXPECT_EQ(second->getReferenceCount(), 2);
	EXPECT_FALSE(second->drop());
	EXPECT_EQ(first->getReferenceCount(), 1);
	EXPECT_TRUE(first->drop());
	EXPECT_EQ(g_events, std::vector<std::string>{"~Both"});
}

TEST_F(ReferenceCountedTest, CopyStartsWithItsOwnReference)
{
	Derived* const original = new Derived();
	original->addReference();
	// The copy starts at 1, not at the original's 2.
	Derived* const copy = new Derived(*original);
	EXPECT_EQ(copy->getReferenceCount(), 1);
	*copy = *original;
	EXPECT_EQ(copy->getReferenceCount(), 1);
	EXPECT_TRUE(copy->drop());
	// The copy's drop left the original's two references alone.
	EXPECT_FALSE(original->drop());
	EXPECT_TRUE(original->drop());
}
