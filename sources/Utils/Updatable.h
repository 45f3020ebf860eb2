#pragma once
// The three small interfaces through which the application drives its registered objects
// each frame, in registration order.

class IUpdatable
{
public:
	virtual ~IUpdatable() {}
	//! dt: the game time step of the frame in milliseconds.
	virtual void update(double dt) = 0;
};

class IDrawable
{
public:
	virtual ~IDrawable() {}
	virtual void draw2D() const = 0;
	virtual void draw() const = 0;
	virtual int getDrawingLayer() const = 0;

	//! Orders the 2-D pass: lower layers first (signed comparison).
	static bool comp(const IDrawable* a, const IDrawable* b) { return a->getDrawingLayer() < b->getDrawingLayer(); }
};

class ISleepable
{
public:
	virtual ~ISleepable() {}
	virtual void sleep() = 0;
	virtual void wakeup() = 0;
};
