#pragma once
// Colour and texture animation: each particle plays its material's diffuse-colour and
// texture-transform animations from its own offset, by age or mapped onto its life.
#include "CAnimationTrack.h"
#include "CColladaDatabase.h"
#include "IParticleContext.h"

#include <cmath>
#include <optional>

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

//! A texture-transform record read once per update: its default offset u, offset v, rotation
//! (radians), scale u and scale v, and for each of them the keys of the last channel with keys
//! that targets it (a later channel overrides an earlier one). Particles then sample at most
//! five key lists, however many channels a file declares.
struct STextureTransformKeys
{
	explicit STextureTransformKeys(const collada::SAnimation& animation);

	//! The texture matrix at time ms: each component's held key, or its default.
	void sample(f32 ms, f32* texMatrix) const;

	f32 Defaults[5];
	collada::SKeys Keys[5];
};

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
		const STextureTransformKeys* textureKeys = nullptr;
		if (TextureTransformTrack)
			textureKeys = &textureTransformKeys.emplace(*TextureTransformTrack);
		for (ParticleItt p = first; p != last; ++p)
		{
			const f32 seconds = AnimKeyMappingType == 1
									? p->animOffset + ((p->age * p->animLength) / p->lifetime) * AnimScaleMultiplier
									: p->animOffset + p->age;
			const f32 ms = seconds * 1000;
			if (textureKeys)
				textureKeys->sample(ms, p->texMatrix);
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

private:
	std::optional<STextureTransformKeys> textureTransformKeys;
};

} // namespace ps
} // namespace zad
