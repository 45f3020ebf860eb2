#pragma once
// Placeholder until the characters subsystem lands: the player character as the shell sees it
// (the characters issue completes this class).
#include "ItemInventory.h"

class RenderObject;

class Character : public ItemInventory
{
public:
	Character() : m_level(1), m_moving(false), m_renderObject(nullptr) {}
	~Character() override {}

	//! One level more; saving and notices come with the characters issue.
	void LevelUp() { ++m_level; }
	bool SM_IsMoving() const { return m_moving; }
	RenderObject* GetRenderObject() const { return m_renderObject; }
	int GetLevel() const { return m_level; }

	int m_level;
	bool m_moving;
	RenderObject* m_renderObject;
};
