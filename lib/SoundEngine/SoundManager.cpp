/*
 * Implements the sound player. The constructor sizes the per-row tables (instances, sound data,
 * flags) for the host's table rows plus the dynamic rows, opens the mixer and the SDL output, and
 * builds each row's lowercased file path, caching the sfx files. PlayEx picks a row, borrowing a
 * free dynamic row for another copy of a streamed effect. It then gets an instance slot through
 * GetReadySound, which may first free a mixer source by priority, and starts the CSound. update
 * advances every instance, deletes finished ones and drops a row's sound data once its list is
 * empty. All per-row vectors share the same row index, valid from 0 to m_rowCount - 1.
 */
#include "SoundManager.h"

#include "CSound.h"
#include "CSoundData.h"
#include "SoundFileCache.h"
#include "SoundLog.h"
#include "StreamingSound.h"

#include "AL/al.h"

#include <cmath>
#include <cstring>

// Set by the first manager constructed and cleared only by that manager's destructor.
// StreamingSound reads it to find a row's file path.
SoundManager* SoundManager::s_instance = nullptr;
ISoundHost* SoundManager::s_host = nullptr;

namespace
{
const std::vector<SoundManager::SoundInstance> k_noInstances;
//! The saved volume options run from 0 to 200.
const float k_volumeScale = 0.005f;
// Example: 250 game units become 2.5 mixer units.
const float k_visualToSound = 0.01f;
//! Updates of StopAllSounds' wait: far more than the three that a stopped sound needs.
const int k_maxWaitUpdates = 1000;
} // namespace

SoundManager::SoundManager() : SoundManager(s_host) {}

SoundManager::SoundManager(ISoundHost* host)
{
	// A null host, or a row count of zero or less, gives no table rows, so m_rowCount is then just
	// the 10 dynamic rows.
	const int tableRows = host && host->getSoundRowCount() > 0 ? host->getSoundRowCount() : 0;
	m_rowCount = tableRows + k_dynamicRows;
	// -1 marks a dynamic row with no source table row yet. _sourceRow hands it back, and
	// GetSoundFilePath then answers an empty path.
	for (int& source : m_dynamicSources)
		source = -1;
	if (!s_instance)
		s_instance = this;

	// If the mixer or SDL cannot open, m_device ends up null and PlayEx refuses every row. The
	// per-row tables below are still built, so the other methods keep working.
	if (SDLSoundOpenPlayback(&m_device, &m_context))
	{
		alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
		// Without an audio device nothing would ever consume the mixer's sources: run silent.
		if (!SDLSoundResetPlayback(m_device))
		{
			SDLSoundClosePlayback(m_device, m_context);
			m_device = nullptr;
			m_context = nullptr;
		}
	}

	m_instances.resize(static_cast<size_t>(m_rowCount));
	m_data.assign(static_cast<size_t>(m_rowCount), nullptr);
	m_flags.assign(static_cast<size_t>(m_rowCount), 0);
	// Only table rows get paths; a dynamic row uses its source row's path through _sourceRow.
	m_paths.resize(static_cast<size_t>(tableRows));

	if (host)
	{
		m_volumes[k_categoryEffects] = static_cast<float>(host->getSavedOption("VolumeFX")) * k_volumeScale;
		m_volumes[k_categoryMusic] = static_cast<float>(host->getSavedOption("VolumeMusic")) * k_volumeScale;
	}
	if (m_context)
		CSound::GenSourcesPool();

	cacheCreate(m_rowCount);
	for (int row = 0; row < tableRows; ++row)
	{
		char* name = host->getSoundFileName(row);
		if (!name || !*name)
			continue;
		// The name is lowercased in the host's own buffer before the path is built from it.
		for (char* c = name; *c; ++c)
		{
			if (*c >= 'A' && *c <= 'Z')
				*c = static_cast<char>(*c - 'A' + 'a');
		}
		const std::string path = std::string(host->getResourcesPath() ? host->getResourcesPath() : "") + "sounds/" + name;
		m_paths[row] = std::string(host->getAppDirectory() ? host->getAppDirectory() : "") + path;
		// The sfx test looks at the relative part (resources path, sounds/, name), so an
		// application directory whose name contains sfx does not make every row cached.
		if (path.find("sfx") != std::string::npos)
			cacheLoad(row, m_paths[row].c_str());
		const int type = host->getSoundFileType(row);
		// Each row with a file name is marked streamed. File type 0 adds RIFF WAVE and type 2 adds
		// raw ADPCM; any other type adds no format flag, and PlayEx refuses such a row.
		m_flags[row] = FLAG_STREAMED | (type == 0 ? FLAG_RIFF_WAVE : type == 2 ? FLAG_RAW_ADPCM : 0);
		if (m_flags[row] & FLAG_LOAD_AT_START)
			GetSoundData(row);
	}
}

SoundManager::~SoundManager()
{
	_stopEverything();
	if (m_waitForRelease)
		_waitForRelease();
	for (std::vector<SoundInstance>& list : m_instances)
	{
		for (SoundInstance& instance : list)
			delete instance.sound;
		list.clear();
	}
	CSound::DeleteSourcesPool();
	// The mixer output stops first, so the audio thread no longer renders; the buffers go
	// while their context still exists.
	SDLSoundStopPlayback(m_device);
	for (CSoundData*& data : m_data)
	{
		delete data;
		data = nullptr;
	}
	if (m_device)
		SDLSoundClosePlayback(m_device, m_context);
	m_device = nullptr;
	m_context = nullptr;
	cacheDestroy();
	// Only the registered manager clears s_instance, so destroying a second manager leaves the
	// first one registered.
	if (s_instance == this)
		s_instance = nullptr;
}

int SoundManager::_sourceRow(int row) const
{
	// Rows from tableRows upward are dynamic. Example with 40 table rows: row 42 returns
	// m_dynamicSources[2]. Callers pass a row already checked by _validRow.
	const int tableRows = GetTableRowCount();
	if (row < tableRows)
		return row;
	return m_dynamicSources[row - tableRows];
}

std::string SoundManager::GetSoundFilePath(int row) const
{
	if (!_validRow(row))
		return std::string();
	const int source = _sourceRow(row);
	// A dynamic row not yet borrowed has source -1 and so yields an empty path.
	if (source < 0 || source >= GetTableRowCount())
		return std::string();
	return m_paths[source];
}

int SoundManager::GetDynamicRowSource(int dynamicRow) const
{
	return dynamicRow >= 0 && dynamicRow < k_dynamicRows ? m_dynamicSources[dynamicRow] : -1;
}

const std::vector<SoundManager::SoundInstance>& SoundManager::GetInstances(int row) const
{
	// Bad rows get a reference to the shared empty list, so callers can iterate the result without
	// checking it.
	return _validRow(row) ? m_instances[row] : k_noInstances;
}

void SoundManager::ConvertVisual3DToSound3D(const float* visual, float* sound)
{
	for (int i = 0; i < 3; ++i)
		sound[i] = visual[i] * k_visualToSound;
}

int SoundManager::PlayEx(int row, const void* position, bool loop, int fadeInMs, bool highPriority, int category,
						 float referenceDistance, float maxDistance)
{
	if (!m_enabled || !m_device || !_validRow(row))
		return -1;
	// A row without a file (or of an unknown type) has nothing to play.
	if (!(m_flags[row] & (FLAG_STATIC | FLAG_STREAMED)) || !(m_flags[row] & (FLAG_RAW_ADPCM | FLAG_RIFF_WAVE)))
		return -1;
	// Music uses the music volume; every other category uses the effects volume.
	const float gain = GetCategoryVolume(category);
	const float* point = static_cast<const float*>(position);
	float soundPosition[3] = {0.f, 0.f, 0.f};
	if (point)
		ConvertVisual3DToSound3D(point, soundPosition);
	// A positioned sound without high priority gets its distance to the listener in mixer units,
	// truncated, as its priority. A sound 3.7 units away gets 3, and the lower value wins.
	int priority = 0;
	if (point && !highPriority)
	{
		float listener[3];
		ConvertVisual3DToSound3D(m_listenerPosition, listener);
		const float dx = soundPosition[0] - listener[0];
		const float dy = soundPosition[1] - listener[1];
		const float dz = soundPosition[2] - listener[2];
		priority = static_cast<int>(std::sqrt(dx * dx + dy * dy + dz * dz));
	}
	if (m_flags[row] & FLAG_STREAMED)
	{
		// Streamed rows replace the distance with -1 for high priority and 1 otherwise.
		priority = highPriority ? -1 : 1;
		// A streamed row plays once at a time: another copy of an effect borrows a free
		// dynamic row; music never does.
		if (category != k_categoryMusic && !m_instances[row].empty())
		{
			const int tableRows = GetTableRowCount();
			const int source = _sourceRow(row);
			// Takes the first dynamic row without instances, copying the row's flags and recording
			// its source row so the decoder opens the same file. If all ten are busy, the table
			// row is kept, and GetReadySound refuses it at its streamed-row check because its list
			// is not empty.
			for (int d = 0; d < k_dynamicRows; ++d)
			{
				if (!m_instances[tableRows + d].empty())
					continue;
				m_flags[tableRows + d] = m_flags[row];
				m_dynamicSources[d] = source;
				row = tableRows + d;
				break;
			}
		}
	}
	// The slot index in the row's list, which PlayEx also returns to its caller.
	const int index = GetReadySound(row, priority);
	if (index < 0)
		return -1;
	CSound* sound = m_instances[row][index].sound;
	if (point)
	{
		sound->SetPosition(soundPosition);
		sound->Set3DAudioParams(referenceDistance, maxDistance);
	}
	sound->Play(loop, gain, fadeInMs);
	sound->SetCategory(category);
	return index;
}

// Finds the instance with the highest priority value across all rows, breaking ties by the longest
// elapsed time, and stops it only if its priority is above the caller's. Returns 2 after stopping
// one, 1 when none qualified but some instance is waiting, and 0 otherwise. Example: a caller with
// priority 1 and a worst instance with priority 5 gives a stop and 2.
int SoundManager::TryToFreeSound(int priority)
{
	CSound* victim = nullptr;
	int victimPriority = 0;
	bool waiting = false;
	for (const std::vector<SoundInstance>& list : m_instances)
	{
		for (const SoundInstance& instance : list)
		{
			if (!instance.sound)
				continue;
			if (instance.sound->GetState() == CSound::STATE_WAITING)
				waiting = true;
			if (!victim || instance.priority > victimPriority ||
				(instance.priority == victimPriority && instance.sound->GetElapsed() > victim->GetElapsed()))
			{
				victim = instance.sound;
				victimPriority = instance.priority;
			}
		}
	}
	if (victim && victimPriority > priority)
	{
		victim->Stop(0);
		return 2;
	}
	return waiting ? 1 : 0;
}

// Chooses the first playing instance of the row, replaced by a later one only when that one has
// the caller's priority and has played longer. It stops the chosen instance and returns its index,
// and PlayEx then restarts that same instance. Returns -1 when none of the row's instances is
// playing.
int SoundManager::TryToRecycleSound(int row, int priority)
{
	if (!_validRow(row))
		return -1;
	const std::vector<SoundInstance>& list = m_instances[row];
	int chosen = -1;
	for (size_t i = 0; i < list.size(); ++i)
	{
		const CSound* sound = list[i].sound;
		if (!sound || sound->GetState() != CSound::STATE_PLAYING)
			continue;
		if (chosen < 0 ||
			(list[i].priority == priority && sound->GetElapsed() > list[static_cast<size_t>(chosen)].sound->GetElapsed()))
			chosen = static_cast<int>(i);
	}
	if (chosen < 0)
		return -1;
	list[static_cast<size_t>(chosen)].sound->Stop(0);
	return chosen;
}

int SoundManager::GetReadySound(int row, int priority)
{
	if (!_validRow(row))
		return -1;
	// When every pooled source is in use, result 1 (a sound still waiting) gives up. Result 0
	// falls back to restarting one of this row's playing instances, and result 2 (one stopped)
	// goes on to allocate a new instance.
	if (CSound::GetUsedSources() >= CSound::k_poolSize)
	{
		const int freed = TryToFreeSound(priority);
		if (freed == 1)
			return -1;
		if (freed == 0)
			return TryToRecycleSound(row, priority);
	}
	std::vector<SoundInstance>& list = m_instances[row];
	// A streamed row holds at most one instance at a time.
	if ((m_flags[row] & FLAG_STREAMED) && !list.empty())
		return -1;
	CSoundData* data = GetSoundData(row);
	if (!data)
		return -1;
	// Reuses the first empty slot that update left behind and appends only when none is free, so
	// the indexes of live instances stay stable.
	size_t slot = 0;
	while (slot < list.size() && list[slot].sound)
		++slot;
	if (slot == list.size())
		list.push_back(SoundInstance());
	list[slot].priority = priority;
	if (m_flags[row] & FLAG_STATIC)
		list[slot].sound = new StaticSound(data);
	else
		list[slot].sound = new StreamingSound(data);
	return static_cast<int>(slot);
}

void SoundManager::update(double dt)
{
	// The frame time is truncated to whole milliseconds: 16.7 gives 16.
	const int ms = static_cast<int>(dt);
	for (int row = 0; row < m_rowCount; ++row)
	{
		std::vector<SoundInstance>& list = m_instances[row];
		for (size_t i = 0; i < list.size(); ++i)
		{
			CSound* sound = list[i].sound;
			if (!sound)
				continue;
			sound->Update(ms);
			if (sound->GetState() != CSound::STATE_FINISHED)
				continue;
			delete sound;
			list[i].sound = nullptr;
			// Lists shrink from the end only: a freed slot in the middle is reused later.
			if (i + 1 == list.size())
				list.pop_back();
		}
		// A row with no instances left loses its sound data unless FLAG_KEEP_DATA is set. The next
		// play reloads it through GetSoundData.
		if (list.empty() && m_data[row] && !(m_flags[row] & FLAG_KEEP_DATA))
		{
			delete m_data[row];
			m_data[row] = nullptr;
		}
	}
}

template <class Action>
void SoundManager::_forEachSound(int row, Action action)
{
	if (!_validRow(row))
		return;
	for (SoundInstance& instance : m_instances[row])
	{
		if (instance.sound)
			action(*instance.sound);
	}
}

void SoundManager::Stop(int row, int fadeMs)
{
	_forEachSound(row, [fadeMs](CSound& sound) { sound.Stop(fadeMs); });
}

void SoundManager::Pause(int row)
{
	_forEachSound(row, [](CSound& sound) { sound.Pause(); });
}

void SoundManager::Resume(int row)
{
	_forEachSound(row, [](CSound& sound) { sound.Resume(); });
}

void SoundManager::PauseAllSounds()
{
	if (m_paused)
		return;
	m_paused = true;
	for (int row = 0; row < m_rowCount; ++row)
		Pause(row);
}

void SoundManager::ResumeAllSounds()
{
	m_paused = false;
	for (int row = 0; row < m_rowCount; ++row)
		Resume(row);
}

void SoundManager::_stopEverything()
{
	for (int row = 0; row < m_rowCount; ++row)
		Stop(row, 0);
}

void SoundManager::_waitForRelease()
{
	// Each pass simulates a 41 ms frame. The loop ends when no mixer source is used, or after 1000
	// passes (41 s of simulated time).
	for (int i = 0; i < k_maxWaitUpdates && GetNumberOfPlayingSounds() > 0; ++i)
		update(41.0);
}

void SoundManager::StopAllSounds(bool wait)
{
	_stopEverything();
	if (wait && m_waitForRelease)
		_waitForRelease();
}

void SoundManager::EnableSound(bool on)
{
	// Disabling stops every sound first, and PlayEx refuses while m_enabled is false. Enabling
	// restarts nothing.
	if (!on)
	{
		_stopEverything();
		if (m_waitForRelease)
			_waitForRelease();
	}
	m_enabled = on;
}

// Sound data is created on first use and kept in m_data. Raw ADPCM data gets 22050 Hz and 2
// channels up front, while WAVE data gets its format later from its decoder in
// StreamingSound::_init. A row with neither flag returns null.
CSoundData* SoundManager::GetSoundData(int row)
{
	if (!_validRow(row))
		return nullptr;
	if (m_data[row])
		return m_data[row];
	const int flags = m_flags[row];
	if (flags & FLAG_RAW_ADPCM)
	{
		m_data[row] = new CSoundData(flags, row);
		m_data[row]->UpdateInfo(22050, 2);
	}
	else if (flags & FLAG_RIFF_WAVE)
	{
		m_data[row] = new CSoundData(flags, row);
	}
	return m_data[row];
}

void SoundManager::LoadSound(int row)
{
	// Only rows flagged as level sounds are loaded here.
	if (_validRow(row) && (m_flags[row] & FLAG_LEVEL_SOUND))
		GetSoundData(row);
}

void SoundManager::ReleaseSoundData(int row)
{
	if (!_validRow(row))
		return;
	delete m_data[row];
	m_data[row] = nullptr;
}

void SoundManager::ReleaseLvlSounds()
{
	for (int row = 0; row < m_rowCount; ++row)
	{
		if (m_flags[row] & FLAG_LEVEL_SOUND)
			ReleaseSoundData(row);
	}
}

int SoundManager::GetSoundType(int row) const
{
	// Returns the row's whole flag word, or 0 for a row out of range.
	return _validRow(row) ? m_flags[row] : 0;
}

void SoundManager::SetSoundVolume(int category, float value)
{
	// Any category other than music sets the effects volume. A saved value of 100 gives 0.5.
	m_volumes[category == k_categoryMusic ? 1 : 0] = value * k_volumeScale;
}

void SoundManager::SetSoundVolume(int category, int value)
{
	SetSoundVolume(category, static_cast<float>(value));
}

void SoundManager::SetMasterVolume(float volume)
{
	m_masterVolume = volume;
	// The master volume goes straight to the listener gain; without a mixer it is only stored.
	if (m_context)
		alListenerf(AL_GAIN, volume);
}

void SoundManager::SetMasterPitch(float pitch)
{
	// Only stored here and returned by GetMasterPitch.
	m_masterPitch = pitch;
}

void SoundManager::SetListenerPos(const float* position, const float* at, const float* up)
{
	if (!position || !at || !up)
		return;
	// The game-unit values are kept as given. Only the position is scaled for the mixer; at and up
	// form OpenAL's orientation pair unscaled.
	std::memcpy(m_listenerPosition, position, sizeof(m_listenerPosition));
	std::memcpy(m_listenerAt, at, sizeof(m_listenerAt));
	std::memcpy(m_listenerUp, up, sizeof(m_listenerUp));
	if (!m_context)
		return;
	float listener[3];
	ConvertVisual3DToSound3D(position, listener);
	alListener3f(AL_POSITION, listener[0], listener[1], listener[2]);
	const float orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
	alListenerfv(AL_ORIENTATION, orientation);
}

int SoundManager::GetNumberOfAllocatedSounds() const
{
	int count = 0;
	// Counts list slots, including empty slots kept for reuse.
	for (const std::vector<SoundInstance>& list : m_instances)
		count += static_cast<int>(list.size());
	return count;
}

int SoundManager::GetNumberOfAllocatedSoundsData() const
{
	int count = 0;
	for (const CSoundData* data : m_data)
		count += data ? 1 : 0;
	return count;
}

int SoundManager::GetNumberOfPlayingSounds() const
{
	// Counts mixer sources in use, not instances.
	return CSound::GetUsedSources();
}
