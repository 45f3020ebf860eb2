#pragma once
// Reads a movie file with FFmpeg's libraries: the container, its first video stream and (when
// there is one) its first sound stream. Pictures come out as RGB (8 bits a channel, rows top
// first) already scaled to fit a given area with their aspect kept; sound comes out as signed
// 16-bit interleaved samples at the stream's own rate, in mono or stereo. Every failure is a
// return value with the reason kept for one log line; nothing in a file can make it overrun.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace cin
{
//! One picture: time in seconds from the movie's start, RGB rows top first without padding.
struct SMoviePicture
{
	double time = 0;
	uint32_t width = 0;
	uint32_t height = 0;
	std::vector<uint8_t> rgb;
};

//! A run of sound frames (channels interleaved) starting at time seconds from the movie's start.
struct SMovieSound
{
	double time = 0;
	uint32_t frames = 0;
	std::vector<int16_t> samples;
};

//! Receives what one decoding step produced.
class IMovieDecoderSink
{
public:
	virtual ~IMovieDecoderSink() {}
	//! The sink may keep the picture's buffer by swapping it out.
	virtual void picture(SMoviePicture& picture) = 0;
	virtual void sound(SMovieSound& sound) = 0;
};

//! The largest picture a movie may declare or decode to; larger ones are refused.
constexpr uint32_t k_maxPictureSide = 4096;

class CMovieDecoder
{
public:
	enum E_STEP
	{
		//! A packet was read and decoded (it may have produced nothing yet).
		ES_DECODED,
		//! The movie is over: every stream was read and drained.
		ES_END,
		//! The file is damaged or cannot be read further; error() says why.
		ES_FAILED
	};

	CMovieDecoder();
	~CMovieDecoder();
	CMovieDecoder(const CMovieDecoder&) = delete;
	CMovieDecoder& operator=(const CMovieDecoder&) = delete;

	//! Opens the file and checks it holds a video stream that can be decoded; false (closed,
	//! with error() set) otherwise.
	bool openFile(const char* path);
	//! The same from bytes in memory, which must outlive the decoder's use of them.
	bool openMemory(const uint8_t* data, size_t size);
	void close();
	bool isOpen() const { return m_format != nullptr; }

	//! Pictures are scaled to the largest size that fits width x height with their aspect
	//! kept; (0, 0), the default, keeps the picture's own size.
	void setPictureArea(uint32_t width, uint32_t height);

	//! Reads and decodes one packet, handing what came out to the sink.
	E_STEP step(IMovieDecoderSink& sink);

	//! Why the last open or step failed ("" when none did).
	const std::string& error() const { return m_error; }
	//! The picture size in the file, and the size pictures come out in.
	uint32_t sourceWidth() const { return m_sourceWidth; }
	uint32_t sourceHeight() const { return m_sourceHeight; }
	void outputSize(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t& width, uint32_t& height) const;
	//! Seconds between pictures as the stream declares it (1/25 when it does not).
	double pictureInterval() const { return m_pictureInterval; }
	//! The movie's length as its container states it, 0 when unknown.
	double duration() const { return m_duration; }
	//! The time of the last packet read, in seconds from the start.
	double lastPacketTime() const { return m_lastPacketTime; }
	bool hasSound() const { return m_audio != nullptr; }
	int soundRate() const { return m_soundRate; }
	int soundChannels() const { return m_soundChannels; }

private:
	bool openStreams();
	bool fail(const char* what, int code);
	E_STEP decodeVideo(const AVPacket* packet, IMovieDecoderSink& sink);
	E_STEP decodeAudio(const AVPacket* packet, IMovieDecoderSink& sink);
	bool convertPicture(const AVFrame* frame, IMovieDecoderSink& sink);
	bool convertSound(const AVFrame* frame, IMovieDecoderSink& sink);
	double timeOf(int64_t pts, int streamIndex) const;

	struct SMemoryInput
	{
		const uint8_t* data = nullptr;
		size_t size = 0;
		size_t position = 0;
	};

	AVFormatContext* m_format = nullptr;
	AVIOContext* m_memoryIO = nullptr;
	SMemoryInput m_memory;
	AVCodecContext* m_video = nullptr;
	AVCodecContext* m_audio = nullptr;
	int m_videoStream = -1;
	int m_audioStream = -1;
	AVFrame* m_frame = nullptr;
	AVPacket* m_packet = nullptr;
	SwsContext* m_scaler = nullptr;
	SwrContext* m_resampler = nullptr;
	bool m_drained = false;
	uint32_t m_areaWidth = 0;
	uint32_t m_areaHeight = 0;
	uint32_t m_sourceWidth = 0;
	uint32_t m_sourceHeight = 0;
	double m_pictureInterval = 0.04;
	double m_duration = 0;
	double m_start = 0;
	double m_lastPacketTime = 0;
	int m_soundRate = 0;
	int m_soundChannels = 0;
	double m_nextPictureTime = 0;
	double m_nextSoundTime = 0;
	int m_resamplerFormat = -1;
	int m_resamplerRate = 0;
	int m_resamplerChannels = 0;
	int m_resamplerOrder = 0;
	uint64_t m_resamplerMask = 0;
	SMoviePicture m_picture;
	SMovieSound m_sound;
	std::vector<uint8_t> m_scratch;
	std::string m_error;

	static int readMemory(void* opaque, uint8_t* buffer, int size);
	static int64_t seekMemory(void* opaque, int64_t offset, int whence);
};
} // namespace cin
