#pragma once
// Draws the movie's current picture over the game's frame right before each swap shows it.
// The frame is the phone's portrait screen; the movie is shown the way the game holds the
// phone, in landscape: the picture's top edge along the frame's right edge, centred, its
// aspect kept (the frame's own clear colour shows round it). Pictures arrive already scaled
// to fit, so each picture pixel covers one frame pixel.
#include "CMovieFrameSlot.h"
#include "IPrePresentHook.h"

namespace cin
{
//! Where a picture of width x height lands in a frame of frameWidth x frameHeight turned a
//! quarter clockwise: left/top of its footprint in frame pixels (rows top first), and the
//! footprint's size (height x width of the picture).
struct SMoviePlacement
{
	int left = 0;
	int top = 0;
	int width = 0;
	int height = 0;
};
SMoviePlacement placeTurned(unsigned int frameWidth, unsigned int frameHeight, unsigned int width,
                            unsigned int height);

class CMovieScreen : public zad::platform::IPrePresentHook
{
public:
	explicit CMovieScreen(CMovieFrameSlot& slot) : m_slot(slot) {}
	void drawBeforePresent(unsigned int width, unsigned int height) override;
	//! Frees the texture; call with the context current (or after it is gone).
	void release();

private:
	bool upload(const SMoviePicture& picture);
	void drawQuad(unsigned int frameWidth, unsigned int frameHeight) const;

	CMovieFrameSlot& m_slot;
	unsigned int m_texture = 0;
	unsigned int m_textureWidth = 0;
	unsigned int m_textureHeight = 0;
	unsigned int m_pictureWidth = 0;
	unsigned int m_pictureHeight = 0;
	uint64_t m_generation = 0;
};
} // namespace cin
