#pragma once
// Driver type codes, answered by drivers, their textures and their bindings.
#include "zadTypes.h"

namespace zad
{
namespace video
{

enum E_DRIVER_TYPE : s32
{
	EDT_NULL = 0,
	//! The common GL layer, its textures and bindings.
	EDT_COMMON_GL = 8,
	//! Asked of the device for the GL ES 1.x driver.
	EDT_OGLES1 = 9,
	//! Answered by the GL ES 1.x driver and by every texture it makes.
	EDT_OGLES1_IMPL = 10
};

} // namespace video
} // namespace zad
