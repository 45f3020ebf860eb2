#pragma once
// Drag and drop inside a menu: clips of its movie that the player drags with a finger
// ("dragable" clips) and target clips they are dropped on ("drop" clips). The movie's clips
// react through frame labels or script functions named "OnDragNDropOver", "OnDragNDropOut",
// "OnDragNDropSucceed", "OnDragNDropFailed" and "OnDragNDropDropped", and read the dropped
// clip from the variable "dropped_clip" of "_root".
#include "GameSWFUtils.h"
#include "gameswf_character.h"
#include "menufx.h"
#include "smart_ptr.h"

#include <vector>

class Dragable
{
public:
	Dragable(MenuFX* movie, gameswf::character* clip, gameswf::character* limits);

	//! Drags the clip under the finger; see DragAndDrop::OnEvent for the answer.
	bool OnEvent(RenderFX::Event& event);
	//! Back to the placement, depth and display callbacks the clip had at registration.
	void ResetPosition();
	void SendEvent(int kind);

	MenuFX* GetMovie() const { return m_movie; }
	gameswf::character* GetClip() const { return m_clip.get_ptr(); }
	//! Recorded only: no drag step keeps the clip inside it.
	const GameSWFUtils::Rect& GetLimits() const { return m_limits; }
	int GetDepth() const { return m_depth; }

private:
	bool _IsLocked() const;
	//! The menu manager stops the touch there.
	static void _ConsumeTouch();
	void _RaiseSkillButton();

	MenuFX* m_movie;
	gameswf::smart_ptr<gameswf::character> m_clip;
	GameSWFUtils::Rect m_limits;
	int m_depth;
	gameswf::matrix m_matrix;
};

class Dropable
{
public:
	Dropable(MenuFX* movie, gameswf::character* clip);

	//! The centre of the dragged clip lies inside this target, borders included.
	bool IsIntersecting(const Dragable& dragable) const;
	//! Sends over and out while dragging, succeed or failed when the drag ends (drop).
	void TestDragable(const Dragable& dragable, bool drop);
	void SendEvent(int kind);

	gameswf::character* GetClip() const { return m_clip.get_ptr(); }
	bool IsHovered() const { return m_hover; }

private:
	MenuFX* m_movie;
	gameswf::smart_ptr<gameswf::character> m_clip;
	//! The dragged clip was over this target at the last test.
	bool m_hover = false;
};

class DragAndDrop
{
public:
	//! Kinds of the events sent to clips.
	enum
	{
		EVENT_OVER = 0,
		EVENT_OUT = 1,
		EVENT_SUCCEED = 2,
		EVENT_FAILED = 3
	};

	void AddDragable(MenuFX* movie, gameswf::character* clip, gameswf::character* limits);
	void AddDropable(MenuFX* movie, gameswf::character* clip);
	//! True when the event took part in a drag or a drop; only drag, release and release
	//! outside events can.
	bool OnEvent(RenderFX::Event& event);
	//! Every dragable back to its start; nothing is dragged afterwards.
	void ResetPositions();
	//! The first dragable whose clip has exactly that name, or null.
	Dragable* GetDragable(const char* name);
	bool IsDraggingSomething() const { return m_dragged >= 0; }
	int GetDragableCount() const { return static_cast<int>(m_dragables.size()); }
	int GetDropableCount() const { return static_cast<int>(m_dropables.size()); }
	Dropable* GetDropable(int index);

	//! Plays the kind's names on the clip: a frame label of that name, else a script function.
	static void SendEvent(int kind, MenuFX* movie, gameswf::character* clip);

private:
	//! Index of the dragable being dragged, -1 for none.
	int m_dragged = -1;
	std::vector<Dragable> m_dragables;
	std::vector<Dropable> m_dropables;
};

//! Display callback of a dragged skill button's parent: draws the button's own display list.
void FlushCallback(const gameswf::render_state& state, void* clip);
