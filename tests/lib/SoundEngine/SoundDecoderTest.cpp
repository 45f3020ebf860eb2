// The WAVE and raw IMA ADPCM decoders against sox: files made by sox, decoded by the
// decoders and by sox itself.
#include "CSoundDecoderADPCM.h"
#include "CSoundDecoderMSADPCM.h"
#include "CSoundDecoderMSWAV.h"
#include "SoundFileCache.h"
#include "SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using soundtest::decodeAll;
using soundtest::fixtureScript;
using soundtest::sox;
using soundtest::soxDecode;

namespace
{
// Fixture whose tests all share one temporary directory for the whole suite; each test makes its
// inputs there under its own file names, with sox or the fixture script, and leaves them for the
// suite teardown to remove.
class SoundDecoder : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_dir = new zadtest::TempDir();
		// The directory is created before this check, so the teardown's delete has an object
		// whether or not sox is found.
		ASSERT_TRUE(zadtest::haveProgram("sox"));
	}
	static void TearDownTestSuite()
	{
		delete s_dir;
		// Reset so that no pointer to the deleted directory outlives the suite.
		s_dir = nullptr;
	}
	// Path of name inside the shared directory; valid only between SetUpTestSuite and
	// TearDownTestSuite, while s_dir is set.
	static std::string file(const std::string& name) { return s_dir->file(name); }
	//! A file made by "sox -n <options> <file> synth <synth>"; lengths in samples ("1000s")
	//! count at the output rate when it is given as sampleRate.
	static std::string make(const std::string& name, const std::string& options, const std::string& synth,
							const std::string& sampleRate = "")
	{
		const std::string path = file(name);
		// A rate before -n sets the null input's rate, so a length in samples counts at that rate:
		// loop.wav, made with "22050" and "1000s", holds exactly 1000 samples, as its test
		// asserts.
		const std::string input = sampleRate.empty() ? "-n " : "-r " + sampleRate + " -n ";
		// EXPECT rather than ASSERT because gtest's fatal assertions need a function returning
		// void; a failed run is reported with the file name and the path is still returned, so the
		// caller's decoder fails on it.
		EXPECT_TRUE(sox(input + options + " " + path + " synth " + synth)) << name;
		return path;
	}
	// Owned by the suite hooks; null outside a suite run.
	static zadtest::TempDir* s_dir;
};

zadtest::TempDir* SoundDecoder::s_dir = nullptr;

// One generated WAVE file: its name, the sox encoding options it is written with, and the channel
// count and rate the decoder must report for it.
struct SWaveCase
{
	const char* name;
	const char* options;
	int channels;
	int rate;
};

// 16-bit signed PCM at both rates, mono and stereo.
const SWaveCase k_pcmCases[] = {
	{"pcm_mono_22050.wav", "-r 22050 -c 1 -b 16 -e signed", 1, 22050},
	{"pcm_stereo_22050.wav", "-r 22050 -c 2 -b 16 -e signed", 2, 22050},
	{"pcm_mono_44100.wav", "-r 44100 -c 1 -b 16 -e signed", 1, 44100},
	{"pcm_stereo_44100.wav", "-r 44100 -c 2 -b 16 -e signed", 2, 44100},
};

// The same grid in IMA ADPCM, whose files sox writes with a fact chunk giving the real sample
// count.
const SWaveCase k_imaCases[] = {
	{"ima_mono_22050.wav", "-r 22050 -c 1 -e ima-adpcm", 1, 22050},
	{"ima_stereo_22050.wav", "-r 22050 -c 2 -e ima-adpcm", 2, 22050},
	{"ima_mono_44100.wav", "-r 44100 -c 1 -e ima-adpcm", 1, 44100},
	{"ima_stereo_44100.wav", "-r 44100 -c 2 -e ima-adpcm", 2, 44100},
};
} // namespace

TEST_F(SoundDecoder, PcmWaveMatchesSox)
{
	for (const SWaveCase& c : k_pcmCases)
	{
		SCOPED_TRACE(c.name);
		const std::string path = make(c.name, c.options, "0.7 sine 440 sine 1000");
		// The -1 makes the decoder read the path itself; a row number reads that row of the sound
		// file cache instead, as CachedRowReadsTheSameSamplesAsTheFile shows.
		CSoundDecoderMSWAV decoder(path.c_str(), -1);
		ASSERT_TRUE(decoder.HasDecoder());
		EXPECT_EQ(c.rate, decoder.GetSamplingRate());
		EXPECT_EQ(c.channels, decoder.GetChannel());
		const std::vector<short> expected = soxDecode(path);
		ASSERT_FALSE(expected.empty());
		// sox's samples are interleaved while the decoder counts frames: 0.7 s of stereo at 22050
		// Hz is 15435 frames and 30870 samples, so the frame count is the sample count over the
		// channels and the PCM size is two bytes per sample.
		EXPECT_EQ(static_cast<int>(expected.size() / c.channels), decoder.GetTotalSamples());
		EXPECT_EQ(static_cast<int>(expected.size() * 2), decoder.GetPCMSize());
		// 1837 frames per call divides neither length (15435 / 1837 is about 8.4), so the last
		// call returns a short count and a partial final read is covered too.
		EXPECT_EQ(expected, decodeAll(decoder, 1837, c.channels));
		EXPECT_TRUE(decoder.IsAtEnd());
	}
}

TEST_F(SoundDecoder, ImaAdpcmWaveWithFactChunkMatchesSoxExactly)
{
	for (const SWaveCase& c : k_imaCases)
	{
		SCOPED_TRACE(c.name);
		const std::string path = make(c.name, c.options, "0.9 sine 440 sine 2500");
		CSoundDecoderMSWAV decoder(path.c_str(), -1);
		ASSERT_TRUE(decoder.HasDecoder());
		EXPECT_EQ(c.rate, decoder.GetSamplingRate());
		EXPECT_EQ(c.channels, decoder.GetChannel());
		const WaveLayout& layout = decoder.GetLayout();
		const int blockAlign = layout.format.blockAlign;
		// An IMA block holds one header sample per channel plus two nibbles per data byte. Mono
		// has a 4-byte header, so a 256-byte block gives (256 - 4) * 2 + 1 = 505; stereo has 8
		// header bytes and splits the nibbles between the channels, (blockAlign - 8) + 1, so 512
		// bytes give 505 per channel.
		const int samplesPerBlock = c.channels == 1 ? (blockAlign - 4) * 2 + 1 : blockAlign - 7;
		// Integer division: a trailing partial block in the data chunk is not counted.
		const int blocks = static_cast<int>(layout.data.size / blockAlign);
		EXPECT_EQ(blocks * samplesPerBlock, decoder.GetTotalSamples());
		const int perDecode = decoder.GetNumSamplesPerDecode(1837);
		// The request is rounded up to whole blocks: with 505-frame blocks, 1837 becomes 2020,
		// four blocks.
		EXPECT_EQ(0, perDecode % samplesPerBlock);
		EXPECT_GE(perDecode, 1837);

		// sox stops at the fact chunk's sample count; the decoder delivers whole blocks.
		const std::vector<short> expected = soxDecode(path);
		// Reading in pieces of exactly perDecode keeps every call on a block boundary.
		const std::vector<short> decoded = decodeAll(decoder, perDecode, c.channels);
		ASSERT_FALSE(expected.empty());
		// The decoder delivers whole blocks only, so sox's shorter output is compared as a prefix
		// and the frames past the fact chunk's count are left unchecked.
		ASSERT_EQ(static_cast<size_t>(blocks) * samplesPerBlock * c.channels, decoded.size());
		EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded.begin()));
		EXPECT_TRUE(decoder.IsAtEnd());
	}
}

TEST_F(SoundDecoder, SamplesPerBlockAndDecodeRounding)
{
	// Per layout: channels, block align, frames per block by the formula of the test above, and
	// 1837 rounded up to whole blocks; blocks of 2041 and 4089 frames already exceed 1837, so one
	// block is the piece.
	struct
	{
		int channels;
		int blockAlign;
		int samplesPerBlock;
		int rounded1837;
	} const cases[] = {{1, 256, 505, 2020}, {1, 512, 1017, 2034}, {2, 512, 505, 2020}, {2, 2048, 2041, 2041},
					   {2, 4096, 4089, 4089}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.blockAlign);
		const std::string path = file("layout_" + std::to_string(c.channels) + "_" + std::to_string(c.blockAlign) + ".wav");
		// The script writes a header for the given channels and block align followed by three
		// blocks, without sox.
		ASSERT_TRUE(fixtureScript("ima-header " + path + " " + std::to_string(c.channels) + " " +
								  std::to_string(c.blockAlign) + " 3"));
		CSoundDecoderMSWAV decoder(path.c_str(), -1);
		ASSERT_TRUE(decoder.HasDecoder());
		EXPECT_EQ(c.rounded1837, decoder.GetNumSamplesPerDecode(1837));
		EXPECT_EQ(3 * c.samplesPerBlock, decoder.GetTotalSamples());
		// Three whole blocks decode to exactly three blocks of frames, in pieces that are
		// whole blocks of the read buffer.
		std::vector<short> out(static_cast<size_t>(3 * c.samplesPerBlock) * c.channels);
		EXPECT_EQ(3 * c.samplesPerBlock, decoder.Decode(out.data(), 3 * c.samplesPerBlock, false));
		// Each block starts at its stored predictor.
		EXPECT_EQ(0, out[0]);
		if (c.channels == 2)
		{
			EXPECT_EQ(100, out[1]);
		}
		EXPECT_TRUE(decoder.IsAtEnd());
	}
}

TEST_F(SoundDecoder, LoopingPcmReturnsShortCountThenStartsOver)
{
	const std::string path = make("loop.wav", "-r 22050 -c 1 -b 16", "1000s sine 300", "22050");
	const std::vector<short> expected = soxDecode(path);
	ASSERT_EQ(1000u, expected.size());
	CSoundDecoderMSWAV decoder(path.c_str(), -1);
	std::vector<short> out(600);
	EXPECT_EQ(600, decoder.Decode(out.data(), 600, true));
	// With looping on, the call that reaches the end returns only the 400 frames left (1000 -
	// 600), frames 600 to 999, and does not wrap within the call.
	EXPECT_EQ(400, decoder.Decode(out.data(), 600, true));
	EXPECT_TRUE(std::equal(expected.begin() + 600, expected.end(), out.begin()));
	// A looping decoder does not report its end; the next call starts again from frame 0.
	EXPECT_FALSE(decoder.IsAtEnd());
	EXPECT_EQ(600, decoder.Decode(out.data(), 600, true));
	EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin()));
}

TEST_F(SoundDecoder, LoopingImaAdpcmStartsOverAtTheEnd)
{
	// 1010 samples at 22050 Hz mono make two 505-frame blocks, so two one-block decodes cover the
	// whole file.
	const std::string path = make("ima_loop.wav", "-r 22050 -c 1 -e ima-adpcm", "1010s sine 300", "22050");
	CSoundDecoderMSWAV decoder(path.c_str(), -1);
	const int perDecode = decoder.GetNumSamplesPerDecode(1);
	// A request for a single frame is rounded up to one whole block.
	ASSERT_EQ(505, perDecode);
	std::vector<short> first(505), again(505), scratch(505);
	EXPECT_EQ(505, decoder.Decode(first.data(), perDecode, true));
	EXPECT_EQ(505, decoder.Decode(scratch.data(), perDecode, true));
	EXPECT_FALSE(decoder.IsAtEnd());
	// The third one-block decode wraps to the first block and must repeat it sample for sample.
	EXPECT_EQ(505, decoder.Decode(again.data(), perDecode, true));
	EXPECT_EQ(first, again);
}

TEST_F(SoundDecoder, ChunksBeforeTheDataAreSkipped)
{
	// A "LIST" chunk (odd length, with its pad byte) between "fmt " and "data", as editors
	// write them, and sox's own "fact" chunk in IMA ADPCM files.
	const std::string plain = make("plain.wav", "-r 22050 -c 2 -b 16", "0.2 sine 440");
	const std::string listed = file("listed.wav");
	// The copy gets a LIST chunk of 27 bytes, an odd length that needs a pad byte, before its data
	// chunk; the IMA copy below gets one of 31 bytes.
	ASSERT_TRUE(fixtureScript("insert-chunk " + plain + " " + listed + " LIST 27"));
	const std::string ima = make("ima_plain.wav", "-r 22050 -c 1 -e ima-adpcm", "0.2 sine 440");
	const std::string imaListed = file("ima_listed.wav");
	ASSERT_TRUE(fixtureScript("insert-chunk " + ima + " " + imaListed + " LIST 31"));
	// Each entry joins an original and its copy with "|", split apart below, so one loop checks
	// both formats.
	for (const std::string& pair : {plain + "|" + listed, ima + "|" + imaListed})
	{
		const std::string a = pair.substr(0, pair.find('|'));
		const std::string b = pair.substr(pair.find('|') + 1);
		CSoundDecoderMSWAV original(a.c_str(), -1);
		CSoundDecoderMSWAV withList(b.c_str(), -1);
		ASSERT_TRUE(withList.HasDecoder());
		const int channels = original.GetChannel();
		const int perDecode = original.GetNumSamplesPerDecode(1837);
		// Both are read with the original's piece size, so equal output means the inserted chunk
		// changed nothing the decoder reads.
		EXPECT_EQ(decodeAll(original, perDecode, channels), decodeAll(withList, perDecode, channels));
		// sox also reads the same number of samples from both files.
		EXPECT_EQ(soxDecode(b).size(), soxDecode(a).size());
	}
}

TEST_F(SoundDecoder, UnplayableFormatsAreRefusedWithALogLine)
{
	const std::string pcm16 = make("base16.wav", "-r 22050 -c 1 -b 16 -t wavpcm", "0.1 sine 440");
	const std::string zeroAlign = file("zero_align.wav");
	// In the canonical 44-byte WAVE header the 16-bit field at offset 32 is the block align and
	// the one at offset 22 the channel count, so these patches give block aligns of 0, 0 and 8192
	// and a six-channel file.
	ASSERT_TRUE(fixtureScript("patch " + pcm16 + " " + zeroAlign + " 32 u16 0"));
	const std::string ima = make("base_ima.wav", "-r 22050 -c 1 -e ima-adpcm", "0.1 sine 440");
	const std::string imaZero = file("ima_zero_align.wav");
	ASSERT_TRUE(fixtureScript("patch " + ima + " " + imaZero + " 32 u16 0"));
	const std::string imaHuge = file("ima_huge_align.wav");
	ASSERT_TRUE(fixtureScript("patch " + ima + " " + imaHuge + " 32 u16 8192"));
	const std::string sixChannels = file("six_channels.wav");
	ASSERT_TRUE(fixtureScript("patch " + pcm16 + " " + sixChannels + " 22 u16 6"));
	// Each file the decoder must refuse, with a piece of the log line its refusal writes.
	struct
	{
		std::string path;
		const char* message;
	} const cases[] = {
		{make("pcm24.wav", "-r 22050 -c 1 -b 24 -t wavpcm", "0.1 sine 440"), "24-bit PCM"},
		{make("pcm32.wav", "-r 22050 -c 2 -b 32 -e signed -t wavpcm", "0.1 sine 440"), "32-bit PCM"},
		{make("pcm8.wav", "-r 22050 -c 1 -b 8 -t wavpcm", "0.1 sine 440"), "8-bit PCM"},
		{make("float.wav", "-r 22050 -c 1 -e floating-point -b 32 -t wavpcm", "0.1 sine 440"),
		 "asked to decompess unknown format: 3"},
		{make("alaw.wav", "-r 22050 -c 1 -e a-law", "0.1 sine 440"), "asked to decompess unknown format: 6"},
		{zeroAlign, "block align 0"},
		{imaZero, "IMA ADPCM block align 0"},
		{imaHuge, "IMA ADPCM block align 8192"},
		{sixChannels, "6 channels"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.path);
		::testing::internal::CaptureStderr();
		// Built between the two stderr capture calls, so the refusal's log line is the text
		// checked below.
		CSoundDecoderMSWAV decoder(c.path.c_str(), -1);
		const std::string log = ::testing::internal::GetCapturedStderr();
		EXPECT_NE(std::string::npos, log.find(c.message)) << log;
		EXPECT_FALSE(decoder.HasDecoder());
		std::vector<short> out(4096);
		// A refused decoder yields no frames even with looping on, reports its end, and answers -1
		// for rate and channels.
		EXPECT_EQ(0, decoder.Decode(out.data(), 1024, true));
		EXPECT_TRUE(decoder.IsAtEnd());
		EXPECT_EQ(-1, decoder.GetSamplingRate());
		EXPECT_EQ(-1, decoder.GetChannel());
	}
}

TEST_F(SoundDecoder, MissingFilesReportTheirEndAndNoFrames)
{
	const std::string missing = file("does_not_exist.wav");
	std::vector<short> out(8192);
	::testing::internal::CaptureStderr();
	// Both decoders log the missing path while they are built.
	CSoundDecoderMSWAV wave(missing.c_str(), -1);
	CSoundDecoderADPCM raw(missing.c_str());
	const std::string log = ::testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, log.find("does_not_exist.wav")) << log;
	for (ISoundDecoder* decoder : {static_cast<ISoundDecoder*>(&wave), static_cast<ISoundDecoder*>(&raw)})
	{
		// Zero frames with looping off and on, and again after GoTo(0): a stream with nothing in
		// it stays at its end.
		EXPECT_EQ(0, decoder->Decode(out.data(), 2048, false));
		EXPECT_EQ(0, decoder->Decode(out.data(), 2048, true));
		decoder->GoTo(0);
		EXPECT_EQ(0, decoder->Decode(out.data(), 2048, true));
		EXPECT_TRUE(decoder->IsAtEnd());
	}
}

TEST_F(SoundDecoder, TruncatedFilesPlayWhatTheyHoldThenEnd)
{
	// Bytes kept of each file: the 44-byte PCM header, 300 stereo frames of 4 bytes and 2 bytes of
	// another; a 60-byte IMA header, two whole 256-byte mono blocks and 100 bytes of a third; the
	// same header, one 512-byte stereo block and 29 bytes more; and 30 bytes, less than a plain
	// header.
	struct
	{
		const char* name;
		const char* options;
		long keep;
	} const cases[] = {
		{"cut_pcm.wav", "-r 22050 -c 2 -b 16", 44 + 4 * 300 + 2},
		{"cut_ima_mono.wav", "-r 22050 -c 1 -e ima-adpcm", 60 + 256 * 2 + 100},
		{"cut_ima_stereo.wav", "-r 22050 -c 2 -e ima-adpcm", 60 + 512 + 8 + 21},
		{"cut_header.wav", "-r 22050 -c 1 -b 16", 30},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string whole = make(std::string("whole_") + c.name, c.options, "1 sine 440");
		const std::string cut = file(c.name);
		// head -c keeps only the first keep bytes, so the header still describes the whole file's
		// data while the data ends early.
		ASSERT_EQ(0, zadtest::runCommand("head -c " + std::to_string(c.keep) + " " + whole + " > " + cut));
		::testing::internal::CaptureStderr();
		CSoundDecoderMSWAV full(whole.c_str(), -1);
		CSoundDecoderMSWAV decoder(cut.c_str(), -1);
		::testing::internal::GetCapturedStderr();
		// Fewer than 44 bytes cannot hold a plain header, so this file must be refused.
		if (c.keep < 44)
		{
			EXPECT_FALSE(decoder.HasDecoder());
			EXPECT_TRUE(decoder.IsAtEnd());
			continue;
		}
		const int channels = decoder.GetChannel();
		const int perDecode = decoder.GetNumSamplesPerDecode(1837);
		const std::vector<short> got = decodeAll(decoder, perDecode, channels);
		EXPECT_TRUE(decoder.IsAtEnd());
		const std::vector<short> reference = decodeAll(full, perDecode, channels);
		ASSERT_FALSE(got.empty());
		// The cut file must give a proper prefix of the whole one: some frames, fewer than the
		// reference, equal to its start.
		ASSERT_LT(got.size(), reference.size());
		EXPECT_TRUE(std::equal(got.begin(), got.end(), reference.begin()));
		// A looping stream of a truncated file starts over instead of stalling.
		std::vector<short> out(static_cast<size_t>(perDecode) * channels);
		CSoundDecoderMSWAV looping(cut.c_str(), -1);
		// The pieces are larger than what the cut files hold, so these calls run past the cut end.
		for (int i = 0; i < 3; ++i)
			looping.Decode(out.data(), perDecode, true);
		EXPECT_FALSE(looping.IsAtEnd());
	}
}

TEST_F(SoundDecoder, CachedRowReadsTheSameSamplesAsTheFile)
{
	const std::string pcm = make("sfx_pcm.wav", "-r 22050 -c 2 -b 16", "0.3 sine 523");
	const std::string ima = make("sfx_ima.wav", "-r 22050 -c 2 -e ima-adpcm", "0.3 sine 523");
	// A cache of three rows; rows 1 and 2 take the PCM and IMA files and row 0 stays unused.
	cacheCreate(3);
	ASSERT_TRUE(cacheLoad(1, pcm.c_str()));
	ASSERT_TRUE(cacheLoad(2, ima.c_str()));
	// The cached size of the stereo 16-bit row is a multiple of 4, the size of one of its frames.
	EXPECT_EQ(0u, cacheSize(1) % 4);
	for (int row : {1, 2})
	{
		const std::string path = row == 1 ? pcm : ima;
		CSoundDecoderMSWAV fromFile(path.c_str(), -1);
		// The path is not opened for a cached row.
		CSoundDecoderMSWAV fromCache("/nonexistent/path.wav", row);
		ASSERT_TRUE(fromCache.HasDecoder());
		const int perDecode = fromFile.GetNumSamplesPerDecode(1837);
		const std::vector<short> expected = decodeAll(fromFile, perDecode, 2);
		EXPECT_EQ(expected, decodeAll(fromCache, perDecode, 2));
		// GoTo(0) rewinds the cached stream, and a second full decode must give the same frames.
		fromCache.GoTo(0);
		EXPECT_EQ(expected, decodeAll(fromCache, perDecode, 2));
	}
	// Pairs with cacheCreate, so later tests start without a cache.
	cacheDestroy();
}

TEST_F(SoundDecoder, RawAdpcmBlockMatchesSoxWaveDecodingExactly)
{
	// One block of a sox-made IMA ADPCM WAVE as a raw file: the block header is the initial
	// state and the raw stream gives the block's samples after its predictor.
	const std::string wave = make("block_src.wav", "-r 22050 -c 1 -e ima-adpcm", "0.05 sine 440 sine 3000");
	const std::string raw = file("block.raw");
	// The script copies the first block of the WAVE into the raw layout the ADPCM decoder reads.
	ASSERT_TRUE(fixtureScript("raw-from-wav-block " + wave + " " + raw));
	const std::vector<short> expected = soxDecode(wave);
	ASSERT_GE(expected.size(), 505u);
	CSoundDecoderADPCM decoder(raw.c_str());
	EXPECT_EQ(22050, decoder.GetSamplingRate());
	EXPECT_EQ(2, decoder.GetChannel());
	// -1 for both: the raw decoder gives no length in advance.
	EXPECT_EQ(-1, decoder.GetPCMSize());
	EXPECT_EQ(-1, decoder.GetTotalSamples());
	const std::vector<short> decoded = decodeAll(decoder, decoder.GetNumSamplesPerDecode(1837), 2);
	// The block's 505 samples less the header predictor give 504 frames, each mono sample written
	// to both channels of a stereo frame.
	ASSERT_EQ(504u * 2, decoded.size());
	for (size_t i = 0; i < 504; ++i)
	{
		// Shifted by one: sox's first sample is the block header's predictor, which the raw
		// decoder does not output.
		ASSERT_EQ(expected[i + 1], decoded[2 * i]) << i;
		ASSERT_EQ(expected[i + 1], decoded[2 * i + 1]) << i;
	}
	EXPECT_TRUE(decoder.IsAtEnd());
}

TEST_F(SoundDecoder, RawAdpcmStreamFollowsSoxRawImaDecoding)
{
	// sox's raw IMA codec multiplies the step where the standard adds shifted steps, so its
	// samples differ from the standard's by small rounding amounts: compare the waveforms.
	const std::string ima = make("stream.ima", "-r 22050 -c 1 -t ima", "2 sine 440");
	const std::string raw = file("stream.raw");
	ASSERT_TRUE(fixtureScript("raw-from-ima " + ima + " " + raw));
	const std::vector<short> expected = soxDecode(ima, "-t ima -r 22050 -c 1");
	// 2 s at 22050 Hz is 44100 samples.
	ASSERT_EQ(44100u, expected.size());
	CSoundDecoderADPCM decoder(raw.c_str());
	// A request far beyond the 4096-byte read buffer is read in pieces.
	const std::vector<short> decoded = decodeAll(decoder, 30000, 2);
	ASSERT_EQ(expected.size() * 2, decoded.size());
	double difference = 0.0;
	for (size_t i = 0; i < expected.size(); ++i)
	{
		const double d = static_cast<double>(decoded[2 * i]) - expected[i];
		difference += d * d;
		// Both channels of each frame carry the same sample.
		ASSERT_EQ(decoded[2 * i], decoded[2 * i + 1]);
	}
	// The RMS of the difference must stay below 2% of the signal's RMS.
	const double noise = std::sqrt(difference / static_cast<double>(expected.size()));
	EXPECT_LT(noise, soundtest::rms(expected) * 0.02);
}

TEST_F(SoundDecoder, RawAdpcmEndAndLooping)
{
	const std::string ima = make("short.ima", "-r 22050 -c 1 -t ima", "1000s sine 440", "22050");
	const std::string raw = file("short.raw");
	ASSERT_TRUE(fixtureScript("raw-from-ima " + ima + " " + raw));
	// 1000 samples are 500 bytes; 1837 frames per decode is rounded up to an even count so
	// that a full decode is never one frame short.
	CSoundDecoderADPCM decoder(raw.c_str());
	const int perDecode = decoder.GetNumSamplesPerDecode(1837);
	EXPECT_EQ(1838, perDecode);
	std::vector<short> first(static_cast<size_t>(perDecode) * 2), again(first.size());
	// With looping off the first call gets 600 of 1000 frames, the second only the 400 left, which
	// ends the stream, and a third gets nothing.
	EXPECT_EQ(600, decoder.Decode(first.data(), 600, false));
	EXPECT_FALSE(decoder.IsAtEnd());
	EXPECT_EQ(400, decoder.Decode(again.data(), 600, false));
	EXPECT_TRUE(decoder.IsAtEnd());
	EXPECT_EQ(0, decoder.Decode(again.data(), 600, false));

	CSoundDecoderADPCM looping(raw.c_str());
	// With looping on, a call for 1838 frames returns the 1000 up to the end without wrapping, and
	// the next starts over with the same frames.
	EXPECT_EQ(1000, looping.Decode(first.data(), perDecode, true));
	EXPECT_FALSE(looping.IsAtEnd());
	EXPECT_EQ(1000, looping.Decode(again.data(), perDecode, true));
	EXPECT_EQ(first, again);
}

TEST_F(SoundDecoder, StoredStepIndexBeyondTheTableIsClamped)
{
	// A hostile raw file whose initial state names step index 200: it decodes as index 88,
	// the last entry of the step table, and never reads past the table.
	const std::string ima = make("index.ima", "-r 22050 -c 1 -t ima", "2000s sine 440", "22050");
	const std::string raw = file("index.raw");
	ASSERT_TRUE(fixtureScript("raw-from-ima " + ima + " " + raw));
	const std::string hostile = file("index_200.raw");
	const std::string clamped = file("index_88.raw");
	// The patch writes the step index into the upper 16 bits of the 32-bit word at offset 40, 200
	// << 16 here and 88 << 16 below, so the two files differ only there.
	ASSERT_TRUE(fixtureScript("patch " + raw + " " + hostile + " 40 u32 " + std::to_string(200 << 16)));
	ASSERT_TRUE(fixtureScript("patch " + raw + " " + clamped + " 40 u32 " + std::to_string(88 << 16)));
	CSoundDecoderADPCM a(hostile.c_str());
	CSoundDecoderADPCM b(clamped.c_str());
	const std::vector<short> fromHostile = decodeAll(a, 1838, 2);
	// 2000 samples as stereo frames are 4000 values: the file is still read to its end.
	EXPECT_EQ(4000u, fromHostile.size());
	// Equal output to index 88, the last entry of the 89-entry IMA step table, shows that the
	// larger index is clamped.
	EXPECT_EQ(decodeAll(b, 1838, 2), fromHostile);
}
