#pragma once
// Frame statistics of the driver: fed once per endScene with the clock and the frame's counts;
// every 1.5 seconds it recomputes frames and primitives per second.
#include "zadTypes.h"

namespace zad
{
namespace video
{

class CFPSCounter
{
public:
	CFPSCounter();

	//! now is the real-time clock in milliseconds.
	void registerFrame(u32 now, u32 primitives, u32 drawCalls, u32 drawCalls2D, u32 textureBindings);

	s32 getFPS() const { return FPS; }
	u32 getPrimitive() const { return Primitive; }
	u32 getPrimitiveAverage() const { return PrimitiveAverage; }
	u32 getPrimitiveTotal() const { return PrimitiveTotal; }
	u32 getDrawCalls() const { return DrawCalls; }
	u32 getDrawCalls2D() const { return DrawCalls2D; }
	u32 getTextureBindings() const { return TextureBindings; }

private:
	//! Frames per second of the last completed period; 60 until the first one ends.
	s32 FPS;
	//! Primitives of the last frame.
	u32 Primitive;
	u32 StartTime;
	u32 FramesCounted;
	u32 PrimitivesCounted;
	//! Primitives per second of the last completed period.
	u32 PrimitiveAverage;
	//! Since construction; wraps at 2^32.
	u32 PrimitiveTotal;
	u32 DrawCalls;
	u32 DrawCalls2D;
	u32 TextureBindings;
};

} // namespace video
} // namespace zad
