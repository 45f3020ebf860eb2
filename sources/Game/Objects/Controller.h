#pragma once
// Turns the game's input events into commands for a controllable object. The player's
// controller projects touches onto the floors: a held finger makes the character follow it,
// a lift clicks where it lifts, a lift on a refused point stops the character; keys send skill
// and cast commands. A controller may act when exempt, or when neither the global block nor
// its own lock is set.
#include "GameEvents.h"
#include "IControllable.h"

class Controller : private IEventReceiver
{
public:
	enum InputType
	{
		INPUT_NONE = -1,
		INPUT_KEYS_AND_TOUCH = 0
	};

	explicit Controller(IControllable* target);
	~Controller() override;
	Controller(const Controller&) = delete;
	Controller& operator=(const Controller&) = delete;

	bool onEvent(const IEvent* event, const EventManager* manager) override;
	virtual void update();

	virtual void Click(const Point3D<float>& /*point*/, bool /*completed*/) {}
	virtual void LookAt(const Point3D<float>& /*point*/) {}
	virtual void LookAt(GameObject* /*object*/) {}
	virtual void WarpTo(const Point3D<float>& /*point*/) {}
	virtual void HeadToward(const Point3D<float>& /*point*/) {}
	virtual void HeadToward(GameObject* /*object*/) {}
	virtual void HeadTo(const Point3D<float>& /*point*/) {}
	virtual void HeadTo(GameObject* /*object*/) {}
	virtual void MoveTo(const Point3D<float>& /*point*/) {}
	virtual void MoveTo(GameObject* /*object*/) {}
	virtual void Stop() {}
	virtual void Attack(const Point3D<float>& /*point*/) {}
	virtual void Attack(GameObject* /*object*/) {}
	virtual void BeginSkill(unsigned int /*skill*/) {}
	virtual void EndSkill(unsigned int /*skill*/) {}
	virtual void BeginCast() {}
	virtual void EndCast() {}
	virtual void UsePotion() {}
	virtual void Kill() {}
	virtual void Kill(GameObject* /*object*/) {}

	void setInputType(InputType type);
	InputType getInputType() const { return m_inputType; }
	bool MayAct() const { return m_exempt || (!s_blocked && !m_locked); }
	//! The receiver the event manager sees.
	IEventReceiver* AsReceiver() { return this; }

	IControllable* m_target;
	bool m_locked;
	bool m_exempt;
	InputType m_inputType;
	bool m_following;
	Point3D<float> m_followOffset;

	static bool s_blocked;
	//! The modifier keys, kept from one keyboard event to the next.
	static bool shiftPressed;
	static bool ctrlPressed;

private:
	void _onTouch(float screenX, float screenY, bool down);
	void _onKey(int key, bool pressed);
	void _attach(bool attach);
};

//! Forwards every command to its character when it may act.
class LocalCharacterController : public Controller
{
public:
	explicit LocalCharacterController(IControllable* target) : Controller(target) {}

	void Click(const Point3D<float>& point, bool completed) override;
	void LookAt(const Point3D<float>& point) override;
	void LookAt(GameObject* object) override;
	void WarpTo(const Point3D<float>& point) override;
	void HeadToward(const Point3D<float>& point) override;
	void HeadToward(GameObject* object) override;
	void HeadTo(const Point3D<float>& point) override;
	void HeadTo(GameObject* object) override;
	void MoveTo(const Point3D<float>& point) override;
	void MoveTo(GameObject* object) override;
	void Stop() override;
	void Attack(const Point3D<float>& point) override;
	void Attack(GameObject* object) override;
	void BeginSkill(unsigned int skill) override;
	void EndSkill(unsigned int skill) override;
	void BeginCast() override;
	void EndCast() override;
	void UsePotion() override;
	void Kill() override;
	void Kill(GameObject* object) override;
};

//! Commands and update do nothing.
class NetworkEmitterController : public Controller
{
public:
	explicit NetworkEmitterController(IControllable* target) : Controller(target) {}
	void update() override {}
};
