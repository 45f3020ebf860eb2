#include "CFPSCounter.h"

#include <cmath>

namespace zad
{
namespace video
{

namespace
{
const u32 PeriodMilliseconds = 1500;
} // namespace

CFPSCounter::CFPSCounter()
	: FPS(60), Primitive(0), StartTime(0), FramesCounted(0), PrimitivesCounted(0), PrimitiveAverage(0),
	  PrimitiveTotal(0), DrawCalls(0), DrawCalls2D(0), TextureBindings(0)
{
}

void CFPSCounter::registerFrame(u32 now, u32 primitives, u32 drawCalls, u32 drawCalls2D, u32 textureBindings)
{
	Primitive = primitives;
	PrimitiveTotal += primitives;
	DrawCalls = drawCalls;
	DrawCalls2D = drawCalls2D;
	TextureBindings = textureBindings;
	++FramesCounted;
	PrimitivesCounted += primitives;

	const u32 elapsed = now - StartTime; // unsigned: a wrapped clock still gives the distance
	if (elapsed < PeriodMilliseconds)
		return;

	const f32 inv = 1.0f / static_cast<f32>(elapsed);
	// 1000 × count is taken in unsigned 32-bit arithmetic, as the counter always has.
	FPS = static_cast<s32>(std::ceil(static_cast<f32>(1000u * FramesCounted) * inv));
	PrimitiveAverage = static_cast<u32>(std::ceil(static_cast<f32>(1000u * PrimitivesCounted) * inv));
	FramesCounted = 0;
	PrimitivesCounted = 0;
	StartTime = now;
}

} // namespace video
} // namespace zad
