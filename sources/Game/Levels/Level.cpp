#include "Level.h"

Level::Level(const char* fileName, int entry)
	: m_fileName(fileName ? fileName : ""), m_entry(entry), m_state(0), m_started(false), m_player(nullptr),
	  m_camera(nullptr)
{
}

void Level::Load()
{
	m_state = 0;
	m_started = false;
}

void Level::Update(bool flag)
{
	if (m_state != k_loaded)
	{
		if (!flag)
			m_state = k_loaded;
		return;
	}
	m_started = true;
}

void Level::Unload()
{
	m_state = 0;
}
