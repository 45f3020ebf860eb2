/*
 * Draws the slot's newest picture into the game's still-bound frame just before it is presented.
 * drawBeforePresent saves the fixed-function state it touches and pushes the three matrix stacks.
 * It then reads the slot under its lock, uploading only a picture whose generation differs from
 * the last one uploaded, draws the texture as one quad turned a quarter, and restores everything.
 * The texture keeps power-of-two storage, reallocated only when the needed size changes. release
 * forgets the generation, so the next picture is uploaded again.
 */
#include "CMovieScreen.h"

#include "GLESContext.h"

#include <GLES/gl.h>

namespace cin
{
namespace
{
// Smallest power of two not below n: 600 gives 1024, 512 stays 512, and 0 or 1 gives 1.
unsigned int powerOfTwoAtLeast(unsigned int n)
{
	unsigned int p = 1;
	while (p < n)
		p <<= 1;
	return p;
}

// The fixed-function state the drawing touches, kept so that the game's renderer finds the
// context as it left it (it remembers much of that state itself).
struct SSavedState
{
	GLint viewport[4] = {};
	GLint matrixMode = GL_MODELVIEW;
	GLint activeTexture = GL_TEXTURE0;
	GLint clientActiveTexture = GL_TEXTURE0;
	GLint texture = 0;
	GLint arrayBuffer = 0;
	GLint unpackAlignment = 4;
	GLint envMode = GL_MODULATE;
	GLfloat colour[4] = {1, 1, 1, 1};
	GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
	GLboolean secondUnitTexturing = GL_FALSE;
	// One entry per k_caps entry and, below, one per k_clientStates entry, in the same order; save
	// and restore index them in step.
	GLboolean caps[9] = {};
	GLboolean clientStates[4] = {};
	GLint vertexSize = 4, vertexType = GL_FLOAT, vertexStride = 0, vertexBuffer = 0;
	GLvoid* vertexPointer = nullptr;
	GLint texCoordSize = 4, texCoordType = GL_FLOAT, texCoordStride = 0, texCoordBuffer = 0;
	GLvoid* texCoordPointer = nullptr;
};

// The counts here (9 and 4) must match the arrays in SSavedState and the loop bounds in save and
// restore.
const GLenum k_caps[9] = {GL_TEXTURE_2D, GL_BLEND,         GL_DEPTH_TEST,   GL_CULL_FACE, GL_LIGHTING,
                          GL_ALPHA_TEST, GL_FOG,           GL_SCISSOR_TEST, GL_STENCIL_TEST};
const GLenum k_clientStates[4] = {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY};

void setCap(GLenum cap, GLboolean on)
{
	if (on)
		glEnable(cap);
	else
		glDisable(cap);
}

void setClientState(GLenum state, GLboolean on)
{
	if (on)
		glEnableClientState(state);
	else
		glDisableClientState(state);
}

void save(SSavedState& s)
{
	glGetIntegerv(GL_VIEWPORT, s.viewport);
	glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
	glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
	glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &s.clientActiveTexture);
	glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.unpackAlignment);
	glGetFloatv(GL_CURRENT_COLOR, s.colour);
	glGetBooleanv(GL_COLOR_WRITEMASK, s.colourMask);
	// Unit 1 is read apart because the quad turns its texturing off; the queries after the switch
	// back describe unit 0, the unit the quad uses.
	glActiveTexture(GL_TEXTURE1);
	s.secondUnitTexturing = glIsEnabled(GL_TEXTURE_2D);
	glActiveTexture(GL_TEXTURE0);
	glClientActiveTexture(GL_TEXTURE0);
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
	glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode);
	for (int i = 0; i < 9; ++i)
		s.caps[i] = glIsEnabled(k_caps[i]);
	for (int i = 0; i < 4; ++i)
		s.clientStates[i] = glIsEnabled(k_clientStates[i]);
	glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &s.vertexSize);
	glGetIntegerv(GL_VERTEX_ARRAY_TYPE, &s.vertexType);
	glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &s.vertexStride);
	glGetIntegerv(GL_VERTEX_ARRAY_BUFFER_BINDING, &s.vertexBuffer);
	glGetPointerv(GL_VERTEX_ARRAY_POINTER, &s.vertexPointer);
	glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &s.texCoordSize);
	glGetIntegerv(GL_TEXTURE_COORD_ARRAY_TYPE, &s.texCoordType);
	glGetIntegerv(GL_TEXTURE_COORD_ARRAY_STRIDE, &s.texCoordStride);
	glGetIntegerv(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, &s.texCoordBuffer);
	glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &s.texCoordPointer);
}

// Each array pointer is set while its own saved buffer is bound, because glVertexPointer and
// glTexCoordPointer record the current GL_ARRAY_BUFFER binding; the plain binding is put back only
// after both.
void restore(const SSavedState& s)
{
	glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.vertexBuffer));
	glVertexPointer(s.vertexSize, static_cast<GLenum>(s.vertexType), s.vertexStride, s.vertexPointer);
	glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.texCoordBuffer));
	glTexCoordPointer(s.texCoordSize, static_cast<GLenum>(s.texCoordType), s.texCoordStride, s.texCoordPointer);
	glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.arrayBuffer));
	for (int i = 0; i < 4; ++i)
		setClientState(k_clientStates[i], s.clientStates[i]);
	for (int i = 0; i < 9; ++i)
		setCap(k_caps[i], s.caps[i]);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.envMode);
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s.texture));
	glActiveTexture(GL_TEXTURE1);
	setCap(GL_TEXTURE_2D, s.secondUnitTexturing);
	glActiveTexture(static_cast<GLenum>(s.activeTexture));
	glClientActiveTexture(static_cast<GLenum>(s.clientActiveTexture));
	glColorMask(s.colourMask[0], s.colourMask[1], s.colourMask[2], s.colourMask[3]);
	glColor4f(s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
	glPixelStorei(GL_UNPACK_ALIGNMENT, s.unpackAlignment);
	// These pops undo the pushes in drawBeforePresent; each stack is separate, so each mode is
	// selected before its pop, and the saved mode is set only afterwards.
	glMatrixMode(GL_TEXTURE);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(static_cast<GLenum>(s.matrixMode));
	glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
}
} // namespace

// The footprint swaps the picture's sides because it is turned a quarter, and is centred by
// halving the leftover. Example: frame 480x800, picture 800x450 gives width 450, height 800, left
// 15, top 0. A picture bigger than the frame gives a negative left or top.
SMoviePlacement placeTurned(unsigned int frameWidth, unsigned int frameHeight, unsigned int width,
                            unsigned int height)
{
	SMoviePlacement p;
	p.width = static_cast<int>(height);
	p.height = static_cast<int>(width);
	p.left = (static_cast<int>(frameWidth) - p.width) / 2;
	p.top = (static_cast<int>(frameHeight) - p.height) / 2;
	return p;
}

void CMovieScreen::drawBeforePresent(unsigned int width, unsigned int height)
{
	// Returning before save keeps the pushes and pops of the matrix stacks paired.
	if (width == 0 || height == 0)
		return;
	SSavedState saved;
	save(saved);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glMatrixMode(GL_TEXTURE);
	glPushMatrix();

	// The upload runs inside read, under the slot's lock, so publish cannot swap the pixels
	// mid-upload. A failed upload leaves m_generation unchanged, so the same picture is tried
	// again at the next swap.
	const bool ready = m_slot.read([this](const SMoviePicture& picture, uint64_t generation) {
		if (generation != m_generation && upload(picture))
			m_generation = generation;
	});
	// ready is false until something is published. m_generation stays 0 until an upload succeeds,
	// so a texture that never got a picture is not drawn.
	if (ready && m_texture && m_generation != 0)
		drawQuad(width, height);
	restore(saved);
}

bool CMovieScreen::upload(const SMoviePicture& picture)
{
	// Only tightly packed RGB is accepted: 320x240 needs exactly 230400 bytes.
	if (picture.width == 0 || picture.height == 0 ||
	    picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3)
		return false;
	GLint largest = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
	const unsigned int textureWidth = powerOfTwoAtLeast(picture.width);
	const unsigned int textureHeight = powerOfTwoAtLeast(picture.height);
	// The check uses the padded size, since that is what gets allocated.
	if (textureWidth > static_cast<unsigned int>(largest) || textureHeight > static_cast<unsigned int>(largest))
		return false;
	if (!m_texture)
		glGenTextures(1, &m_texture);
	glBindTexture(GL_TEXTURE_2D, m_texture);
	// Storage is allocated empty only when the padded size changes; the filters and wrap modes
	// belong to the texture object, so setting them here is enough. After release both sizes are
	// 0, so a new texture always passes here.
	if (textureWidth != m_textureWidth || textureHeight != m_textureHeight)
	{
		// Power-of-two storage (all GL ES 1.1 promises); the picture fills its top-left corner.
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, static_cast<GLsizei>(textureWidth), static_cast<GLsizei>(textureHeight), 0,
		             GL_RGB, GL_UNSIGNED_BYTE, nullptr);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		m_textureWidth = textureWidth;
		m_textureHeight = textureHeight;
	}
	// Rows of 3-byte pixels are not 4-byte aligned in general (width 321 gives 963-byte rows);
	// restore puts the saved alignment back.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(picture.width), static_cast<GLsizei>(picture.height),
	                GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
	m_pictureWidth = picture.width;
	m_pictureHeight = picture.height;
	return true;
}

void CMovieScreen::drawQuad(unsigned int frameWidth, unsigned int frameHeight) const
{
	const SMoviePlacement at = placeTurned(frameWidth, frameHeight, m_pictureWidth, m_pictureHeight);
	// GL counts rows from the bottom; the picture's first row is its top.
	const GLfloat right = static_cast<GLfloat>(at.left + at.width);
	const GLfloat left = static_cast<GLfloat>(at.left);
	// Frame rows count top first but GL's y counts from the bottom: frame height 800 with top 0
	// and height 800 gives top 800 and bottom 0.
	const GLfloat top = static_cast<GLfloat>(static_cast<int>(frameHeight) - at.top);
	const GLfloat bottom = static_cast<GLfloat>(static_cast<int>(frameHeight) - at.top - at.height);
	// Picture corners in strip order: top-left, top-right, bottom-left, bottom-right. Turned a
	// quarter clockwise, the picture's top runs down the footprint's right edge.
	const GLfloat vertices[8] = {right, top, right, bottom, left, top, left, bottom};
	// The share of the texture the picture fills: 800 of 1024 gives 0.78125.
	const GLfloat s = static_cast<GLfloat>(m_pictureWidth) / static_cast<GLfloat>(m_textureWidth);
	const GLfloat t = static_cast<GLfloat>(m_pictureHeight) / static_cast<GLfloat>(m_textureHeight);
	const GLfloat texCoords[8] = {0, 0, s, 0, 0, t, s, t};

	// With this projection one unit is one frame pixel, origin at the bottom left, so the vertices
	// above are in frame pixels.
	glViewport(0, 0, static_cast<GLsizei>(frameWidth), static_cast<GLsizei>(frameHeight));
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrthof(0, static_cast<GLfloat>(frameWidth), 0, static_cast<GLfloat>(frameHeight), -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glMatrixMode(GL_TEXTURE);
	glLoadIdentity();
	// This also disables GL_TEXTURE_2D, which is turned on again only for unit 0 below. GL_REPLACE
	// makes the current colour irrelevant to the pixels.
	for (GLenum cap : k_caps)
		glDisable(cap);
	glActiveTexture(GL_TEXTURE1);
	glDisable(GL_TEXTURE_2D);
	glActiveTexture(GL_TEXTURE0);
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, m_texture);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glColor4f(1, 1, 1, 1);
	// With no buffer bound, the pointers below are addresses of the local arrays, which
	// glDrawArrays reads before this function returns.
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	glDisableClientState(GL_COLOR_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glVertexPointer(2, GL_FLOAT, 0, vertices);
	glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CMovieScreen::release()
{
	// m_texture is cleared even when it is not deleted, so a texture of a context already gone is
	// simply forgotten.
	if (m_texture && zad::platform::hasGLESContext() && glIsTexture(m_texture))
		glDeleteTextures(1, &m_texture);
	m_texture = 0;
	m_textureWidth = m_textureHeight = 0;
	// With the generation at 0, the next drawBeforePresent uploads the slot's current picture
	// again.
	m_generation = 0;
}
} // namespace cin
