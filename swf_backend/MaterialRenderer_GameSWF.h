#pragma once
// The material renderer of the SWF blend modes multiply (3), screen (4) and overlay (13):
// texture times vertex colour, premultiplied by alpha on the second unit, then blended with
// the frame by the mode's factors.
#include "CCommonGLMaterialRenderer.h"

class MaterialRenderer_GameSWF : public zad::video::CCommonGLMaterialRenderer
{
public:
	explicit MaterialRenderer_GameSWF(zad::video::CCommonGLDriver* driver) : CCommonGLMaterialRenderer(driver) {}

	void onSetMaterial(const zad::video::SMaterial& material, const zad::video::SMaterial& lastMaterial,
					   bool resetAll, zad::video::IMaterialRendererServices* services) override;
	zad::u32 getVertexAttributeMask() const override { return OneTextureAttributes; }
	//! Puts the texture environment back to modulation and disables blending.
	void restoreState();

	//! The blend factors of a mode (source, destination); false for modes drawn as normal.
	static bool blendFactors(int mode, GLenum* source, GLenum* destination);
};
