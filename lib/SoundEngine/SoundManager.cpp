#include "SoundManager.h"

SoundManager* SoundManager::s_instance = nullptr;

void alc_init() {}

void alc_deinit() {}

SoundManager::SoundManager() : m_volumeFX(0), m_volumeMusic(0) {}

SoundManager::~SoundManager()
{
	if (s_instance == this)
		s_instance = nullptr;
}

int SoundManager::PlayEx(int, const void*, bool, int, bool, int, float, float)
{
	return -1;
}

void SoundManager::Stop(int, int) {}

void SoundManager::StopAllSounds(bool) {}

void SoundManager::PauseAllSounds() {}

void SoundManager::ResumeAllSounds() {}

void SoundManager::CheckOtherAudioPlaying(bool) {}

void SoundManager::update(double)
{
}
