// Drag and drop on a real movie: sequences of touches through the movie wrapper (and of
// events handed directly) with the commands the clips' labels and functions send, the clip's
// place while dragged and after, skill buttons raised above their siblings, and locked clips.
#include "DragAndDrop.h"
#include "OverlayDragTestSupport.h"
#include "gameswf_sprite.h"
#include "gameswf_value.h"

using namespace overlaytest;

namespace
{
typedef std::vector<std::string> Log;

struct Touch
{
	float x, y;
	bool pressed;
	Log expected;
	//! The dragged clip's position in pixels afterwards (x < -999: not checked).
	float clipX = -1000, clipY = 0;
};

struct TouchCase
{
	const char* name;
	const char* clip;
	std::vector<Touch> touches;
};

class DragAndDropTest : public MovieTest
{
protected:
	void SetUp() override
	{
		MovieTest::SetUp();
		if (IsSkipped())
			return;
		ASSERT_TRUE(load(Fx, "dragdrop.swf"));
		Fx.Update(0);
		Menu = Fx.Find("menu_Drag");
		ASSERT_NE(nullptr, Menu);
		// Registered as a menu does: every "dragable" clip with its first "draglimits" child,
		// then every "drop" clip.
		RenderFX::CharacterIterator dragables;
		RenderFX::CollectInto(Menu, "dragable", 0, &dragables);
		for (gameswf::character* clip : dragables)
		{
			RenderFX::CharacterIterator limits;
			RenderFX::CollectInto(clip, "draglimits", 0, &limits);
			Dnd.AddDragable(&Fx, clip, limits.empty() ? nullptr : limits.front());
		}
		RenderFX::CharacterIterator drops;
		RenderFX::CollectInto(Menu, "drop", 0, &drops);
		for (gameswf::character* clip : drops)
			Dnd.AddDropable(&Fx, clip);
		Rec.Events = [this](RenderFX::Event& event) { Results.push_back(Dnd.OnEvent(event)); };
		Fx.SetEventListener(&Rec);
	}
	void TearDown() override
	{
		Fx.Unload();
		MovieTest::TearDown();
	}
	void play(const TouchCase& c)
	{
		gameswf::character* clip = Fx.Find(c.clip);
		ASSERT_NE(nullptr, clip) << c.clip;
		for (size_t i = 0; i < c.touches.size(); ++i)
		{
			const Touch& t = c.touches[i];
			Rec.Log.clear();
			touch(Fx, t.x, t.y, t.pressed);
			// Labelled frames run their scripts on the movie's next update.
			Fx.Update(0);
			EXPECT_EQ(t.expected, Rec.Log) << c.name << ", touch " << i;
			if (t.clipX > -999)
			{
				EXPECT_EQ(t.clipX * 20, clip->get_matrix().m_[0][2]) << c.name << ", touch " << i;
				EXPECT_EQ(t.clipY * 20, clip->get_matrix().m_[1][2]) << c.name << ", touch " << i;
			}
		}
		EXPECT_FALSE(Dnd.IsDraggingSomething()) << c.name;
	}
	//! An event on the clip at a point of its own space (pixels).
	bool send(const char* path, int type, float x = 0, float y = 0)
	{
		RenderFX::Event event;
		event.character = Fx.Find(path);
		event.name = path;
		event.type = type;
		event.cursor.x = x * 20;
		event.cursor.y = y * 20;
		Rec.Log.clear();
		const bool taken = Dnd.OnEvent(event);
		Fx.Update(0);
		return taken;
	}
	gameswf::as_value droppedClip()
	{
		gameswf::as_value v;
		Fx.GetFlashRoot()->get_member(gameswf::tu_stringi("dropped_clip"), &v);
		return v;
	}

	MenuFX Fx;
	CommandRecorder Rec;
	DragAndDrop Dnd;
	gameswf::character* Menu = nullptr;
	std::vector<bool> Results;
};

const char* const k_itemOver = "DnD(btn_item_dragable:Over)";
const char* const k_itemOut = "DnD(btn_item_dragable:Out)";
const char* const k_itemFailed = "DnD(btn_item_dragable:Failed)";
const char* const k_itemDropped = "DnD(btn_item_dragable:Dropped)";
} // namespace

TEST_F(DragAndDropTest, RegistrationTakesTheMenusDragableAndDropClips)
{
	ASSERT_EQ(4, Dnd.GetDragableCount());
	ASSERT_EQ(2, Dnd.GetDropableCount());
	EXPECT_EQ("slot_drop", Dnd.GetDropable(0)->GetClip()->get_name());
	EXPECT_EQ("plain_drop", Dnd.GetDropable(1)->GetClip()->get_name());
	EXPECT_EQ(nullptr, Dnd.GetDropable(2));
	const struct
	{
		const char* name;
		int depth;
		GameSWFUtils::Rect limits;
	} rows[] = {{"btn_item_dragable", 3, {0, 9600, 0, 6400}},
				{"btn_locked_dragable", 4, {0, 9600, 0, 6400}},
				{"btn_skill01_dragable", 5, {0, 9600, 0, 6400}},
				// The limits clip's absolute bounds: the clip at (100,250), its square at (5,5).
				{"btn_limited_dragable", 7, {105, 115, 255, 265}}};
	for (const auto& r : rows)
	{
		Dragable* d = Dnd.GetDragable(r.name);
		ASSERT_NE(nullptr, d) << r.name;
		EXPECT_EQ(r.name, d->GetClip()->get_name());
		EXPECT_EQ(r.depth, d->GetDepth());
		EXPECT_EQ(r.limits.left, d->GetLimits().left) << r.name;
		EXPECT_EQ(r.limits.right, d->GetLimits().right) << r.name;
		EXPECT_EQ(r.limits.top, d->GetLimits().top) << r.name;
		EXPECT_EQ(r.limits.bottom, d->GetLimits().bottom) << r.name;
	}
	for (const char* missing : {"btn_item", "btn_item_dragable ", "slot_drop", "", static_cast<const char*>(nullptr)})
		EXPECT_EQ(nullptr, Dnd.GetDragable(missing)) << (missing ? missing : "null");
}

TEST_F(DragAndDropTest, TouchSequencesSendTheirDragAndDropEvents)
{
	// A drag starts with a move of the finger inside the pressed clip; from then on the clip
	// (40 x 40) is centred on the finger wherever it goes. The cases run one after the other
	// on the same movie: a target's hover flag stays as the last test (a drop too) left it.
	const TouchCase cases[] = {
		{"over the labelled target and dropped on it",
		 "btn_item_dragable",
		 {{40, 40, true, {}, 20, 20},
		  {44, 40, true, {}, 24, 20},
		  {100, 40, true, {}, 80, 20},
		  {240, 60, true, {k_itemOver, "DnD(slot_drop:OnDragNDropOver)"}, 220, 40},
		  {245, 65, true, {}, 225, 45},
		  // The dragged clip has no "Succeed": it gets "Dropped"; the target plays its label;
		  // the other target missed: "Failed". Then the clip jumps back.
		  {245, 65, false, {k_itemDropped, "DnD(slot_drop:OnDragNDropSucceed)", k_itemFailed}, 20, 20}}},
		{"dropped on the target without a Succeed label",
		 "btn_item_dragable",
		 {{40, 40, true, {}},
		  // The last drop left slot_drop's hover set: the first test after it sends "Out".
		  {44, 44, true, {k_itemOut, "DnD(slot_drop:OnDragNDropOut)"}, 24, 24},
		  {240, 190, true, {k_itemOver, "DnD(plain_drop:Over)"}, 220, 170},
		  {240, 190, false, {k_itemFailed, k_itemDropped, "DnD(plain_drop:Dropped)"}, 20, 20}}},
		{"from one target to the other and away",
		 "btn_item_dragable",
		 {{40, 40, true, {}},
		  {41, 41, true, {k_itemOut, "DnD(plain_drop:Out)"}},
		  {240, 60, true, {k_itemOver, "DnD(slot_drop:OnDragNDropOver)"}},
		  {240, 190, true, {k_itemOut, "DnD(slot_drop:OnDragNDropOut)", k_itemOver, "DnD(plain_drop:Over)"}},
		  {100, 300, true, {k_itemOut, "DnD(plain_drop:Out)"}, 80, 280},
		  {100, 300, false, {k_itemFailed, k_itemFailed}, 20, 20}}},
		{"released outside the clip: put back before the drop test",
		 "btn_item_dragable",
		 {{40, 40, true, {}},
		  {41, 41, true, {}},
		  {240, 60, true, {k_itemOver, "DnD(slot_drop:OnDragNDropOver)"}, 220, 40},
		  {400, 310, false, {k_itemFailed, k_itemFailed}, 20, 20}}},
		{"a locked clip is not dragged",
		 "btn_locked_dragable",
		 {{40, 120, true, {}, 20, 100},
		  {44, 120, true, {}, 20, 100},
		  {50, 122, true, {}, 20, 100},
		  {50, 122, false, {}, 20, 100}}},
		{"a press and release in place is a drop where the clip is",
		 "btn_item_dragable",
		 {{40, 40, true, {}, 20, 20}, {40, 40, false, {k_itemFailed, k_itemFailed}, 20, 20}}},
	};
	for (const TouchCase& c : cases)
		play(c);
}

TEST_F(DragAndDropTest, TheDropSetsTheRootsDroppedClipOfTheLastTarget)
{
	// Hit on the first target, missed on the second: the second writes 0 last.
	touch(Fx, 40, 40, true);
	touch(Fx, 41, 41, true);
	touch(Fx, 240, 60, true);
	touch(Fx, 240, 60, false);
	EXPECT_TRUE(droppedClip().is_number());
	EXPECT_EQ(0.0, droppedClip().to_number());
	// Hit on the last target: the dragged clip itself.
	touch(Fx, 40, 40, true);
	touch(Fx, 41, 41, true);
	touch(Fx, 240, 190, true);
	touch(Fx, 240, 190, false);
	ASSERT_NE(nullptr, droppedClip().to_object());
	EXPECT_EQ(Fx.Find("btn_item_dragable"), droppedClip().to_object()->cast_to_character());
}

TEST_F(DragAndDropTest, DraggingIsRefusedOnceTheClipIsLocked)
{
	touch(Fx, 40, 40, true);
	touch(Fx, 41, 41, true);
	touch(Fx, 240, 60, true);
	ASSERT_TRUE(Dnd.IsDraggingSomething());
	Fx.Find("btn_item_dragable")->set_member(gameswf::tu_stringi("drag_locked"), gameswf::as_value(true));
	// The next drag event is refused: the drag ends there as a drop, the clip stays.
	Rec.Log.clear();
	touch(Fx, 250, 70, true);
	Fx.Update(0);
	EXPECT_EQ(Log({k_itemDropped, "DnD(slot_drop:OnDragNDropSucceed)", k_itemFailed}), Rec.Log);
	EXPECT_FALSE(Dnd.IsDraggingSomething());
	EXPECT_EQ(220 * 20, Fx.Find("btn_item_dragable")->get_matrix().m_[0][2]);
	// A locked clip's release is no drop either.
	Rec.Log.clear();
	touch(Fx, 250, 70, false);
	EXPECT_EQ(Log(), Rec.Log);
	// Unlocked (a false value) it drags again.
	Fx.Find("btn_item_dragable")->set_member(gameswf::tu_stringi("drag_locked"), gameswf::as_value(false));
	EXPECT_TRUE(send("btn_item_dragable", RenderFX::EVENT_DRAG, 20, 20));
	EXPECT_TRUE(Dnd.IsDraggingSomething());
}

TEST_F(DragAndDropTest, EventsHandedDirectlyFollowTheDragSteps)
{
	const struct
	{
		const char* clip;
		int type;
		float x, y; // the event's point in the clip's own space (pixels)
		bool taken;
		Log expected;
		bool dragging; // afterwards
	} rows[] = {
		// Only drag, release and release outside take part.
		{"btn_item_dragable", RenderFX::EVENT_PRESS, 20, 20, false, {}, false},
		{"btn_item_dragable", RenderFX::EVENT_CLICKED, 20, 20, false, {}, false},
		{"btn_item_dragable", RenderFX::EVENT_ROLL_OVER, 20, 20, false, {}, false},
		// A clip that is not registered, with nothing dragged.
		{"cover", RenderFX::EVENT_DRAG, 0, 0, false, {}, false},
		{"slot_drop", RenderFX::EVENT_RELEASE, 0, 0, false, {}, false},
		// The item (origin at 20,20, 40 wide) centred on (20 + 220, 20 + 40) = (240, 60).
		{"btn_item_dragable", RenderFX::EVENT_DRAG, 220, 40, true, {k_itemOver, "DnD(slot_drop:OnDragNDropOver)"}, true},
		// A drag event of another clip ends the drag as a drop; the clip stays there.
		{"cover", RenderFX::EVENT_DRAG, 0, 0, true, {k_itemDropped, "DnD(slot_drop:OnDragNDropSucceed)", k_itemFailed},
		 false},
		// Nothing was dragged any more.
		{"cover", RenderFX::EVENT_RELEASE_OUTSIDE, 0, 0, false, {}, false},
		// A release of the clip is a drop at its place, then the clip goes back. The target
		// already rests on its "OnDragNDropSucceed" frame: going there again runs nothing.
		{"btn_item_dragable", RenderFX::EVENT_RELEASE, 0, 0, true, {k_itemDropped, k_itemFailed}, false},
	};
	for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
	{
		const auto& r = rows[i];
		EXPECT_EQ(r.taken, send(r.clip, r.type, r.x, r.y)) << "row " << i;
		EXPECT_EQ(r.expected, Rec.Log) << "row " << i;
		EXPECT_EQ(r.dragging, Dnd.IsDraggingSomething()) << "row " << i;
		if (i == 6)
		{
			EXPECT_EQ(220 * 20, Fx.Find("btn_item_dragable")->get_matrix().m_[0][2]);
		}
	}
	EXPECT_EQ(20 * 20, Fx.Find("btn_item_dragable")->get_matrix().m_[0][2]);
	EXPECT_EQ(20 * 20, Fx.Find("btn_item_dragable")->get_matrix().m_[1][2]);
}

TEST_F(DragAndDropTest, SkillButtonsRiseAboveTheirSiblingsWhileDraggedAndGoBack)
{
	gameswf::character* skill = Fx.Find("btn_skill01_dragable");
	gameswf::sprite_instance* menu = static_cast<gameswf::sprite_instance*>(Menu);
	const struct
	{
		float x, y;
		bool pressed;
		int depth;
	} steps[] = {{40, 200, true, 5},
				 // One past the deepest sibling (7).
				 {41, 201, true, 8},
				 {300, 200, true, 8},
				 // Already on top: it stays.
				 {320, 220, true, 8},
				 {320, 220, false, 5}};
	for (const auto& s : steps)
	{
		touch(Fx, s.x, s.y, s.pressed);
		EXPECT_EQ(s.depth, skill->get_depth()) << s.x << "," << s.y;
		EXPECT_EQ(skill, menu->get_display_list().get_at_depth(s.depth));
	}
	// Its place and the sibling list are as registered.
	EXPECT_EQ(20 * 20, skill->get_matrix().m_[0][2]);
	EXPECT_EQ(180 * 20, skill->get_matrix().m_[1][2]);
	EXPECT_EQ(7u, menu->get_display_list().size());
	EXPECT_EQ(nullptr, menu->get_display_list().get_at_depth(8));
	// A frame drawn while dragged shows the raised button (the parent's callback draws it).
	touch(Fx, 40, 200, true);
	touch(Fx, 41, 201, true);
	touch(Fx, 300, 200, true);
	ASSERT_EQ(8, skill->get_depth());
	Driver->beginScene();
	Fx.Render();
	Driver->endScene();
	// Reset from the menu (when it hides): every dragable back, nothing dragged.
	Dnd.ResetPositions();
	EXPECT_FALSE(Dnd.IsDraggingSomething());
	EXPECT_EQ(5, skill->get_depth());
	EXPECT_EQ(20 * 20, skill->get_matrix().m_[0][2]);
}

TEST_F(DragAndDropTest, ResetByNamePutsOneDragableBack)
{
	touch(Fx, 40, 40, true);
	touch(Fx, 41, 41, true);
	touch(Fx, 100, 60, true);
	gameswf::character* item = Fx.Find("btn_item_dragable");
	EXPECT_EQ(80 * 20, item->get_matrix().m_[0][2]);
	Dnd.GetDragable("btn_item_dragable")->ResetPosition();
	EXPECT_EQ(20 * 20, item->get_matrix().m_[0][2]);
	EXPECT_EQ(20 * 20, item->get_matrix().m_[1][2]);
	EXPECT_TRUE(item->get_matrix_changed());
}

TEST_F(DragAndDropTest, FarAwayTouchesKeepTheClipInsideTheCoordinateRange)
{
	// A point far outside (as a clip scaled to almost nothing gives): the position is clamped
	// rather than overflowing the conversion to whole pixels.
	for (float far : {1e12f, -1e12f, 3e38f})
	{
		EXPECT_TRUE(send("btn_item_dragable", RenderFX::EVENT_DRAG, far, far));
		const float x = Fx.Find("btn_item_dragable")->get_matrix().m_[0][2];
		EXPECT_LE(std::abs(x), float(1 << 20) * 20) << far;
	}
}
