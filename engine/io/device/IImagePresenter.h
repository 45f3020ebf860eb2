#pragma once
#include "rect.h"

namespace zad
{
namespace video
{
class IImage;

//! Shows a software image in the window.
class IImagePresenter
{
public:
	virtual ~IImagePresenter() {}
	virtual bool present(IImage* surface, void* windowId = nullptr, core::rect<s32>* src = nullptr) = 0;
};
} // namespace video
} // namespace zad
