// The kit's allocation family is the game's: one definition of SwfAlloc and SwfFree, linked
// into a program that holds both the kit's base and the game's memory families.
#include "tu_types.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(KitMemory, TheKitAllocatesThroughTheGamesSwfFamily)
{
	ASSERT_TRUE(tu_types_validate());
	for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(4096)})
	{
		unsigned char* const block = static_cast<unsigned char*>(SwfAlloc(size, swf::SMH_DEFAULT));
		ASSERT_NE(block, nullptr);
		std::memset(block, 0x5A, size);
		SwfFree(block);
	}
	// The families share one heap: a kit block goes back through the game's release.
	GameFree(SwfAlloc(32));
	SwfFree(nullptr);
}
