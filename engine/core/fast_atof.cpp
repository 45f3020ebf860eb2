#include "fast_atof.h"

#include <cfloat>
#include <cmath>

namespace zad
{
namespace core
{
const f32 fast_atof_table[16] = {0.f,
                                 0.1f,
                                 0.01f,
                                 0.001f,
                                 0.0001f,
                                 0.00001f,
                                 0.000001f,
                                 0.0000001f,
                                 0.00000001f,
                                 0.000000001f,
                                 0.0000000001f,
                                 0.00000000001f,
                                 0.000000000001f,
                                 0.0000000000001f,
                                 0.00000000000001f,
                                 0.000000000000001f};

namespace
{
//! Fraction digits that the table can scale; later ones are read over.
const u32 kFractionDigits = 15;
//! Exponent digits stop accumulating here: 10 to this power is beyond any float already.
const u32 kExponentLimit = 100000;

bool isDigit(const c8 c)
{
	return c >= '0' && c <= '9';
}

//! Out-of-range magnitudes become the largest finite float instead of infinity, so that a
//! stray huge number in a data file cannot poison later arithmetic with inf or NaN.
f32 saturate(const f64 value)
{
	if (value > FLT_MAX)
		return FLT_MAX;
	return static_cast<f32>(value);
}

//! Integer digits as the format keeps them: a 32-bit accumulator converted to float. A value
//! that would wrap the accumulator continues in double precision instead.
const c8* readIntegerPart(const c8* in, f32& out)
{
	u32 value = 0;
	f64 wide = 0.0;
	bool isWide = false;
	for (; isDigit(*in); ++in)
	{
		const u32 digit = static_cast<u32>(*in - '0');
		if (!isWide)
		{
			if (value <= (0xFFFFFFFFu - digit) / 10u)
			{
				value = value * 10u + digit;
				continue;
			}
			isWide = true;
			wide = static_cast<f64>(value);
		}
		wide = wide * 10.0 + digit;
	}
	out = isWide ? saturate(wide) : static_cast<f32>(value);
	return in;
}
} // namespace

const c8* fast_atof_move(const c8* in, f32& out)
{
	out = 0.f;
	if (!in)
		return in;

	bool negative = false;
	if (*in == '-')
	{
		negative = true;
		++in;
	}

	f32 value;
	in = readIntegerPart(in, value);

	if (*in == '.')
	{
		++in;
		// 15 digits fit a 64-bit accumulator; the table has no entry for more.
		u64 fraction = 0;
		u32 count = 0;
		for (; isDigit(*in); ++in)
		{
			if (count < kFractionDigits)
			{
				fraction = fraction * 10u + static_cast<u32>(*in - '0');
				++count;
			}
		}
		value += static_cast<f32>(fraction) * fast_atof_table[count];

		// The exponent is consumed only when digits follow "e" or "e-"; otherwise the
		// position stays at the "e" for the caller to see.
		const bool hasSign = in[0] == 'e' && in[1] == '-';
		if (in[0] == 'e' && isDigit(in[hasSign ? 2 : 1]))
		{
			++in;
			const bool negativeExponent = hasSign;
			if (negativeExponent)
				++in;
			u32 exponent = 0;
			for (; isDigit(*in); ++in)
			{
				if (exponent < kExponentLimit)
					exponent = exponent * 10u + static_cast<u32>(*in - '0');
			}
			// Zero stays zero: 0 × 10^huge would be 0 × inf.
			if (value != 0.f)
			{
				const f64 power = pow(10.0, negativeExponent ? -static_cast<f64>(exponent) : static_cast<f64>(exponent));
				value = saturate(static_cast<f64>(value) * power);
			}
		}
	}

	out = negative ? -value : value;
	return in;
}

f32 fast_atof(const c8* text)
{
	f32 value;
	fast_atof_move(text, value);
	return value;
}

} // namespace core
} // namespace zad
