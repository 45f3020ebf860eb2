// The movie reader's bound on what FFmpeg may allocate at once.
#include "CMovieDecoder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

extern "C" {
#include <libavutil/mem.h>
}

TEST(MovieDecoder, OneAllocationIsBoundedSoAHeaderClaimingGigabytesIsRefused)
{
	cin::CMovieDecoder decoder;
	// A decoder's blocks still come; one past the bound does not.
	void* block = av_malloc(16u << 20);
	EXPECT_NE(nullptr, block);
	av_free(block);
	void* huge = av_malloc(65u << 20);
	EXPECT_EQ(nullptr, huge);
	av_free(huge);

	// 1,851 bytes whose MP4 header made the reader ask for 2,088,533,116 bytes, twice.
	std::ifstream in(std::string(ZAD_FUZZ_REGRESSIONS) + "/fuzz_movie/header-asking-for-2gb.mp4", std::ios::binary);
	const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_EQ(1851u, file.size());
	EXPECT_FALSE(decoder.openMemory(file.data(), file.size()));
	EXPECT_FALSE(decoder.isOpen());
	EXPECT_FALSE(decoder.error().empty());
}
