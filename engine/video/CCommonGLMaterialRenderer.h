#pragma once
// The fixed-function GL ES renderers of the built-in material types: which textures are bound,
// how the texture-environment combiners mix texture, vertex colour and the previous unit, and
// how the result is blended or alpha-tested. Every texture-environment change goes through the
// driver's per-unit mirror, so GL hears only values that differ from what the unit holds.
#include "IMaterialRenderer.h"
#include "S3DVertexComponentArrays.h"

#include <GLES/gl.h>

namespace zad
{
namespace video
{
class CCommonGLDriver;

class CCommonGLMaterialRenderer : public IMaterialRenderer
{
public:
	//! The driver is not reference-counted: it owns the renderers and outlives them.
	explicit CCommonGLMaterialRenderer(CCommonGLDriver* driver) : Driver(driver) {}

	//! The vertex attributes the one- and two-texture types read.
	static const u32 OneTextureAttributes = EVCM_POSITION | EVCM_COLOR | EVCM_TEXCOORD0;
	static const u32 TwoTextureAttributes = OneTextureAttributes | EVCM_TEXCOORD1;

	//! One texture-environment value: a row of the tables the renderers set.
	struct STexEnvValue
	{
		GLenum Name;
		GLint Value;
	};

protected:
	//! Unbinds the units from textureCount upward, binds layer 1 (two-texture types) and layer 0,
	//! then lets the driver apply the basic render states, which leave unit 0 active.
	void setTexturesAndBasics(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
							  u32 textureCount);
	//! setTexturesAndBasics, then whether the type-specific state is due: it is set only when the
	//! type changes or everything is reset.
	bool setTexturesAndCheckType(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
								 u32 textureCount);
	bool hasMultitexture() const;
	//! Makes unit n (0-based) the active texture unit through the driver's mirror.
	void selectUnit(u32 unit);
	//! One texture-environment value of the active unit, sent only when the mirror differs.
	void setTexEnv(GLenum name, GLint value);
	//! A table of values for the active unit, in order.
	void setTexEnvs(const STexEnvValue* values, u32 count);
	template <u32 N>
	void setTexEnvs(const STexEnvValue (&values)[N])
	{
		setTexEnvs(values, N);
	}
	//! GL_RGB_SCALE or GL_ALPHA_SCALE of the active unit, compared as a float.
	void setTexEnvScale(GLenum name, f32 value);
	void setBlend(GLenum source, GLenum destination);
	//! The blend factors, then blending on.
	void setBlending(GLenum source, GLenum destination);
	void enable(GLenum capability, bool on);
	//! Software texture-coordinate generation of a unit: 0 none, 2 sphere map from the normals.
	void setSoftTexGen(u32 unit, u32 mode);

	//! Unit 1 of the two-layer types: RGB interpolated from sources 0 and 1 by source 2's alpha;
	//! unit 1 is left active.
	void setInterpolation(GLint source0, GLint source1, GLint source2);
	//! Takes unit 1 back to modulation (multitexture drivers only), unit 0 active.
	void unsetInterpolation();
	//! Unit 1 adds its sphere-mapped texture; left active.
	void setReflectionUnit();
	void unsetReflectionUnit();

	CCommonGLDriver* Driver;
};

// Each built-in type is a leaf without fields of its own: it states the vertex attributes it
// reads, whether it blends, and its two material calls.
#define ZAD_COMMON_GL_MATERIAL_RENDERER(Name, AttributeMask, Transparent)                           \
	class Name : public CCommonGLMaterialRenderer                                                    \
	{                                                                                                \
	public:                                                                                          \
		using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;                                  \
		void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,  \
						   IMaterialRendererServices* services) override;                            \
		void onUnsetMaterial() override;                                                             \
		bool isTransparent() const override { return Transparent; }                                  \
		u32 getVertexAttributeMask() const override { return AttributeMask; }                        \
	}

//! Type 0: one texture modulated by the vertex colour.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_SOLID, OneTextureAttributes, false);
//! Type 1: layer 0 and layer 1 blended by the vertex alpha.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_SOLID_2_LAYER, TwoTextureAttributes, false);
//! Type 2: layer 1 laid over layer 0 by layer 1's alpha.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL, TwoTextureAttributes, false);
//! Types 3 to 9: layer 0 times the light map of layer 1, with their add and scale variants.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_LIGHTMAP, TwoTextureAttributes, false);
//! Type 10: layer 1 added signed onto layer 0.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_DETAIL_MAP, TwoTextureAttributes, false);
//! Type 11: layer 0 sampled with sphere-map coordinates made on the CPU.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_SPHERE_MAP, OneTextureAttributes | EVCM_NORMAL, false);
//! Type 12: layer 1, sphere-mapped, added onto layer 0.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_REFLECTION_2_LAYER, TwoTextureAttributes | EVCM_NORMAL,
								false);
//! Type 13: texture added to the frame by its alpha.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR, OneTextureAttributes, true);
//! Type 14: blended by the texture's alpha channel.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL, OneTextureAttributes, true);
//! Type 15: the texture's alpha tested against the driver's reference; drawn with the solids.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF, OneTextureAttributes,
								false);
//! Type 16: blended by the vertex alpha.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA, OneTextureAttributes, true);
//! Type 17: the reflection of type 12, blended over the frame by its colour.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER,
								TwoTextureAttributes | EVCM_NORMAL, true);
//! Type 24: blend factors and colour scale packed into MaterialTypeParam.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_ONETEXTURE_BLEND, OneTextureAttributes, false);
//! Type 25: texture times vertex colour, blended by the product's alpha.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA, OneTextureAttributes,
								true);
//! Type 26: the 2D pass, alpha from the texture or from the vertices as the 2D flags say.
ZAD_COMMON_GL_MATERIAL_RENDERER(CCommonGLMaterialRenderer_2D_ALPHA, OneTextureAttributes, true);

#undef ZAD_COMMON_GL_MATERIAL_RENDERER

//! Types 18 to 23 (normal and parallax maps), which the fixed-function target cannot draw.
class CCommonGLMaterialRenderer_UNSUPPORTED : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	u32 getVertexAttributeMask() const override { return 0; }
	s32 getRenderCapability() const override { return 1; }
};

} // namespace video
} // namespace zad
