#pragma once
// The handle by which a driver attaches its own data to a mesh buffer. The mesh buffer owns it.
#include "EDriverTypes.h"

namespace zad
{
namespace video
{

class IDriverBinding
{
public:
	virtual ~IDriverBinding() {}
	//! The type of the driver that made the binding.
	virtual E_DRIVER_TYPE getDriverType() const = 0;
	//! Called before the binding is deleted.
	virtual void onDelete() {}
};

} // namespace video
} // namespace zad
