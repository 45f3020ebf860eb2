#pragma once
// The commands a controllable object accepts, whether they come from the player's touches,
// a level script or the AI. Characters implement them.
#include "Point3D.h"

class GameObject;

class IControllable
{
public:
	virtual ~IControllable() {}
	//! completed: a finished tap; false: the continuous follow of a held finger.
	virtual void CTRL_Click(const Point3D<float>& point, bool completed) = 0;
	virtual void CTRL_LookAt(const Point3D<float>& point) = 0;
	virtual void CTRL_LookAt(GameObject* object) = 0;
	virtual void CTRL_WarpTo(const Point3D<float>& point) = 0;
	virtual void CTRL_HeadToward(const Point3D<float>& point) = 0;
	virtual void CTRL_HeadToward(GameObject* object) = 0;
	virtual void CTRL_HeadTo(const Point3D<float>& point) = 0;
	virtual void CTRL_HeadTo(GameObject* object) = 0;
	virtual void CTRL_MoveTo(const Point3D<float>& point) = 0;
	virtual void CTRL_MoveTo(GameObject* object) = 0;
	virtual void CTRL_Stop() = 0;
	virtual void CTRL_Attack(const Point3D<float>& point) = 0;
	virtual void CTRL_Attack(GameObject* object) = 0;
	virtual void CTRL_BeginSkill(unsigned int skill) = 0;
	virtual void CTRL_EndSkill(unsigned int skill) = 0;
	virtual void CTRL_BeginCast() = 0;
	virtual void CTRL_EndCast() = 0;
	virtual void CTRL_Kill() = 0;
	virtual void CTRL_Kill(GameObject* object) = 0;
	virtual void CTRL_UsePotion() = 0;
	virtual const Point3D<float>& CTRL__GetLocation() const = 0;
	virtual float CTRL__GetClickSensitivity() const = 0;
	//! The skill in a shortcut slot of the character behind this target; -1 when empty or
	//! when the target is not a character's.
	virtual int CTRL__GetSkillInSlot(int /*slot*/) const { return -1; }
};
