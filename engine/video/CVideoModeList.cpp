/*
 * Holds the distinct video modes a device reports, sorted after each addition, together with the
 * desktop mode, and answers index-checked queries about them.
 */
#include "CVideoModeList.h"

namespace zad
{
namespace video
{

CVideoModeList::CVideoModeList()
{
	// The desktop reads as 0 × 0 at depth 0 until setDesktop is called.
	Desktop.depth = 0;
	Desktop.size = core::dimension2d<s32>(0, 0);
}

void CVideoModeList::addMode(const core::dimension2d<s32>& size, s32 depth)
{
	SVideoMode mode;
	mode.size = size;
	mode.depth = depth;
	// A mode equal to one already listed is ignored, so each size and depth pair appears once.
	for (u32 i = 0; i < VideoModes.size(); ++i)
		if (VideoModes[i] == mode)
			return;
	VideoModes.push_back(mode);
	// Re-sorting after each addition can shift the indices of modes added earlier.
	VideoModes.sort();
}

void CVideoModeList::setDesktop(s32 desktopDepth, const core::dimension2d<s32>& desktopSize)
{
	Desktop.depth = desktopDepth;
	Desktop.size = desktopSize;
}

s32 CVideoModeList::getVideoModeCount() const
{
	return static_cast<s32>(VideoModes.size());
}

bool CVideoModeList::isValidIndex(s32 modeNumber) const
{
	return modeNumber >= 0 && static_cast<u32>(modeNumber) < VideoModes.size();
}

core::dimension2d<s32> CVideoModeList::getVideoModeResolution(s32 modeNumber) const
{
	// Any out-of-range index, negative included, gives 0 × 0 instead of failing.
	if (!isValidIndex(modeNumber))
		return core::dimension2d<s32>(0, 0);
	return VideoModes[modeNumber].size;
}

s32 CVideoModeList::getVideoModeDepth(s32 modeNumber) const
{
	if (!isValidIndex(modeNumber))
		return 0;
	return VideoModes[modeNumber].depth;
}

const core::dimension2d<s32>& CVideoModeList::getDesktopResolution() const
{
	return Desktop.size;
}

s32 CVideoModeList::getDesktopDepth() const
{
	return Desktop.depth;
}

} // namespace video
} // namespace zad
