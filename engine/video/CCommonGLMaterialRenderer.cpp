/*
 * Sets up the fixed-function GL ES state for each built-in material type: which textures are
 * bound, how each unit's texture-environment combiner mixes texture, vertex colour and the
 * previous unit, and how the result is blended or alpha-tested. onSetMaterial first binds textures
 * and basic states through the shared helpers. It then sets the type's combiner state only when
 * the type changes or everything is reset. onUnsetMaterial puts back what the type changed, so the
 * next type finds unit 0 modulating and blending off. All combiner writes pass through setTexEnv
 * and setTexEnvScale, which compare against the driver's per-unit mirror and skip values the unit
 * already holds.
 */
#include "CCommonGLMaterialRenderer.h"

#include "CCommonGLDriver.h"
#include "os.h"

namespace zad
{
namespace video
{

namespace
{
// Multitexturing is not among the named feature codes; the GL ES driver always reports it.
const E_VIDEO_DRIVER_FEATURE MultitextureFeature = static_cast<E_VIDEO_DRIVER_FEATURE>(2);

// Maps a texture-environment name to its field in one unit's mirror. Names with no field return
// null, and setTexEnv then drops the call without sending it to GL, so a new name needs a case
// here and a field in STexEnv.
u32* texEnvField(CCommonGLDriver::SShadowState::STexEnv& env, GLenum name)
{
	switch (name)
	{
	case GL_TEXTURE_ENV_MODE:
		return &env.Mode;
	case GL_COMBINE_RGB:
		return &env.CombineRGB;
	case GL_COMBINE_ALPHA:
		return &env.CombineAlpha;
	case GL_SRC0_RGB:
		return &env.Src0RGB;
	case GL_SRC0_ALPHA:
		return &env.Src0Alpha;
	case GL_SRC1_RGB:
		return &env.Src1RGB;
	case GL_SRC1_ALPHA:
		return &env.Src1Alpha;
	case GL_SRC2_RGB:
		return &env.Src2RGB;
	case GL_SRC2_ALPHA:
		return &env.Src2Alpha;
	case GL_OPERAND0_RGB:
		return &env.Operand0RGB;
	case GL_OPERAND0_ALPHA:
		return &env.Operand0Alpha;
	case GL_OPERAND1_RGB:
		return &env.Operand1RGB;
	case GL_OPERAND1_ALPHA:
		return &env.Operand1Alpha;
	case GL_OPERAND2_RGB:
		return &env.Operand2RGB;
	case GL_OPERAND2_ALPHA:
		return &env.Operand2Alpha;
	default:
		return nullptr;
	}
}

//! MaterialTypeParam as an unsigned word: truncated, negative values and NaN give 0.
u32 packedParameter(f32 value)
{
	// The test is written as !(value > 0) so that NaN, which fails every comparison, falls to 0
	// along with zero and negatives. For example, 1.9 gives 1, and 4294967296 or more saturates
	// instead of overflowing the cast.
	if (!(value > 0.0f))
		return 0;
	if (value >= 4294967296.0f)
		return 0xFFFFFFFFu;
	return static_cast<u32>(value);
}

//! The GL factor of a blend factor code 0 to 10; GL_ZERO above.
GLenum blendFactor(u32 code)
{
	static const GLenum factors[11] = {GL_ZERO,
									   GL_ONE,
									   GL_DST_COLOR,
									   GL_ONE_MINUS_DST_COLOR,
									   GL_SRC_COLOR,
									   GL_ONE_MINUS_SRC_COLOR,
									   GL_SRC_ALPHA,
									   GL_ONE_MINUS_SRC_ALPHA,
									   GL_DST_ALPHA,
									   GL_ONE_MINUS_DST_ALPHA,
									   GL_SRC_ALPHA_SATURATE};
	// The code is the table index: 0 is GL_ZERO, 6 is GL_SRC_ALPHA and 10 is
	// GL_SRC_ALPHA_SATURATE. A code of 11 or more gives GL_ZERO instead of reading past the table.
	return code < 11 ? factors[code] : GL_ZERO;
}

typedef CCommonGLMaterialRenderer::STexEnvValue STexEnvValue;

//! Colour = texture × previous unit, alpha = the texture's alpha (types 14 and 15).
const STexEnvValue TextureAlphaCombiner[] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE}, {GL_COMBINE_RGB, GL_MODULATE},
											 {GL_SRC0_RGB, GL_TEXTURE},			{GL_SRC1_RGB, GL_PREVIOUS},
											 {GL_COMBINE_ALPHA, GL_REPLACE},	{GL_SRC0_ALPHA, GL_TEXTURE}};

//! Unit 1 of the detail map: previous unit plus the signed detail texture.
const STexEnvValue DetailCombiner[] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
									   {GL_COMBINE_RGB, GL_ADD_SIGNED},
									   {GL_SRC0_RGB, GL_PREVIOUS},
									   {GL_SRC1_RGB, GL_TEXTURE}};

//! Unit 1 of the reflections: previous unit plus the sphere-mapped texture.
const STexEnvValue ReflectionCombiner[] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
										   {GL_COMBINE_RGB, GL_ADD},
										   {GL_SRC0_RGB, GL_PREVIOUS},
										   {GL_SRC1_RGB, GL_TEXTURE}};

//! Colour = vertex colour × texture, alpha = the vertex alpha.
const STexEnvValue VertexAlphaCombiner[] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE}, {GL_COMBINE_ALPHA, GL_REPLACE},
											{GL_SRC0_ALPHA, GL_PRIMARY_COLOR},	{GL_COMBINE_RGB, GL_MODULATE},
											{GL_SRC0_RGB, GL_PRIMARY_COLOR},	{GL_SRC1_RGB, GL_TEXTURE}};

//! The GL defaults of a unit's combiner, which the other types expect.
const STexEnvValue DefaultCombiner[] = {{GL_TEXTURE_ENV_MODE, GL_MODULATE}, {GL_COMBINE_ALPHA, GL_MODULATE},
										{GL_SRC0_ALPHA, GL_TEXTURE},		{GL_SRC1_ALPHA, GL_PREVIOUS},
										{GL_COMBINE_RGB, GL_MODULATE},		{GL_SRC0_RGB, GL_TEXTURE},
										{GL_SRC1_RGB, GL_PREVIOUS}};
} // namespace

// ---------------------------------------------------------------------------------------------
// Shared steps

void CCommonGLMaterialRenderer::setTexturesAndBasics(const SMaterial& material, const SMaterial& lastMaterial,
													  bool resetAll, u32 textureCount)
{
	Driver->disableTextures(textureCount);
	// Layer 1 is bound only for two-texture types. Binding it before layer 0 makes unit 0 the last
	// texture call made here.
	if (textureCount > 1)
		Driver->setTexture(1, material.getTexture(1));
	Driver->setTexture(0, material.getTexture(0));
	Driver->setBasicRenderStates(material, lastMaterial, resetAll);
}

bool CCommonGLMaterialRenderer::setTexturesAndCheckType(const SMaterial& material, const SMaterial& lastMaterial,
														 bool resetAll, u32 textureCount)
{
	setTexturesAndBasics(material, lastMaterial, resetAll, textureCount);
	// Textures and basic states are applied on every call; only the return value gates the
	// combiner setup. For example, SOLID after SOLID with resetAll false returns false, and the
	// caller skips the combiner setup.
	return material.MaterialType != lastMaterial.MaterialType || resetAll;
}

bool CCommonGLMaterialRenderer::hasMultitexture() const
{
	return Driver->queryFeature(MultitextureFeature);
}

void CCommonGLMaterialRenderer::selectUnit(u32 unit)
{
	Driver->setActiveTexture(GL_TEXTURE0 + unit);
}

void CCommonGLMaterialRenderer::setTexEnv(GLenum name, GLint value)
{
	// The unit comes from the driver's mirror of the active texture, not from GL. The subtraction
	// is unsigned, so a value below GL_TEXTURE0 wraps to a large number and is skipped like units
	// 4 and up, which have no mirror slot.
	const u32 unit = Driver->ExtensionShadowState.ActiveTexture - GL_TEXTURE0;
	if (unit >= 4)
		return;
	u32* field = texEnvField(Driver->getShadowState().TexEnv[unit], name);
	// Comparing with the mirror first keeps repeated tables cheap: applying DefaultCombiner to a
	// unit that already holds it sends nothing. The mirror is written only after the GL call, so
	// it holds what GL was last told.
	if (!field || *field == static_cast<u32>(value))
		return;
	Driver->getGL().glTexEnvi(GL_TEXTURE_ENV, name, value);
	*field = static_cast<u32>(value);
}

void CCommonGLMaterialRenderer::setTexEnvs(const STexEnvValue* values, u32 count)
{
	for (u32 i = 0; i < count; ++i)
		setTexEnv(values[i].Name, values[i].Value);
}

void CCommonGLMaterialRenderer::setTexEnvScale(GLenum name, f32 value)
{
	const u32 unit = Driver->ExtensionShadowState.ActiveTexture - GL_TEXTURE0;
	if (unit >= 4)
		return;
	CCommonGLDriver::SShadowState::STexEnv& env = Driver->getShadowState().TexEnv[unit];
	// Any name other than GL_RGB_SCALE writes the alpha scale, both in the mirror and in the GL
	// call.
	f32& field = name == GL_RGB_SCALE ? env.RGBScale : env.AlphaScale;
	if (field == value)
		return;
	Driver->getGL().glTexEnvf(GL_TEXTURE_ENV, name, value);
	field = value;
}

void CCommonGLMaterialRenderer::setBlend(GLenum source, GLenum destination)
{
	Driver->getGL().glBlendFunc(source, destination);
}

void CCommonGLMaterialRenderer::setBlending(GLenum source, GLenum destination)
{
	setBlend(source, destination);
	enable(GL_BLEND, true);
}

// There is no mirror here, so every call reaches glEnable or glDisable even when the capability is
// already in that state.
void CCommonGLMaterialRenderer::enable(GLenum capability, bool on)
{
	if (on)
		Driver->getGL().glEnable(capability);
	else
		Driver->getGL().glDisable(capability);
}

void CCommonGLMaterialRenderer::setSoftTexGen(u32 unit, u32 mode)
{
	Driver->setSoftTexGen(unit, mode);
}

void CCommonGLMaterialRenderer::setInterpolation(GLint source0, GLint source1, GLint source2)
{
	// setTexEnv writes to whichever unit is active, so unit 1 must be selected before the table is
	// applied.
	selectUnit(1);
	// GL_INTERPOLATE gives source0 × weight + source1 × (1 − weight). GL_OPERAND2_RGB set to
	// GL_SRC_ALPHA makes the weight source 2's alpha rather than its colour, and
	// unsetInterpolation restores GL_SRC_COLOR. Alpha is replaced by the vertex alpha.
	const STexEnvValue values[] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
								   {GL_COMBINE_ALPHA, GL_REPLACE},
								   {GL_SRC0_ALPHA, GL_PRIMARY_COLOR},
								   {GL_COMBINE_RGB, GL_INTERPOLATE},
								   {GL_SRC0_RGB, source0},
								   {GL_SRC1_RGB, source1},
								   {GL_SRC2_RGB, source2},
								   {GL_OPERAND2_RGB, GL_SRC_ALPHA}};
	setTexEnvs(values);
}

void CCommonGLMaterialRenderer::unsetInterpolation()
{
	// Without multitexture, the callers never ran setInterpolation, so unit 1 holds nothing to
	// restore.
	if (!hasMultitexture())
		return;
	selectUnit(1);
	// Only the mode and operand 2 are restored, because the other combine fields have no effect
	// under GL_MODULATE. The mirror keeps them, so the next setInterpolation sends only the values
	// that differ.
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
	setTexEnv(GL_OPERAND2_RGB, GL_SRC_COLOR);
	selectUnit(0);
}

void CCommonGLMaterialRenderer::setReflectionUnit()
{
	selectUnit(1);
	setTexEnvs(ReflectionCombiner);
	// Mode 2 has the driver generate sphere-map coordinates for unit 1 on the CPU from the vertex
	// normals.
	setSoftTexGen(1, 2);
}

void CCommonGLMaterialRenderer::unsetReflectionUnit()
{
	selectUnit(1);
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
	setSoftTexGen(1, 0);
	// Unlike setReflectionUnit, this leaves unit 0 active, which is what the next type's unit 0
	// settings need.
	selectUnit(0);
}

// ---------------------------------------------------------------------------------------------
// Solid types

void CCommonGLMaterialRenderer_SOLID::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
													 bool resetAll, IMaterialRendererServices*)
{
	// Unit 0 modulates, so the result is texture × vertex colour. This runs only on a type change
	// or full reset; otherwise the mirror already holds the mode.
	if (setTexturesAndCheckType(material, lastMaterial, resetAll, 1))
		setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void CCommonGLMaterialRenderer_SOLID::onUnsetMaterial()
{
	// Modulation is what the other types expect of unit 0: nothing to take back.
}

void CCommonGLMaterialRenderer_SOLID_2_LAYER::onSetMaterial(const SMaterial& material,
															 const SMaterial& lastMaterial, bool resetAll,
															 IMaterialRendererServices*)
{
	// Colour = layer 0 × vertex alpha + layer 1 × (1 − vertex alpha).
	if (setTexturesAndCheckType(material, lastMaterial, resetAll, 2) && hasMultitexture())
		setInterpolation(GL_PREVIOUS, GL_TEXTURE, GL_PRIMARY_COLOR);
}

void CCommonGLMaterialRenderer_SOLID_2_LAYER::onUnsetMaterial()
{
	unsetInterpolation();
}

void CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL::onSetMaterial(const SMaterial& material,
																   const SMaterial& lastMaterial, bool resetAll,
																   IMaterialRendererServices*)
{
	// Colour = layer 1 × layer 1 alpha + layer 0 × (1 − layer 1 alpha).
	if (setTexturesAndCheckType(material, lastMaterial, resetAll, 2) && hasMultitexture())
		setInterpolation(GL_TEXTURE, GL_PREVIOUS, GL_TEXTURE);
}

void CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL::onUnsetMaterial()
{
	unsetInterpolation();
}

// ---------------------------------------------------------------------------------------------
// Light and detail maps

void CCommonGLMaterialRenderer_LIGHTMAP::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
														bool resetAll, IMaterialRendererServices*)
{
	if (!setTexturesAndCheckType(material, lastMaterial, resetAll, 2))
		return;
	const s32 type = material.MaterialType;
	// Lit types multiply layer 0 by the vertex colour on unit 0. The other types replace with the
	// texture alone, so all the shading comes from the light map.
	const bool lit = type == EMT_LIGHTMAP_LIGHTING || type == EMT_LIGHTMAP_LIGHTING_M2 ||
					 type == EMT_LIGHTMAP_LIGHTING_M4;
	setTexEnv(GL_TEXTURE_ENV_MODE, lit ? GL_MODULATE : GL_REPLACE);
	if (!hasMultitexture())
		return;
	// Unit 1: previous unit times the light map, or plus it signed for the add type.
	selectUnit(1);
	// Alpha is taken only from the previous unit, so the light map's alpha never reaches the
	// result.
	const STexEnvValue values[] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
								   {GL_COMBINE_RGB, type == EMT_LIGHTMAP_ADD ? GL_ADD_SIGNED : GL_MODULATE},
								   {GL_SRC0_RGB, GL_PREVIOUS},
								   {GL_SRC1_RGB, GL_TEXTURE},
								   {GL_COMBINE_ALPHA, GL_MODULATE},
								   {GL_SRC0_ALPHA, GL_PREVIOUS},
								   {GL_SRC1_ALPHA, GL_PREVIOUS}};
	setTexEnvs(values);
	// Scale example: EMT_LIGHTMAP_M4 gives 4, so a white layer 0 under a light-map texel of 0.25
	// comes out at 1 × 0.25 × 4 = 1.0. GL clamps anything above 1.
	f32 scale = 1.0f;
	if (type == EMT_LIGHTMAP_M2 || type == EMT_LIGHTMAP_LIGHTING_M2)
		scale = 2.0f;
	else if (type == EMT_LIGHTMAP_M4 || type == EMT_LIGHTMAP_LIGHTING_M4)
		scale = 4.0f;
	setTexEnvScale(GL_RGB_SCALE, scale);
}

void CCommonGLMaterialRenderer_LIGHTMAP::onUnsetMaterial()
{
	if (!hasMultitexture())
		return;
	selectUnit(1);
	// The scale is reset explicitly because the other unit 1 combiners here never set it, so a
	// leftover 2 or 4 would brighten them.
	setTexEnvScale(GL_RGB_SCALE, 1.0f);
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
	selectUnit(0);
	// Unit 0 may hold GL_REPLACE from an unlit light-map type, and the others expect modulation
	// there.
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void CCommonGLMaterialRenderer_DETAIL_MAP::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
														  bool resetAll, IMaterialRendererServices*)
{
	if (!setTexturesAndCheckType(material, lastMaterial, resetAll, 2) || !hasMultitexture())
		return;
	selectUnit(1);
	// GL_ADD_SIGNED computes previous + texture − 0.5, so a mid-grey detail texel of 0.5 leaves
	// layer 0 unchanged, while darker texels darken and lighter ones brighten.
	setTexEnvs(DetailCombiner);
	selectUnit(0);
}

void CCommonGLMaterialRenderer_DETAIL_MAP::onUnsetMaterial()
{
	selectUnit(1);
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
	selectUnit(0);
}

// ---------------------------------------------------------------------------------------------
// Sphere maps and reflections

void CCommonGLMaterialRenderer_SPHERE_MAP::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
														  bool resetAll, IMaterialRendererServices*)
{
	// Mode 2 on unit 0 makes the driver build sphere-map texture coordinates from the normals on
	// each draw.
	if (setTexturesAndCheckType(material, lastMaterial, resetAll, 1))
		setSoftTexGen(0, 2);
}

void CCommonGLMaterialRenderer_SPHERE_MAP::onUnsetMaterial()
{
	// Mode 0 stops the CPU coordinate generation, so unit 0 reads the mesh's own coordinates
	// again.
	setSoftTexGen(0, 0);
}

void CCommonGLMaterialRenderer_REFLECTION_2_LAYER::onSetMaterial(const SMaterial& material,
																  const SMaterial& lastMaterial, bool resetAll,
																  IMaterialRendererServices*)
{
	if (setTexturesAndCheckType(material, lastMaterial, resetAll, 2) && hasMultitexture())
		setReflectionUnit();
}

void CCommonGLMaterialRenderer_REFLECTION_2_LAYER::onUnsetMaterial()
{
	if (hasMultitexture())
		unsetReflectionUnit();
}

void CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::onSetMaterial(const SMaterial& material,
																			  const SMaterial& lastMaterial,
																			  bool resetAll,
																			  IMaterialRendererServices*)
{
	if (!setTexturesAndCheckType(material, lastMaterial, resetAll, 2))
		return;
	if (hasMultitexture())
		setReflectionUnit();
	// Blending is turned on even without multitexture. GL_ONE with GL_ONE_MINUS_SRC_COLOR gives
	// colour + frame × (1 − colour), so black leaves the frame untouched and white replaces it.
	setBlending(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
}

void CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::onUnsetMaterial()
{
	if (hasMultitexture())
		unsetReflectionUnit();
	// Unit 1 goes back to modulation only where it was changed, but blending is turned off in
	// every case.
	enable(GL_BLEND, false);
}

// ---------------------------------------------------------------------------------------------
// Transparent types

void CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR::onSetMaterial(const SMaterial& material,
																	 const SMaterial& lastMaterial, bool resetAll,
																	 IMaterialRendererServices*)
{
	if (!setTexturesAndCheckType(material, lastMaterial, resetAll, 1))
		return;
	// The frame becomes frame + colour × alpha, so a zero alpha adds nothing and the draw can only
	// brighten.
	setBlend(GL_SRC_ALPHA, GL_ONE);
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
	enable(GL_BLEND, true);
}

void CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR::onUnsetMaterial()
{
	enable(GL_BLEND, false);
}

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::onSetMaterial(const SMaterial& material,
																		 const SMaterial& lastMaterial,
																		 bool resetAll, IMaterialRendererServices*)
{
	// The setup also re-runs when only MaterialTypeParam differs, even though the type is
	// unchanged.
	if (!setTexturesAndCheckType(material, lastMaterial, resetAll, 1) &&
		material.MaterialTypeParam == lastMaterial.MaterialTypeParam)
		return;
	setTexEnvs(TextureAlphaCombiner);
	setBlending(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::onUnsetMaterial()
{
	enable(GL_BLEND, false);
}

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::onSetMaterial(const SMaterial& material,
																			 const SMaterial& lastMaterial,
																			 bool resetAll,
																			 IMaterialRendererServices*)
{
	if (!setTexturesAndCheckType(material, lastMaterial, resetAll, 1))
		return;
	// Colour is texture × vertex colour and alpha is the texture's alpha, and that alpha is what
	// the test compares.
	setTexEnvs(TextureAlphaCombiner);
	// The reference value is the driver's start-up alpha function (greater than 0.5).
	enable(GL_ALPHA_TEST, true);
}

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::onUnsetMaterial()
{
	enable(GL_ALPHA_TEST, false);
}

void CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::onSetMaterial(const SMaterial& material,
																		const SMaterial& lastMaterial, bool resetAll,
																		IMaterialRendererServices*)
{
	if (!setTexturesAndCheckType(material, lastMaterial, resetAll, 1))
		return;
	setTexEnvs(VertexAlphaCombiner);
	// The source factor is GL_ONE, so the frame becomes colour + frame × (1 − vertex alpha).
	setBlending(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::onUnsetMaterial()
{
	// DefaultCombiner covers every field that VertexAlphaCombiner writes, so unit 0 is back at the
	// GL defaults before the next type sets only its mode.
	setTexEnvs(DefaultCombiner);
	enable(GL_BLEND, false);
}

void CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA::onSetMaterial(const SMaterial& material,
																				const SMaterial& lastMaterial,
																				bool resetAll,
																				IMaterialRendererServices*)
{
	if (!setTexturesAndCheckType(material, lastMaterial, resetAll, 1))
		return;
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
	setBlending(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA::onUnsetMaterial()
{
	enable(GL_BLEND, false);
}

// ---------------------------------------------------------------------------------------------
// Blend by parameter, 2D and the unsupported types

void CCommonGLMaterialRenderer_ONETEXTURE_BLEND::onSetMaterial(const SMaterial& material,
																const SMaterial& lastMaterial, bool resetAll,
																IMaterialRendererServices*)
{
	// There is no type check: the combiner and blend are set on every call, so a change of
	// MaterialTypeParam alone between materials of this type takes effect.
	setTexturesAndBasics(material, lastMaterial, resetAll, 1);
	// The parameter packs destination factor (bits 0-7), source factor (8-15) and colour
	// scale (16-23); the callers pack scales of 1, 2 or 4, the only ones GL accepts.
	const u32 packed = packedParameter(material.MaterialTypeParam);
	// Example: 67079 is 0x010607, which gives destination 7 (GL_ONE_MINUS_SRC_ALPHA), source 6
	// (GL_SRC_ALPHA) and scale 1.
	const u32 destination = packed & 0xFF;
	const u32 source = (packed >> 8) & 0xFF;
	const u32 modulation = (packed >> 16) & 0xFF;

	setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
	setTexEnv(GL_COMBINE_RGB, GL_MODULATE);
	setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
	setTexEnvScale(GL_RGB_SCALE, static_cast<f32>(modulation));
	setBlending(blendFactor(source), blendFactor(destination));

	// Factors 6 to 10 read alpha. The texture's alpha then replaces the vertex alpha, and colour
	// is texture × vertex colour. Otherwise the source is GL_PREVIOUS, which on unit 0 is the
	// vertex colour too, and alpha keeps the mirror's combine alpha.
	const bool readsAlpha = (source >= 6 && source <= 10) || (destination >= 6 && destination <= 10);
	if (readsAlpha)
	{
		setTexEnv(GL_COMBINE_ALPHA, GL_REPLACE);
		setTexEnv(GL_SRC0_ALPHA, GL_TEXTURE);
		setTexEnv(GL_SRC1_RGB, GL_PRIMARY_COLOR);
	}
	else
		setTexEnv(GL_SRC1_RGB, GL_PREVIOUS);
}

void CCommonGLMaterialRenderer_ONETEXTURE_BLEND::onUnsetMaterial()
{
	// Only the mode, scale and second source are restored. The alpha fields may stay changed in
	// the mirror but are unused under GL_MODULATE.
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
	setTexEnvScale(GL_RGB_SCALE, 1.0f);
	setTexEnv(GL_SRC1_RGB, GL_PREVIOUS);
	enable(GL_BLEND, false);
}

void CCommonGLMaterialRenderer_2D_ALPHA::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
														bool resetAll, IMaterialRendererServices*)
{
	// Blending and its factors are set on every call, with no type check, so 2D materials with
	// different flags each get their own combiner.
	enable(GL_BLEND, true);
	setBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	setTexturesAndBasics(material, lastMaterial, resetAll, 1);

	const bool textureAlpha = (material.Flags & EMF_2D_TEXTURE_ALPHA) != 0;
	const bool vertexAlpha = (material.Flags & EMF_2D_VERTEX_ALPHA) != 0;
	// With both flags or neither, plain modulation gives colour and alpha as texture × vertex
	// colour.
	if (textureAlpha == vertexAlpha)
	{
		// Colour and alpha are texture times vertex colour.
		setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
		return;
	}
	// Exactly one flag is set: alpha comes only from that source, while colour stays texture ×
	// vertex colour.
	const STexEnvValue values[] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
								   {GL_COMBINE_ALPHA, GL_REPLACE},
								   {GL_SRC0_ALPHA, textureAlpha ? GL_TEXTURE : GL_PRIMARY_COLOR},
								   {GL_COMBINE_RGB, GL_MODULATE},
								   {GL_SRC0_RGB, GL_TEXTURE},
								   {GL_SRC1_RGB, GL_PRIMARY_COLOR}};
	setTexEnvs(values);
}

void CCommonGLMaterialRenderer_2D_ALPHA::onUnsetMaterial()
{
	enable(GL_BLEND, false);
	// Unit 0 goes back to modulation, since the 2D combine may have replaced alpha from a single
	// source.
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void CCommonGLMaterialRenderer_UNSUPPORTED::onSetMaterial(const SMaterial&, const SMaterial&, bool,
														   IMaterialRendererServices*)
{
	// Only a warning is logged; nothing is bound or set, so the draw goes on with whatever state
	// is current.
	os::Printer::log("Unsupported material renderer", ELL_WARNING);
}

} // namespace video
} // namespace zad
