/*
 * Fills a driver material from a Collada material record and its effect. prepareMaterial applies
 * its steps in a fixed order, and later steps override earlier ones: diffuse textures or colour,
 * the material image, reflection, culling, transparency, additive, then the lighting colours and
 * the final culling. Textures come from the database's resource file by image index. Image lists
 * are instead taken from the scene root as CImage objects; the material holds a reference to one,
 * whose current texture refreshAnimatedTexture copies into layer 0.
 */
#include "CMaterial.h"

#include <cmath>
#include <cstring>

#include "AnimationTrackMaterials.h"
#include "CResFileManager.h"
#include "ColladaImage.h"
#include "IRootSceneNode.h"
#include "matrix4.h"

namespace zad
{
namespace collada
{

namespace
{
// Textures beyond the fourth are given no layer.
const u32 k_layers = 4;

//! The texture matrix of a stored texture entry: angle in radians, no centre.
core::matrix4 entryMatrix(const STexture& t)
{
	// Scale and rotation fill the upper-left 2x2; the offset goes into entries 8 and 9. Rotation
	// 0, scales 1 and offsets 0 give the identity.
	const f32 c = std::cos(t.rotation());
	const f32 s = std::sin(t.rotation());
	core::matrix4 m(core::matrix4::EM4CONST_NOTHING);
	f32* const e = m.pointer();
	for (int i = 0; i < 16; ++i)
		e[i] = 0.0f;
	e[0] = t.scaleU() * c;
	e[1] = t.scaleV() * s;
	e[4] = -t.scaleU() * s;
	e[5] = t.scaleV() * c;
	e[8] = t.offsetU();
	e[9] = t.offsetV();
	e[10] = 1.0f;
	e[15] = 1.0f;
	return m;
}

bool isIdentity(const core::matrix4& m)
{
	const f32* const e = static_cast<const core::matrix4&>(m).pointer();
	const f32 eps = 1e-6f;
	// Only the six entries that entryMatrix varies are compared; the rest are fixed there.
	return std::fabs(e[0] - 1.0f) <= eps && std::fabs(e[5] - 1.0f) <= eps && std::fabs(e[1]) <= eps &&
		   std::fabs(e[4]) <= eps && std::fabs(e[8]) <= eps && std::fabs(e[9]) <= eps;
}

video::SColor colorOf(const SColorOrTexture& slot)
{
	return readColorBytes(slot.colorBytes(), 0);
}
} // namespace

CMaterial::CMaterial(const CColladaDatabase& database, const SMaterial& record)
	: IObject(database), AnimatedImage(nullptr), Record(record)
{
	setObjectId(record.id());
}

CMaterial::~CMaterial() { setAnimatedImage(nullptr); }

const c8* CMaterial::getEffectId() const
{
	const c8* const id = Database.getEffect(Record.effect()).id();
	return id ? id : "";
}

void CMaterial::setAnimatedImage(CImage* image)
{
	// One reference held at a time: the previous image is given back.
	if (image)
		image->addReference();
	if (AnimatedImage)
		AnimatedImage->drop();
	AnimatedImage = image;
}

video::ITexture* CMaterial::textureOf(const SImage& image) const
{
	CResFile* const file = Database.getResFile();
	if (!file || !image)
		return nullptr;
	// Image lists ask for entry 0, other images pass -1.
	return file->getTexture(Database.getRoot().images().indexOf(image), image.isList() ? 0 : -1);
}

SImage CMaterial::imageOfTexture(const SEffect& effect, const STexture& texture) const
{
	// Surface reference -> surface -> image element -> image record; every index was checked at load.
	const res::Word surface = effect.surfaces()[texture.surface()];
	const res::Word element = effect.images()[surface ? surface.s() : -1];
	return Database.getImage(element ? element.s() : -1);
}

void CMaterial::refreshAnimatedTexture()
{
	// The texture is set only when the image's current texture differs from layer 0.
	if (!AnimatedImage || AnimatedImage->Texture == Material.getTexture(0))
		return;
	Material.setTexture(0, AnimatedImage->Texture);
}

void CMaterial::prepareMaterial(IRootSceneNode* root)
{
	const SEffect effect = Database.getEffect(Record.effect());
	const bool hasEffect = !effect.isNull();
	// 1. Diffuse: textures with their matrices, or the colour with alpha from the transparency.
	const SColorOrTexture diffuse = effect.slot(SEffect::EDiffuseSlot);
	if (hasEffect && diffuse.isTexture())
	{
		const res::vector<STexture> textures = diffuse.textures();
		for (s32 i = 0; i < textures.size(); ++i)
		{
			const SImage image = imageOfTexture(effect, textures[i]);
			const u32 layer = static_cast<u32>(i);
			if (image && image.isList())
			{
				CImage* const object = root ? root->getImage(image) : nullptr;
				// Each list image replaces the held one, so the last list in the diffuse textures
				// is the one refreshed.
				setAnimatedImage(object);
				if (object && layer < k_layers)
					Material.setTexture(layer, object->Texture);
			}
			else if (layer < k_layers)
				Material.setTexture(layer, textureOf(image));
			const core::matrix4 matrix = entryMatrix(textures[i]);
			if (!isIdentity(matrix) && layer < k_layers)
			{
				Material.TextureLayer[layer].setTextureMatrix(matrix);
				Material.ChangeMask |= video::EMC_TEXTURES;
			}
		}
	}
	else if (hasEffect)
	{
		setAnimatedImage(nullptr);
		const video::SColor c = colorOf(diffuse);
		// Alpha is scaled by the transparency: 255 with 0.5 gives 127.5 before conversion.
		const f32 alpha = c.getAlpha() * effect.transparency();
		const u32 a = animation_track::truncatedLowByte(alpha);
		Material.setDiffuseColor(video::SColor(a, c.getRed(), c.getGreen(), c.getBlue()));
	}
	// 2. Material image.
	const SImage image = Database.getImage(Record.image());
	if (image)
	{
		// A material image overrides layer 0 and the diffuse colour set by step 1.
		Material.setTexture(0, textureOf(image));
		Material.setDiffuseColor(Record.color());
	}
	// 3. Reflection (only over a material image: without one the layer is left alone).
	const SImage reflection = Database.getImage(Record.reflectionImage());
	if (reflection)
	{
		Material.setMaterialType(Record.transparent() ? video::EMT_TRANSPARENT_REFLECTION_2_LAYER
													  : video::EMT_REFLECTION_2_LAYER);
		Material.setTexture(1, textureOf(reflection));
		// The material image is set on layer 0 again after the reflection layer.
		if (image)
			Material.setTexture(0, textureOf(image));
		Material.setMaterialTypeParam(Record.reflection());
	}
	// 4. Culling from the record.
	Material.setFlag(video::EMF_BACK_FACE_CULLING, Record.backfaceCulling());
	Material.setFlag(video::EMF_FRONT_FACE_CULLING, Record.frontfaceCulling());
	// 5. Transparency.
	if (!reflection && (effect.slot(SEffect::ETransparentSlot).readU8(0) == 1 || Record.readU32(48) == 1 ||
						(hasEffect && effect.transparency() != 1.0f)))
		Material.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	// 6. Additive.
	if (Record.additive())
	{
		Material.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
		Material.setDiffuseColor(Record.color());
	}
	if (hasEffect)
	{
		// 7. to 10. Shininess, ambient (a texture makes a light map), emissive, specular.
		Material.setShininess(effect.shininess());
		const SColorOrTexture ambient = effect.slot(SEffect::EAmbientSlot);
		if (ambient.isTexture())
		{
			// A light map type overrides the transparent or additive type set above.
			Material.setMaterialType(video::EMT_LIGHTMAP);
			const res::vector<STexture> textures = ambient.textures();
			if (!textures.empty())
				Material.setTexture(1, textureOf(imageOfTexture(effect, textures[0])));
		}
		else
			Material.setAmbientColor(colorOf(ambient));
		const SColorOrTexture emission = effect.slot(SEffect::EEmissionSlot);
		if (!emission.isTexture())
			Material.setEmissiveColor(colorOf(emission));
		const SColorOrTexture specular = effect.slot(SEffect::ESpecularSlot);
		if (!specular.isTexture())
			Material.setSpecularColor(colorOf(specular));
	}
	// 11. Culling, final.
	const bool doubleSided = hasEffect && effect.doubleSided();
	// These override step 4: a double-sided effect turns off both culling flags.
	Material.setFlag(video::EMF_BACK_FACE_CULLING, !doubleSided && Record.backfaceCulling());
	Material.setFlag(video::EMF_FRONT_FACE_CULLING, !doubleSided && Record.frontfaceCulling());
}

} // namespace collada
} // namespace zad
