/*
 * Implements the run-length codec on module-wide counters and buffers that each public call resets
 * first. Encoding slides a three-byte window (tmpbuf places 1 to 3) over the input. Three equal
 * bytes hand control to process_comp, which extends the run and writes a repeat record. Other
 * bytes go through process_uncomp into outbuf, which is written as one literal record when it
 * reaches 128 bytes or a run begins. The encoder writes through put_byte; decoding reads the input
 * directly.
 */
#include "rle.h"

namespace zad
{
namespace core
{
namespace
{
//! What get_byte answers at the end of the input ("EOD").
const s32 EOD = 0x454F44;

//! Result codes of process_comp.
enum ERunEnd
{
	// rle_encode only tests for RUN_INPUT_END; after a full or broken run its loop continues.
	RUN_FULL = 1,
	RUN_BROKEN = 2,
	RUN_INPUT_END = 3
};

// Bounds both record kinds: a literal control of count − 1 stays in 0 to 127, and a run control of
// length − 1 + 128 stays in 128 to 255.
const s32 kMaxRecord = 128;

// Module-wide codec state, reset at the start of each encode or decode. Counts are 64-bit:
// a decode may describe up to 64 times its input.
s64 nCodedBytes = 0;
s64 nDecodedBytes = 0;
s64 nReadedBytes = 0;
u8 tmpbuf[4] = {0, 0, 0, 0}; // places 1 to 3
s32 tmpbuf_cnt = 0;
u8 outbuf[kMaxRecord];
s32 outbuf_cnt = 0;

// The read position is shared with process_comp, so bytes consumed by a run are never seen by the
// encoder loop.
s32 get_byte(u8* ch, const u8* input, s32 inputSize)
{
	if (nReadedBytes >= inputSize)
		return EOD;
	*ch = input[nReadedBytes++];
	return 0;
}

void put_byte(u8 ch, u8* output, s32 outputSize)
{
	if (nCodedBytes >= outputSize)
		return;
	output[nCodedBytes++] = ch;
	if (nCodedBytes < outputSize)
		output[nCodedBytes] = 0;
}

void flush_outbuf(u8* output, s32 outputSize)
{
	if (outbuf_cnt == 0)
		return;
	// The control byte is the count minus one: five literals are written as 4 followed by the five
	// bytes.
	put_byte(static_cast<u8>(outbuf_cnt - 1), output, outputSize);
	for (s32 i = 0; i < outbuf_cnt; ++i)
		put_byte(outbuf[i], output, outputSize);
	outbuf_cnt = 0;
}

void process_uncomp(u8 ch, u8* output, s32 outputSize)
{
	// outbuf cannot overflow because it is flushed as soon as it holds 128 bytes.
	outbuf[outbuf_cnt++] = ch;
	if (outbuf_cnt == kMaxRecord)
		flush_outbuf(output, outputSize);
}

//! Entered with three equal bytes in the window; extends the run and writes its record.
ERunEnd process_comp(const u8* input, s32 inputSize, u8* output, s32 outputSize)
{
	// Pending literals go out before the run record, so the output keeps the input order.
	flush_outbuf(output, outputSize);
	const u8 runByte = tmpbuf[1];
	s32 length = 3;
	u8 ch = 0;
	for (;;)
	{
		if (get_byte(&ch, input, inputSize) == EOD)
		{
			// A run of 5 that reaches the end of the input writes 132; the decoder repeats the
			// byte 132 − 127 = 5 times.
			put_byte(static_cast<u8>(length - 1 + 128), output, outputSize);
			put_byte(runByte, output, outputSize);
			tmpbuf_cnt = 0;
			return RUN_INPUT_END;
		}
		if (ch != runByte)
		{
			put_byte(static_cast<u8>(length - 1 + 128), output, outputSize);
			put_byte(runByte, output, outputSize);
			// The byte that broke the run becomes the first window place, so it can start a run of
			// its own.
			tmpbuf[1] = ch;
			tmpbuf_cnt = 1;
			return RUN_BROKEN;
		}
		if (++length == kMaxRecord)
		{
			// 0xFF is 128 − 1 + 128, a repeat of 128. An empty window makes the next byte start
			// afresh.
			put_byte(0xFF, output, outputSize);
			put_byte(runByte, output, outputSize);
			tmpbuf_cnt = 0;
			return RUN_FULL;
		}
	}
}

// Must run at the start of each public call, since the counters and buffers are shared.
void resetState()
{
	nCodedBytes = 0;
	nDecodedBytes = 0;
	nReadedBytes = 0;
	tmpbuf_cnt = 0;
	outbuf_cnt = 0;
}
} // namespace

s32 rle_decode(const u8* input, s32 inputSize, u8* output, s32 outputSize)
{
	resetState();
	// A null pointer or negative size is treated as empty, so nothing is read or stored.
	if (!input || inputSize < 0)
		inputSize = 0;
	if (!output || outputSize < 0)
		outputSize = 0;

	while (nReadedBytes < inputSize)
	{
		const u8 control = input[nReadedBytes++];
		if (control > 127)
		{
			// A run control in the last input byte has no value byte, so decoding stops there.
			if (nReadedBytes >= inputSize)
				break;
			const u8 value = input[nReadedBytes++];
			// Control 130 gives 130 − 127 = 3 copies.
			for (s32 i = 0; i < control - 127; ++i)
			{
				if (nDecodedBytes < outputSize)
					output[nDecodedBytes] = value;
				++nDecodedBytes;
			}
		}
		else
		{
			// Control 2 copies 3 literals, fewer if the input ends first.
			for (s32 i = 0; i <= control && nReadedBytes < inputSize; ++i)
			{
				if (nDecodedBytes < outputSize)
					output[nDecodedBytes] = input[nReadedBytes];
				++nReadedBytes;
				++nDecodedBytes;
			}
		}
	}
	// Saturates to the largest s32 instead of wrapping.
	return nDecodedBytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(nDecodedBytes);
}

s32 rle_encode(const u8* input, s32 inputSize, u8* output, s32 outputSize)
{
	resetState();
	if (!input || inputSize < 0)
		inputSize = 0;
	if (!output || outputSize < 0)
		outputSize = 0;

	u8 ch = 0;
	while (get_byte(&ch, input, inputSize) != EOD)
	{
		tmpbuf[++tmpbuf_cnt] = ch;
		if (tmpbuf_cnt < 3)
			continue;

		// For input AAAB, the window fills with A, A, A. process_comp then reads B, writes 130 and
		// A, and leaves B alone in the window.
		if (tmpbuf[1] == tmpbuf[2] && tmpbuf[2] == tmpbuf[3])
		{
			if (process_comp(input, inputSize, output, outputSize) == RUN_INPUT_END)
				break;
			continue;
		}

		process_uncomp(tmpbuf[1], output, outputSize);
		// For ABB, A goes out as a literal and BB is kept. For ABC, A and B go out and C is kept.
		if (tmpbuf[2] == tmpbuf[3])
		{
			// A possible run start: keep both.
			tmpbuf[1] = tmpbuf[2];
			tmpbuf_cnt = 2;
		}
		else
		{
			process_uncomp(tmpbuf[2], output, outputSize);
			tmpbuf[1] = tmpbuf[3];
			tmpbuf_cnt = 1;
		}
	}

	// One or two bytes left in the window are written as literals.
	for (s32 i = 1; i <= tmpbuf_cnt; ++i)
		process_uncomp(tmpbuf[i], output, outputSize);
	tmpbuf_cnt = 0;
	flush_outbuf(output, outputSize);
	// put_byte never counts past outputSize, so the count fits in s32.
	return static_cast<s32>(nCodedBytes);
}

} // namespace core
} // namespace zad
