#include "CPVRTCDecoder.h"

namespace zad
{
namespace video
{

namespace
{
//! A block colour widened to 5 bits of red, green and blue and 4 bits of alpha.
struct SColor5554
{
	s32 R, G, B, A;
};

//! One block as the decoder reads it.
struct SPVRTCBlock
{
	//! Colour A (low half of the colour word) and colour B (high half).
	SColor5554 Colors[2];
	//! The modulation word, with the 2-bit interpolation flags already replaced.
	u32 Modulation;
	//! Bit 0 of the colour word: punch-through at 4 bits per pixel, interpolated modulation at 2.
	bool ModeBit;
	//! 2 bits per pixel, interpolated pixels: 0 from all four neighbours, 1 left and right
	//! only, 2 above and below only.
	u32 Interpolation;
};

enum
{
	InterpolateBoth = 0,
	InterpolateHorizontal = 1,
	InterpolateVertical = 2
};

s32 expand4To5(u32 v)
{
	return static_cast<s32>((v << 1) | (v >> 3));
}

s32 expand3To5(u32 v)
{
	return static_cast<s32>((v << 2) | (v >> 1));
}

//! Opaque colours are 5:5:5 (colour A gives up the lowest blue bit to the mode bit); with the
//! top bit clear a colour is 3 bits of alpha and 4:4:4 (colour A: 4:4:3).
SColor5554 unpackColor(u32 half, bool isColorA)
{
	SColor5554 c;
	if (half & 0x8000)
	{
		c.R = static_cast<s32>((half >> 10) & 31);
		c.G = static_cast<s32>((half >> 5) & 31);
		c.B = isColorA ? expand4To5((half >> 1) & 15) : static_cast<s32>(half & 31);
		c.A = 15;
	}
	else
	{
		c.A = static_cast<s32>(((half >> 12) & 7) << 1);
		c.R = expand4To5((half >> 8) & 15);
		c.G = expand4To5((half >> 4) & 15);
		c.B = isColorA ? expand3To5((half >> 1) & 7) : expand4To5(half & 15);
	}
	return c;
}

bool isPowerOfTwo(u32 v)
{
	return v != 0 && (v & (v - 1)) == 0;
}

class CPVRTCLevel
{
public:
	CPVRTCLevel(const u8* data, u32 blocksX, u32 blocksY, bool twoBitsPerPixel)
		: Data(data), BlocksX(blocksX), BlocksY(blocksY), TwoBits(twoBitsPerPixel),
		  BlockWidth(twoBitsPerPixel ? 8 : 4), Width(blocksX * BlockWidth), Height(blocksY * 4)
	{
	}

	void decodePixel(u32 x, u32 y, bool hasAlpha, u8* out) const
	{
		// Each block's colours sit at its centre; a pixel blends the four block centres around it.
		const u32 xs = x + Width - BlockWidth / 2;
		const u32 ys = y + Height - 2;
		const u32 bx0 = (xs / BlockWidth) % BlocksX;
		const u32 by0 = (ys / 4) % BlocksY;
		const u32 bx1 = (bx0 + 1) % BlocksX;
		const u32 by1 = (by0 + 1) % BlocksY;
		const s32 fx = static_cast<s32>(xs % BlockWidth);
		const s32 fy = static_cast<s32>(ys % 4);
		const s32 bw = static_cast<s32>(BlockWidth);
		const SPVRTCBlock p = readBlock(bx0, by0);
		const SPVRTCBlock q = readBlock(bx1, by0);
		const SPVRTCBlock r = readBlock(bx0, by1);
		const SPVRTCBlock s = readBlock(bx1, by1);
		const s32 wp = (bw - fx) * (4 - fy);
		const s32 wq = fx * (4 - fy);
		const s32 wr = (bw - fx) * fy;
		const s32 ws = fx * fy;

		u8 ends[2][4];
		for (u32 i = 0; i < 2; ++i)
		{
			s32 red = p.Colors[i].R * wp + q.Colors[i].R * wq + r.Colors[i].R * wr + s.Colors[i].R * ws;
			s32 green = p.Colors[i].G * wp + q.Colors[i].G * wq + r.Colors[i].G * wr + s.Colors[i].G * ws;
			s32 blue = p.Colors[i].B * wp + q.Colors[i].B * wq + r.Colors[i].B * wr + s.Colors[i].B * ws;
			s32 alpha = p.Colors[i].A * wp + q.Colors[i].A * wq + r.Colors[i].A * wr + s.Colors[i].A * ws;
			if (TwoBits)
			{
				// The weights of 8 × 4 blocks sum to 32, twice those of 4 × 4 blocks.
				red >>= 1;
				green >>= 1;
				blue >>= 1;
				alpha >>= 1;
			}
			// Sixteen times a 5-bit value to 8 bits (bit replication), and sixteen times a 4-bit alpha.
			ends[i][0] = static_cast<u8>((red >> 1) + (red >> 6));
			ends[i][1] = static_cast<u8>((green >> 1) + (green >> 6));
			ends[i][2] = static_cast<u8>((blue >> 1) + (blue >> 6));
			ends[i][3] = static_cast<u8>(alpha + (alpha >> 4));
		}

		bool punchThrough = false;
		const s32 weight = modulation(x, y, punchThrough);
		for (u32 c = 0; c < 4; ++c)
			out[c] = static_cast<u8>((ends[0][c] * (8 - weight) + ends[1][c] * weight) >> 3);
		if (punchThrough)
			out[3] = 0;
		if (!hasAlpha)
			out[3] = 255;
	}

private:
	//! Blocks are stored in Morton order: the bits of the block row and column interleaved (row
	//! bit lowest) as far as the smaller side reaches, the remaining bits of the larger side on top.
	u64 blockIndex(u32 bx, u32 by) const
	{
		const u32 smaller = BlocksX < BlocksY ? BlocksX : BlocksY;
		u64 index = 0;
		u32 shift = 0;
		for (u32 bit = 1; bit < smaller; bit <<= 1, ++shift)
		{
			if (by & bit)
				index |= static_cast<u64>(1) << (2 * shift);
			if (bx & bit)
				index |= static_cast<u64>(1) << (2 * shift + 1);
		}
		index |= static_cast<u64>((bx | by) >> shift) << (2 * shift);
		return index;
	}

	SPVRTCBlock readBlock(u32 bx, u32 by) const
	{
		const u8* b = Data + blockIndex(bx, by) * 8;
		SPVRTCBlock block;
		block.Modulation = static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
						   (static_cast<u32>(b[3]) << 24);
		const u32 colors = static_cast<u32>(b[4]) | (static_cast<u32>(b[5]) << 8) | (static_cast<u32>(b[6]) << 16) |
						   (static_cast<u32>(b[7]) << 24);
		block.Colors[0] = unpackColor(colors & 0xFFFF, true);
		block.Colors[1] = unpackColor(colors >> 16, false);
		block.ModeBit = (colors & 1) != 0;
		block.Interpolation = InterpolateBoth;
		if (TwoBits && block.ModeBit)
		{
			// The low bit of the first stored value flags one-direction interpolation, and the low
			// bit of the value at (4, 2) picks vertical; both then take the copy of their high bit.
			u32& m = block.Modulation;
			if (m & 1)
			{
				block.Interpolation = (m & (1u << 20)) ? InterpolateVertical : InterpolateHorizontal;
				m = (m & (1u << 21)) ? (m | (1u << 20)) : (m & ~(1u << 20));
			}
			m = (m & 2) ? (m | 1u) : (m & ~1u);
		}
		return block;
	}

	//! The weight of colour B (0 to 8) of a pixel whose value is stored in its block.
	s32 storedWeight(u32 x, u32 y, const SPVRTCBlock& block, bool& punchThrough) const
	{
		static const s32 standard[4] = {0, 3, 5, 8};
		static const s32 punch[4] = {0, 4, 4, 8};
		const u32 lx = x % BlockWidth;
		const u32 ly = y % 4;
		if (!TwoBits)
		{
			const u32 value = (block.Modulation >> ((ly * 4 + lx) * 2)) & 3;
			punchThrough = block.ModeBit && value == 2;
			return block.ModeBit ? punch[value] : standard[value];
		}
		if (!block.ModeBit)
			return ((block.Modulation >> (ly * 8 + lx)) & 1) ? 8 : 0;
		// Only the pixels of even x + y are stored, 2 bits each in row order.
		const u32 k = ly * 4 + lx / 2;
		return standard[(block.Modulation >> (2 * k)) & 3];
	}

	s32 weightAt(u32 x, u32 y) const
	{
		bool unused = false;
		x %= Width;
		y %= Height;
		return storedWeight(x, y, readBlock(x / BlockWidth, y / 4), unused);
	}

	s32 modulation(u32 x, u32 y, bool& punchThrough) const
	{
		const SPVRTCBlock block = readBlock(x / BlockWidth, y / 4);
		if (!TwoBits || !block.ModeBit || ((x ^ y) & 1) == 0)
			return storedWeight(x, y, block, punchThrough);
		// A pixel between stored ones averages its neighbours, across block edges and wrapping.
		const u32 left = x + Width - 1;
		const u32 up = y + Height - 1;
		if (block.Interpolation == InterpolateHorizontal)
			return (weightAt(left, y) + weightAt(x + 1, y) + 1) >> 1;
		if (block.Interpolation == InterpolateVertical)
			return (weightAt(x, up) + weightAt(x, y + 1) + 1) >> 1;
		return (weightAt(left, y) + weightAt(x + 1, y) + weightAt(x, up) + weightAt(x, y + 1) + 2) >> 2;
	}

	const u8* Data;
	u32 BlocksX;
	u32 BlocksY;
	bool TwoBits;
	u32 BlockWidth;
	u32 Width;
	u32 Height;
};
} // namespace

u32 getPVRTCBlocksX(u32 width, bool twoBitsPerPixel)
{
	const u32 blocks = width / (twoBitsPerPixel ? 8 : 4);
	return blocks < 2 ? 2 : blocks;
}

u32 getPVRTCBlocksY(u32 height)
{
	const u32 blocks = height / 4;
	return blocks < 2 ? 2 : blocks;
}

u64 getPVRTCLevelSize(u32 width, u32 height, bool twoBitsPerPixel)
{
	return static_cast<u64>(getPVRTCBlocksX(width, twoBitsPerPixel)) * getPVRTCBlocksY(height) * 8;
}

bool decodePVRTC(const u8* data, u64 dataSize, u32 width, u32 height, bool twoBitsPerPixel, bool hasAlpha,
				 u8* rgba)
{
	const u32 blocksX = getPVRTCBlocksX(width, twoBitsPerPixel);
	const u32 blocksY = getPVRTCBlocksY(height);
	if (!data || !rgba || !isPowerOfTwo(blocksX) || !isPowerOfTwo(blocksY))
		return false;
	// A side that is not a whole number of blocks would reach past the last block.
	if (static_cast<u64>(width) > static_cast<u64>(blocksX) * (twoBitsPerPixel ? 8 : 4) ||
		static_cast<u64>(height) > static_cast<u64>(blocksY) * 4)
		return false;
	if (getPVRTCLevelSize(width, height, twoBitsPerPixel) > dataSize)
		return false;
	const CPVRTCLevel level(data, blocksX, blocksY, twoBitsPerPixel);
	for (u32 y = 0; y < height; ++y)
	{
		u8* row = rgba + static_cast<u64>(y) * width * 4;
		for (u32 x = 0; x < width; ++x)
			level.decodePixel(x, y, hasAlpha, row + static_cast<u64>(x) * 4);
	}
	return true;
}

} // namespace video
} // namespace zad
