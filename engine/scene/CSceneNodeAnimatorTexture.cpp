/*
 * Shows one texture at a time on the node's material layer 0, advancing one entry every
 * TimePerFrame milliseconds from StartTime. It holds a reference on each non-null texture it keeps
 * until clearTextures or destruction drops it. Looping wraps the index; otherwise the last texture
 * stays once EndTime, the start plus one frame time per entry, has passed.
 */
#include "CSceneNodeAnimatorTexture.h"

#include <cstdio>

#include "IAttributes.h"
#include "ISceneNode.h"
#include "ITexture.h"

namespace zad
{
namespace scene
{

namespace
{
//! The frame time divides the elapsed time: a zero (possible from a scene file) is refused.
s32 validFrameTime(s32 timePerFrame) { return timePerFrame < 1 ? 1 : timePerFrame; }
} // namespace

CSceneNodeAnimatorTexture::CSceneNodeAnimatorTexture(const core::array<video::ITexture*>& textures, s32 timePerFrame,
													 bool loop, u32 now)
	: TimePerFrame(validFrameTime(timePerFrame)), StartTime(now), EndTime(now), Loop(loop)
{
	// Null entries are kept in the list, so each one takes a frame of its own.
	for (u32 i = 0; i < textures.size(); ++i)
	{
		if (textures[i])
			textures[i]->addReference();
		Textures.push_back(textures[i]);
	}
	EndTime = now + static_cast<u32>(TimePerFrame) * Textures.size();
}

CSceneNodeAnimatorTexture::~CSceneNodeAnimatorTexture() { clearTextures(); }

void CSceneNodeAnimatorTexture::clearTextures()
{
	for (u32 i = 0; i < Textures.size(); ++i)
		if (Textures[i])
			Textures[i]->drop();
	Textures.clear();
}

void CSceneNodeAnimatorTexture::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node || Textures.empty())
		return;
	u32 idx;
	if (Loop || timeMs < EndTime)
		idx = ((timeMs - StartTime) / static_cast<u32>(TimePerFrame)) % Textures.size();
	else
		idx = Textures.size() - 1;
	node->setMaterialTexture(0, Textures[idx]);
}

void CSceneNodeAnimatorTexture::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addInt("TimePerFrame", TimePerFrame, false);
	out->addBool("Loop", Loop, false);
	const u32 count = Textures.size() + ((options && (options->Flags & 2)) ? 1 : 0);
	c8 name[24];
	for (u32 i = 0; i < count; ++i)
	{
		snprintf(name, sizeof(name), "Texture%u", i + 1);
		out->addTexture(name, i < Textures.size() ? Textures[i] : nullptr, false);
	}
}

void CSceneNodeAnimatorTexture::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	TimePerFrame = validFrameTime(in->getAttributeAsInt("TimePerFrame"));
	Loop = in->getAttributeAsBool("Loop");
	clearTextures();
	c8 name[24];
	for (u32 i = 1; i != 0; ++i)
	{
		snprintf(name, sizeof(name), "Texture%u", i);
		if (!in->existsAttribute(name))
			break;
		video::ITexture* texture = in->getAttributeAsTexture(name);
		// Unlike the constructor, reading drops entries that give no texture, so later textures
		// move down a place.
		if (!texture)
			continue;
		texture->addReference();
		Textures.push_back(texture);
	}
}

ISceneNodeAnimator* CSceneNodeAnimatorTexture::createClone()
{
	// The constructor takes its own reference on each texture, so the clone and this animator drop
	// theirs independently.
	return new CSceneNodeAnimatorTexture(Textures, TimePerFrame, Loop, StartTime);
}

} // namespace scene
} // namespace zad
