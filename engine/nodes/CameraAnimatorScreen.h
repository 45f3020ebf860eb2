#pragma once
// The screen the camera animators measure mouse-event pixels on when they have no cursor
// control: the node's driver's screen once a frame has told it, a usable size before.
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IVideoDriver.h"
#include "dimension2d.h"

namespace zad
{
namespace scene
{

//! A size with no zero or negative side (640 x 480 stands in), so that dividing by it is safe.
inline core::dimension2d<s32> usableScreen(const core::dimension2d<s32>& size)
{
	return core::dimension2d<s32>(size.Width > 0 ? size.Width : 640, size.Height > 0 ? size.Height : 480);
}

//! The screen of the node's scene manager, or the size given when it has no driver.
inline core::dimension2d<s32> screenOfNode(const ISceneNode* node, const core::dimension2d<s32>& current)
{
	ISceneManager* manager = node ? node->getSceneManager() : nullptr;
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	return driver ? usableScreen(driver->getScreenSize()) : current;
}

} // namespace scene
} // namespace zad
