/*
 * Receives touch and keyboard events from the game shell's event manager and turns them into
 * IControllable commands. setInputType attaches the controller to touch-press, touch-move and
 * keyboard events and makes it the preferred receiver. onEvent flips the touch coordinates and
 * routes to _onTouch or _onKey, and update keeps a held finger's follow going each frame. The
 * modifier keys and the global block are static, shared by every controller, and
 * LocalCharacterController forwards its commands through ZAD_FORWARD.
 */
#include "Controller.h"

#include "EventManager.h"
#include "GameShell.h"
#include "ObjectHost.h"

bool Controller::s_blocked = false;
bool Controller::shiftPressed = false;
bool Controller::ctrlPressed = false;

namespace
{
// Key codes of the engine's key numbering.
constexpr int k_keySkill0 = 95;
constexpr int k_keySkill2 = 97;
constexpr int k_keyCast = 98;
constexpr int k_keyWarpHome = 141;
constexpr int k_keyShift = 145;
constexpr int k_keyControl = 146;
//! The touch screen is 320 units tall; the world sees (320 - y, x).
constexpr float k_screenHeight = 320.0f;

IObjectWorld* world()
{
	IObjectHost* host = GetObjectHost();
	return host ? host->GetWorld() : nullptr;
}

EventManager* eventManager()
{
	IGameShell* shell = GetGameShell();
	return shell ? shell->GetEventManager() : nullptr;
}
} // namespace

Controller::Controller(IControllable* target)
	: m_target(target), m_locked(false), m_exempt(false), m_inputType(INPUT_NONE), m_following(false)
{
}

Controller::~Controller()
{
	// Only a keys-and-touch controller is attached, so only it detaches.
	if (m_inputType == INPUT_KEYS_AND_TOUCH)
		_attach(false);
}

void Controller::_attach(bool attach)
{
	EventManager* manager = eventManager();
	if (!manager)
		return;
	for (int id : {EV_TOUCH_PRESS, EV_TOUCH_MOVE, EV_KEYBOARD})
	{
		if (attach)
			manager->attach(id, this, 0);
		else
			manager->detach(id, this);
	}
	manager->m_preferredReceiver = attach ? this : nullptr;
}

void Controller::setInputType(InputType type)
{
	// Detaching before the type changes means setting the same type twice never attaches twice.
	if (m_inputType == INPUT_KEYS_AND_TOUCH)
		_attach(false);
	m_inputType = type;
	if (m_inputType == INPUT_KEYS_AND_TOUCH)
		_attach(true);
}

bool Controller::onEvent(const IEvent* event, const EventManager* /*manager*/)
{
	if (!event || !MayAct() || m_inputType != INPUT_KEYS_AND_TOUCH)
		return false;
	IObjectHost* host = GetObjectHost();
	if (host && host->IsLevelPaused())
		return false;
	switch (event->getEventID())
	{
	case EV_TOUCH_PRESS:
	{
		const EvTouchScreenPress* press = static_cast<const EvTouchScreenPress*>(event);
		// A touch at x 100, y 20 reaches _onTouch as (300, 100); a move always counts as a held
		// finger.
		_onTouch(k_screenHeight - press->y, press->x, press->pressed);
		break;
	}
	case EV_TOUCH_MOVE:
	{
		const EvTouchScreenMove* move = static_cast<const EvTouchScreenMove*>(event);
		_onTouch(k_screenHeight - move->y, move->x, true);
		break;
	}
	case EV_KEYBOARD:
	{
		const EvKeyboard* key = static_cast<const EvKeyboard*>(event);
		_onKey(key->key, key->pressed);
		break;
	}
	default:
		break;
	}
	// Never consumed: receivers of lower priority still see the event.
	return false;
}

void Controller::_onTouch(float screenX, float screenY, bool down)
{
	if (!m_target)
		return;
	IObjectWorld* w = world();
	Point3D<float> point;
	float height = 0;
	// A point is accepted only when it projects into the world, has floor under it and its tile is
	// not obstructed.
	const bool accepted = w && w->getWorldPosFromScreenPos(screenX, screenY, point) &&
						  w->getQuickFloorHeightAt(point, height) && !w->isTileObstructed(point, false);
	if (!accepted)
	{
		// A refused press or move is ignored; a refused lift ends any follow and stops the target.
		if (down)
			return;
		m_following = false;
		if (MayAct())
			m_target->CTRL_Stop();
		return;
	}
	// Shift with a lift turns the target toward the point and warps it there, with MayAct checked
	// again before each command.
	if (shiftPressed && !down)
	{
		if (MayAct())
			m_target->CTRL_LookAt(point);
		if (MayAct())
			m_target->CTRL_WarpTo(point);
		return;
	}
	// Ctrl only turns the target, on press, move and lift alike.
	if (ctrlPressed)
	{
		if (MayAct())
			m_target->CTRL_LookAt(point);
		return;
	}
	if (!down)
	{
		m_following = false;
		Click(point, true);
		return;
	}
	m_following = true;
	// The offset from the target is kept rather than the point itself, so update steers relative
	// to where the target now stands.
	m_followOffset = point - m_target->CTRL__GetLocation();
}

void Controller::_onKey(int key, bool pressed)
{
	if (!m_target || !MayAct())
		return;
	if (key >= k_keySkill0 && key <= k_keySkill2)
	{
		// Keys 95 to 97 pick skill slots 0 to 2, so key 96 asks for slot 1; -1 means the slot
		// holds no skill.
		const int skill = m_target->CTRL__GetSkillInSlot(key - k_keySkill0);
		if (skill == -1)
			return;
		if (pressed)
			m_target->CTRL_BeginSkill(static_cast<unsigned int>(skill));
		else
			m_target->CTRL_EndSkill(static_cast<unsigned int>(skill));
		return;
	}
	switch (key)
	{
	case k_keyCast:
		if (pressed)
			m_target->CTRL_BeginCast();
		else
			m_target->CTRL_EndCast();
		break;
	case k_keyWarpHome:
		// Sent on both press and release of the key.
		m_target->CTRL_WarpTo(Point3D<float>(0, 0, 0));
		break;
	case k_keyShift:
		shiftPressed = pressed;
		break;
	case k_keyControl:
		ctrlPressed = pressed;
		break;
	default:
		break;
	}
}

// A held finger keeps the target walking toward the same offset from itself.
void Controller::update()
{
	if (!MayAct() || m_inputType != INPUT_KEYS_AND_TOUCH || !m_following || !m_target)
		return;
	// Each frame the target is clicked, not completed, at its location plus the offset; when that
	// point has no floor the follow ends.
	const Point3D<float> point = m_target->CTRL__GetLocation() + m_followOffset;
	IObjectWorld* w = world();
	float height = 0;
	if (w && w->getQuickFloorHeightAt(point, height))
		Click(point, false);
	else
		m_following = false;
}

// Every forwarded command is dropped when the controller may not act or has no target.
#define ZAD_FORWARD(Call)                                                                                              \
	if (MayAct() && m_target)                                                                                          \
		m_target->Call;

void LocalCharacterController::Click(const Point3D<float>& point, bool completed)
{
	ZAD_FORWARD(CTRL_Click(point, completed))
}
void LocalCharacterController::LookAt(const Point3D<float>& point)
{
	ZAD_FORWARD(CTRL_LookAt(point))
}
void LocalCharacterController::LookAt(GameObject* object)
{
	ZAD_FORWARD(CTRL_LookAt(object))
}
void LocalCharacterController::WarpTo(const Point3D<float>& point)
{
	ZAD_FORWARD(CTRL_WarpTo(point))
}
void LocalCharacterController::HeadToward(const Point3D<float>& point)
{
	ZAD_FORWARD(CTRL_HeadToward(point))
}
void LocalCharacterController::HeadToward(GameObject* object)
{
	ZAD_FORWARD(CTRL_HeadToward(object))
}
void LocalCharacterController::HeadTo(const Point3D<float>& point)
{
	ZAD_FORWARD(CTRL_HeadTo(point))
}
void LocalCharacterController::HeadTo(GameObject* object)
{
	ZAD_FORWARD(CTRL_HeadTo(object))
}
void LocalCharacterController::MoveTo(const Point3D<float>& point)
{
	ZAD_FORWARD(CTRL_MoveTo(point))
}
void LocalCharacterController::MoveTo(GameObject* object)
{
	ZAD_FORWARD(CTRL_MoveTo(object))
}
void LocalCharacterController::Stop()
{
	ZAD_FORWARD(CTRL_Stop())
}
void LocalCharacterController::Attack(const Point3D<float>& point)
{
	ZAD_FORWARD(CTRL_Attack(point))
}
void LocalCharacterController::Attack(GameObject* object)
{
	ZAD_FORWARD(CTRL_Attack(object))
}
void LocalCharacterController::BeginSkill(unsigned int skill)
{
	ZAD_FORWARD(CTRL_BeginSkill(skill))
}
void LocalCharacterController::EndSkill(unsigned int skill)
{
	ZAD_FORWARD(CTRL_EndSkill(skill))
}
void LocalCharacterController::BeginCast()
{
	ZAD_FORWARD(CTRL_BeginCast())
}
void LocalCharacterController::EndCast()
{
	ZAD_FORWARD(CTRL_EndCast())
}
void LocalCharacterController::UsePotion()
{
	ZAD_FORWARD(CTRL_UsePotion())
}
void LocalCharacterController::Kill()
{
	ZAD_FORWARD(CTRL_Kill())
}
void LocalCharacterController::Kill(GameObject* object)
{
	ZAD_FORWARD(CTRL_Kill(object))
}
#undef ZAD_FORWARD
