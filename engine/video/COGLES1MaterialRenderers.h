#pragma once
// The material renderers of the GL ES driver live with the renderer code; the driver asks for
// all of them through this one call while it initialises.

namespace zad
{
namespace video
{
class COpenGLESDriver;

//! Creates the renderers of the built-in material types 0 to 26 and registers each, in type
//! order, with the driver's addMaterialRenderer (no name), leaving the driver the only owner.
void createOGLES1MaterialRenderers(COpenGLESDriver* driver);

} // namespace video
} // namespace zad
