// Collada materials built from records, and the material tracks: colour members, texture
// transform and transparency, all written through the engine material's setters.
#include <cmath>

#include <gtest/gtest.h>

#include "AnimationTrackMaterials.h"
#include "CColladaDatabase.h"
#include "CMaterial.h"
#include "CRootSceneNode.h"
#include "ColladaImage.h"
#include "ColladaTestSupport.h"
#include "ITexture.h"
#include "TracksFixture.h"

using namespace zad;
using namespace zad::collada;
using namespace zad::collada::animation_track;
using namespace colladatest;

// Each test builds scene materials from materials.bdae through a root scene node; build() gives
// the engine material of a material id and texture() the texture of an image found by its index in
// the file's image list.
class ColladaMaterials : public ColladaFixture
{
protected:
	void SetUp() override
	{
		ColladaFixture::SetUp();
		manager->setAutoUnload(false);
		db = new CColladaDatabase("materials.bdae");
		ASSERT_TRUE(db->isValid());
		// The root is built over *db and dropped in TearDown before db is deleted.
		root = new CRootSceneNode(*db);
	}
	void TearDown() override
	{
		root->drop();
		delete db;
		ColladaFixture::TearDown();
	}
	video::SMaterial& build(const char* id)
	{
		// getSceneMaterial caches by record, so building the same id twice gives the same
		// CMaterial.
		CMaterial* const m = root->getSceneMaterial(db->getMaterial(id), *db);
		// EXPECT_NE is used because gtest's ASSERT macros only compile in functions returning
		// void.
		EXPECT_NE(nullptr, m) << id;
		return m->getMaterial();
	}
	video::ITexture* texture(const char* image) { return db->getResFile()->getTexture(db->getRoot().images().indexOf(db->getImage(image))); }

	CColladaDatabase* db = nullptr;
	CRootSceneNode* root = nullptr;
};

TEST_F(ColladaMaterials, ColourWithTransparency)
{
	const video::SMaterial& m = build("m_colour");
	// SColor takes alpha first, then red, green and blue; an alpha of 127 switches the type to the
	// transparent alpha-channel one.
	EXPECT_EQ(video::SColor(127, 255, 128, 0), m.DiffuseColor);
	EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL, m.MaterialType);
}

TEST_F(ColladaMaterials, SolidColoursAndCulling)
{
	const video::SMaterial& m = build("m_solid");
	EXPECT_EQ(video::EMT_SOLID, m.MaterialType);
	EXPECT_EQ(video::SColor(4, 1, 2, 3), m.DiffuseColor);
	EXPECT_EQ(video::SColor(8, 5, 6, 7), m.AmbientColor);
	EXPECT_EQ(video::SColor(12, 9, 10, 11), m.EmissiveColor);
	EXPECT_EQ(video::SColor(16, 13, 14, 15), m.SpecularColor);
	EXPECT_FLOAT_EQ(7.5f, m.Shininess);
	EXPECT_TRUE(m.getFlag(video::EMF_BACK_FACE_CULLING));
	EXPECT_FALSE(m.getFlag(video::EMF_FRONT_FACE_CULLING));
	const video::SMaterial& d = build("m_double");
	// The double-sided material turns both culling flags off, where the solid one keeps back-face
	// culling.
	EXPECT_FALSE(d.getFlag(video::EMF_BACK_FACE_CULLING));
	EXPECT_FALSE(d.getFlag(video::EMF_FRONT_FACE_CULLING));
}

TEST_F(ColladaMaterials, TextureListFillsFourLayersWithMatrices)
{
	const video::SMaterial& m = build("m_textures");
	for (u32 layer = 0; layer < 4; ++layer)
		EXPECT_EQ(texture("tex"), m.getTexture(layer)) << layer;
	// Identity entries (scale 1 or 1.0000005) leave no matrix; scale 0.5 gives element 0 = 0.5.
	EXPECT_EQ(nullptr, m.TextureLayer[0].TextureMatrix);
	EXPECT_EQ(nullptr, m.TextureLayer[1].TextureMatrix);
	ASSERT_NE(nullptr, m.TextureLayer[2].TextureMatrix);
	// Element 0 of the third layer's matrix is its U scale, 0.5.
	EXPECT_FLOAT_EQ(0.5f, (*m.TextureLayer[2].TextureMatrix)[0]);
	EXPECT_EQ(nullptr, m.TextureLayer[3].TextureMatrix);
	// A texture list keeps the default white diffuse.
	EXPECT_EQ(video::SColor(255, 255, 255, 255), m.DiffuseColor);
}

TEST_F(ColladaMaterials, TypePrecedence)
{
	const video::SMaterial& additive = build("m_additive");
	EXPECT_EQ(video::EMT_TRANSPARENT_ADD_COLOR, additive.MaterialType);
	EXPECT_EQ(video::SColor(4, 1, 2, 3), additive.DiffuseColor);
	const video::SMaterial& lightmap = build("m_lightmap");
	EXPECT_EQ(video::EMT_LIGHTMAP, lightmap.MaterialType);
	EXPECT_EQ(texture("tex"), lightmap.getTexture(1));
	const video::SMaterial& reflect = build("m_reflect");
	EXPECT_EQ(video::EMT_TRANSPARENT_REFLECTION_2_LAYER, reflect.MaterialType);
	EXPECT_FLOAT_EQ(0.25f, reflect.MaterialTypeParam);
	// The reflection material puts the reflection image on layer 1 and the material image on layer
	// 0, and takes its type parameter 0.25.
	EXPECT_EQ(texture("refl"), reflect.getTexture(1));
	EXPECT_EQ(texture("tex"), reflect.getTexture(0));
	// A reflection image without a material image leaves layer 0 alone.
	const video::SMaterial& noImage = build("m_reflect_noimage");
	EXPECT_EQ(video::EMT_REFLECTION_2_LAYER, noImage.MaterialType);
	// Layer 0 stays without a texture when only a reflection image is given.
	EXPECT_EQ(nullptr, noImage.getTexture(0));
}

TEST_F(ColladaMaterials, AnimatedImageIsSharedAndFollowed)
{
	// Two materials naming the same animated image share one CImage, and the root's image list
	// holds it once.
	CMaterial* const a = root->getSceneMaterial(db->getMaterial("m_anim1"), *db);
	CMaterial* const b = root->getSceneMaterial(db->getMaterial("m_anim2"), *db);
	ASSERT_NE(nullptr, a->getAnimatedImage());
	EXPECT_EQ(a->getAnimatedImage(), b->getAnimatedImage());
	EXPECT_EQ(1u, root->Images.size());
	// A second request for m_anim1 gives back the cached material, not a new one.
	EXPECT_EQ(root->getSceneMaterial(db->getMaterial("m_anim1"), *db), a);
	CImage* const image = a->getAnimatedImage();
	// Held by the root's list and once by each material.
	EXPECT_EQ(3, image->getReferenceCount());
	// Setting the image's texture alone leaves the material as it is; refreshAnimatedTexture
	// copies it into layer 0.
	image->Texture = texture("refl");
	a->refreshAnimatedTexture();
	EXPECT_EQ(texture("refl"), a->getMaterial().getTexture(0));
}

class ColladaMaterialTracks : public TracksFixture
{
};

TEST_F(ColladaMaterialTracks, ColourMembersWriteOnlyTheirField)
{
	// The shared track of a type samples between keys 0 and 1 at fraction 0.5 into value.
	IAnimationTrackEx* const whole = CColladaDatabase::getAnimationTrackEx(21);
	video::SColor value;
	whole->getKeyBasedValue(anim("diffuse"), 0, 1, 0.5f, &value);
	EXPECT_EQ(video::SColor(255, 127, 0, 127), value);
	IAnimationTrackEx* const alpha = CColladaDatabase::getAnimationTrackEx(25);
	alpha->getKeyBasedValue(anim("alpha"), 0, 1, 0.5f, &value);
	EXPECT_EQ(video::SColor(127, 10, 20, 30), value);
	video::SMaterial material;
	material.AmbientColor = video::SColor(1, 2, 3, 4);
	// ChangeMask is cleared so the check below sees only the bits that applyValue sets.
	material.ChangeMask = 0;
	CColladaDatabase::getAnimationTrackEx(22)->applyValue(anim("red"), 0, &material, true);
	EXPECT_EQ(video::SColor(40, 200, 20, 30), material.DiffuseColor);
	// The ambient colour set beforehand is untouched by the red member's write.
	EXPECT_EQ(video::SColor(1, 2, 3, 4), material.AmbientColor);
	EXPECT_NE(0u, material.ChangeMask & video::EMC_DIFFUSE);
	// The same colour again leaves the material unmarked.
	material.ChangeMask = 0;
	// Writing an unchanged colour sets no ChangeMask bit, so the track compares before it marks.
	CColladaDatabase::getAnimationTrackEx(22)->applyValue(anim("red"), 0, &material, true);
	EXPECT_EQ(0u, material.ChangeMask);
	// retrieveValue reads the member's own field.
	video::SColor read;
	// The track of type 47 reads back the ambient field, the same value set earlier.
	CColladaDatabase::getAnimationTrackEx(47)->retrieveValue(&material, &read);
	EXPECT_EQ(material.AmbientColor, read);
}

TEST(ColladaColourBlends, RunningWeightedMean)
{
	struct Case
	{
		std::vector<u8> channels;
		std::vector<f32> weights;
		u8 expected;
	};
	// Worked case one: (0×1 + 100×1 + 200×2) / (1+1+2) = 500 / 4 = 125; the others cover a zero
	// weight on either side and weights summing to zero or including a negative one.
	const Case cases[] = {{{0, 100, 200}, {1, 1, 2}, 125}, {{0, 200}, {0.25f, 0.75f}, 150}, {{0, 200}, {0, 1}, 200},
						  {{0, 200}, {1, 0}, 0},		   {{0, 200}, {1, -1}, 0},		   {{0, 200}, {-1, 2}, 200}};
	for (const Case& c : cases)
	{
		std::vector<video::SColor> colours;
		// All four channels of each input colour hold the same value, so red and alpha must both
		// equal the expected result.
		for (u8 v : c.channels)
			colours.push_back(video::SColor(v, v, v, v));
		video::SColor out;
		CColladaDatabase::getAnimationTrackEx(21)->getBlendedValue(colours.data(), c.weights.data(),
																	static_cast<s32>(colours.size()), &out);
		EXPECT_EQ(c.expected, out.getRed());
		EXPECT_EQ(c.expected, out.getAlpha());
	}
}

TEST_F(ColladaMaterialTracks, TextureTransformTurnsAboutTheCentre)
{
	video::SMaterial material;
	material.ChangeMask = 0;
	// Sampled at t = 100 the transform turns by about 90 degrees about the texture centre (0.5,
	// 0.5) and offsets by 0.25: the cosine is near zero, elements 1 and 4 are +1 and -1, and
	// element 8 adds the centre's shift to the offset.
	CTextureTransformEx::s_Instance.applyValue(anim("tt"), 100, &material, true);
	ASSERT_NE(nullptr, material.TextureLayer[0].TextureMatrix);
	const core::matrix4& m = *material.TextureLayer[0].TextureMatrix;
	const f32 theta = 90.0f / 180.0f * 3.141596f;
	EXPECT_FLOAT_EQ(std::cos(theta), m[0]);
	EXPECT_FLOAT_EQ(1.0f, m[1]);
	EXPECT_FLOAT_EQ(-1.0f, m[4]);
	EXPECT_FLOAT_EQ(0.25f + (0.5f - 0.5f * std::cos(theta) + 0.5f), m[8]);
	EXPECT_NE(0u, material.ChangeMask & video::EMC_TEXTURES);
	// Only layer 0 receives a matrix.
	EXPECT_EQ(nullptr, material.TextureLayer[1].TextureMatrix);
	// Only an offset: a matrix all the same, element 8 = 0.25.
	STextureTransform offset = {{0.25f, 0, 0, 1, 1}};
	video::SMaterial plain;
	// This applyValue overload writes a given value instead of sampling a track.
	CTextureTransformEx::s_Instance.applyValue(&offset, &plain);
	EXPECT_FLOAT_EQ(0.25f, (*plain.TextureLayer[0].TextureMatrix)[8]);
	EXPECT_NEAR(0.0f, (*plain.TextureLayer[0].TextureMatrix)[9], 1e-6f);
	// Blends are plain weighted sums; no input gives the identity transform.
	const STextureTransform two[2] = {{{0, 0, 0, 1, 1}}, {{1, 0, 90, 2, 2}}};
	const f32 halves[2] = {0.5f, 0.5f};
	STextureTransform sum;
	CTextureTransformEx::s_Instance.getBlendedValue(two, halves, 2, &sum);
	EXPECT_FLOAT_EQ(0.5f, sum.Values[0]);
	EXPECT_FLOAT_EQ(45.0f, sum.Values[2]);
	EXPECT_FLOAT_EQ(1.5f, sum.Values[4]);
	// With a count of zero the result is the identity, whose scale U is 1.
	CTextureTransformEx::s_Instance.getBlendedValue(two, halves, 0, &sum);
	EXPECT_FLOAT_EQ(1.0f, sum.Values[3]);
}

TEST_F(ColladaMaterialTracks, TransparencySetsDiffuseAlphaOnly)
{
	video::SMaterial material;
	material.setDiffuseColor(video::SColor(255, 1, 2, 3));
	material.ChangeMask = 0;
	// The value sampled at time 0 sets no ChangeMask bit.
	CTransparencyEx::Instance.applyValue(anim("transp"), 0, &material, true);
	EXPECT_EQ(0u, material.ChangeMask);
	CTransparencyEx::Instance.applyValue(anim("transp"), 50, &material, true);
	EXPECT_EQ(video::SColor(127, 1, 2, 3), material.DiffuseColor);
	// The track changes only the diffuse alpha; red, green, blue and the material type stay.
	EXPECT_EQ(video::EMT_SOLID, material.MaterialType);
	// A rest opacity (the effect's transparency) becomes alpha = 255 × opacity.
	const f32 rest = 0.5f;
	// 255 × 0.5 = 127.5 comes out as alpha 127.
	CTransparencyEx::Instance.applyValue(&rest, &material);
	EXPECT_EQ(127u, material.DiffuseColor.getAlpha());
}
