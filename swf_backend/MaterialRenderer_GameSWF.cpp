/*
 * Sets up GL state for one SWF blend-mode material. The texture is bound on two units, unit 0
 * modulates, and unit 1 runs a premultiplying combiner when multitexture exists. The blend factors
 * are then chosen from MaterialTypeParam; restoreState undoes the combiner and the blending.
 */
#include "MaterialRenderer_GameSWF.h"

#include "CCommonGLDriver.h"

using namespace zad;

bool MaterialRenderer_GameSWF::blendFactors(int mode, GLenum* source, GLenum* destination)
{
	switch (mode)
	{
	case 3: // multiply
		*source = GL_DST_COLOR;
		*destination = GL_ONE_MINUS_SRC_ALPHA;
		return true;
	case 4: // screen
		*source = GL_ONE;
		*destination = GL_ONE_MINUS_SRC_COLOR;
		return true;
	case 13: // overlay
		*source = GL_DST_COLOR;
		*destination = GL_ONE;
		return true;
	// Other modes leave the caller's factors unchanged.
	default:
		return false;
	}
}

void MaterialRenderer_GameSWF::onSetMaterial(const video::SMaterial& material, const video::SMaterial& lastMaterial,
											 bool resetAll, video::IMaterialRendererServices*)
{
	if (!Driver)
		return;
	// Layer 0 on unit 0 and the same texture on unit 1, whose combiner premultiplies.
	Driver->disableTextures(2);
	Driver->setTexture(0, material.getTexture(0));
	Driver->setTexture(1, material.getTexture(0));
	Driver->setBasicRenderStates(material, lastMaterial, resetAll);
	selectUnit(0);
	setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
	if (hasMultitexture())
	{
		selectUnit(1);
		// Unit 1 keeps the previous alpha and multiplies the previous colour by it, giving rgb
		// times a.
		static const STexEnvValue premultiply[] = {
			{GL_TEXTURE_ENV_MODE, GL_COMBINE},	{GL_COMBINE_ALPHA, GL_REPLACE},
			{GL_SRC0_ALPHA, GL_PREVIOUS},		{GL_OPERAND0_ALPHA, GL_SRC_ALPHA},
			{GL_COMBINE_RGB, GL_MODULATE},		{GL_SRC0_RGB, GL_PREVIOUS},
			{GL_OPERAND0_RGB, GL_SRC_ALPHA},	{GL_SRC1_RGB, GL_PREVIOUS},
			{GL_OPERAND1_RGB, GL_SRC_COLOR},
		};
		setTexEnvs(premultiply);
		setTexEnvScale(GL_RGB_SCALE, 1.0f);
	}
	// Normal alpha blending applies unless blendFactors knows the mode; for example, a parameter
	// of 4 gives GL_ONE and GL_ONE_MINUS_SRC_COLOR.
	GLenum source = GL_SRC_ALPHA, destination = GL_ONE_MINUS_SRC_ALPHA;
	blendFactors(static_cast<int>(material.MaterialTypeParam), &source, &destination);
	setBlending(source, destination);
}

void MaterialRenderer_GameSWF::restoreState()
{
	if (!Driver)
		return;
	if (hasMultitexture())
	{
		selectUnit(1);
		setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
		// Unit 0 is selected last so that later texture calls target it.
		selectUnit(0);
	}
	enable(GL_BLEND, false);
}
