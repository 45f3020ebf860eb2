#pragma once
// The phone's movie player. Movies are played by the application directly, so this player
// does nothing.
#include "IMediaPlayer.h"

class MediaPlayerIPhone : public IMediaPlayer
{
public:
	void playMovie(const char* fileName) override;
	void stopMovie() override;
};
