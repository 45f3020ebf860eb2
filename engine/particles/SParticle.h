#pragma once
// One particle: a plain record the models read and write in place.
#include "SColor.h"
#include "vector3d.h"

namespace zad
{
namespace ps
{

struct SParticle
{
	core::vector3d<f32> position;
	//! Units per second.
	core::vector3d<f32> velocity;
	video::SColor color;
	//! 2×3 texture-coordinate transform, row by row: u' = m0·u + m1·v + m2, v' = m3·u + m4·v + m5.
	f32 texMatrix[6];
	//! Seconds into the material animations at birth, and the animation's length.
	f32 animOffset;
	f32 animLength;
	//! Seconds since birth, and seconds the particle lives.
	f32 age;
	f32 lifetime;
	//! Edge length of the particle's quad now, and when full-grown.
	f32 currentSize;
	f32 targetSize;

	//! The value a newly born particle starts from.
	static SParticle born()
	{
		SParticle p;
		p.color = video::SColor(0xFFFFFFFFu);
		p.texMatrix[0] = 1;
		p.texMatrix[1] = 0;
		p.texMatrix[2] = 0;
		p.texMatrix[3] = 0;
		p.texMatrix[4] = 1;
		p.texMatrix[5] = 0;
		p.animOffset = p.animLength = 0;
		p.age = p.lifetime = p.currentSize = p.targetSize = 0;
		return p;
	}
};

} // namespace ps
} // namespace zad
