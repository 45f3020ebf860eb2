// The sound manager and its sound instances on the real mixer, with SDL's dummy audio driver
// consuming the mixed output in real time.
#include "CSound.h"
#include "CSoundData.h"
#include "SoundFileCache.h"
#include "SoundManager.h"
#include "SoundTestSupport.h"
#include "StreamingSound.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using soundtest::fixtureScript;
using soundtest::sox;
using soundtest::TestSoundHost;

namespace
{
// Rows of the host's sound table, one per name set in SetUp; the manager appends ten dynamic rows
// after ROW_COUNT, which copies of a playing row borrow.
enum Row
{
	ROW_MUSIC = 0,
	ROW_SFX = 1,
	ROW_RAW = 2,
	ROW_NO_FILE = 3,
	ROW_OTHER_TYPE = 4,
	ROW_LONG = 5,
	ROW_SHORT = 6,
	ROW_MISSING = 7,
	ROW_LONG_B = 8,
	ROW_LONG_C = 9,
	ROW_MISSING_RAW = 10,
	ROW_COUNT = 11
};

class SoundManagerTest : public ::testing::Test
{
protected:
	// Files are made once for the suite; missing.wav, missing.raw and weird.wav are never made, so
	// their rows name files that do not exist.
	static void SetUpTestSuite()
	{
		s_dir = new zadtest::TempDir();
		const std::string sounds = s_dir->file("data/sounds");
		ASSERT_EQ(0, zadtest::runCommand("mkdir -p " + sounds + "/sfx"));
		ASSERT_TRUE(sox("-r 22050 -n -c 1 -b 16 " + sounds + "/music_theme.wav synth 3 sine 440 vol 0.5"));
		ASSERT_TRUE(sox("-r 22050 -n -c 1 -e ima-adpcm " + sounds + "/sfx/hit.wav synth 1 sine 880"));
		// ambient.ima is written outside the sounds directory and only converted by the script
		// into the raw file that ROW_RAW plays.
		ASSERT_TRUE(sox("-r 22050 -n -c 1 -t ima " + s_dir->file("ambient.ima") + " synth 2 sine 330"));
		ASSERT_TRUE(fixtureScript("raw-from-ima " + s_dir->file("ambient.ima") + " " + sounds + "/ambient.raw"));
		ASSERT_TRUE(sox("-r 22050 -n -c 2 -e ima-adpcm " + sounds + "/fx_long.wav synth 6 sine 600"));
		ASSERT_TRUE(sox("-r 22050 -n -c 1 -b 16 " + sounds + "/short.wav synth 0.15 sine 700"));
	}
	static void TearDownTestSuite()
	{
		delete s_dir;
		s_dir = nullptr;
	}

	void SetUp() override
	{
		// Mixed-case names check that the manager lower-cases them: "FX_LONG.wav" and
		// "fx_long.WAV" find the same fx_long.wav as ROW_LONG, and ROW_NO_FILE has an empty name.
		const char* names[ROW_COUNT] = {"Music_Theme.WAV", "SFX/Hit.wav", "ambient.raw", "",         "weird.wav",
										"fx_long.wav",     "short.wav",   "missing.wav", "FX_LONG.wav", "fx_long.WAV",
										"missing.raw"};
		// Type 2 marks the raw rows ROW_RAW and ROW_MISSING_RAW; 5 gives ROW_OTHER_TYPE, a row the
		// manager does not play.
		const int types[ROW_COUNT] = {0, 0, 2, 0, 5, 0, 0, 0, 0, 0, 2};
		for (int i = 0; i < ROW_COUNT; ++i)
			m_host.addRow(names[i], types[i]);
		m_host.m_appDirectory = s_dir->path() + "/";
		// Options are divided by 200: 150 gives an effects volume of 0.75 and 200 a music volume
		// of 1.0, the values the construction test reads back.
		m_host.m_options["VolumeFX"] = 150;
		m_host.m_options["VolumeMusic"] = 200;
	}
	// Deletes the manager the test made and resets the stream target rate, a static that
	// StreamsEndLoopOrRefillTheirBuffers raises to 240 and that would otherwise carry into later
	// tests.
	void TearDown() override
	{
		delete m_manager;
		m_manager = nullptr;
		StreamingSound::SetTargetRate(24);
	}

	// Each test builds its manager here after changing the host or environment; it is also
	// published as s_instance, and TearDown deletes it.
	SoundManager& make()
	{
		m_manager = new SoundManager(&m_host);
		SoundManager::s_instance = m_manager;
		return *m_manager;
	}
	// The sound of the index-th instance of a row, or null when the row has fewer instances.
	CSound* sound(int row, int index = 0) const
	{
		const std::vector<SoundManager::SoundInstance>& list = m_manager->GetInstances(row);
		return index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].sound : nullptr;
	}
	// Reads the source's gain from OpenAL; -1 stays if the query does not write it.
	static float gainOf(const CSound* s)
	{
		float gain = -1.f;
		alGetSourcef(s->GetSource(), AL_GAIN, &gain);
		return gain;
	}
	//! Updates every 10 ms of real time for ms milliseconds.
	void run(int ms)
	{
		for (int t = 0; t < ms; t += 10)
		{
			SDL_Delay(10);
			m_manager->update(10.0);
		}
	}
	// Dynamic rows are numbered from the end of the host's table.
	int firstDynamicRow() const { return ROW_COUNT; }

	static zadtest::TempDir* s_dir;
	TestSoundHost m_host;
	SoundManager* m_manager = nullptr;
};

zadtest::TempDir* SoundManagerTest::s_dir = nullptr;
} // namespace

TEST_F(SoundManagerTest, ConstructionReadsRowsOptionsAndCachesSfxFiles)
{
	SoundManager& manager = make();
	ASSERT_TRUE(manager.HasMixer());
	// Eleven host rows plus the ten dynamic rows.
	EXPECT_EQ(ROW_COUNT + 10, manager.GetRowCount());
	EXPECT_FLOAT_EQ(0.75f, manager.GetVolumeFX());
	EXPECT_FLOAT_EQ(1.0f, manager.GetVolumeMusic());
	// Names are lower-cased in the table itself.
	EXPECT_STREQ("music_theme.wav", m_host.getSoundFileName(ROW_MUSIC));
	EXPECT_STREQ("sfx/hit.wav", m_host.getSoundFileName(ROW_SFX));
	// The path joins the application directory, "./data/sounds/" and the lower-cased name, so
	// ROW_LONG_B's "FX_LONG.wav" names the same file as ROW_LONG.
	EXPECT_EQ(s_dir->path() + "/./data/sounds/fx_long.wav", manager.GetSoundFilePath(ROW_LONG_B));
	// Expected type flags: one value for both WAVE rows, another for the raw row, only 0x2 for the
	// unplayable type, and 0 for the nameless row, unborrowed dynamic rows, -1 and one past the
	// last row.
	struct
	{
		int row;
		int flags;
	} const cases[] = {{ROW_MUSIC, 0x20002}, {ROW_SFX, 0x20002}, {ROW_RAW, 0x10002}, {ROW_NO_FILE, 0},
					   {ROW_OTHER_TYPE, 0x2}, {ROW_COUNT, 0}, {ROW_COUNT + 9, 0}, {-1, 0}, {ROW_COUNT + 10, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(c.flags, manager.GetSoundType(c.row)) << c.row;
	// At construction the sfx row's file is already in the cache and the music row's is not.
	EXPECT_TRUE(cacheIsCached(ROW_SFX));
	EXPECT_FALSE(cacheIsCached(ROW_MUSIC));
	EXPECT_EQ(0u, cacheSize(ROW_SFX) % 4);
	// Nothing is allocated before the first play.
	EXPECT_EQ(0, manager.GetNumberOfAllocatedSounds());
	EXPECT_EQ(0, manager.GetNumberOfAllocatedSoundsData());
}

TEST_F(SoundManagerTest, RowsWithoutPlayableFileAndDisabledSoundPlayNothing)
{
	SoundManager& manager = make();
	// Rows with no file, an unplayable type, a negative index, one past the last dynamic row and
	// far beyond: each refused with -1.
	for (int row : {int(ROW_NO_FILE), int(ROW_OTHER_TYPE), -1, ROW_COUNT + 10, 1000})
		EXPECT_EQ(-1, manager.PlayEx(row, nullptr, false, 0, false, 0, -1.f, -1.f)) << row;
	manager.EnableSound(false);
	// With sound off even music is refused and nothing is allocated.
	EXPECT_EQ(-1, manager.PlayEx(ROW_MUSIC, nullptr, true, 0, true, 1, -1.f, -1.f));
	EXPECT_EQ(0, manager.GetNumberOfAllocatedSounds());
	EXPECT_EQ(0, manager.GetNumberOfAllocatedSoundsData());
	manager.EnableSound(true);
	EXPECT_EQ(0, manager.PlayEx(ROW_MUSIC, nullptr, true, 0, true, 1, -1.f, -1.f));
	// Switching off stops what plays.
	manager.EnableSound(false);
	// The instance is not deleted at once: it stays in STOPPING until later updates.
	EXPECT_EQ(CSound::STATE_STOPPING, sound(ROW_MUSIC)->GetState());
}

TEST_F(SoundManagerTest, CopiesOfAStreamedEffectBorrowDynamicRows)
{
	SoundManager& manager = make();
	// The first request plays on the row itself; each further copy takes the next free dynamic
	// row, which records ROW_LONG as its source and answers with its type and file path.
	EXPECT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 0, false, 0, -1.f, -1.f));
	EXPECT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 0, false, 0, -1.f, -1.f));
	EXPECT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 0, false, 0, -1.f, -1.f));
	EXPECT_EQ(1u, manager.GetInstances(firstDynamicRow()).size());
	EXPECT_EQ(1u, manager.GetInstances(firstDynamicRow() + 1).size());
	EXPECT_EQ(ROW_LONG, manager.GetDynamicRowSource(0));
	EXPECT_EQ(ROW_LONG, manager.GetDynamicRowSource(1));
	EXPECT_EQ(manager.GetSoundType(ROW_LONG), manager.GetSoundType(firstDynamicRow() + 1));
	EXPECT_EQ(manager.GetSoundFilePath(ROW_LONG), manager.GetSoundFilePath(firstDynamicRow()));
	// Copies 3 to 10 fill the remaining dynamic rows 2 to 9.
	for (int copy = 3; copy < 11; ++copy)
		EXPECT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 0, false, 0, -1.f, -1.f)) << copy;
	// An eleventh copy (the row and all ten dynamic rows play) is refused.
	EXPECT_EQ(-1, manager.PlayEx(ROW_LONG, nullptr, false, 0, false, 0, -1.f, -1.f));
	EXPECT_EQ(11, manager.GetNumberOfPlayingSounds());
	// Each copy has its own sound data, 11 in all.
	EXPECT_EQ(11, manager.GetNumberOfAllocatedSoundsData());
	// The copies really play: they read their source row's file.
	run(100);
	for (int d = 0; d < 10; ++d)
	{
		ASSERT_NE(nullptr, sound(firstDynamicRow() + d));
		EXPECT_EQ(CSound::STATE_PLAYING, sound(firstDynamicRow() + d)->GetState());
	}
}

TEST_F(SoundManagerTest, MusicThatPlaysAlreadyIsRefused)
{
	SoundManager& manager = make();
	EXPECT_EQ(0, manager.PlayEx(ROW_MUSIC, nullptr, true, 0, true, 1, -1.f, -1.f));
	EXPECT_EQ(-1, manager.PlayEx(ROW_MUSIC, nullptr, true, 0, true, 1, -1.f, -1.f));
	// The refused request borrows no dynamic row either.
	EXPECT_TRUE(manager.GetInstances(firstDynamicRow()).empty());
	EXPECT_EQ(1, manager.GetNumberOfPlayingSounds());
}

TEST_F(SoundManagerTest, HighPriorityMusicTakesTheSourceOfTheLongestPlayingEffect)
{
	SoundManager& manager = make();
	// Twelve normal effects: the oldest, on ROW_LONG_B, started first.
	ASSERT_EQ(0, manager.PlayEx(ROW_LONG_B, nullptr, false, 0, false, 0, -1.f, -1.f));
	// The delay gives ROW_LONG_B more elapsed time than any later effect, making it the
	// longest-playing one.
	run(60);
	for (int i = 0; i < 11; ++i)
		ASSERT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 0, false, 0, -1.f, -1.f)) << i;
	run(30);
	// Twelve sounds play: ROW_LONG_B, ROW_LONG itself and its ten dynamic copies; with these the
	// music below finds no free source.
	ASSERT_EQ(12, manager.GetNumberOfPlayingSounds());
	CSound* oldest = sound(ROW_LONG_B);
	ASSERT_GT(oldest->GetElapsed(), sound(ROW_LONG)->GetElapsed());

	// The returned value is the instance index within the row.
	const int index = manager.PlayEx(ROW_MUSIC, nullptr, true, 0, true, 1, -1.f, -1.f);
	ASSERT_EQ(0, index);
	EXPECT_EQ(CSound::STATE_STOPPING, oldest->GetState());
	// The victim only starts stopping; the music waits for its source.
	EXPECT_EQ(CSound::STATE_WAITING, sound(ROW_MUSIC)->GetState());
	// While the music waits for a source, a request that outranks no one is refused.
	EXPECT_EQ(-1, manager.PlayEx(ROW_SFX, nullptr, false, 0, false, 0, -1.f, -1.f));
	EXPECT_TRUE(manager.GetInstances(ROW_SFX).empty());
	// The victim is released three updates later; the music takes its source.
	for (int i = 0; i < 4; ++i)
		manager.update(10.0);
	// The victim needs three updates to be released, as
	// StoppedSoundIsDeletedThreeUpdatesLaterWithItsData shows; by the fourth the music plays on
	// its source, so the count stays 12.
	EXPECT_TRUE(manager.GetInstances(ROW_LONG_B).empty());
	ASSERT_NE(nullptr, sound(ROW_MUSIC));
	EXPECT_EQ(CSound::STATE_PLAYING, sound(ROW_MUSIC)->GetState());
	EXPECT_EQ(12, manager.GetNumberOfPlayingSounds());
}

TEST_F(SoundManagerTest, FullHighPriorityPoolRefusesNormalRequestsOrRestartsItsOwnRow)
{
	SoundManager& manager = make();
	// Every effect here is requested with the fifth argument true, as the music requests are, so a
	// request with it false outranks none of them.
	ASSERT_EQ(0, manager.PlayEx(ROW_LONG_B, nullptr, false, 0, true, 0, -1.f, -1.f));
	for (int i = 0; i < 11; ++i)
		ASSERT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 0, true, 0, -1.f, -1.f)) << i;
	run(30);
	ASSERT_EQ(12, manager.GetNumberOfPlayingSounds());
	// A normal request finds no victim and is refused without creating an instance.
	EXPECT_EQ(-1, manager.PlayEx(ROW_LONG_C, nullptr, false, 0, false, 0, -1.f, -1.f));
	EXPECT_TRUE(manager.GetInstances(ROW_LONG_C).empty());
	// The same priority on a row that plays restarts its playing instance.
	CSound* playing = sound(ROW_LONG_B);
	// The same instance restarts with its elapsed time back at 0, and no extra source is used.
	EXPECT_EQ(0, manager.PlayEx(ROW_LONG_B, nullptr, false, 0, true, 0, -1.f, -1.f));
	EXPECT_EQ(playing, sound(ROW_LONG_B));
	EXPECT_EQ(CSound::STATE_PLAYING, playing->GetState());
	EXPECT_EQ(0, playing->GetElapsed());
	EXPECT_EQ(12, manager.GetNumberOfPlayingSounds());
}

TEST_F(SoundManagerTest, StoppedSoundIsDeletedThreeUpdatesLaterWithItsData)
{
	SoundManager& manager = make();
	ASSERT_EQ(0, manager.PlayEx(ROW_SFX, nullptr, false, 0, false, 0, -1.f, -1.f));
	// The effect plays for 50 ms first, so it has a source and data to release.
	run(50);
	ASSERT_EQ(1, manager.GetNumberOfAllocatedSoundsData());
	manager.Stop(ROW_SFX, 0);
	const int expected[] = {CSound::STATE_STOPPED_1, CSound::STATE_STOPPED_2};
	// Each update advances the stopped sound one state, STOPPED_1 then STOPPED_2, and the third
	// removes it with its data.
	for (int state : expected)
	{
		manager.update(10.0);
		ASSERT_NE(nullptr, sound(ROW_SFX));
		EXPECT_EQ(state, sound(ROW_SFX)->GetState());
	}
	manager.update(10.0);
	EXPECT_TRUE(manager.GetInstances(ROW_SFX).empty());
	EXPECT_EQ(0, manager.GetNumberOfAllocatedSoundsData());
	EXPECT_EQ(0, manager.GetNumberOfPlayingSounds());
}

TEST_F(SoundManagerTest, FadesChangeTheGainLinearly)
{
	SoundManager& manager = make();
	ASSERT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 1000, false, 0, -1.f, -1.f));
	CSound* s = sound(ROW_LONG);
	// The fade-in starts at one millisecond of 1000: 0.75 / 1000.
	EXPECT_NEAR(0.75f / 1000.f, gainOf(s), 1e-6f);
	struct
	{
		int step;
		float gain;
	} const fadeIn[] = {{250, 0.75f * 251 / 1000}, {250, 0.75f * 501 / 1000}, {250, 0.75f * 751 / 1000}, {250, 0.75f}};
	for (const auto& c : fadeIn)
	{
		SDL_Delay(20);
		// The fade follows the update's argument, not the 20 ms of real delay.
		manager.update(c.step);
		EXPECT_NEAR(c.gain, gainOf(s), 1e-4f);
	}
	manager.Stop(ROW_LONG, 500);
	SDL_Delay(20);
	manager.update(250);
	// Halfway through the 500 ms fade-out the gain is half of 0.75 and the sound still counts as
	// playing.
	EXPECT_NEAR(0.75f * 0.5f, gainOf(s), 1e-4f);
	EXPECT_EQ(CSound::STATE_PLAYING, s->GetState());
	manager.update(250);
	// The end of the fade moves it to STOPPING; three more updates remove it.
	EXPECT_EQ(CSound::STATE_STOPPING, s->GetState());
	for (int i = 0; i < 3; ++i)
		manager.update(10.0);
	EXPECT_TRUE(manager.GetInstances(ROW_LONG).empty());
}

TEST_F(SoundManagerTest, VolumeChangesReachPlayingSoundsOnTheirNextUpdate)
{
	SoundManager& manager = make();
	ASSERT_EQ(0, manager.PlayEx(ROW_MUSIC, nullptr, true, 0, true, 1, -1.f, -1.f));
	// Requested with the fifth argument false, this row takes the effects volume, 0.75.
	ASSERT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, true, 0, false, 0, -1.f, -1.f));
	run(30);
	EXPECT_NEAR(1.0f, gainOf(sound(ROW_MUSIC)), 1e-6f);
	EXPECT_NEAR(0.75f, gainOf(sound(ROW_LONG)), 1e-6f);
	// The manager's music volume changes at once (100 / 200 = 0.5), the source gain only on the
	// next update.
	manager.SetSoundVolume(1, 100);
	EXPECT_FLOAT_EQ(0.5f, manager.GetVolumeMusic());
	EXPECT_NEAR(1.0f, gainOf(sound(ROW_MUSIC)), 1e-6f);
	run(20);
	EXPECT_NEAR(0.5f, gainOf(sound(ROW_MUSIC)), 1e-6f);
	// 40 / 200 gives an effects gain of 0.2.
	manager.SetSoundVolume(0, 40.f);
	run(20);
	EXPECT_NEAR(0.2f, gainOf(sound(ROW_LONG)), 1e-6f);
	manager.SetMasterPitch(1.5f);
	run(20);
	float pitch = 0.f;
	alGetSourcef(sound(ROW_LONG)->GetSource(), AL_PITCH, &pitch);
	EXPECT_FLOAT_EQ(1.5f, pitch);
	// The master volume goes straight to the listener's gain, without an update.
	manager.SetMasterVolume(0.25f);
	float listenerGain = 0.f;
	alGetListenerf(AL_GAIN, &listenerGain);
	EXPECT_FLOAT_EQ(0.25f, listenerGain);
}

TEST_F(SoundManagerTest, PauseAndResumeFollowTheStates)
{
	SoundManager& manager = make();
	ASSERT_EQ(0, manager.PlayEx(ROW_MUSIC, nullptr, true, 0, true, 1, -1.f, -1.f));
	run(30);
	manager.PauseAllSounds();
	EXPECT_TRUE(manager.IsPaused());
	EXPECT_EQ(CSound::STATE_PAUSED, sound(ROW_MUSIC)->GetState());
	ALint state = 0;
	alGetSourcei(sound(ROW_MUSIC)->GetSource(), AL_SOURCE_STATE, &state);
	EXPECT_EQ(AL_PAUSED, state);
	// Elapsed time stands still while paused, even across 30 ms of updates.
	const int elapsed = sound(ROW_MUSIC)->GetElapsed();
	run(30);
	EXPECT_EQ(elapsed, sound(ROW_MUSIC)->GetElapsed());
	manager.ResumeAllSounds();
	EXPECT_EQ(CSound::STATE_PLAYING, sound(ROW_MUSIC)->GetState());
	// Pausing a stopping sound does nothing.
	manager.Stop(ROW_MUSIC, 0);
	// Pause leaves a stopping sound in STOPPING.
	manager.Pause(ROW_MUSIC);
	EXPECT_EQ(CSound::STATE_STOPPING, sound(ROW_MUSIC)->GetState());
}

TEST_F(SoundManagerTest, WaitingSoundStartsWhenASourceFreesAndItsFadeStartsThen)
{
	SoundManager& manager = make();
	ASSERT_EQ(0, manager.PlayEx(ROW_LONG_B, nullptr, false, 0, false, 0, -1.f, -1.f));
	for (int i = 0; i < 11; ++i)
		ASSERT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 0, false, 0, -1.f, -1.f));
	run(30);
	// Music outranks the effects: the longest-playing one is stopped, the music waits.
	ASSERT_EQ(0, manager.PlayEx(ROW_MUSIC, nullptr, true, 400, true, 1, -1.f, -1.f));
	CSound* music = sound(ROW_MUSIC);
	EXPECT_EQ(CSound::STATE_WAITING, music->GetState());
	// A waiting sound has no source (0), and Pause leaves it waiting.
	EXPECT_EQ(0u, music->GetSource());
	music->Pause();
	EXPECT_EQ(CSound::STATE_WAITING, music->GetState());
	for (int i = 0; i < 4; ++i)
		manager.update(10.0);
	ASSERT_EQ(CSound::STATE_PLAYING, music->GetState());
	// The 400 ms fade-in starts only when the source is taken: one millisecond's worth, 1 / 400 at
	// music volume 1.0.
	EXPECT_NEAR(1.0f / 400.f, gainOf(music), 1e-6f);
}

TEST_F(SoundManagerTest, StreamsEndLoopOrRefillTheirBuffers)
{
	// Small decodes make a buffer last about 0.13 s, so the ring turns within the test.
	StreamingSound::SetTargetRate(240);
	SoundManager& manager = make();
	ASSERT_EQ(0, manager.PlayEx(ROW_SHORT, nullptr, false, 0, false, 0, -1.f, -1.f));
	ASSERT_EQ(0, manager.PlayEx(ROW_RAW, nullptr, true, 0, false, 0, -1.f, -1.f));
	ASSERT_EQ(0, manager.PlayEx(ROW_SFX, nullptr, true, 0, false, 0, -1.f, -1.f));
	StreamingSound* raw = static_cast<StreamingSound*>(sound(ROW_RAW));
	// 184 frames per decode at the raised target rate; TearDown restores 24.
	EXPECT_EQ(184, raw->GetSamplesPerDecode());
	// 1.5 s outlasts both the 0.15 s short effect and the 1 s ROW_SFX.
	run(1500);
	// The short effect ended by itself and was deleted; the looping ones keep playing past
	// the end of their files (ROW_SFX lasts 1 s).
	EXPECT_TRUE(manager.GetInstances(ROW_SHORT).empty());
	ASSERT_NE(nullptr, sound(ROW_SFX));
	EXPECT_EQ(CSound::STATE_PLAYING, sound(ROW_SFX)->GetState());
	EXPECT_EQ(CSound::STATE_PLAYING, sound(ROW_RAW)->GetState());
	EXPECT_GE(sound(ROW_SFX)->GetElapsed(), 1000);
}

TEST_F(SoundManagerTest, MissingFileEndsItsInstanceWithALogLine)
{
	// A wave file and a raw ADPCM file, played once and looping: none holds its source.
	const struct
	{
		int row;
		const char* file;
		bool loop;
	} cases[] = {{ROW_MISSING, "missing.wav", false},
				 {ROW_MISSING, "missing.wav", true},
				 {ROW_MISSING_RAW, "missing.raw", false},
				 {ROW_MISSING_RAW, "missing.raw", true}};
	SoundManager& manager = make();
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.file) + (c.loop ? " looping" : " once"));
		::testing::internal::CaptureStderr();
		// The missing file is logged while the play is set up, yet the call still returns instance
		// 0.
		const int index = manager.PlayEx(c.row, nullptr, c.loop, 0, false, 0, -1.f, -1.f);
		const std::string log = ::testing::internal::GetCapturedStderr();
		EXPECT_NE(std::string::npos, log.find(c.file)) << log;
		EXPECT_EQ(0, index);
		manager.update(10.0);
		// One update ends and removes the instance, so no source stays held.
		EXPECT_TRUE(manager.GetInstances(c.row).empty());
		EXPECT_EQ(0, manager.GetNumberOfPlayingSounds());
	}
}

TEST_F(SoundManagerTest, PositionsGivePriorityByDistanceAndPlaceTheSource)
{
	SoundManager& manager = make();
	const float listener[3] = {100.f, 0.f, 0.f};
	const float at[3] = {0.f, 1.f, 0.f};
	const float up[3] = {0.f, 0.f, 1.f};
	// Positions are divided by 100 for OpenAL: the listener at x = 100 is at 1.
	manager.SetListenerPos(listener, at, up);
	float position[3] = {0.f};
	alGetListener3f(AL_POSITION, &position[0], &position[1], &position[2]);
	EXPECT_FLOAT_EQ(1.f, position[0]);
	const float where[3] = {700.f, 800.f, 0.f};
	// The source at (700, 800) goes to (7, 8), and the distances 300 and 2000 become a reference
	// of 3 and a maximum of 20, with rolloff 1 and absolute positioning.
	ASSERT_EQ(0, manager.PlayEx(ROW_SFX, where, false, 0, false, 0, 300.f, 2000.f));
	CSound* s = sound(ROW_SFX);
	alGetSource3f(s->GetSource(), AL_POSITION, &position[0], &position[1], &position[2]);
	EXPECT_FLOAT_EQ(7.f, position[0]);
	EXPECT_FLOAT_EQ(8.f, position[1]);
	float reference = 0.f, maximum = 0.f, rolloff = 0.f;
	alGetSourcef(s->GetSource(), AL_REFERENCE_DISTANCE, &reference);
	alGetSourcef(s->GetSource(), AL_MAX_DISTANCE, &maximum);
	alGetSourcef(s->GetSource(), AL_ROLLOFF_FACTOR, &rolloff);
	EXPECT_FLOAT_EQ(3.f, reference);
	EXPECT_FLOAT_EQ(20.f, maximum);
	EXPECT_FLOAT_EQ(1.f, rolloff);
	ALint relative = AL_TRUE;
	alGetSourcei(s->GetSource(), AL_SOURCE_RELATIVE, &relative);
	EXPECT_EQ(AL_FALSE, relative);
	// Streamed rows rank by their priority flag, not by distance.
	EXPECT_EQ(1, manager.GetInstances(ROW_SFX)[0].priority);
}

TEST_F(SoundManagerTest, NoAudioDeviceMeansSilenceNotFailure)
{
	// The old value is saved and put back right after construction, so later managers in the suite
	// open SDL's usual driver.
	const char* previous = std::getenv("SDL_AUDIODRIVER");
	const std::string saved = previous ? previous : "";
	setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
	::testing::internal::CaptureStderr();
	SoundManager& manager = make();
	const std::string log = ::testing::internal::GetCapturedStderr();
	setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
	EXPECT_NE(std::string::npos, log.find("SDL cannot open the audio device")) << log;
	// Without a device the manager runs without a mixer: plays are refused, and update and
	// StopAllSounds still return.
	EXPECT_FALSE(manager.HasMixer());
	EXPECT_EQ(-1, manager.PlayEx(ROW_MUSIC, nullptr, true, 0, true, 1, -1.f, -1.f));
	manager.update(40.0);
	manager.StopAllSounds(true);
}

TEST_F(SoundManagerTest, FadingStopOfAWaitingSoundEndsItAtOnce)
{
	SoundManager& manager = make();
	ASSERT_EQ(0, manager.PlayEx(ROW_LONG_B, nullptr, false, 0, false, 0, -1.f, -1.f));
	for (int i = 0; i < 11; ++i)
		ASSERT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 0, false, 0, -1.f, -1.f));
	run(30);
	ASSERT_EQ(0, manager.PlayEx(ROW_MUSIC, nullptr, true, 0, true, 1, -1.f, -1.f));
	ASSERT_EQ(CSound::STATE_WAITING, sound(ROW_MUSIC)->GetState());
	// A fade has nothing to act on without a source: the waiting music must not start
	// playing when the victim's source frees.
	manager.Stop(ROW_MUSIC, 500);
	// Stopping with a fade moves the waiting sound straight to FINISHED.
	EXPECT_EQ(CSound::STATE_FINISHED, sound(ROW_MUSIC)->GetState());
	for (int i = 0; i < 4; ++i)
		manager.update(10.0);
	EXPECT_TRUE(manager.GetInstances(ROW_MUSIC).empty());
	// Eleven play: the twelve effects less the stopped victim, and no music.
	EXPECT_EQ(11, manager.GetNumberOfPlayingSounds());
}

TEST_F(SoundManagerTest, SelectionStepsReportWhatTheyDid)
{
	SoundManager& manager = make();
	// Free sources: nobody to stop, nobody waiting, nothing of the row to recycle.
	EXPECT_EQ(0, manager.TryToFreeSound(0));
	// -1 when the row has nothing to recycle.
	EXPECT_EQ(-1, manager.TryToRecycleSound(ROW_LONG, 1));
	ASSERT_EQ(0, manager.PlayEx(ROW_LONG, nullptr, false, 0, false, 0, -1.f, -1.f));
	run(20);
	// A priority value above the playing one's does not outrank it; one below does.
	EXPECT_EQ(0, manager.TryToFreeSound(1));
	EXPECT_EQ(CSound::STATE_PLAYING, sound(ROW_LONG)->GetState());
	// Recycling ROW_LONG's own instance for priority 1 returns 0 and puts it into STOPPING.
	EXPECT_EQ(0, manager.TryToRecycleSound(ROW_LONG, 1));
	EXPECT_EQ(CSound::STATE_STOPPING, sound(ROW_LONG)->GetState());
	ASSERT_EQ(0, manager.PlayEx(ROW_LONG_B, nullptr, false, 0, false, 0, -1.f, -1.f));
	// On equal priority the one that played longer is the victim, whatever its state.
	EXPECT_EQ(2, manager.TryToFreeSound(0));
	EXPECT_EQ(CSound::STATE_PLAYING, sound(ROW_LONG_B)->GetState());
	EXPECT_EQ(CSound::STATE_STOPPING, sound(ROW_LONG)->GetState());
	// The stopping instance still counts, with its data, until its updates release it.
	EXPECT_EQ(2, manager.GetNumberOfAllocatedSounds());
	EXPECT_EQ(2, manager.GetNumberOfAllocatedSoundsData());
	// Level-sound calls change nothing: no row is a level sound.
	manager.LoadSound(ROW_SFX);
	EXPECT_EQ(2, manager.GetNumberOfAllocatedSoundsData());
	manager.ReleaseLvlSounds();
	EXPECT_EQ(2, manager.GetNumberOfAllocatedSoundsData());
	manager.ReleaseSoundData(ROW_SFX);
	// Raw ADPCM data is 22050 Hz stereo from the start; WAVE data learns its format later.
	CSoundData* raw = manager.GetSoundData(ROW_RAW);
	ASSERT_NE(nullptr, raw);
	EXPECT_EQ(22050, raw->m_samplingRate);
	EXPECT_EQ(2, raw->m_channels);
	EXPECT_EQ(ROW_RAW, raw->GetId());
	// 0 until a decoder has read the file.
	EXPECT_EQ(0, manager.GetSoundData(ROW_SFX)->m_samplingRate);
	// No data for rows without a playable file.
	EXPECT_EQ(nullptr, manager.GetSoundData(ROW_NO_FILE));
	EXPECT_EQ(nullptr, manager.GetSoundData(ROW_OTHER_TYPE));
	// The user-music player and the interruption hooks answer "nothing".
	EXPECT_FALSE(manager.canPlayUserMedia());
	EXPECT_EQ(-1, manager.getPlaylistCount());
	EXPECT_EQ(-2, manager.getCurPlaylist());
	// The buffer is filled beforehand, so an unchanged "keep" shows nothing was written.
	char name[8] = "keep";
	manager.getCurrentTrackName(name);
	EXPECT_STREQ("keep", name);
}

TEST_F(SoundManagerTest, WholeBufferSoundPlaysItsOneBuffer)
{
	SoundManager& manager = make();
	std::vector<short> tone(2205, 1000);
	// A FLAG_STATIC data object puts the 2205 samples, 0.1 s at 22050 Hz, into one OpenAL buffer
	// of 4410 bytes.
	CSoundData data(SoundManager::FLAG_STATIC, ROW_SHORT, 22050, 1, tone.data(), static_cast<int>(tone.size() * 2));
	EXPECT_EQ(1, data.m_bufferCount);
	ALint size = 0;
	alGetBufferi(data.m_bufferIds[0], AL_SIZE, &size);
	EXPECT_EQ(static_cast<ALint>(tone.size() * 2), size);
	{
		StaticSound sound(&data);
		ASSERT_NE(0u, sound.GetSource());
		// Before Play the sound already has its source with the buffer attached, and reports
		// FINISHED.
		EXPECT_EQ(CSound::STATE_FINISHED, sound.GetState());
		ALint buffer = 0;
		alGetSourcei(sound.GetSource(), AL_BUFFER, &buffer);
		EXPECT_EQ(static_cast<ALint>(data.m_bufferIds[0]), buffer);
		sound.Play(false, 0.5f, 0);
		EXPECT_EQ(CSound::STATE_PLAYING, sound.GetState());
		// 0.1 s of sound: it runs out and stops, then three updates confirm the stop.
		for (int i = 0; i < 100 && sound.GetState() != CSound::STATE_FINISHED; ++i)
		{
			SDL_Delay(10);
			sound.Update(10);
		}
		// Up to 100 updates of 10 ms, enough for the 0.1 s tone to end.
		EXPECT_EQ(CSound::STATE_FINISHED, sound.GetState());
		EXPECT_GT(sound.GetElapsed(), 0);
		// Default 3-D parameters for negative distances.
		sound.Set3DAudioParams(-1.f, -1.f);
		float reference = 0.f;
		alGetSourcef(sound.GetSource(), AL_REFERENCE_DISTANCE, &reference);
		// A negative distance gives the same reference of 3 that a distance of 300 gives in the
		// positions test.
		EXPECT_FLOAT_EQ(3.f, reference);
		// The StaticSound counts as playing while it exists, even when FINISHED, and no longer
		// once its scope ends.
		EXPECT_EQ(1, manager.GetNumberOfPlayingSounds());
	}
	EXPECT_EQ(0, manager.GetNumberOfPlayingSounds());
}
