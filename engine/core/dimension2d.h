/*
 * Holds a width and a height of one numeric type, with component-wise scaling and addition; sizes
 * of screens, textures and images use it.
 */
#pragma once
// Width and height: screen, texture and image sizes.
#include "zadMath.h"

namespace zad
{
namespace core
{
template <class T>
class dimension2d
{
public:
	// The default size is 0 by 0.
	dimension2d() : Width(0), Height(0) {}
	dimension2d(const T& width, const T& height) : Width(width), Height(height) {}

	//! Conversion between instances; float to integer truncates toward zero.
	template <class U>
	explicit dimension2d(const dimension2d<U>& other)
	    : Width(static_cast<T>(other.Width)), Height(static_cast<T>(other.Height))
	{
	}

	bool operator==(const dimension2d<T>& other) const
	{
		// Compares through core::equals rather than ==.
		return core::equals(Width, other.Width) && core::equals(Height, other.Height);
	}
	bool operator!=(const dimension2d<T>& other) const { return !(*this == other); }

	dimension2d<T>& set(const T& width, const T& height)
	{
		Width = width;
		Height = height;
		return *this;
	}

	dimension2d<T> operator*(const T& scale) const { return dimension2d<T>(Width * scale, Height * scale); }
	dimension2d<T>& operator*=(const T& scale)
	{
		Width *= scale;
		Height *= scale;
		return *this;
	}
	// For integer T, a scale of zero is undefined behaviour and other scales truncate: 7 / 2 gives
	// 3.
	dimension2d<T> operator/(const T& scale) const { return dimension2d<T>(Width / scale, Height / scale); }
	dimension2d<T>& operator/=(const T& scale)
	{
		Width /= scale;
		Height /= scale;
		return *this;
	}
	dimension2d<T> operator+(const dimension2d<T>& other) const
	{
		return dimension2d<T>(Width + other.Width, Height + other.Height);
	}
	// With dimension2du, a larger other wraps around instead of going negative.
	dimension2d<T> operator-(const dimension2d<T>& other) const
	{
		return dimension2d<T>(Width - other.Width, Height - other.Height);
	}

	// The product is computed in T: a dimension2du of 65536 by 65536 wraps to 0.
	T getArea() const { return Width * Height; }

	T Width;
	T Height;
};

typedef dimension2d<u32> dimension2du;
typedef dimension2d<s32> dimension2di;
typedef dimension2d<f32> dimension2df;

} // namespace core
} // namespace zad
