#pragma once
// One playing instance of a sound row. It owns at most one mixer source from a process-wide
// pool of 12, plays with a gain, an optional 3-D position, looping and linear fades, and
// reports its progress through a state number that the sound manager polls every frame.
#include "AL/al.h"

class CSoundData;

class CSound
{
public:
	static const int k_poolSize = 12;

	//! States: waiting for a source, playing, paused, stopping, stop being confirmed (two
	//! updates), finished (also a sound never played).
	enum
	{
		STATE_WAITING = 0,
		STATE_PLAYING = 1,
		STATE_PAUSED = 2,
		STATE_STOPPING = 3,
		STATE_STOPPED_1 = 4,
		STATE_STOPPED_2 = 5,
		STATE_FINISHED = 6
	};

	//! State 6; takes a source when one is free.
	explicit CSound(CSoundData* data);
	virtual ~CSound();
	CSound(const CSound&) = delete;
	CSound& operator=(const CSound&) = delete;

	virtual void Play(bool loop, float gain, int fadeMs);
	virtual void Stop(int fadeMs);
	virtual void Pause();
	virtual void Resume();
	//! position in mixer units.
	virtual void SetPosition(const float* position);
	virtual void Set3DAudioParams(float referenceDistance, float maxDistance);
	virtual void Update(int dt);
	virtual void OnSourceReserved();
	virtual void OnSourceStopped();

	//! Takes the next free pool source for this sound; 0 when all are in use.
	ALuint ReserveALSource();
	//! Gives source back to the pool (nothing when it is not in use).
	static void ReleaseALSource(ALuint source);
	ALint GetProcessedBuffer() const;
	void QueueStreamBuffer(const void* data, int slot, int bytes);
	float GetAbsoluteVolume() const;

	int GetState() const { return m_state; }
	int GetElapsed() const { return m_elapsed; }
	ALuint GetSource() const { return m_source; }
	int GetCategory() const { return m_category; }
	void SetCategory(int category) { m_category = category; }
	CSoundData* GetData() const { return m_data; }

	static void GenSourcesPool();
	static void DeleteSourcesPool();
	static int GetUsedSources() { return s_poolSourceUsed; }

	static ALuint s_poolSourceIds[k_poolSize];
	static int s_poolSourceUsed;

protected:
	CSoundData* m_data;
	bool m_loop = false;
	bool m_selfLoopingStream = false;
	float m_gain = 1.f;
	float m_pitch = 1.f;
	bool m_positional = false;
	float m_position[3] = {0.f, 0.f, 0.f};
	int m_state = STATE_FINISHED;
	int m_elapsed = 0;
	ALuint m_source = 0;
	int m_recycledBuffers = 0;
	int m_category = 0;
	int m_fadeDirection = 0;
	int m_fadePosition = 0;
	int m_fadeLength = 0;
};

//! Plays the data's one whole buffer.
class StaticSound : public CSound
{
public:
	explicit StaticSound(CSoundData* data);
	~StaticSound() override;
	void OnSourceReserved() override;
};
