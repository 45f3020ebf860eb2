// The option commands' samples and the pause menu on a real sound manager: sox writes the
// sounds, the mixer runs on SDL's dummy audio output.
#include "CommandTestSupport.h"

#include "ISoundHost.h"
#include "MenuIGM.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "SoundManager.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace menucommandtest;

namespace
{
//! The tests' sound rows (the same order as the Sounds table they install) and the saved
//! volumes.
class Host : public ISoundHost
{
public:
	// The names are kept as writable, NUL-terminated char vectors because getSoundFileName hands
	// out a non-const char*.
	Host(const std::string& resources, SavegameManager* save) : m_resources(resources), m_save(save)
	{
		for (const char* file : {"menuback.wav", "sfx_swoosh.wav", "sfx_potion.wav", "music.wav"})
			m_names.emplace_back(file, file + std::strlen(file) + 1);
	}
	// Rows are positions in this list: 0 is menuback, 1 swoosh, 2 potion and 3 music, matching the
	// row constants in the tests.
	int getSoundRowCount() const override { return static_cast<int>(m_names.size()); }
	char* getSoundFileName(int row) override { return m_names[static_cast<size_t>(row)].data(); }
	int getSoundFileType(int) const override { return 0; }
	// Volumes are read live from the save manager, so option commands change what the mixer uses.
	int getSavedOption(const char* name) const override { return m_save->getOption(name); }
	const char* getResourcesPath() const override { return m_resources.c_str(); }
	const char* getAppDirectory() const override { return ""; }

private:
	std::string m_resources;
	SavegameManager* m_save;
	std::vector<std::vector<char>> m_names;
};

class SoundCommands : public CommandTest
{
protected:
	void SetUp() override
	{
		CommandTest::SetUp();
		// The test is skipped without sox. The sounds are two-second 440 Hz mono 16-bit clips at
		// 22050 Hz, written into "sounds/" under the test folder.
		if (!zadtest::haveProgram("sox"))
			GTEST_SKIP() << "sox is not installed";
		ASSERT_TRUE(loadMovie("commands.swf"));
		zadtest::runCommand("mkdir -p '" + folder.path("sounds") + "'");
		for (const char* file : {"menuback.wav", "sfx_swoosh.wav", "sfx_potion.wav", "music.wav"})
			ASSERT_EQ(0, zadtest::runCommand("sox -n -r 22050 -c 1 -b 16 '" + folder.path("sounds/") + file +
											 "' synth 2 sine 440 2>/dev/null"));
		// The resources path is the folder root, and the sound rows are found under its "sounds/"
		// directory.
		host.reset(new Host(folder.path(""), save.get()));
		sound.reset(new SoundManager(host.get()));
		// Without a working mixer the test is skipped rather than failed.
		if (!sound->HasMixer())
			GTEST_SKIP() << "no audio mixer on this machine";
	}
	void TearDown() override
	{
		// The sound manager is destroyed before the base fixture tears down; the host member is
		// still alive at that point.
		sound.reset();
		CommandTest::TearDown();
	}

	// The number of live instances of one sound row.
	size_t playing(int row) const { return sound->GetInstances(row).size(); }

	std::unique_ptr<Host> host;
	std::unique_ptr<SoundManager> sound;
};
} // namespace

TEST_F(SoundCommands, TheFirstStepUpFromSilenceIsSilent)
{
	const int swoosh = 1;
	ASSERT_EQ(0, save->getOption("VolumeFX"));
	// VolumeFX starts at 0, so the first step plays the swoosh at the old volume, silence, and no
	// instance is made. The option becomes 10.
	EXPECT_EQ(1, send(*commands, "IncOption", "option_VolumeFX"));
	EXPECT_EQ(0u, playing(swoosh));
	EXPECT_EQ(10, save->getOption("VolumeFX"));
	EXPECT_GT(sound->GetVolumeFX(), 0.f);
	// The next step is heard at the volume of the first.
	EXPECT_EQ(1, send(*commands, "IncOption", "option_VolumeFX"));
	EXPECT_EQ(1u, playing(swoosh));
	// Options without a sample play none.
	EXPECT_EQ(1, send(*commands, "IncOption", "option_HUDStyle"));
	EXPECT_EQ(1u, playing(swoosh));
}

TEST_F(SoundCommands, MusicVolumeStepsPlayThePotionSampleAsMusic)
{
	const int potion = 2;
	// A music volume step plays the potion row. One DecOption takes VolumeMusic from its start
	// down to 40, and four more take it to 0.
	EXPECT_EQ(1, send(*commands, "DecOption", "option_VolumeMusic"));
	EXPECT_EQ(1u, playing(potion));
	EXPECT_EQ(40, save->getOption("VolumeMusic"));
	for (int i = 0; i < 4; ++i)
		send(*commands, "DecOption", "option_VolumeMusic");
	ASSERT_EQ(0, save->getOption("VolumeMusic"));
	// The potion is stopped and the mixer is advanced 40 units, so the "before" count is taken
	// after the stopped instance is dealt with.
	sound->Stop(potion, 0);
	sound->update(40);
	const size_t before = playing(potion);
	// At volume 0, a further DecOption answers 1 but starts no potion instance.
	EXPECT_EQ(1, send(*commands, "DecOption", "option_VolumeMusic"));
	EXPECT_EQ(before, playing(potion));
}

TEST_F(SoundCommands, ThePauseMenuPausesEverySoundAndResumesThem)
{
	const int music = 3;
	// The music row is started looping in the music category, so the test can check that the pause
	// menu pauses it and that it survives the resume.
	ASSERT_GE(sound->PlayEx(music, nullptr, true, 0, true, SoundManager::k_categoryMusic, -1.f, -1.f), 0);
	MenuIGM* igm = MenuIGM::GetInstance();
	if (!igm->IsValidMenu())
		MenuManager::GetInstance()->RegisterMenu(igm);
	MenuManager::GetInstance()->PushMenu(igm);
	EXPECT_TRUE(sound->IsPaused());
	// Opening the pause menu also asks the application for sound row 0.
	EXPECT_EQ(std::vector<std::string>{"PlaySoundFX(0)"}, shell.calls);
	MenuManager::GetInstance()->PopMenu(igm);
	EXPECT_FALSE(sound->IsPaused());
	// After the menu is popped, the looping music is still its single instance.
	EXPECT_EQ(1u, playing(music));
}
