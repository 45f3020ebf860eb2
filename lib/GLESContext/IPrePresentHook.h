#pragma once
// Something drawn over the frame at the last moment before a swap shows it. The movie
// library draws its pictures this way: whatever the caller drew (or cleared) before the swap,
// the picture still reaches the screen, in the thread that owns the context.

namespace zad
{
namespace platform
{
class IPrePresentHook
{
public:
	virtual ~IPrePresentHook() {}
	//! Called with the context current, right before the frame (width x height pixels) is
	//! presented. Must leave the GL state as it found it.
	virtual void drawBeforePresent(unsigned int width, unsigned int height) = 0;
};
} // namespace platform
} // namespace zad
