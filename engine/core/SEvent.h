#pragma once
// The engine event record that the device posts to the event receiver: touches arrive as
// mouse input whose input index is the finger, and the logger offers its lines as log text.
#include "zadTypes.h"

namespace zad
{
enum EEVENT_TYPE : s32
{
	EET_MOUSE_INPUT_EVENT = 1,
	EET_KEY_INPUT_EVENT = 2,
	EET_LOG_TEXT_EVENT = 3
};

enum EMOUSE_INPUT_EVENT : s32
{
	EMIE_LMOUSE_PRESSED_DOWN = 0,
	EMIE_RMOUSE_PRESSED_DOWN = 1,
	EMIE_MMOUSE_PRESSED_DOWN = 2,
	EMIE_LMOUSE_LEFT_UP = 3,
	EMIE_RMOUSE_LEFT_UP = 4,
	EMIE_MMOUSE_LEFT_UP = 5,
	EMIE_MOUSE_MOVED = 6
};

//! Log levels of the engine logger; lines below the logger's level are dropped.
enum ELOG_LEVEL : s32
{
	ELL_INFORMATION = 0,
	ELL_WARNING = 1,
	ELL_ERROR = 2,
	ELL_NONE = 3
};

//! Engine key codes follow the Windows virtual-key numbering: letters are their capital
//! ASCII codes, digits their ASCII codes.
enum EKEY_CODE : s32
{
	KEY_LEFT = 0x25,
	KEY_UP = 0x26,
	KEY_RIGHT = 0x27,
	KEY_DOWN = 0x28
};

struct SEvent
{
	struct SMouseInput
	{
		s32 X;
		s32 Y;
		f32 Wheel;
		EMOUSE_INPUT_EVENT Event;
	};

	struct SKeyInput
	{
		wchar_t Char;
		EKEY_CODE Key;
		bool PressedDown;
		bool Shift;
		bool Control;
	};

	struct SLogEvent
	{
		const c8* Text;
		ELOG_LEVEL Level;
	};

	EEVENT_TYPE EventType;
	//! For mouse input: the finger (touch) that caused the event.
	s32 InputIndex;
	union
	{
		SMouseInput MouseInput;
		SKeyInput KeyInput;
		SLogEvent LogEvent;
	};
};
} // namespace zad
