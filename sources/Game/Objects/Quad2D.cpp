/*
 * Draws a flat coloured or textured rectangle held in camera space, built from four vertices and
 * two indexed triangles. Position and size set the vertex corners around a centre; colour goes
 * into every vertex; setTexture sets the texture coordinates for stretching or tiling and chooses
 * the material type and up to two texture layers. Each layer holds one counted reference to its
 * texture, taken and released by _setLayer. At draw time the inverse of the view matrix is used as
 * the world matrix, so the quad stays fixed relative to the camera.
 */
#include "Quad2D.h"

#include "EPrimitiveTypes.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "RenderObject.h"
#include "ISceneManager.h"

// Two triangles of the vertex order top left, top right, bottom left, bottom right: 0-1-3 is the
// upper right half and 0-3-2 the lower left half.
const zad::u16 Quad2D::INDICES[6] = {0, 1, 3, 0, 3, 2};
// Size in quad units over which a tiled texture runs once.
const float Quad2D::TILE_SIZE = 256.0f;

Quad2D::Quad2D() : m_x(0), m_y(0), m_width(0), m_height(0)
{
	// Sets vertex defaults, clears every texture layer and sets up the material; the quad stays
	// zero-sized until setDimension.
	_reset();
}

Quad2D::Quad2D(float x, float y, float width, float height, unsigned int colour)
	: m_x(0), m_y(0), m_width(0), m_height(0)
{
	_reset();
	// The centre is stored before setDimension, which places the corners around m_x and m_y.
	m_x = x;
	m_y = y;
	setDimension(width, height);
	setColor(colour);
}

Quad2D::~Quad2D()
{
	// Releases the references held by the two layers that setTexture can fill.
	_setLayer(0, nullptr);
	_setLayer(1, nullptr);
}

void Quad2D::_setLayer(zad::u32 layer, zad::video::ITexture* texture)
{
	// Each layer holds one reference; the new one is taken before the old one is dropped.
	zad::video::ITexture* old = m_material.getTexture(layer);
	// Setting the texture a layer already holds leaves its reference count unchanged.
	if (old == texture)
		return;
	if (texture)
		texture->addReference();
	m_material.setTexture(layer, texture);
	if (old)
		old->drop();
}

void Quad2D::_reset()
{
	// Texture coordinates in vertex order, so the whole texture spans the quad once.
	static const float k_uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
	for (int i = 0; i < 4; ++i)
	{
		m_vertices[i].Pos = zad::core::vector3df(0, 0, 735.0f);
		m_vertices[i].Normal = zad::core::vector3df(0, 0, -1);
		m_vertices[i].TCoords = zad::core::vector2df(k_uv[i][0], k_uv[i][1]);
	}
	// Every layer is cleared, with references released, not only the two that setTexture uses.
	for (zad::u32 layer = 0; layer < zad::video::MATERIAL_MAX_TEXTURES; ++layer)
		_setLayer(layer, nullptr);
	m_material.setMaterialType(zad::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	m_material.setFlag(zad::video::EMF_LIGHTING, false);
	m_material.setFlag(zad::video::EMF_BACK_FACE_CULLING, false);
	m_material.setFlag(zad::video::EMF_FRONT_FACE_CULLING, false);
	m_material.setFlag(zad::video::EMF_FOG_ENABLE, false);
	m_material.setFlag(zad::video::EMF_WIREFRAME, false);
	m_material.setFlag(zad::video::EMF_NORMALIZE_NORMALS, false);
	// Depth testing and depth writing are both switched off for this material.
	m_material.setFlag(zad::video::EMF_ZBUFFER, false);
	m_material.setFlag(zad::video::EMF_ZWRITE_ENABLE, false);
}

void Quad2D::setPosition(float x, float y)
{
	m_x = x;
	m_y = y;
	// Example: centre (10, 20), size 4 by 2 gives x from 8 to 12, y 21 along the top and 19 along
	// the bottom.
	const float hw = m_width / 2;
	const float hh = m_height / 2;
	m_vertices[0].Pos.X = m_vertices[2].Pos.X = x - hw;
	m_vertices[1].Pos.X = m_vertices[3].Pos.X = x + hw;
	m_vertices[0].Pos.Y = m_vertices[1].Pos.Y = y + hh;
	m_vertices[2].Pos.Y = m_vertices[3].Pos.Y = y - hh;
}

void Quad2D::setDimension(float width, float height)
{
	m_width = width;
	m_height = height;
	// Recomputes the corners around the stored centre with the new half sizes.
	setPosition(m_x, m_y);
}

void Quad2D::setColor(unsigned int colour)
{
	// Splits 0xAARRGGBB into its four bytes from the top down: 0x80FF0000 gives 0x80, 0xFF, 0, 0
	// in that order.
	const zad::video::SColor c((colour >> 24) & 0xFF, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
	for (zad::video::S3DVertex& v : m_vertices)
		v.Color = c;
}

void Quad2D::setTexture(TexEffects effect, TexStyles style, zad::video::ITexture* first, zad::video::ITexture* second)
{
	if (style == STYLE_STRETCH)
	{
		// Stretch sets all four corners back to the 0 to 1 range, undoing any earlier tiling.
		m_vertices[1].TCoords.X = m_vertices[3].TCoords.X = 1;
		m_vertices[2].TCoords.Y = m_vertices[3].TCoords.Y = 1;
		m_vertices[0].TCoords = zad::core::vector2df(0, 0);
		m_vertices[1].TCoords.Y = 0;
		m_vertices[2].TCoords.X = 0;
	}
	else if (style == STYLE_TILE)
	{
		// The texture repeats every TILE_SIZE units.
		m_vertices[1].TCoords.X = m_vertices[3].TCoords.X = _getWidth() / TILE_SIZE;
		// Only vertices 1, 2 and 3 change; vertex 0 keeps its coordinates. Example: 512 wide and
		// 256 high gives 2 across and 1 down.
		m_vertices[2].TCoords.Y = m_vertices[3].TCoords.Y = _getHeight() / TILE_SIZE;
	}
	// Runs after the style is applied; an effect outside the enum leaves the material and textures
	// unchanged.
	switch (effect)
	{
	case EFFECT_NONE:
		m_material.setFlag(zad::video::EMF_LIGHTING, false);
		// Untextured, alpha-blended by vertex colour; both layers released.
		m_material.setMaterialType(zad::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
		_setLayer(0, nullptr);
		_setLayer(1, nullptr);
		break;
	case EFFECT_SOLID:
		// Lighting is switched on only for the textured effects.
		m_material.setFlag(zad::video::EMF_LIGHTING, true);
		m_material.setMaterialType(zad::video::EMT_SOLID);
		_setLayer(0, first);
		_setLayer(1, nullptr);
		break;
	case EFFECT_DETAIL:
		m_material.setFlag(zad::video::EMF_LIGHTING, true);
		// The first texture goes to layer 0 and the second to layer 1.
		m_material.setMaterialType(zad::video::EMT_DETAIL_MAP);
		_setLayer(0, first);
		_setLayer(1, second);
		break;
	default:
		break;
	}
}

void Quad2D::setTexture(TexEffects effect, TexStyles style, const char* first, const char* second)
{
	// Textures are looked up by name through the scene manager's video driver.
	zad::scene::ISceneManager* manager = RenderObject::GetSceneManager();
	zad::video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	// Without a driver, or with a null name, that layer gets null; the effect and style are still
	// applied.
	zad::video::ITexture* a = driver && first ? driver->getTexture(first) : nullptr;
	zad::video::ITexture* b = driver && second ? driver->getTexture(second) : nullptr;
	setTexture(effect, style, a, b);
}

// The inverse of the view transform as the world transform: the vertices are read in camera space.
void Quad2D::draw(zad::video::IVideoDriver* driver) const
{
	if (!driver)
		return;
	zad::core::matrix4 world;
	// A view matrix with no inverse draws nothing.
	if (!driver->getTransform(zad::video::ETS_VIEW).getInverse(world))
		return;
	driver->setTransform(zad::video::ETS_WORLD, world);
	driver->setMaterial(m_material);
	// Four vertices from index 0, two triangles, with 16-bit indices.
	driver->drawVertexPrimitiveList(m_vertices, INDICES, 0, 4, 2, zad::video::EVT_STANDARD, zad::scene::EPT_TRIANGLES,
									zad::video::EIT_16BIT);
}

void change(float& a, float& b)
{
	const float t = a;
	a = b;
	b = t;
}
