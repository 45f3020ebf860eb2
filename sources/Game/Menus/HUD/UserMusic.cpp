/*
 * Supplies the UserMusic player: the one installed with Set, otherwise an adapter that forwards
 * each call to the current sound manager, and null when neither exists. The adapter is one
 * function-local static whose target is reset on every Get. The name helpers hand each name call a
 * zeroed buffer and force its last byte to end the string.
 */
#include "UserMusic.h"

#include "SoundManager.h"

namespace
{
// The sound manager's user-music operations behind the interface.
class SoundManagerUserMusic : public UserMusic
{
public:
	explicit SoundManagerUserMusic(SoundManager* sound) : m_sound(sound) {}
	bool canPlayUserMedia() override { return m_sound->canPlayUserMedia(); }
	int getPlaylistCount() override { return m_sound->getPlaylistCount(); }
	void getPlaylistName(int index, char* buffer) override { m_sound->getPlaylistName(index, buffer); }
	int getCurPlaylist() override { return m_sound->getCurPlaylist(); }
	void setPlaylist(int index) override { m_sound->setPlaylist(index); }
	void playTrack() override { m_sound->playTrack(); }
	void stopTrack() override { m_sound->stopTrack(); }
	void nextTrack() override { m_sound->nextTrack(); }
	void prevTrack() override { m_sound->prevTrack(); }
	void getCurrentTrackName(char* buffer) override { m_sound->getCurrentTrackName(buffer); }
	int getCurrentTrackID() override { return m_sound->getCurrentTrackID(); }
	int getPlayerState() override { return m_sound->getiPodPlayerState(); }

	SoundManager* m_sound;
};

UserMusic* g_installed = nullptr;
} // namespace

UserMusic* UserMusic::Get()
{
	if (g_installed)
		return g_installed;
	if (!SoundManager::s_instance)
		return nullptr;
	// Built once, on the first Get that finds a sound manager.
	static SoundManagerUserMusic adapter(SoundManager::s_instance);
	// The sound manager may have been made again since the adapter was.
	adapter.m_sound = SoundManager::s_instance;
	return &adapter;
}

void UserMusic::Set(UserMusic* player)
{
	g_installed = player;
}

std::string UserMusic::CurrentTrackName()
{
	char buffer[k_nameSize] = {};
	getCurrentTrackName(buffer);
	// The forced end keeps the string inside the buffer even if the callee fills all of it; a
	// callee that writes nothing gives an empty string.
	buffer[k_nameSize - 1] = '\0';
	return buffer;
}

std::string UserMusic::PlaylistName(int index)
{
	char buffer[k_nameSize] = {};
	getPlaylistName(index, buffer);
	buffer[k_nameSize - 1] = '\0';
	return buffer;
}
