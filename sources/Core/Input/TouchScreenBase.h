#pragma once
// Finger tracking (8 slots) and the ring of pending touches that the application turns into
// touch events at the start of each frame.
#include "Point2D.h"
#include "Updatable.h"
#include "rect.h"

#include <list>
#include <vector>

class TouchScreenBase : public IUpdatable
{
public:
	enum TouchEvent
	{
		TOUCH_BEGAN = 0,
		TOUCH_MOVED = 1,
		TOUCH_ENDED = 2
	};

	struct _TouchSlot
	{
		Point2D<short> firstPoint;
		Point2D<short> point;
		Point2D<short> prevPoint;
		//! 0 none yet, 1 toward smaller x, 2 toward larger x.
		int swipeDirection;
		bool down;
		int id;
		TouchEvent phase;
	};

	struct _QueuedEvent
	{
		TouchEvent type;
		Point2D<short> point;
		int id;
	};

	static const int k_maxTouches = 8;
	//! Ring storage; one entry always stays free, so at most 15 are pending.
	static const unsigned int k_queueSize = 16;

	TouchScreenBase();
	~TouchScreenBase() override;

	void update(double dt) override;

	virtual short getLeftBound() const = 0;
	virtual short getRightBound() const = 0;
	virtual short getTopBound() const = 0;
	virtual short getBottomBound() const = 0;
	//! The bounds with left/right and top/bottom put in order.
	virtual Rct<short> getDimension() const;
	virtual void getDimension(Rct<short>& out) const;

	virtual void touchBegan(const Point2D<short>& p, long finger);
	virtual void touchMoved(const Point2D<short>& p, long finger);
	virtual void touchEnded(const Point2D<short>& p, long finger);
	virtual void touchCancelled(const Point2D<short>& p, long finger);

	virtual bool isRegionPressed(const zad::core::rect<float>& region);
	virtual int getTouchIDInitiatedInRegion(const zad::core::rect<float>& region);
	virtual int getTouchIDInRegion(const zad::core::rect<float>& region);
	virtual const Point2D<short>* getTouchPoint(int finger) const;
	virtual const Point2D<short>* getFirstTouchPoint(int finger) const;
	virtual Point2D<short> getTouchDisplacement(int finger) const;
	virtual int getSwipeDirection(int finger) const;
	virtual std::list<long> getTouchIDList() const;
	virtual bool hasTouch() const;
	virtual void SetInverted(bool inverted);

	//! Raises every pending touch, oldest first, through the application's event manager.
	void ProcessEvents();
	void clear();
	int getID(long platformId);

	int getPendingCount() const;

protected:
	static bool _validFinger(long finger) { return finger >= 0 && finger < k_maxTouches; }
	static bool _inRegion(const Point2D<short>& p, const zad::core::rect<float>& region);

	void _AddToQueue(TouchEvent type, const Point2D<float>& p, int id);
	bool _IsQueueEmpty() const;
	const _QueuedEvent& _GetNextEventInQueue() const;
	void _PopFromQueue();

	_TouchSlot m_touches[k_maxTouches];
	int m_touchBound;
	std::vector<_QueuedEvent> m_queue;
	unsigned int m_queueRead;
	unsigned int m_queueWrite;
	bool m_inverted;

private:
	static unsigned int _next(unsigned int index) { return (index + 1) % k_queueSize; }
	bool _mergeMove(const _QueuedEvent& entry);
	bool _makeRoom();
	void _removeAt(unsigned int index);
};
