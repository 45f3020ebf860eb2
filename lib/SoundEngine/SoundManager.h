#pragma once
// The process-wide sound player. Every sound is a row of the Sounds design table; the row's
// file is decoded and streamed into the mixer through sound instances (CSound). The manager
// keeps each row's playing instances and sound data, shares the 12 mixer sources between all
// instances by priority (a lower value wins), applies the effect and music volumes and
// places the listener. Ten dynamic rows after the table's rows let a streamed effect play
// more than once at the same time.
#include "ISoundHost.h"
#include "SDLSoundOutput.h"
#include "Updatable.h"

#include <string>
#include <vector>

class CSound;
class CSoundData;

class SoundManager : public IUpdatable
{
public:
	enum
	{
		FLAG_STATIC = 0x1,
		FLAG_STREAMED = 0x2,
		FLAG_LEVEL_SOUND = 0x4,
		FLAG_RAW_ADPCM = 0x10000,
		FLAG_RIFF_WAVE = 0x20000,
		FLAG_LOAD_AT_START = 0x100000,
		FLAG_KEEP_DATA = 0x400000
	};
	static const int k_dynamicRows = 10;
	//! Sound categories: the index of their volume.
	static const int k_categoryEffects = 0;
	static const int k_categoryMusic = 1;

	struct SoundInstance
	{
		CSound* sound = nullptr;
		int priority = 0;
	};

	//! Reads its rows and options from s_host (none: no rows, silent volumes).
	SoundManager();
	explicit SoundManager(ISoundHost* host);
	virtual ~SoundManager();
	SoundManager(const SoundManager&) = delete;
	SoundManager& operator=(const SoundManager&) = delete;

	//! The per-frame update, dt in milliseconds.
	void update(double dt) override;

	//! position: null or three floats x, y, z in game units. Returns the instance's index in
	//! the row's list, or -1 when nothing plays.
	int PlayEx(int row, const void* position, bool loop, int fadeInMs, bool highPriority, int category,
			   float referenceDistance, float maxDistance);
	int GetReadySound(int row, int priority);
	void Stop(int row, int fadeMs);
	void Pause(int row);
	void Resume(int row);
	void PauseAllSounds();
	void ResumeAllSounds();
	void StopAllSounds(bool wait);
	void EnableSound(bool on);
	bool IsSoundEnabled() const { return m_enabled; }

	CSoundData* GetSoundData(int row);
	void LoadSound(int row);
	void ReleaseSoundData(int row);
	void ReleaseLvlSounds();
	int GetSoundType(int row) const;

	void SetSoundVolume(int category, float value);
	void SetSoundVolume(int category, int value);
	void SetMasterVolume(float volume);
	void SetMasterPitch(float pitch);
	void SetListenerPos(const float* position, const float* at, const float* up);

	int GetNumberOfAllocatedSounds() const;
	int GetNumberOfAllocatedSoundsData() const;
	int GetNumberOfPlayingSounds() const;
	int TryToFreeSound(int priority);
	int TryToRecycleSound(int row, int priority);

	//! Game units to mixer units.
	static void ConvertVisual3DToSound3D(const float* visual, float* sound);

	float GetVolumeFX() const { return m_volumes[k_categoryEffects]; }
	float GetVolumeMusic() const { return m_volumes[k_categoryMusic]; }
	//! The volume of a category; any category other than music is an effect.
	float GetCategoryVolume(int category) const { return m_volumes[category == k_categoryMusic ? 1 : 0]; }
	float GetMasterPitch() const { return m_masterPitch; }
	float GetMasterVolume() const { return m_masterVolume; }
	//! The full path of the row's file (a dynamic row's is its source row's), "" for none.
	std::string GetSoundFilePath(int row) const;
	int GetRowCount() const { return m_rowCount; }
	int GetTableRowCount() const { return m_rowCount - k_dynamicRows; }
	//! The table row that dynamic row (0 to 9) plays.
	int GetDynamicRowSource(int dynamicRow) const;
	//! The row's instance list (empty for a row out of range).
	const std::vector<SoundInstance>& GetInstances(int row) const;
	bool HasMixer() const { return m_device != nullptr; }
	bool IsPaused() const { return m_paused; }

	// The platform's user-music player does not exist here: these answer "nothing".
	bool canPlayUserMedia() const { return false; }
	int getPlaylistCount() const { return -1; }
	void getPlaylistName(int, char*) const {}
	void getCurrentTrackName(char*) const {}
	int getCurrentTrackID() const { return 0; }
	int getPlaylistIndexFromString(const char*) const { return -1; }
	int getCurPlaylist() const { return -2; }
	int getiPodPlayerState() const { return 0; }
	void setPlaylist(int) {}
	void playTrack() {}
	void stopTrack() {}
	void nextTrack() {}
	void prevTrack() {}
	// Audio interruptions by the platform do not happen on a desktop.
	static void interruptionListenerCallback(void*, unsigned int) {}
	void DeactivateContext() {}
	void ActivateContext() {}
	void CheckOtherAudioPlaying(bool) {}
	void beginInterrupt() {}
	void endInterrupt() {}

	static SoundManager* s_instance;
	//! Where the no-argument constructor reads its rows and options.
	static ISoundHost* s_host;

private:
	bool _validRow(int row) const { return row >= 0 && row < m_rowCount; }
	//! The table row whose file row plays (itself for a table row).
	int _sourceRow(int row) const;
	//! Runs updates of 41 ms until no mixer source is in use (bounded).
	void _waitForRelease();
	void _stopEverything();
	//! Calls action (CSound&) on every sound of the row.
	template <class Action>
	void _forEachSound(int row, Action action);

	int m_dynamicSources[k_dynamicRows];
	std::vector<std::vector<SoundInstance>> m_instances;
	std::vector<CSoundData*> m_data;
	std::vector<int> m_flags;
	//! Full paths of the table rows' files ("" for a row without file).
	std::vector<std::string> m_paths;
	int m_rowCount;
	float m_masterPitch = 1.f;
	float m_masterVolume = 1.f;
	float m_listenerPosition[3] = {0.f, 0.f, 0.f};
	float m_listenerAt[3] = {0.f, 0.f, 0.f};
	float m_listenerUp[3] = {0.f, 0.f, 0.f};
	bool m_enabled = true;
	float m_volumes[2] = {0.f, 0.f};
	bool m_waitForRelease = false;
	ALCdevice* m_device = nullptr;
	ALCcontext* m_context = nullptr;
	bool m_paused = false;
};
