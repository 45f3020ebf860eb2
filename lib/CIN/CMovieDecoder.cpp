#include "CMovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cin
{
namespace
{
constexpr int k_memoryBufferBytes = 16384;
constexpr int64_t k_probeBytes = 1 << 20;
constexpr int k_maxSoundRate = 384000;
constexpr int k_maxSoundChannels = 64;
// Sound frames one decoded frame may expand to; AAC gives 1024 or 2048.
constexpr int k_maxSoundFramesPerFrame = 1 << 20;
// The most FFmpeg may ask for in one allocation. A phone's movie needs a few megabytes a block
// (a 4K picture would fit); without a bound a 2 KB file whose header claims a huge table made the
// MP4 reader ask for 2 GB.
constexpr size_t k_maxAllocationBytes = 64u << 20;

std::string reasonOf(int code)
{
	char text[AV_ERROR_MAX_STRING_SIZE] = "";
	av_strerror(code, text, sizeof(text));
	return text;
}

// Movies are MP4 files: only that reader is asked, so a file of another kind (a picture, a
// playlist) is refused instead of being played as a movie.
const AVInputFormat* movieFormat()
{
	return av_find_input_format("mp4");
}

//! Whether the header gave every video stream a picture size and every sound stream a rate
//! and channels, all that opening the streams asks of them.
bool describesStreams(const AVFormatContext* format)
{
	for (unsigned int i = 0; i < format->nb_streams; ++i)
	{
		const AVCodecParameters* p = format->streams[i]->codecpar;
		if (p->codec_type == AVMEDIA_TYPE_VIDEO && (p->width <= 0 || p->height <= 0))
			return false;
		if (p->codec_type == AVMEDIA_TYPE_AUDIO && (p->sample_rate <= 0 || p->ch_layout.nb_channels <= 0))
			return false;
	}
	return true;
}

//! Seconds from the file's time zero to its first stream's start: the container's own start
//! when the probe set it, else the earliest start a stream declares, else 0.
double startOf(const AVFormatContext* format)
{
	if (format->start_time != AV_NOPTS_VALUE)
		return static_cast<double>(format->start_time) / AV_TIME_BASE;
	double start = 0;
	bool found = false;
	for (unsigned int i = 0; i < format->nb_streams; ++i)
	{
		const AVStream* stream = format->streams[i];
		if (stream->start_time == AV_NOPTS_VALUE || stream->time_base.num <= 0 || stream->time_base.den <= 0)
			continue;
		const double t = static_cast<double>(stream->start_time) * av_q2d(stream->time_base);
		if (!found || t < start)
			start = t;
		found = true;
	}
	return start;
}

bool isOutsideLimits(int width, int height)
{
	return width <= 0 || height <= 0 || static_cast<uint32_t>(width) > k_maxPictureSide ||
	       static_cast<uint32_t>(height) > k_maxPictureSide;
}

bool openCodec(AVFormatContext* format, int index, AVCodecContext*& out)
{
	const AVStream* stream = format->streams[index];
	const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
	if (!codec)
		return false;
	AVCodecContext* context = avcodec_alloc_context3(codec);
	if (!context)
		return false;
	// One decoding thread: the library's own thread already keeps decoding off the game's
	// thread, and FFmpeg's workers would only add threads to account for at the end.
	context->thread_count = 1;
	// A damaged packet is an error to report, not a picture to patch up silently.
	context->err_recognition |= AV_EF_EXPLODE;
	if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0)
	{
		avcodec_free_context(&context);
		return false;
	}
	context->pkt_timebase = stream->time_base;
	out = context;
	return true;
}
} // namespace

CMovieDecoder::CMovieDecoder()
{
	static const bool bounded = [] {
		av_max_alloc(k_maxAllocationBytes);
		return true;
	}();
	(void)bounded;
}

CMovieDecoder::~CMovieDecoder()
{
	close();
	sws_freeContext(m_scaler);
}

void CMovieDecoder::close()
{
	avcodec_free_context(&m_video);
	avcodec_free_context(&m_audio);
	avformat_close_input(&m_format);
	if (m_memoryIO)
	{
		av_freep(&m_memoryIO->buffer);
		avio_context_free(&m_memoryIO);
	}
	av_frame_free(&m_frame);
	av_packet_free(&m_packet);
	// The scaler stays: the next movie of the same picture size reuses it (it is checked
	// against every picture's size and format before use), and its filters are costly to make.
	swr_free(&m_resampler);
	m_memory = SMemoryInput();
	m_videoStream = -1;
	m_audioStream = -1;
	m_drained = false;
	m_sourceWidth = m_sourceHeight = 0;
	m_pictureInterval = 0.04;
	m_duration = 0;
	m_start = 0;
	m_lastPacketTime = 0;
	m_soundRate = m_soundChannels = 0;
	m_nextPictureTime = m_nextSoundTime = 0;
	m_resamplerFormat = -1;
	m_resamplerRate = m_resamplerChannels = m_resamplerOrder = 0;
	m_resamplerMask = 0;
}

void CMovieDecoder::setPictureArea(uint32_t width, uint32_t height)
{
	m_areaWidth = width;
	m_areaHeight = height;
}

void CMovieDecoder::outputSize(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t& width, uint32_t& height) const
{
	width = sourceWidth;
	height = sourceHeight;
	if (m_areaWidth == 0 || m_areaHeight == 0 || sourceWidth == 0 || sourceHeight == 0)
		return;
	// Fit: the side that meets the area's edge first decides the scale.
	const uint64_t wideness = static_cast<uint64_t>(sourceWidth) * m_areaHeight;
	const uint64_t tallness = static_cast<uint64_t>(sourceHeight) * m_areaWidth;
	if (wideness >= tallness)
	{
		width = m_areaWidth;
		height = static_cast<uint32_t>((static_cast<uint64_t>(sourceHeight) * m_areaWidth + sourceWidth / 2) / sourceWidth);
	}
	else
	{
		height = m_areaHeight;
		width = static_cast<uint32_t>((static_cast<uint64_t>(sourceWidth) * m_areaHeight + sourceHeight / 2) / sourceHeight);
	}
	width = std::max<uint32_t>(1, std::min(width, m_areaWidth));
	height = std::max<uint32_t>(1, std::min(height, m_areaHeight));
}

bool CMovieDecoder::fail(const char* what, int code)
{
	m_error = what;
	if (code < 0)
		m_error += " (" + reasonOf(code) + ")";
	close();
	return false;
}

bool CMovieDecoder::openFile(const char* path)
{
	close();
	m_error.clear();
	if (!path)
		return fail("no file name", 0);
	const int opened = avformat_open_input(&m_format, path, movieFormat(), nullptr);
	if (opened < 0)
		return fail("cannot be opened as a movie", opened);
	return openStreams();
}

int CMovieDecoder::readMemory(void* opaque, uint8_t* buffer, int size)
{
	SMemoryInput& input = *static_cast<SMemoryInput*>(opaque);
	const size_t left = input.size - input.position;
	if (left == 0 || size <= 0)
		return AVERROR_EOF;
	const size_t n = std::min(left, static_cast<size_t>(size));
	std::memcpy(buffer, input.data + input.position, n);
	input.position += n;
	return static_cast<int>(n);
}

int64_t CMovieDecoder::seekMemory(void* opaque, int64_t offset, int whence)
{
	SMemoryInput& input = *static_cast<SMemoryInput*>(opaque);
	const int64_t size = static_cast<int64_t>(input.size);
	if (whence & AVSEEK_SIZE)
		return size;
	int64_t base = 0;
	switch (whence & ~AVSEEK_FORCE)
	{
	case SEEK_SET:
		break;
	case SEEK_CUR:
		base = static_cast<int64_t>(input.position);
		break;
	case SEEK_END:
		base = size;
		break;
	default:
		return AVERROR(EINVAL);
	}
	if (offset < -base || offset > size - base)
		return AVERROR(EINVAL);
	input.position = static_cast<size_t>(base + offset);
	return base + offset;
}

bool CMovieDecoder::openMemory(const uint8_t* data, size_t size)
{
	close();
	m_error.clear();
	m_memory.data = data;
	m_memory.size = data ? size : 0;
	uint8_t* buffer = static_cast<uint8_t*>(av_malloc(k_memoryBufferBytes));
	if (!buffer)
		return fail("out of memory", 0);
	m_memoryIO = avio_alloc_context(buffer, k_memoryBufferBytes, 0, &m_memory, &CMovieDecoder::readMemory, nullptr,
	                                &CMovieDecoder::seekMemory);
	if (!m_memoryIO)
	{
		av_free(buffer);
		return fail("out of memory", 0);
	}
	m_format = avformat_alloc_context();
	if (!m_format)
		return fail("out of memory", 0);
	m_format->pb = m_memoryIO;
	const int opened = avformat_open_input(&m_format, nullptr, movieFormat(), nullptr);
	if (opened < 0)
		return fail("cannot be opened as a movie", opened);
	return openStreams();
}

bool CMovieDecoder::openStreams()
{
	// The MP4 header describes every stream. The probe opens a decoder of each and decodes
	// their first frames, then the decoders are opened again to play: it runs only when the
	// header leaves a picture size or a sound format out, and a short read suffices for that.
	if (!describesStreams(m_format))
	{
		m_format->probesize = k_probeBytes;
		m_format->max_analyze_duration = AV_TIME_BASE;
		const int found = avformat_find_stream_info(m_format, nullptr);
		if (found < 0)
			return fail("its streams cannot be read", found);
	}
	m_videoStream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
	if (m_videoStream < 0)
		return fail("it has no video stream", 0);
	const AVCodecParameters* picture = m_format->streams[m_videoStream]->codecpar;
	if (isOutsideLimits(picture->width, picture->height))
	{
		char text[128];
		std::snprintf(text, sizeof(text), "its pictures are %dx%d, outside 1x1 to %ux%u", picture->width,
		              picture->height, k_maxPictureSide, k_maxPictureSide);
		return fail(text, 0);
	}
	if (!openCodec(m_format, m_videoStream, m_video))
		return fail("its video cannot be decoded here", 0);
	m_sourceWidth = static_cast<uint32_t>(picture->width);
	m_sourceHeight = static_cast<uint32_t>(picture->height);

	// A sound stream that cannot be decoded leaves the movie silent rather than refused.
	m_audioStream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoStream, nullptr, 0);
	if (m_audioStream >= 0 && !openCodec(m_format, m_audioStream, m_audio))
		m_audioStream = -1;
	if (m_audio && (m_audio->sample_rate <= 0 || m_audio->sample_rate > k_maxSoundRate ||
	                m_audio->ch_layout.nb_channels <= 0 || m_audio->ch_layout.nb_channels > k_maxSoundChannels))
	{
		avcodec_free_context(&m_audio);
		m_audioStream = -1;
	}
	if (m_audio)
	{
		m_soundRate = m_audio->sample_rate;
		m_soundChannels = std::min(m_audio->ch_layout.nb_channels, 2);
	}

	const AVRational rate = av_guess_frame_rate(m_format, m_format->streams[m_videoStream], nullptr);
	if (rate.num > 0 && rate.den > 0)
		m_pictureInterval = std::min(1.0, std::max(1.0 / 240, av_q2d(av_inv_q(rate))));
	m_start = startOf(m_format);
	if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
		m_duration = static_cast<double>(m_format->duration) / AV_TIME_BASE;

	m_frame = av_frame_alloc();
	m_packet = av_packet_alloc();
	if (!m_frame || !m_packet)
		return fail("out of memory", 0);
	return true;
}

double CMovieDecoder::timeOf(int64_t pts, int streamIndex) const
{
	return static_cast<double>(pts) * av_q2d(m_format->streams[streamIndex]->time_base) - m_start;
}

CMovieDecoder::E_STEP CMovieDecoder::step(IMovieDecoderSink& sink)
{
	if (!isOpen() || m_drained)
		return isOpen() ? ES_END : ES_FAILED;
	const int read = av_read_frame(m_format, m_packet);
	if (read == AVERROR_EOF)
	{
		// Drain: the decoders hand out the pictures and sound they still hold.
		m_drained = true;
		E_STEP last = decodeVideo(nullptr, sink);
		if (last != ES_FAILED && m_audio)
			last = decodeAudio(nullptr, sink);
		return last == ES_FAILED ? ES_FAILED : ES_END;
	}
	if (read < 0)
	{
		m_error = "it cannot be read further (" + reasonOf(read) + ")";
		return ES_FAILED;
	}
	E_STEP result = ES_DECODED;
	if (m_packet->stream_index == m_videoStream || m_packet->stream_index == m_audioStream)
	{
		if (m_packet->pts != AV_NOPTS_VALUE)
			m_lastPacketTime =
			    std::max(m_lastPacketTime, timeOf(m_packet->pts + std::max<int64_t>(0, m_packet->duration),
			                                      m_packet->stream_index));
		result = m_packet->stream_index == m_videoStream ? decodeVideo(m_packet, sink) : decodeAudio(m_packet, sink);
	}
	av_packet_unref(m_packet);
	return result;
}

CMovieDecoder::E_STEP CMovieDecoder::decodeVideo(const AVPacket* packet, IMovieDecoderSink& sink)
{
	const int sent = avcodec_send_packet(m_video, packet);
	if (sent < 0 && sent != AVERROR_EOF)
	{
		m_error = "its picture data is damaged (" + reasonOf(sent) + ")";
		return ES_FAILED;
	}
	for (;;)
	{
		const int got = avcodec_receive_frame(m_video, m_frame);
		if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
			return ES_DECODED;
		if (got < 0)
		{
			m_error = "its picture data is damaged (" + reasonOf(got) + ")";
			return ES_FAILED;
		}
		const bool converted = convertPicture(m_frame, sink);
		av_frame_unref(m_frame);
		if (!converted)
			return ES_FAILED;
	}
}

bool CMovieDecoder::convertPicture(const AVFrame* frame, IMovieDecoderSink& sink)
{
	if (isOutsideLimits(frame->width, frame->height) || frame->format < 0)
	{
		char text[128];
		std::snprintf(text, sizeof(text), "a picture of %dx%d is outside 1x1 to %ux%u", frame->width, frame->height,
		              k_maxPictureSide, k_maxPictureSide);
		m_error = text;
		return false;
	}
	uint32_t width = 0, height = 0;
	outputSize(static_cast<uint32_t>(frame->width), static_cast<uint32_t>(frame->height), width, height);
	m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
	                                static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_RGB24, SWS_BICUBIC,
	                                nullptr, nullptr, nullptr);
	if (!m_scaler)
	{
		m_error = "its pictures cannot be converted to RGB";
		return false;
	}
	// swscale's vector code may store a little past a row's end: it writes into a buffer
	// with room to spare, and the rows are copied out packed.
	const int stride = FFALIGN(static_cast<int>(width) * 3, 64);
	const size_t rows = static_cast<size_t>(height);
	std::vector<uint8_t>& scratch = m_scratch;
	scratch.resize(static_cast<size_t>(stride) * (rows + 1));
	uint8_t* const planes[4] = {scratch.data(), nullptr, nullptr, nullptr};
	const int strides[4] = {stride, 0, 0, 0};
	sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);

	const size_t rowBytes = static_cast<size_t>(width) * 3;
	m_picture.rgb.resize(rowBytes * rows);
	for (size_t y = 0; y < rows; ++y)
		std::memcpy(m_picture.rgb.data() + y * rowBytes, scratch.data() + y * static_cast<size_t>(stride), rowBytes);
	m_picture.width = width;
	m_picture.height = height;
	const int64_t pts = frame->best_effort_timestamp;
	m_picture.time = pts != AV_NOPTS_VALUE ? timeOf(pts, m_videoStream) : m_nextPictureTime;
	m_nextPictureTime = m_picture.time + m_pictureInterval;
	sink.picture(m_picture);
	return true;
}

CMovieDecoder::E_STEP CMovieDecoder::decodeAudio(const AVPacket* packet, IMovieDecoderSink& sink)
{
	const int sent = avcodec_send_packet(m_audio, packet);
	if (sent < 0 && sent != AVERROR_EOF)
	{
		m_error = "its sound data is damaged (" + reasonOf(sent) + ")";
		return ES_FAILED;
	}
	for (;;)
	{
		const int got = avcodec_receive_frame(m_audio, m_frame);
		if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
			return ES_DECODED;
		if (got < 0)
		{
			m_error = "its sound data is damaged (" + reasonOf(got) + ")";
			return ES_FAILED;
		}
		const bool converted = convertSound(m_frame, sink);
		av_frame_unref(m_frame);
		if (!converted)
			return ES_FAILED;
	}
}

bool CMovieDecoder::convertSound(const AVFrame* frame, IMovieDecoderSink& sink)
{
	const int channels = frame->ch_layout.nb_channels;
	if (frame->nb_samples <= 0)
		return true;
	if (channels <= 0 || channels > k_maxSoundChannels || frame->sample_rate <= 0 ||
	    frame->sample_rate > k_maxSoundRate || frame->nb_samples > k_maxSoundFramesPerFrame || frame->format < 0)
	{
		m_error = "its sound has an unusable format";
		return false;
	}
	// The resampler follows the frames' format, which a stream may change midway.
	const int order = static_cast<int>(frame->ch_layout.order);
	const uint64_t mask = frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame->ch_layout.u.mask : 0;
	if (!m_resampler || frame->format != m_resamplerFormat || frame->sample_rate != m_resamplerRate ||
	    channels != m_resamplerChannels || order != m_resamplerOrder || mask != m_resamplerMask)
	{
		swr_free(&m_resampler);
		AVChannelLayout input;
		if (frame->ch_layout.order != AV_CHANNEL_ORDER_NATIVE || av_channel_layout_copy(&input, &frame->ch_layout) < 0)
			av_channel_layout_default(&input, channels);
		AVChannelLayout output;
		av_channel_layout_default(&output, m_soundChannels);
		const int made = swr_alloc_set_opts2(&m_resampler, &output, AV_SAMPLE_FMT_S16, m_soundRate, &input,
		                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
		av_channel_layout_uninit(&output);
		av_channel_layout_uninit(&input);
		if (made < 0 || swr_init(m_resampler) < 0)
		{
			swr_free(&m_resampler);
			m_error = "its sound cannot be converted";
			return false;
		}
		m_resamplerFormat = frame->format;
		m_resamplerRate = frame->sample_rate;
		m_resamplerChannels = channels;
		m_resamplerOrder = order;
		m_resamplerMask = mask;
	}
	const int room = swr_get_out_samples(m_resampler, frame->nb_samples);
	if (room <= 0)
		return true;
	m_sound.samples.resize(static_cast<size_t>(room) * static_cast<size_t>(m_soundChannels));
	uint8_t* out[1] = {reinterpret_cast<uint8_t*>(m_sound.samples.data())};
	const int made = swr_convert(m_resampler, out, room, const_cast<const uint8_t**>(frame->extended_data),
	                             frame->nb_samples);
	if (made < 0)
	{
		m_error = "its sound cannot be converted";
		return false;
	}
	m_sound.samples.resize(static_cast<size_t>(made) * static_cast<size_t>(m_soundChannels));
	m_sound.frames = static_cast<uint32_t>(made);
	const int64_t pts = frame->best_effort_timestamp;
	m_sound.time = pts != AV_NOPTS_VALUE ? timeOf(pts, m_audioStream) : m_nextSoundTime;
	m_nextSoundTime = m_sound.time + static_cast<double>(made) / m_soundRate;
	if (made > 0)
		sink.sound(m_sound);
	return true;
}
} // namespace cin
