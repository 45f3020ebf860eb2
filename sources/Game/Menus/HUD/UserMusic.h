#pragma once
// The platform's user-music player as the music controls and the playlist use it. The
// process's player is the sound manager's (which has no user music on this platform: no
// media, no playlists, no tracks); tests and a real media library put their own in place.
#include <string>

class UserMusic
{
public:
	//! Names are written into buffers of this many bytes, their end included.
	static const int k_nameSize = 256;
	//! The chosen playlist while none is chosen; setPlaylist's "all songs".
	static const int k_noPlaylist = -2;
	static const int k_allSongs = -1;
	//! getPlayerState: stopped, playing, paused.
	static const int k_stopped = 0;
	static const int k_playing = 1;
	static const int k_paused = 2;

	virtual ~UserMusic() {}
	virtual bool canPlayUserMedia() = 0;
	virtual int getPlaylistCount() = 0;
	//! Writes the playlist's name into a buffer of k_nameSize bytes (left alone when unknown).
	virtual void getPlaylistName(int index, char* buffer) = 0;
	virtual int getCurPlaylist() = 0;
	virtual void setPlaylist(int index) = 0;
	virtual void playTrack() = 0;
	virtual void stopTrack() = 0;
	virtual void nextTrack() = 0;
	virtual void prevTrack() = 0;
	//! Writes the current track's name into a buffer of k_nameSize bytes.
	virtual void getCurrentTrackName(char* buffer) = 0;
	//! 0 when there is no current track.
	virtual int getCurrentTrackID() = 0;
	virtual int getPlayerState() = 0;

	//! The installed player; else the sound manager's while a sound manager exists; else null.
	static UserMusic* Get();
	//! Installs a player (not owned); null restores the sound manager's.
	static void Set(UserMusic* player);

	// Name calls with the buffer emptied first, as every caller needs them.
	std::string CurrentTrackName();
	std::string PlaylistName(int index);
};
