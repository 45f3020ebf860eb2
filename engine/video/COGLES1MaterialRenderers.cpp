#include "COGLES1MaterialRenderers.h"

#include "CCommonGLMaterialRenderer.h"
#include "COGLES1Driver.h"

namespace zad
{
namespace video
{

namespace
{
//! Registers the renderer under the next `times` type numbers; the driver's registry then
//! holds the only references.
void registerRenderer(COpenGLESDriver* driver, IMaterialRenderer* renderer, u32 times = 1)
{
	for (u32 i = 0; i < times; ++i)
		driver->addMaterialRenderer(renderer);
	renderer->drop();
}
} // namespace

void createOGLES1MaterialRenderers(COpenGLESDriver* driver)
{
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_SOLID(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_SOLID_2_LAYER(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL(driver));
	// One light-map renderer for the seven light-map types: it reads the type to vary.
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_LIGHTMAP(driver), 7);
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_DETAIL_MAP(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_SPHERE_MAP(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_REFLECTION_2_LAYER(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER(driver));
	// Normal and parallax maps (18 to 23) need shaders the target does not have.
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_UNSUPPORTED(driver), 6);
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_ONETEXTURE_BLEND(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA(driver));
	registerRenderer(driver, new (EMH_DEFAULT) CCommonGLMaterialRenderer_2D_ALPHA(driver));
}

} // namespace video
} // namespace zad
