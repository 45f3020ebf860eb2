#pragma once
// The GL features and limits the common GL driver works with. They are fixed for the target
// phone and never read from GL: one texture unit, one light, no user clip planes, no stencil
// buffer and every extension flag false.
#include "IVideoDriver.h"

#include <GLES/gl.h>

namespace zad
{
namespace video
{

class CCommonGLExtensionHandler
{
public:
	enum EOpenGLFeatures
	{
		ZAD_ARB_point_sprite = 34,
		ZAD_ARB_texture_non_power_of_two = 50,
		ZAD_EXT_framebuffer_object = 100,
		ZAD_OES_framebuffer_object = 312,
		ZAD_OES_point_sprite = 316,
		ZAD_OES_element_index_uint = 326,
		ZAD_OES_texture_npot = 339,
		ZAD_OpenGL_Feature_Count = 357
	};

	//! Operations that select a texture unit always go through the active-unit mirror.
	static const bool MultiTextureExtension = true;

	struct SExtensionShadowState
	{
		SExtensionShadowState() : ActiveTexture(GL_TEXTURE0), ClientActiveTexture(GL_TEXTURE0) {}
		u32 ActiveTexture;
		u32 ClientActiveTexture;
	};

	CCommonGLExtensionHandler();

	//! Reads nothing: the limits above are those of the target.
	void initExtensions(bool stencilBuffer);
	bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const;
	bool queryOpenGLFeature(EOpenGLFeatures feature) const { return FeatureAvailable[feature]; }
	//! One information line per known extension with its flag.
	void dump() const;

	bool StencilBuffer;
	u32 MaxTextureUnits;
	u32 MaxLights;
	u32 MaxUserClipPlanes;
	SExtensionShadowState ExtensionShadowState;
	bool FeatureAvailable[ZAD_OpenGL_Feature_Count];
};

//! Extension names; entry n names feature flag n.
extern const char* const OpenGLFeatureStrings[CCommonGLExtensionHandler::ZAD_OpenGL_Feature_Count];

} // namespace video
} // namespace zad
