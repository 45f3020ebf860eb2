/*
 * Checks the process-wide helpers from os.h and the operating-system operator. The randomizer
 * tests reset the shared static seed first, because each rand call advances that one seed for
 * every caller in the process. Byte swapping is checked by value for signed and unsigned 16- and
 * 32-bit types, by the order of bytes in memory, and for a float by its bit pattern. The operator
 * tests create COSOperator on the heap and release it with drop.
 */
#include "COSOperator.h"
#include "os.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace zad;

TEST(Randomizer, MatchesMultiplicativeGeneratorInWideArithmetic)
{
	// Schrage's method must give exactly seed * 40692 mod 2147483399, here in 64 bits.
	os::Randomizer::reset();
	s64 reference = 0x0F0F0F0F;
	for (int i = 0; i < 100000; ++i)
	{
		// The reference recomputes each step directly in 64 bits, where seed * 40692 cannot
		// overflow, so any divergence points at the 32-bit implementation.
		reference = reference * 40692 % 2147483399;
		const s32 drawn = os::Randomizer::rand();
		ASSERT_EQ(reference, drawn) << "draw " << i;
		// Every draw must lie between 1 and the modulus minus 1.
		ASSERT_GE(drawn, 1);
		ASSERT_LT(drawn, 2147483399);
	}
}

TEST(Randomizer, ResetRestartsTheSequence)
{
	os::Randomizer::reset();
	const s32 first = os::Randomizer::rand();
	const s32 second = os::Randomizer::rand();
	os::Randomizer::rand();
	os::Randomizer::reset();
	// reset puts the seed back to 0x0F0F0F0F, the same start the wide reference in the previous
	// test uses.
	EXPECT_EQ(0x0F0F0F0F, os::Randomizer::seed);
	EXPECT_EQ(first, os::Randomizer::rand());
	EXPECT_EQ(second, os::Randomizer::rand());
}

TEST(Byteswap, ReversesBytesOfEachWidth)
{
	EXPECT_EQ(0x3412u, os::Byteswap::byteswap(static_cast<u16>(0x1234)));
	// 0x00FF swapped is 0xFF00, which read as a signed 16-bit value is -256.
	EXPECT_EQ(-256, os::Byteswap::byteswap(static_cast<s16>(0x00FF)));
	EXPECT_EQ(static_cast<s16>(0x3412), os::Byteswap::byteswap(static_cast<s16>(0x1234)));
	EXPECT_EQ(0x11223344u, os::Byteswap::byteswap(static_cast<u32>(0x44332211)));
	EXPECT_EQ(static_cast<s32>(0xFF000080u), os::Byteswap::byteswap(static_cast<s32>(0x800000FF)));

	const u8 bytes[4] = {0x11, 0x22, 0x33, 0x44};
	u32 value;
	// Going through memcpy looks at the value's bytes in memory order, so the check holds on
	// either byte order: the stored bytes come out reversed.
	std::memcpy(&value, bytes, 4);
	const u32 swapped = os::Byteswap::byteswap(value);
	u8 out[4];
	std::memcpy(out, &swapped, 4);
	EXPECT_EQ(0x44, out[0]);
	EXPECT_EQ(0x33, out[1]);
	EXPECT_EQ(0x22, out[2]);
	EXPECT_EQ(0x11, out[3]);
}

TEST(Byteswap, FloatSwapsItsBitPattern)
{
	const f32 one = 1.0f; // 0x3F800000
	const f32 swapped = os::Byteswap::byteswap(one);
	u32 bits;
	std::memcpy(&bits, &swapped, 4);
	// 1.0f has the bits 0x3F800000, so the reversed bytes read 0x0000803F; swapping a second time
	// must restore 1.0f.
	EXPECT_EQ(0x0000803Fu, bits);
	EXPECT_EQ(one, os::Byteswap::byteswap(swapped));
}

TEST(OSOperator, AnswersVersionTextAsWideText)
{
	COSOperator* op = new COSOperator("SDL Version 1.2.15");
	// The narrow version text given to the constructor comes back unchanged as wide text.
	EXPECT_EQ(std::wstring(L"SDL Version 1.2.15"), std::wstring(op->getOperationSystemVersion()));
	op->drop();
}

TEST(OSOperator, ReportsNoClipboardSpeedOrMemory)
{
	COSOperator* op = new COSOperator("x");
	op->copyToClipboard("ignored");
	EXPECT_EQ(nullptr, op->getTextFromClipboard());
	// Outputs are preset to sentinel values so the test can see they stay untouched when the call
	// returns false.
	u32 mhz = 77;
	EXPECT_FALSE(op->getProcessorSpeedMHz(&mhz));
	EXPECT_EQ(77u, mhz);
	u32 total = 11;
	u32 available = 22;
	EXPECT_FALSE(op->getSystemMemory(&total, &available));
	EXPECT_EQ(11u, total);
	EXPECT_EQ(22u, available);
	op->drop();
}
