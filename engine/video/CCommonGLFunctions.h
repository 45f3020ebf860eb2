/*
 * Gathers the GL ES entry points into one struct with a member per function. Each member is a
 * pointer of that function's exact type, set to the library function of the same name. Drawing
 * code reaches the shared instance through getCommonGLFunctions and calls through it, as in
 * GL->glEnable(...), rather than calling glEnable directly. Because every member starts out
 * pointing at the real entry, a freshly built table already works unchanged. Overwriting one
 * pointer redirects every later call made through that table, while the other entries keep calling
 * GL.
 */
#pragma once
// The GL ES 1.1 entry points the common GL driver and its material renderers call, gathered in
// one table of function pointers. Drawing code calls GL only through the table, so a test can
// put a recording wrapper in front of any entry and check which calls a draw makes.
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace zad
{
namespace video
{

// X(name) for every entry of the table, in one list so that tests can wrap them all.
#define ZAD_COMMON_GL_FUNCTIONS(X)                                                                               \
	X(glActiveTexture)                                                                                           \
	X(glAlphaFunc)                                                                                               \
	X(glBindBuffer)                                                                                              \
	X(glBindTexture)                                                                                             \
	X(glBlendFunc)                                                                                               \
	X(glBufferData)                                                                                              \
	X(glBufferSubData)                                                                                           \
	X(glClear)                                                                                                   \
	X(glClearColor)                                                                                              \
	X(glClearDepthf)                                                                                             \
	X(glClientActiveTexture)                                                                                     \
	X(glClipPlanef)                                                                                              \
	X(glColor4ub)                                                                                                \
	X(glColorMask)                                                                                               \
	X(glColorPointer)                                                                                            \
	X(glCompressedTexImage2D)                                                                                    \
	X(glCopyTexImage2D)                                                                                          \
	X(glCullFace)                                                                                                \
	X(glDeleteBuffers)                                                                                           \
	X(glDeleteTextures)                                                                                          \
	X(glDepthFunc)                                                                                               \
	X(glDepthMask)                                                                                               \
	X(glDepthRangef)                                                                                             \
	X(glDisable)                                                                                                 \
	X(glDisableClientState)                                                                                      \
	X(glDrawArrays)                                                                                              \
	X(glDrawElements)                                                                                            \
	X(glEnable)                                                                                                  \
	X(glEnableClientState)                                                                                       \
	X(glFlush)                                                                                                   \
	X(glFogf)                                                                                                    \
	X(glFogfv)                                                                                                   \
	X(glFrontFace)                                                                                               \
	X(glGenBuffers)                                                                                              \
	X(glGenTextures)                                                                                             \
	X(glGetError)                                                                                                \
	X(glGetIntegerv)                                                                                             \
	X(glGetString)                                                                                               \
	X(glHint)                                                                                                    \
	X(glLightModelfv)                                                                                            \
	X(glLightf)                                                                                                  \
	X(glLightfv)                                                                                                 \
	X(glLineWidth)                                                                                               \
	X(glLoadIdentity)                                                                                            \
	X(glLoadMatrixf)                                                                                             \
	X(glMaterialf)                                                                                               \
	X(glMaterialfv)                                                                                              \
	X(glMatrixMode)                                                                                              \
	X(glMultMatrixf)                                                                                             \
	X(glNormal3f)                                                                                                \
	X(glNormalPointer)                                                                                           \
	X(glPixelStorei)                                                                                             \
	X(glPointSize)                                                                                               \
	X(glPopMatrix)                                                                                               \
	X(glPushMatrix)                                                                                              \
	X(glReadPixels)                                                                                              \
	X(glScissor)                                                                                                 \
	X(glShadeModel)                                                                                              \
	X(glTexCoordPointer)                                                                                         \
	X(glTexEnvf)                                                                                                 \
	X(glTexEnvfv)                                                                                                \
	X(glTexEnvi)                                                                                                 \
	X(glTexImage2D)                                                                                              \
	X(glTexParameteri)                                                                                           \
	X(glTexSubImage2D)                                                                                           \
	X(glVertexPointer)                                                                                           \
	X(glViewport)

// Has one member per name in ZAD_COMMON_GL_FUNCTIONS and nothing else. Its members are therefore
// exactly the GL calls that driver code can reach through the table. Calling an entry point that
// is not in the list means adding its name to the macro first; the table then gains the member
// with the right type and default automatically.
struct SCommonGLFunctions
{
// For each name this declares a member such as glClear of type decltype(&::glClear), initialised
// to &::glClear. The :: prefix makes both uses refer to the global GL function rather than to the
// member being declared under the same name. Taking the type from decltype means the pointer's
// signature always matches the header's prototype, so a wrapper assigned to the entry must have
// that exact signature.
#define ZAD_GL_TABLE_ENTRY(name) decltype(&::name) name = &::name;
	// Expands the entry macro once for each name, in list order. Adding or removing a name in the
	// list therefore adds or removes the member and its default initialiser together, and tests
	// that walk the same list see the same set of entries.
	ZAD_COMMON_GL_FUNCTIONS(ZAD_GL_TABLE_ENTRY)
#undef ZAD_GL_TABLE_ENTRY
};

//! The process-wide table, holding the real entry points until a test replaces some.
SCommonGLFunctions& getCommonGLFunctions();

} // namespace video
} // namespace zad
