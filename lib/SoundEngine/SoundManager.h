#pragma once
// Placeholder until the sound subsystem lands: the operations the shell calls, each doing the
// least (no mixer device, nothing plays); the sound issue completes this class.
#include "Updatable.h"

//! Start and end of the mixer library, around the whole process.
void alc_init();
void alc_deinit();

class SoundManager : public IUpdatable
{
public:
	SoundManager();
	virtual ~SoundManager();

	//! Runs each frame after the accelerometer (start-up registers it as it creates it).
	void update(double dt) override;

	//! Instance index, or -1 when nothing was started (always, without a mixer).
	int PlayEx(int row, const void* position, bool loop, int fadeInMs, bool highPriority, int category,
			   float referenceDistance, float maxDistance);
	void Stop(int row, int fadeOutMs);
	void StopAllSounds(bool wait);
	void PauseAllSounds();
	void ResumeAllSounds();
	void CheckOtherAudioPlaying(bool flag);

	int GetVolumeFX() const { return m_volumeFX; }
	int GetVolumeMusic() const { return m_volumeMusic; }

	static SoundManager* s_instance;

	int m_volumeFX;
	int m_volumeMusic;
};
