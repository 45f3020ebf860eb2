#pragma once
// A textured rectangle in camera space, in front of the camera, with its own four vertices and
// material: a centre and size in camera units, a colour, one or two textures stretched or tiled.
#include "S3DVertex.h"
#include "SMaterial.h"

namespace zad
{
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace zad

class Quad2D
{
public:
	enum TexEffects
	{
		EFFECT_NONE = 0,
		EFFECT_SOLID = 1,
		EFFECT_DETAIL = 2
	};
	enum TexStyles
	{
		STYLE_STRETCH = 0,
		STYLE_TILE = 1
	};

	Quad2D();
	//! colour as 0xAARRGGBB.
	Quad2D(float x, float y, float width, float height, unsigned int colour);
	virtual ~Quad2D();
	Quad2D(const Quad2D&) = delete;
	Quad2D& operator=(const Quad2D&) = delete;

	void setPosition(float x, float y);
	void setDimension(float width, float height);
	void setColor(unsigned int colour);
	void setTexture(TexEffects effect, TexStyles style, zad::video::ITexture* first, zad::video::ITexture* second);
	void setTexture(TexEffects effect, TexStyles style, const char* first, const char* second);
	//! Draws the two triangles in camera space with the quad's material.
	void draw(zad::video::IVideoDriver* driver) const;

	float _getWidth() const { return m_vertices[1].Pos.X - m_vertices[0].Pos.X; }
	float _getHeight() const { return m_vertices[0].Pos.Y - m_vertices[2].Pos.Y; }
	void _reset();

	static const zad::u16 INDICES[6];
	static const float TILE_SIZE;

	//! 0 top left, 1 top right, 2 bottom left, 3 bottom right; y grows upward.
	zad::video::S3DVertex m_vertices[4];
	zad::video::SMaterial m_material;
	float m_x;
	float m_y;
	float m_width;
	float m_height;

private:
	void _setLayer(zad::u32 layer, zad::video::ITexture* texture);
};

//! Swaps two floats.
void change(float& a, float& b);
