#pragma once
// A key-frame mesh of the MD2 format: four animation frames per key frame, animations known by
// a fixed table of frame ranges and by the names the file's frames carry.
#include "IAnimatedMesh.h"

namespace zad
{
namespace scene
{

//! Rows of the fixed animation table.
enum EMD2_ANIMATION_TYPE
{
	EMAT_STAND = 0,
	EMAT_RUN,
	EMAT_ATTACK,
	EMAT_PAIN_A,
	EMAT_PAIN_B,
	EMAT_PAIN_C,
	EMAT_JUMP,
	EMAT_FLIP,
	EMAT_SALUTE,
	EMAT_FALLBACK,
	EMAT_WAVE,
	EMAT_POINT,
	EMAT_CROUCH_STAND,
	EMAT_CROUCH_WALK,
	EMAT_CROUCH_ATTACK,
	EMAT_CROUCH_PAIN,
	EMAT_CROUCH_DEATH,
	EMAT_DEATH_FALLBACK,
	EMAT_DEATH_FALLFORWARD,
	EMAT_DEATH_FALLBACKSLOW,
	EMAT_BOOM,
	EMAT_COUNT
};

class IAnimatedMeshMD2 : public IAnimatedMesh
{
public:
	//! Frames (four per key frame) and speed in frames per second of a table row; a type past
	//! the table leaves the outputs unchanged.
	virtual void getFrameLoop(EMD2_ANIMATION_TYPE type, s32& outBegin, s32& outEnd, s32& outFPS) const = 0;
	//! The same for the first animation of exactly that name; false for none.
	virtual bool getFrameLoop(const c8* name, s32& outBegin, s32& outEnd, s32& outFPS) const = 0;
	virtual s32 getAnimationCount() const = 0;
	//! Null when the index is not below the count.
	virtual const c8* getAnimationName(s32 nr) const = 0;
};

} // namespace scene
} // namespace zad
