/*
 * Lets the level place a sound at a fixed point that plays only while the player is close enough.
 * DeclareProperties gives each setting its level name and default. InitPost then looks the sound
 * name up in the sound table once. Every Update moves the sound listener to the player and starts
 * or stops the sound, with m_playing as the remembered on/off state.
 */
#include "SoundEmitter.h"

#include "Arrays.h"
#include "GameObject.h"
#include "ObjectHost.h"
#include "SoundManager.h"

#include <cstring>

SoundEmitter::SoundEmitter()
	: m_loop(true), m_soundRow(-1), m_distMin(300.0f), m_distMax(1000.0f), m_playing(false)
{
	m_active = true;
}

void SoundEmitter::DeclareProperties()
{
	AddProperty("loop", m_loop, true);
	AddProperty("position", m_position);
	AddProperty("sound", m_soundName);
	AddProperty("distMin", m_distMin, 300.0f);
	AddProperty("distMax", m_distMax, 1000.0f);
}

void SoundEmitter::InitPost()
{
	// Reset first, so a name the table lacks, or a missing table, leaves -1.
	m_soundRow = -1;
	const zad::u32 size = Arrays::Sounds::size;
	char** names = Arrays::Sounds::m_memberNames;
	if (!names)
		return;
	for (zad::u32 i = 0; i < size; ++i)
	{
		if (names[i] && std::strcmp(names[i], m_soundName.c_str()) == 0)
		{
			m_soundRow = static_cast<int>(i);
			return;
		}
	}
}

void SoundEmitter::Update()
{
	IObjectHost* host = GetObjectHost();
	if (!host || !host->HasLevel() || !host->IsLevelLoaded())
		return;
	const GameObject* player = host->GetPlayer();
	if (!player)
		return;
	const Point3D<float> p = player->GetPosition();
	SoundManager* sound = SoundManager::s_instance;
	if (sound)
	{
		const float position[3] = {p.x, p.y, p.z};
		const float at[3] = {0, 0, 0};
		const float up[3] = {0, 0, 1};
		sound->SetListenerPos(position, at, up);
	}
	// Both sides are scaled alike, so the test is unchanged: with distMax 1000, m is 10, and a
	// player 800 units away gives d = 8, which is in range.
	const float d = 0.01f * (m_position - p).length();
	const float m = 0.01f * m_distMax;
	const bool inRange = d < m && m > 0;
	if (m_playing)
	{
		// With a non-positive distMax the sound is never stopped here.
		if (inRange || m <= 0)
			return;
		m_playing = false;
		// A row the table lacks never reaches the sound manager.
		if (sound && m_soundRow != -1)
			sound->Stop(m_soundRow, 0);
		return;
	}
	if (!inRange)
		return;
	m_playing = true;
	// m_playing is set even when nothing plays, so the sound is not retried until the player
	// leaves the range and comes back.
	if (sound && m_soundRow != -1 && (sound->GetVolumeFX() > 0 || m_loop))
		sound->PlayEx(m_soundRow, &m_position, m_loop, 0, false, 0, m_distMin, m_distMax);
}
