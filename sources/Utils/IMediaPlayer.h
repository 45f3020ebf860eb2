/*
 * Abstract movie player; its virtual destructor lets owners delete any player through this
 * interface.
 */
#pragma once
// Full-screen movie playback.

class IMediaPlayer
{
public:
	virtual void playMovie(const char* fileName) = 0;
	virtual void stopMovie() = 0;
	virtual ~IMediaPlayer() {}
};
