#pragma once
// Colour and texture animation: each particle plays its material's diffuse-colour and
// texture-transform animations from its own offset, by age or mapped onto its life.
#include "CAnimationTrack.h"
#include "CColladaDatabase.h"
#include "IParticleContext.h"

#include <cmath>

namespace zad
{
namespace ps
{

//! A particle's animation time in whole milliseconds for the key search. Hostile files can give
//! a particle a NaN or huge age: such a time holds at key 0 or saturates.
inline s32 trackTime(f32 ms)
{
	if (!std::isfinite(ms))
		return 0;
	return static_cast<s32>(ms < -2.0e9f ? -2.0e9f : (ms > 2.0e9f ? 2.0e9f : ms));
}

//! The texture matrix at time ms of a texture-transform record: its default offset, rotation
//! and scale, each component replaced by the held key of the channel that targets it.
void sampleTextureTransform(const collada::SAnimation& animation, f32 ms, f32* texMatrix);

template <class P>
class PColorModel : public virtual IParticleContext<P>
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	PColorModel()
		: TextureTransformTrack(nullptr), DiffuseColorTrack(nullptr), AnimKeyMappingType(0), AnimOffset(0),
		  AnimOffsetVariation(0), AnimLength(0), AnimLengthVariation(0), AnimScaleMultiplier(0),
		  AnimScaleMultiplierVariation(0)
	{
		this->registerPParameterStorage(&TextureTransformTrack, "TextureTransformTrack");
		this->registerPParameterStorage(&DiffuseColorTrack, "DiffuseColorTrack");
		this->registerPParameterStorage(&AnimKeyMappingType, "AnimKeyMappingType");
		this->registerPParameter(AnimOffset, "AnimOffset");
		this->registerPParameter(AnimOffsetVariation, "AnimOffsetVariation");
		this->registerPParameter(AnimLength, "AnimLength");
		this->registerPParameter(AnimLengthVariation, "AnimLengthVariation");
		this->registerPParameter(AnimScaleMultiplier, "AnimScaleMultiplier");
		this->registerPParameter(AnimScaleMultiplierVariation, "AnimScaleMultiplierVariation");
	}

	void initPColorModel() override {}
	void initPColor(ParticleItt) override {}
	void applyPColor(ParticleItt) override {}

	void initPColor(ParticleItt first, ParticleItt last) override
	{
		if (!TextureTransformTrack && !DiffuseColorTrack)
			return;
		PSRandom& random = this->getPRand();
		const f32 b = AnimOffset * AnimOffsetVariation;
		const f32 d = AnimLength * AnimLengthVariation;
		for (ParticleItt p = first; p != last; ++p)
		{
			p->animOffset = b != 0 ? AnimOffset + (b * -0.5f + b * random.Randf()) : AnimOffset;
			p->animLength = d != 0 ? AnimLength + (d * -0.5f + d * random.Randf()) : AnimLength;
		}
	}

	void applyPColor(ParticleItt first, ParticleItt last) override
	{
		if (!TextureTransformTrack && !DiffuseColorTrack)
			return;
		collada::IAnimationTrackEx* const colorValues =
			DiffuseColorTrack ? collada::CColladaDatabase::getAnimationTrackEx(*DiffuseColorTrack) : nullptr;
		for (ParticleItt p = first; p != last; ++p)
		{
			const f32 seconds = AnimKeyMappingType == 1
									? p->animOffset + ((p->age * p->animLength) / p->lifetime) * AnimScaleMultiplier
									: p->animOffset + p->age;
			const f32 ms = seconds * 1000;
			if (TextureTransformTrack)
				sampleTextureTransform(*TextureTransformTrack, ms, p->texMatrix);
			if (colorValues)
			{
				s32 key = 0;
				colorValues->getValue(*DiffuseColorTrack, trackTime(ms), &p->color, key, true);
			}
		}
	}

	//! Records of the material's animations; the owner keeps the handles alive.
	const collada::SAnimation* TextureTransformTrack;
	const collada::SAnimation* DiffuseColorTrack;
	s32 AnimKeyMappingType;
	f32 AnimOffset;
	f32 AnimOffsetVariation;
	f32 AnimLength;
	f32 AnimLengthVariation;
	f32 AnimScaleMultiplier;
	f32 AnimScaleMultiplierVariation;
};

} // namespace ps
} // namespace zad
