#pragma once
#include "IReferenceCounted.h"
#include "position2d.h"
#include "rect.h"

namespace zad
{
namespace gui
{
//! The mouse cursor of the window (the last touch on the phone).
class ICursorControl : public virtual IReferenceCounted
{
public:
	virtual void setVisible(bool visible) = 0;
	virtual bool isVisible() const = 0;
	virtual void setPosition(const core::position2d<f32>& pos) = 0;
	virtual void setPosition(f32 x, f32 y) = 0;
	virtual void setPosition(const core::position2d<s32>& pos) = 0;
	virtual void setPosition(s32 x, s32 y) = 0;
	virtual core::position2d<s32> getPosition() = 0;
	virtual core::position2d<f32> getRelativePosition() = 0;
	virtual void setReferenceRect(core::rect<s32>* rect = nullptr) = 0;
	virtual ~ICursorControl() {}
};
} // namespace gui
} // namespace zad
