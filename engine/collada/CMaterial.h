#pragma once
// The engine-side form of one material record and its effect: an engine material filled once
// from the records (textures and texture matrices of the diffuse textures, colours, culling and
// the material type), and the image object of an animated diffuse image list, whose current
// texture layer 0 follows.
#include "IObject.h"
#include "IReferenceCounted.h"
#include "SMaterial.h"

namespace zad
{
namespace collada
{
class CImage;
class IRootSceneNode;

class CMaterial : public IReferenceCounted, public IObject
{
public:
	CMaterial(const CColladaDatabase& database, const SMaterial& record);
	~CMaterial() override;

	//! Fills the engine material from the record and its effect; the root supplies the scene's
	//! image objects.
	void prepareMaterial(IRootSceneNode* root);
	//! Layer 0 takes the animated image's current texture when the two differ.
	void refreshAnimatedTexture();

	const c8* getUID() const { return Id; }
	video::SMaterial& getMaterial() { return Material; }
	const SMaterial& getRecord() const { return Record; }
	CImage* getAnimatedImage() const { return AnimatedImage; }
	//! The effect record's id (what material channels name), or "".
	const c8* getEffectId() const;

private:
	void setAnimatedImage(CImage* image);
	video::ITexture* textureOf(const SImage& image) const;
	SImage imageOfTexture(const SEffect& effect, const STexture& texture) const;

	CImage* AnimatedImage;
	SMaterial Record;
	video::SMaterial Material;
};

} // namespace collada
} // namespace zad
