#pragma once
// Steps through a list of textures on the node's layer 0, once or looping.
#include "ISceneNodeAnimator.h"
#include "zadArray.h"

namespace zad
{
namespace video
{
class ITexture;
}
namespace scene
{

class CSceneNodeAnimatorTexture : public ISceneNodeAnimator
{
public:
	//! Grabs every texture that is not null; a time per frame below 1 counts as 1.
	CSceneNodeAnimatorTexture(const core::array<video::ITexture*>& textures, s32 timePerFrame, bool loop, u32 now);
	~CSceneNodeAnimatorTexture() override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	void updateTime(u32 timeMs) override { (void)timeMs; }
	//! With option flag 2 one extra null texture entry is written.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_TEXTURE; }
	ISceneNodeAnimator* createClone() override;

	void clearTextures();
	s32 getTimePerFrame() const { return TimePerFrame; }
	u32 getTextureCount() const { return Textures.size(); }

private:
	core::array<video::ITexture*> Textures;
	s32 TimePerFrame;
	u32 StartTime;
	u32 EndTime;
	bool Loop;
};

} // namespace scene
} // namespace zad
