#include "CIN.h"

#include "CINLog.h"
#include "CMoviePlayer.h"
#include "CMovieScreen.h"
#include "CMovieSoundAL.h"
#include "GLESContext.h"

#include <SDL.h>
#include <atomic>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace
{
// Wakes the game's thread through SDL's event queue: one expose event in flight at a time
// (the queue is small and a waiting loop needs only one), and the user event at the end.
class CSDLMovieHost : public cin::IMoviePlayerHost
{
public:
	void pictureShown(cin::CMovieFrameSlot&, double, double) override
	{
		if (m_exposePending.exchange(true))
			return;
		SDL_Event event;
		event.type = SDL_VIDEOEXPOSE;
		if (SDL_PushEvent(&event) != 0)
			m_exposePending = false;
	}

	void movieEnded() override
	{
		SDL_Event event;
		event.type = SDL_USEREVENT;
		event.user.code = 0;
		event.user.data1 = nullptr;
		event.user.data2 = nullptr;
		SDL_PushEvent(&event);
	}

	//! Called when a frame was drawn: the next picture may wake the loop again.
	void exposed() { m_exposePending = false; }

private:
	std::atomic<bool> m_exposePending{false};
};

// The screen hook also lets the host know the frame was drawn.
class CCinemaScreen : public cin::CMovieScreen
{
public:
	CCinemaScreen(cin::CMovieFrameSlot& slot, CSDLMovieHost& host) : CMovieScreen(slot), m_host(host) {}
	void drawBeforePresent(unsigned int width, unsigned int height) override
	{
		m_host.exposed();
		CMovieScreen::drawBeforePresent(width, height);
	}

private:
	CSDLMovieHost& m_host;
};

struct SCinema
{
	cin::CMovieFrameSlot slot;
	cin::CMovieSoundAL sound;
	CSDLMovieHost host;
	CCinemaScreen screen{slot, host};
	cin::CMoviePlayer player{slot, &sound, &host};
};

std::unique_ptr<SCinema> g_cinema;

// The movie is shown turned into the portrait frame: its picture fits the frame's height x width.
constexpr uint32_t k_areaWidth = 480;
constexpr uint32_t k_areaHeight = 320;
} // namespace

int CIN_Init(int /*language*/)
{
	// Each movie carries its own language's subtitles: the language only picked the file.
	CIN_DeInit();
	// FFmpeg's own messages would repeat what the library logs in one line.
	av_log_set_level(AV_LOG_QUIET);
	if (!avcodec_find_decoder(AV_CODEC_ID_H264))
	{
		cin::log("this FFmpeg cannot decode H.264 video");
		return 0;
	}
	g_cinema.reset(new SCinema());
	return 1;
}

int CIN_LoadCIN(const char* path)
{
	if (!g_cinema)
	{
		cin::log("cannot play \"%s\": the movie library is not initialised", path ? path : "");
		return 0;
	}
	CIN_Stop();
	return g_cinema->player.load(path, k_areaWidth, k_areaHeight) ? 1 : 0;
}

void CIN_Play()
{
	if (!g_cinema || g_cinema->player.isRunning())
		return;
	g_cinema->slot.clear();
	if (g_cinema->player.play())
		zad::platform::setPrePresentHook(&g_cinema->screen);
}

void CIN_Stop()
{
	if (!g_cinema)
		return;
	g_cinema->player.stop();
	if (zad::platform::getPrePresentHook() == &g_cinema->screen)
		zad::platform::setPrePresentHook(nullptr);
	g_cinema->screen.release();
	g_cinema->slot.clear();
}

void CIN_DeInit()
{
	if (!g_cinema)
		return;
	CIN_Stop();
	g_cinema->player.unload();
	g_cinema.reset();
}
