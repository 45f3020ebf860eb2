#pragma once
// The device's display modes, kept sorted by width, height and depth and free of duplicates.
#include "IVideoModeList.h"
#include "zadArray.h"

namespace zad
{
namespace video
{

class CVideoModeList : public IVideoModeList
{
public:
	CVideoModeList();

	//! Adds the mode unless an equal one is present, then sorts.
	void addMode(const core::dimension2d<s32>& size, s32 depth);
	void setDesktop(s32 desktopDepth, const core::dimension2d<s32>& desktopSize);

	s32 getVideoModeCount() const override;
	core::dimension2d<s32> getVideoModeResolution(s32 modeNumber) const override;
	s32 getVideoModeDepth(s32 modeNumber) const override;
	const core::dimension2d<s32>& getDesktopResolution() const override;
	s32 getDesktopDepth() const override;

	struct SVideoMode
	{
		core::dimension2d<s32> size;
		//! Bits per pixel.
		s32 depth;

		bool operator==(const SVideoMode& other) const
		{
			return size.Width == other.size.Width && size.Height == other.size.Height && depth == other.depth;
		}

		bool operator<(const SVideoMode& other) const
		{
			if (size.Width != other.size.Width)
				return size.Width < other.size.Width;
			if (size.Height != other.size.Height)
				return size.Height < other.size.Height;
			return depth < other.depth;
		}
	};

private:
	bool isValidIndex(s32 modeNumber) const;

	core::array<SVideoMode> VideoModes;
	SVideoMode Desktop;
};

} // namespace video
} // namespace zad
