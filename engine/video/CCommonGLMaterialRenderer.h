#pragma once
// The fixed-function GL ES renderers of the built-in material types: which textures are bound,
// how the texture-environment combiners mix texture, vertex colour and the previous unit, and
// how the result is blended or alpha-tested. Every texture-environment change goes through the
// driver's per-unit mirror, so GL hears only values that differ from what the unit holds.
#include "IMaterialRenderer.h"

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

protected:
	//! Unbinds the units from textureCount upward, binds layer 1 (two-texture types) and layer 0,
	//! then lets the driver apply the basic render states, which leave unit 0 active.
	void setTexturesAndBasics(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
							  u32 textureCount);
	//! The type-specific state is set only when the type changes or everything is reset.
	static bool typeChanged(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll)
	{
		return material.MaterialType != lastMaterial.MaterialType || resetAll;
	}
	bool hasMultitexture() const;
	//! Makes unit n (0-based) the active texture unit through the driver's mirror.
	void selectUnit(u32 unit);
	//! One texture-environment value of the active unit, sent only when the mirror differs.
	void setTexEnv(GLenum name, GLint value);
	//! GL_RGB_SCALE or GL_ALPHA_SCALE of the active unit, compared as a float.
	void setTexEnvScale(GLenum name, f32 value);
	//! Colour = texture × previous unit, alpha = the texture's alpha (types 14 and 15).
	void setTextureAlphaCombiner();
	void setBlend(GLenum source, GLenum destination);
	void enable(GLenum capability, bool on);
	//! Software texture-coordinate generation of a unit: 0 none, 2 sphere map from the normals.
	void setSoftTexGen(u32 unit, u32 mode);

	CCommonGLDriver* Driver;
};

//! Type 0: one texture modulated by the vertex colour.
class CCommonGLMaterialRenderer_SOLID : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	u32 getVertexAttributeMask() const override { return 21; }
};

//! Type 1: layer 0 and layer 1 blended by the vertex alpha.
class CCommonGLMaterialRenderer_SOLID_2_LAYER : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	u32 getVertexAttributeMask() const override { return 53; }

protected:
	//! The RGB interpolation sources 0, 1 and 2 on unit 1.
	void setInterpolation(GLint source0, GLint source1, GLint source2);
};

//! Type 2: layer 1 laid over layer 0 by layer 1's alpha.
class CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL : public CCommonGLMaterialRenderer_SOLID_2_LAYER
{
public:
	using CCommonGLMaterialRenderer_SOLID_2_LAYER::CCommonGLMaterialRenderer_SOLID_2_LAYER;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
};

//! Types 3 to 9: layer 0 times the light map of layer 1, with their add and scale variants.
class CCommonGLMaterialRenderer_LIGHTMAP : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	u32 getVertexAttributeMask() const override { return 53; }
};

//! Type 10: layer 1 added signed onto layer 0.
class CCommonGLMaterialRenderer_DETAIL_MAP : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	u32 getVertexAttributeMask() const override { return 53; }
};

//! Type 11: layer 0 sampled with sphere-map coordinates made on the CPU.
class CCommonGLMaterialRenderer_SPHERE_MAP : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	u32 getVertexAttributeMask() const override { return 23; }
};

//! Type 12: layer 1, sphere-mapped, added onto layer 0.
class CCommonGLMaterialRenderer_REFLECTION_2_LAYER : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	u32 getVertexAttributeMask() const override { return 55; }

protected:
	//! Unit 1 adds its sphere-mapped texture; left active.
	void setReflectionUnit();
	void unsetReflectionUnit();
};

//! Type 13: texture added to the frame by its alpha.
class CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
	u32 getVertexAttributeMask() const override { return 21; }
};

//! Type 14: blended by the texture's alpha channel.
class CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
	u32 getVertexAttributeMask() const override { return 21; }
};

//! Type 15: the texture's alpha tested against the driver's reference; drawn with the solids.
class CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	u32 getVertexAttributeMask() const override { return 21; }
};

//! Type 16: blended by the vertex alpha.
class CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
	u32 getVertexAttributeMask() const override { return 21; }
};

//! Type 17: the reflection of type 12, blended over the frame by its colour.
class CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER : public CCommonGLMaterialRenderer_REFLECTION_2_LAYER
{
public:
	using CCommonGLMaterialRenderer_REFLECTION_2_LAYER::CCommonGLMaterialRenderer_REFLECTION_2_LAYER;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
};

//! Type 24: blend factors and colour scale packed into MaterialTypeParam.
class CCommonGLMaterialRenderer_ONETEXTURE_BLEND : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	u32 getVertexAttributeMask() const override { return 21; }

	//! The GL factor of a factor code 0 to 10; GL_ZERO above.
	static GLenum getBlendFactor(u32 code);
};

//! Type 25: texture times vertex colour, blended by the product's alpha.
class CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
	u32 getVertexAttributeMask() const override { return 21; }
};

//! Type 26: the 2D pass, alpha from the texture or from the vertices as the 2D flags say.
class CCommonGLMaterialRenderer_2D_ALPHA : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
					   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
	u32 getVertexAttributeMask() const override { return 21; }
};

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
