#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
//! Stands for the game's work in a frame: takes the frame's time step and spends time.
class Work : public IUpdatable
{
public:
	explicit Work(ManualClock& clock) : m_clock(clock) {}
	void update(double dt) override
	{
		steps.push_back(dt);
		m_clock.now += cost;
	}
	ManualClock& m_clock;
	zad::u32 cost = 0;
	std::vector<double> steps;
};
} // namespace

TEST(FramePacing, ClampStepAndSleepFollowTheFrameTime)
{
	struct Case
	{
		zad::u32 sinceLastFrame;
		zad::u32 work;
		double expectedStep;
		zad::u32 expectedDt;
		zad::u32 expectedSleep;
	} cases[] = {
		{100, 10, 50, 40, 30}, // clamped to 40, five quarters of it
		{7, 0, 8, 7, 40},	  // 35 / 4 rounded down
		{40, 40, 50, 40, 0},   // exactly on budget sleeps 0
		{41, 55, 50, 40, 1},   // over budget still yields 1 ms
		{0, 39, 0, 0, 1},
	};
	for (const Case& c : cases)
	{
		ManualClock clock;
		Application app;
		app.SetClock(&clock);
		app.m_loadStep = Application::k_loadSteps;
		Work work(clock);
		work.cost = c.work;
		app.RegisterForUpdate(&work);
		app.m_lastRealTime = clock.now - c.sinceLastFrame;
		const zad::u32 t0 = clock.now;
		app.Update();
		ASSERT_EQ(1u, work.steps.size());
		EXPECT_EQ(c.expectedStep, work.steps[0]) << c.sinceLastFrame << "/" << c.work;
		EXPECT_EQ(c.expectedDt, app.GetDt());
		EXPECT_EQ(t0, app.m_frameStartTime);
		ASSERT_EQ(1u, clock.sleeps.size());
		EXPECT_EQ(c.expectedSleep, clock.sleeps[0]) << c.sinceLastFrame << "/" << c.work;
		EXPECT_EQ(1, app.m_frameCount);
	}
}

TEST(FramePacing, PausedApplicationNeitherUpdatesNorSleeps)
{
	ManualClock clock;
	Application app;
	app.SetClock(&clock);
	app.m_loadStep = Application::k_loadSteps;
	Work work(clock);
	app.RegisterForUpdate(&work);
	app.Pause();
	app.Update();
	EXPECT_TRUE(work.steps.empty());
	EXPECT_TRUE(clock.sleeps.empty());
	// A long pause counts as one clamped frame.
	clock.now += 5000;
	app.Resume();
	EXPECT_EQ(40u, app.GetDt());
	EXPECT_EQ(clock.now, app.m_frameStartTime);
	app.Update();
	EXPECT_EQ((std::vector<double>{0}), work.steps);
}

TEST(FramePacing, UpdatablesRunInRegistrationOrderAndTwiceWhenRegisteredTwice)
{
	ManualClock clock;
	Application app;
	app.SetClock(&clock);
	app.m_loadStep = Application::k_loadSteps;
	std::vector<int> order;
	struct Tag : IUpdatable
	{
		Tag(std::vector<int>& o, int i) : out(o), id(i) {}
		void update(double) override { out.push_back(id); }
		std::vector<int>& out;
		int id;
	} a(order, 1), b(order, 2);
	app.RegisterForUpdate(&a);
	app.RegisterForUpdate(&b);
	app.RegisterForUpdate(&a);
	app.RegisterForUpdate(nullptr);
	app.Update();
	EXPECT_EQ((std::vector<int>{1, 2, 1}), order);
	app.UnRegisterForUpdate(&a);
	order.clear();
	app.Update();
	EXPECT_EQ((std::vector<int>{2}), order);
}

TEST(FramePacing, HudDrawablesAreKeptInStableLayerOrder)
{
	struct Layer : IDrawable
	{
		explicit Layer(int l) : layer(l) {}
		void draw2D() const override {}
		void draw() const override {}
		int getDrawingLayer() const override { return layer; }
		int layer;
	} first5(5), minus1(-1), second5(5);
	Application app;
	app.RegisterForDrawingOnHUD(&first5);
	app.RegisterForDrawingOnHUD(&minus1);
	app.RegisterForDrawingOnHUD(&second5);
	const std::vector<IDrawable*> expected{&minus1, &first5, &second5};
	EXPECT_EQ(expected, std::vector<IDrawable*>(app.m_hudDrawables.begin(), app.m_hudDrawables.end()));
}

namespace
{
//! Runs a frame action when updated, as spawn spots and the state machine do.
struct Scripted : IUpdatable
{
	Scripted(std::vector<int>& o, int i) : out(o), id(i) {}
	void update(double) override
	{
		out.push_back(id);
		if (action)
			action();
	}
	std::vector<int>& out;
	int id;
	std::function<void()> action;
};
} // namespace

TEST(FramePacing, ObjectsUnregisteredDuringTheFrameAreNotCalledAgain)
{
	ManualClock clock;
	Application app;
	app.SetClock(&clock);
	app.m_loadStep = Application::k_loadSteps;
	std::vector<int> order;
	// The first object unregisters and deletes a later one (registered twice) and itself, and
	// registers a new one, which starts with the next frame.
	Scripted* first = new Scripted(order, 1);
	Scripted* later = new Scripted(order, 2);
	Scripted kept(order, 3);
	Scripted added(order, 4);
	first->action = [&] {
		// The closure lives in the first object: everything it needs is taken before that
		// object deletes itself, last.
		Application& shell = app;
		Scripted* const self = first;
		first = nullptr;
		shell.UnRegisterForUpdate(later);
		delete later;
		later = nullptr;
		shell.RegisterForUpdate(&added);
		shell.UnRegisterForUpdate(self);
		delete self;
	};
	app.RegisterForUpdate(first);
	app.RegisterForUpdate(later);
	app.RegisterForUpdate(&kept);
	app.RegisterForUpdate(later);
	app.Update();
	EXPECT_EQ((std::vector<int>{1, 3}), order);
	EXPECT_EQ((std::vector<IUpdatable*>{&kept, &added}),
			  std::vector<IUpdatable*>(app.m_updatables.begin(), app.m_updatables.end()));

	// Outside the frame, removal is immediate.
	order.clear();
	app.Update();
	EXPECT_EQ((std::vector<int>{3, 4}), order);
	app.UnRegisterForUpdate(&kept);
	order.clear();
	app.Update();
	EXPECT_EQ((std::vector<int>{4}), order);
}
