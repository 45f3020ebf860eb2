/*
 * Tracks up to eight fingers by slot index and queues each press, move and release in a
 * sixteen-entry ring that ProcessEvents drains into touch events. The touch callbacks update a
 * finger's slot and append to the ring. The queries read only the slots, and the region queries
 * scan only the slots below m_touchBound. A full ring gives up moves first so that presses and
 * releases are kept.
 */
#include "TouchScreenBase.h"

#include "EventManager.h"
#include "GameShell.h"
#include "os.h"

#include <cmath>

namespace
{
// NaN and values outside the int range give 0; 3.9 gives 3 and −2.7 gives −2.
short toShort(float v)
{
	// Truncation toward zero; values outside 16 bits keep their low bits.
	if (!(v > -2147483648.f && v < 2147483648.f))
		return 0;
	return static_cast<short>(static_cast<int>(v));
}
} // namespace

// The ring starts filled with placeholders, and read equal to write marks it empty. Slot id −1
// means no platform id is bound.
TouchScreenBase::TouchScreenBase()
	: m_touchBound(0), m_queue(k_queueSize, _QueuedEvent{TOUCH_BEGAN, Point2D<short>(0, 0), 0}), m_queueRead(0),
	  m_queueWrite(0), m_inverted(false)
{
	for (_TouchSlot& slot : m_touches)
	{
		slot.swipeDirection = 0;
		slot.down = false;
		slot.id = -1;
		slot.phase = TOUCH_BEGAN;
	}
}

TouchScreenBase::~TouchScreenBase()
{
	clear();
}

Rct<short> TouchScreenBase::getDimension() const
{
	const short l = getLeftBound(), r = getRightBound(), t = getTopBound(), b = getBottomBound();
	return Rct<short>(l < r ? l : r, t < b ? t : b, l < r ? r : l, t < b ? b : t);
}

void TouchScreenBase::getDimension(Rct<short>& out) const
{
	out.left = getLeftBound();
	out.top = getTopBound();
	out.right = getRightBound();
	out.bottom = getBottomBound();
}

void TouchScreenBase::touchBegan(const Point2D<short>& p, long finger)
{
	if (!_validFinger(finger))
		return;
	const int i = static_cast<int>(finger);
	_TouchSlot& slot = m_touches[i];
	// The bound grows to one past the highest finger pressed, so a press on finger 3 gives 4.
	if (m_touchBound < i + 1)
		m_touchBound = i + 1;
	if (!slot.down)
	{
		slot.swipeDirection = 0;
		slot.firstPoint = p;
	}
	slot.prevPoint = slot.point;
	slot.point = p;
	slot.down = true;
	// BEGAN lasts until the first move, and isRegionPressed and hasTouch look for it.
	slot.phase = TOUCH_BEGAN;
	_AddToQueue(TOUCH_BEGAN, Point2D<float>(p.x, p.y), i);
}

void TouchScreenBase::touchMoved(const Point2D<short>& p, long finger)
{
	if (!_validFinger(finger))
		return;
	const int i = static_cast<int>(finger);
	_TouchSlot& slot = m_touches[i];
	// A move for a finger that is not down leaves the slot alone but is still queued.
	if (slot.down)
	{
		slot.prevPoint = slot.point;
		slot.point = p;
		slot.phase = TOUCH_MOVED;
		// The direction is fixed once: more than 11 units horizontally within 4 vertically. From
		// (100,50) to (85,52), dx is 15 and dy is −2, so the direction is 1.
		if (slot.swipeDirection == 0)
		{
			const int dx = slot.firstPoint.x - p.x;
			const int dy = slot.firstPoint.y - p.y;
			if (std::abs(dx) > 11 && std::abs(dy) <= 4)
				slot.swipeDirection = p.x < slot.firstPoint.x ? 1 : 2;
		}
	}
	_AddToQueue(TOUCH_MOVED, Point2D<float>(p.x, p.y), i);
}

void TouchScreenBase::touchEnded(const Point2D<short>& p, long finger)
{
	if (!_validFinger(finger))
		return;
	const int i = static_cast<int>(finger);
	_TouchSlot& slot = m_touches[i];
	slot.down = false;
	slot.phase = TOUCH_ENDED;
	slot.id = -1;
	// Only the top finger's release lowers the bound, and only by one. With fingers 0 and 3 down
	// the bound is 4, and releasing 0 leaves it at 4 until update tightens it.
	if (i == m_touchBound - 1)
		m_touchBound = i;
	_AddToQueue(TOUCH_ENDED, Point2D<float>(p.x, p.y), i);
}

void TouchScreenBase::touchCancelled(const Point2D<short>& p, long finger)
{
	touchEnded(p, finger);
}

void TouchScreenBase::update(double /*dt*/)
{
	// Ends at one past the highest finger down; with no finger down the bound stays as it was.
	for (int i = 0; i < k_maxTouches; ++i)
		if (m_touches[i].down)
			m_touchBound = i + 1;
}

bool TouchScreenBase::_inRegion(const Point2D<short>& p, const zad::core::rect<float>& region)
{
	const float x = p.x, y = p.y;
	return region.UpperLeftCorner.X <= x && x <= region.LowerRightCorner.X && region.UpperLeftCorner.Y <= y &&
		   y <= region.LowerRightCorner.Y;
}

bool TouchScreenBase::isRegionPressed(const zad::core::rect<float>& region)
{
	// Only fingers pressed and not moved since then count, so a drag into the region does not
	// press it.
	for (int i = 0; i < m_touchBound && i < k_maxTouches; ++i)
	{
		const _TouchSlot& slot = m_touches[i];
		if (slot.down && slot.phase == TOUCH_BEGAN && _inRegion(slot.point, region))
			return true;
	}
	return false;
}

int TouchScreenBase::getTouchIDInitiatedInRegion(const zad::core::rect<float>& region)
{
	// Matches on where the finger first touched, not where it is now; the lowest slot wins.
	for (int i = 0; i < m_touchBound && i < k_maxTouches; ++i)
		if (m_touches[i].down && _inRegion(m_touches[i].firstPoint, region))
			return i;
	return -1;
}

int TouchScreenBase::getTouchIDInRegion(const zad::core::rect<float>& region)
{
	for (int i = 0; i < m_touchBound && i < k_maxTouches; ++i)
		if (m_touches[i].down && _inRegion(m_touches[i].point, region))
			return i;
	return -1;
}

const Point2D<short>* TouchScreenBase::getTouchPoint(int finger) const
{
	if (!_validFinger(finger) || !m_touches[finger].down)
		return nullptr;
	return &m_touches[finger].point;
}

const Point2D<short>* TouchScreenBase::getFirstTouchPoint(int finger) const
{
	if (!_validFinger(finger) || !m_touches[finger].down)
		return nullptr;
	return &m_touches[finger].firstPoint;
}

Point2D<short> TouchScreenBase::getTouchDisplacement(int finger) const
{
	if (!_validFinger(finger))
		return Point2D<short>(0, 0);
	const _TouchSlot& slot = m_touches[finger];
	if (!slot.down || slot.point == slot.firstPoint)
		return Point2D<short>(0, 0);
	// This is the last step, not the distance from the first point: previous (12,10) and current
	// (15,13) give (3,3). A finger back at its first point reports zero.
	return Point2D<short>(static_cast<short>(slot.point.x - slot.prevPoint.x),
						  static_cast<short>(slot.point.y - slot.prevPoint.y));
}

int TouchScreenBase::getSwipeDirection(int finger) const
{
	if (!_validFinger(finger) || !m_touches[finger].down)
		return 0;
	return m_touches[finger].swipeDirection;
}

std::list<long> TouchScreenBase::getTouchIDList() const
{
	std::list<long> ids;
	for (int i = 0; i < k_maxTouches; ++i)
		if (m_touches[i].down)
			ids.push_back(i);
	return ids;
}

bool TouchScreenBase::hasTouch() const
{
	for (const _TouchSlot& slot : m_touches)
		if (slot.down && slot.phase == TOUCH_BEGAN)
			return true;
	return false;
}

void TouchScreenBase::SetInverted(bool inverted)
{
	m_inverted = inverted;
}

void TouchScreenBase::clear()
{
	// Only the down flags drop; ids, phases, the bound and queued touches remain.
	for (_TouchSlot& slot : m_touches)
		slot.down = false;
}

int TouchScreenBase::getID(long platformId)
{
	// An id that is already bound wins, even on a slot that is not down. Otherwise the first free
	// slot takes the id and replaces any old one. All eight held with no match gives −1.
	for (int i = 0; i < k_maxTouches; ++i)
		if (m_touches[i].id == platformId)
			return i;
	for (int i = 0; i < k_maxTouches; ++i)
	{
		if (!m_touches[i].down)
		{
			m_touches[i].id = static_cast<int>(platformId);
			return i;
		}
	}
	return -1;
}

int TouchScreenBase::getPendingCount() const
{
	// Adding the size before subtracting keeps the unsigned difference positive: read 14 and write
	// 3 give (3+16−14)%16 = 5.
	return static_cast<int>((m_queueWrite + k_queueSize - m_queueRead) % k_queueSize);
}

// ---- the ring -----------------------------------------------------------------------------
//
// A full ring must not lose a press or a release: a lost release leaves a finger held down
// for every receiver. Moves only carry positions, so they give way: a new move is folded
// into the finger's last queued move, and a press or release makes room by dropping a move
// that a later entry of the same finger supersedes, else the oldest move.

void TouchScreenBase::_removeAt(unsigned int index)
{
	// Shifts the entries after index one place toward the read end, keeping their order.
	unsigned int at = index;
	// With read 0 and write 5, removing 2 copies 3 to 2 and 4 to 3, then write becomes 4.
	while (_next(at) != m_queueWrite)
	{
		m_queue[at] = m_queue[_next(at)];
		at = _next(at);
	}
	m_queueWrite = at;
}

bool TouchScreenBase::_mergeMove(const _QueuedEvent& entry)
{
	// The finger's newest queued entry; only a move there may take the new position.
	unsigned int newest = k_queueSize;
	for (unsigned int at = m_queueRead; at != m_queueWrite; at = _next(at))
		if (m_queue[at].id == entry.id)
			newest = at;
	// A move can only be merged into the finger's newest entry, so the finger's order is kept.
	// After a pending press or release, the new move is dropped.
	if (newest == k_queueSize || m_queue[newest].type != TOUCH_MOVED)
		return false;
	m_queue[newest].point = entry.point;
	return true;
}

bool TouchScreenBase::_makeRoom()
{
	unsigned int oldestMove = k_queueSize;
	for (unsigned int at = m_queueRead; at != m_queueWrite; at = _next(at))
	{
		if (m_queue[at].type != TOUCH_MOVED)
			continue;
		if (oldestMove == k_queueSize)
			oldestMove = at;
		// Only the finger's next entry decides. A later move or release makes this move stale and
		// removes it. A later press keeps it, and the scan goes on to later moves.
		for (unsigned int later = _next(at); later != m_queueWrite; later = _next(later))
		{
			if (m_queue[later].id != m_queue[at].id)
				continue;
			if (m_queue[later].type == TOUCH_BEGAN)
				break;
			_removeAt(at);
			return true;
		}
	}
	// Without a superseded move the oldest move goes; with no moves at all, nothing can.
	if (oldestMove == k_queueSize)
		return false;
	_removeAt(oldestMove);
	return true;
}

void TouchScreenBase::_AddToQueue(TouchEvent type, const Point2D<float>& p, int id)
{
	const _QueuedEvent entry{type, Point2D<short>(toShort(p.x), toShort(p.y)), id};
	// Full means fifteen pending, since the one free entry keeps a full ring distinct from an
	// empty one.
	if (_next(m_queueWrite) == m_queueRead)
	{
		if (type == TOUCH_MOVED)
		{
			if (!_mergeMove(entry))
				zad::os::Printer::print("Touch queue full: move dropped");
			return;
		}
		if (!_makeRoom())
		{
			// Only presses and releases are pending: nothing can give way without breaking
			// a finger's press/release pairing, so the newest entry is refused.
			zad::os::Printer::print("Touch queue full of presses and releases: touch dropped");
			return;
		}
	}
	m_queue[m_queueWrite] = entry;
	m_queueWrite = _next(m_queueWrite);
}

bool TouchScreenBase::_IsQueueEmpty() const
{
	return m_queueRead == m_queueWrite;
}

const TouchScreenBase::_QueuedEvent& TouchScreenBase::_GetNextEventInQueue() const
{
	return m_queue[m_queueRead];
}

void TouchScreenBase::_PopFromQueue()
{
	if (!_IsQueueEmpty())
		m_queueRead = _next(m_queueRead);
}

void TouchScreenBase::ProcessEvents()
{
	IGameShell* shell = GetGameShell();
	EventManager* events = shell ? shell->GetEventManager() : nullptr;
	while (!_IsQueueEmpty())
	{
		// The entry is copied before popping because the freed slot can be reused by a touch that
		// a receiver adds while the event is raised. Such touches are drained in this same call.
		const _QueuedEvent entry = _GetNextEventInQueue();
		_PopFromQueue();
		// Without an event manager the ring is still emptied and its touches are lost.
		if (!events)
			continue;
		switch (entry.type)
		{
		case TOUCH_BEGAN:
			events->raise(EvTouchScreenPress(entry.point.x, entry.point.y, entry.id, true));
			break;
		case TOUCH_MOVED:
			events->raise(EvTouchScreenMove(entry.point.x, entry.point.y, entry.id));
			break;
		case TOUCH_ENDED:
			events->raise(EvTouchScreenPress(entry.point.x, entry.point.y, entry.id, false));
			break;
		default:
			break;
		}
	}
}
