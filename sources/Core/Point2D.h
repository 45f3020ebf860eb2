/*
 * Plain point and rectangle value templates with virtual destructors; copying is memberwise.
 */
#pragma once
// Small value templates shared by the touch input: a point and a rectangle.

template <class T>
class Point2D
{
public:
	Point2D() : x(0), y(0) {}
	Point2D(T px, T py) : x(px), y(py) {}
	virtual ~Point2D() {}
	Point2D(const Point2D&) = default;
	Point2D& operator=(const Point2D&) = default;

	// Exact equality on both coordinates; getTouchDisplacement uses it to spot a finger back at
	// its first point.
	bool operator==(const Point2D& other) const { return x == other.x && y == other.y; }
	bool operator!=(const Point2D& other) const { return !(*this == other); }

	T x;
	T y;
};

template <class T>
class Rct
{
public:
	Rct() : left(0), top(0), right(0), bottom(0) {}
	// Corners are stored as given, unordered.
	Rct(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
	virtual ~Rct() {}
	Rct(const Rct&) = default;
	Rct& operator=(const Rct&) = default;

	T left;
	T top;
	T right;
	T bottom;
};
