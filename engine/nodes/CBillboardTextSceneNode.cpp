/*
 * Builds and draws text as camera-facing quads. The constructor accepts only a bitmap font with a
 * glyph bank, and it makes one mesh buffer per bank texture. setText then adds four vertices and
 * six indices for each drawable character to the buffer of its glyph's texture, and records a
 * symbol with the glyph's pixel width and kerning. layout runs from OnRegisterSceneNode and writes
 * those quads in world space facing the active camera, so render draws each buffer with an
 * identity world transformation. The colour setters rewrite the vertices that Symbols points at.
 */
#include "CBillboardTextSceneNode.h"

#include "ICameraSceneNode.h"
#include "IGUIFont.h"
#include "ISceneManager.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "os.h"

namespace zad
{
namespace scene
{

CBillboardTextSceneNode::CBillboardTextSceneNode(s32 id, gui::IGUIFont* font, const wchar_t* text,
												 const core::vector3df& position, const core::dimension2df& size,
												 video::SColor colorTop, video::SColor colorBottom)
	: ITextSceneNode(id, position), Font(nullptr), Size(0, 0), BoundingBox(-1, -1, -1, 1, 1, 1), TopColor(colorTop),
	  BottomColor(colorBottom), Mesh(nullptr)
{
	// Drawn unlit from both sides; depth is tested but not written, so these quads do not reject
	// transparent geometry drawn after them.
	Material.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	Material.setMaterialTypeParam(1.0f / 255.0f);
	Material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	Material.setFlag(video::EMF_LIGHTING, false);
	Material.setFlag(video::EMF_ZBUFFER, true);
	Material.setFlag(video::EMF_ZWRITE_ENABLE, false);

	if (font)
	{
		// Any other font kind leaves Font and Mesh null; setText then only stores the text, and
		// layout fails, so nothing is drawn.
		gui::IFontGlyphBank* bank = font->getFontKind() == gui::EGFK_BITMAP ? font->getGlyphBank() : nullptr;
		if (bank)
		{
			Font = font;
			Font->addReference();
			Mesh = new SMesh();
			for (u32 t = 0; t < bank->getBankTextureCount(); ++t)
			{
				SMeshBuffer* mb = new SMeshBuffer();
				// Each buffer copies the node's material as it is now; later changes to Material
				// reach no buffer.
				mb->Material = Material;
				mb->Material.setTexture(0, bank->getBankTexture(t));
				Mesh->addMeshBuffer(mb);
				mb->drop();
			}
		}
		else
		{
			os::Printer::log("Sorry, CBillboardTextSceneNode does not support this font type", ELL_INFORMATION);
		}
	}
	setText(text);
	setSize(size);
	setAutomaticCulling(1);
}

CBillboardTextSceneNode::~CBillboardTextSceneNode()
{
	if (Font)
		Font->drop();
	if (Mesh)
		Mesh->drop();
}

void CBillboardTextSceneNode::setText(const wchar_t* text)
{
	// Copied through a temporary: the text may be this node's own buffer.
	const core::stringw copy(text ? text : L"");
	Text = copy;
	// Old vertices leave every buffer and Symbols is rebuilt, so each FirstVertex indexes the
	// current vertices.
	Symbols.clear();
	if (Mesh)
		for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
		{
			buffer(i)->Indices.clear();
			buffer(i)->Vertices.clear();
		}
	if (!Font || !Mesh)
		return;
	gui::IFontGlyphBank* bank = Font->getGlyphBank();
	if (!bank)
		return;
	const core::array<core::rect<s32> >& rects = bank->getSourceRects();
	const core::array<gui::SFontGlyph>& glyphs = bank->getGlyphs();
	// Bounded by both counts so that any TextureIndex accepted below names an existing buffer.
	const u32 textures = core::min_(bank->getBankTextureCount(), Mesh->getMeshBufferCount());
	const wchar_t* chars = Text.c_str();
	const u32 length = Text.size();
	Symbols.reallocate(length);
	for (u32 i = 0; i < length; ++i)
	{
		// Everything the font reports is checked against its bank: a glyph past the bank's
		// glyphs, rectangles or textures is skipped, not read.
		const s32 g = Font->getGlyphIndex(&chars[i]);
		if (g < 0 || static_cast<u32>(g) >= glyphs.size() || glyphs[static_cast<u32>(g)].Frames.empty())
			continue;
		const gui::SFontGlyphFrame& frame = glyphs[static_cast<u32>(g)].Frames[0];
		if (frame.TextureIndex >= textures || frame.RectIndex >= rects.size())
			continue;
		const video::ITexture* texture = bank->getBankTexture(frame.TextureIndex);
		if (!texture || texture->getSize().Width <= 0 || texture->getSize().Height <= 0)
			continue;
		SMeshBuffer* mb = buffer(frame.TextureIndex);
		if (mb->Vertices.size() + 4 > MAX_MESH_BUFFER_VERTICES)
			continue;
		const core::rect<s32>& r = rects[frame.RectIndex];
		const f32 u = 1.0f / static_cast<f32>(texture->getSize().Width);
		const f32 v = 1.0f / static_cast<f32>(texture->getSize().Height);
		const u32 fi = mb->Indices.size();
		const u32 fv = mb->Vertices.size();
		// The pixel rectangle is widened by half a texel on each side: x from 10 to 20 on a
		// 256-wide texture gives u from 9.5/256 to 20.5/256.
		const f32 left = (static_cast<f32>(r.UpperLeftCorner.X) - 0.5f) * u;
		const f32 right = (static_cast<f32>(r.LowerRightCorner.X) + 0.5f) * u;
		const f32 top = (static_cast<f32>(r.UpperLeftCorner.Y) - 0.5f) * v;
		const f32 bottom = (static_cast<f32>(r.LowerRightCorner.Y) + 0.5f) * v;
		const core::vector3df zero(0, 0, 0);
		// Vertex 0 is right-bottom, 1 right-top, 2 left-top and 3 left-bottom; the two-colour
		// setColor relies on this, with the bottom colour on 0 and 3 and the top colour on 1 and
		// 2.
		mb->Vertices.push_back(video::S3DVertex(zero, zero, BottomColor, core::vector2df(right, bottom)));
		mb->Vertices.push_back(video::S3DVertex(zero, zero, TopColor, core::vector2df(right, top)));
		mb->Vertices.push_back(video::S3DVertex(zero, zero, TopColor, core::vector2df(left, top)));
		mb->Vertices.push_back(video::S3DVertex(zero, zero, BottomColor, core::vector2df(left, bottom)));
		// Two triangles, 0-2-1 and 0-3-2, offset by the buffer's vertex count before this glyph.
		const u16 quad[6] = {0, 2, 1, 0, 3, 2};
		for (u16 k : quad)
			mb->Indices.push_back(static_cast<u16>(fv + k));
		// The first character is kerned against nothing. Only drawn characters become symbols, so
		// a skipped one adds no width or kerning to layout.
		const f32 kerning = static_cast<f32>(Font->getKerning(&chars[i], i ? &chars[i - 1] : nullptr));
		Symbols.push_back(SSymbolInfo{frame.TextureIndex,
									  static_cast<f32>(r.LowerRightCorner.X - r.UpperLeftCorner.X), kerning, fi, fv});
	}
}

bool CBillboardTextSceneNode::layout()
{
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!Font || !Mesh || !camera)
		return false;
	// Total advance in font pixels; layout scales it so that the whole text spans Size.Width.
	f32 length = 0.0f;
	for (u32 i = 0; i < Symbols.size(); ++i)
		length += Symbols[i].Width + Symbols[i].Kerning;
	if (length < 0.0f)
		length = 1.0f;

	core::vector3df pos = getAbsolutePosition();
	const core::vector3df campos = camera->getAbsolutePosition();
	const core::vector3df up = camera->getUpVector();
	core::vector3df view = camera->getTarget() - campos;
	if (view.getLength() != 0)
		view.normalize();
	core::vector3df horizontal = view.crossProduct(up);
	// When the view runs along the up vector their cross product is zero, so up with X and Y
	// swapped is used instead.
	if (horizontal.getLength() == 0)
		horizontal = core::vector3df(up.Y, up.X, up.Z);
	if (horizontal.getLength() != 0)
		horizontal.normalize();
	core::vector3df vertical = view.crossProduct(horizontal * (Size.Width * 0.5f));
	if (vertical.getLength() != 0)
		vertical.normalize();
	vertical *= Size.Height * 0.5f;
	// pos starts at the left edge, half the width from the node's position.
	pos -= horizontal * (Size.Width * 0.5f);
	const core::vector3df normal = -view;

	for (u32 i = 0; i < Symbols.size(); ++i)
	{
		const SSymbolInfo& s = Symbols[i];
		// An empty text has length 0: no symbol then reaches this division.
		const f32 w = s.Width / length * Size.Width * 0.5f;
		pos += horizontal * w;
		video::S3DVertex* v = &buffer(s.BufferIndex)->Vertices[s.FirstVertex];
		v[0].Pos = pos + horizontal * w + vertical;
		v[1].Pos = pos + horizontal * w - vertical;
		v[2].Pos = pos - horizontal * w - vertical;
		v[3].Pos = pos - horizontal * w + vertical;
		for (u32 k = 0; k < 4; ++k)
			v[k].Normal = normal;
		pos += horizontal * (w + s.Kerning / length * Size.Width);
	}

	for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
		buffer(i)->recalculateBoundingBox();
	if (Mesh->getMeshBufferCount())
	{
		Mesh->BoundingBox.reset(buffer(0)->getBoundingBox());
		for (u32 i = 1; i < Mesh->getMeshBufferCount(); ++i)
			Mesh->BoundingBox.addInternalBox(buffer(i)->getBoundingBox());
	}
	else
	{
		Mesh->BoundingBox.reset(0.0f, 0.0f, 0.0f);
	}
	// The vertices are in world space, so the node's box is the mesh box taken back into node
	// space. A transformation without an inverse becomes an all-zero matrix, which collapses the
	// box to the origin.
	core::matrix4 inverse(core::matrix4::EM4CONST_NOTHING);
	if (!AbsoluteTransformation.getInverse(inverse))
		for (u32 i = 0; i < 16; ++i)
			inverse.pointer()[i] = 0.0f;
	BoundingBox = Mesh->BoundingBox;
	inverse.transformBoxEx(BoundingBox);
	return true;
}

void CBillboardTextSceneNode::OnRegisterSceneNode()
{
	if (!isVisible() || !layout())
		return;
	// Buffer i is registered as entry i+1 so that no entry is null; render recovers the buffer as
	// entry-1.
	for (uintptr_t i = 0; i < Mesh->getMeshBufferCount(); ++i)
		SceneManager->registerNodeForRendering(this, &buffer(static_cast<u32>(i))->Material,
											   reinterpret_cast<void*>(i + 1), ESNRP_TRANSPARENT);
	ISceneNode::OnRegisterSceneNode();
}

void CBillboardTextSceneNode::render(void* value)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	const uintptr_t entry = reinterpret_cast<uintptr_t>(value);
	if (!driver || !Mesh || entry == 0 || entry > Mesh->getMeshBufferCount())
		return;
	SMeshBuffer* mb = buffer(static_cast<u32>(entry - 1));
	// Identity, because layout already wrote world positions.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->setMaterial(mb->Material);
	driver->drawMeshBuffer(mb);
}

video::SMaterial& CBillboardTextSceneNode::getMaterial(u32 i)
{
	if (Mesh && i < Mesh->getMeshBufferCount())
		return buffer(i)->Material;
	// Without a mesh, or out of range, the node's template material is returned, which no buffer
	// draws with.
	return Material;
}

u32 CBillboardTextSceneNode::getMaterialCount() const { return Mesh ? Mesh->getMeshBufferCount() : 0; }

void CBillboardTextSceneNode::setSize(const core::dimension2df& size)
{
	Size = size;
	// A zero width or height becomes 1; other values, negative ones included, are kept.
	if (Size.Width == 0.0f)
		Size.Width = 1.0f;
	if (Size.Height == 0.0f)
		Size.Height = 1.0f;
}

void CBillboardTextSceneNode::setColor(const video::SColor& overallColor)
{
	// Recolours only the current quads. TopColor and BottomColor stay as they were, so the next
	// setText restores the gradient, and getColor does not report this colour.
	if (!Mesh)
		return;
	for (u32 i = 0; i < Symbols.size(); ++i)
	{
		video::S3DVertex* v = &buffer(Symbols[i].BufferIndex)->Vertices[Symbols[i].FirstVertex];
		for (u32 k = 0; k < 4; ++k)
			v[k].Color = overallColor;
	}
}

void CBillboardTextSceneNode::setColor(const video::SColor& topColor, const video::SColor& bottomColor)
{
	TopColor = topColor;
	BottomColor = bottomColor;
	if (!Mesh)
		return;
	for (u32 i = 0; i < Symbols.size(); ++i)
	{
		video::S3DVertex* v = &buffer(Symbols[i].BufferIndex)->Vertices[Symbols[i].FirstVertex];
		v[0].Color = bottomColor;
		v[3].Color = bottomColor;
		v[1].Color = topColor;
		v[2].Color = topColor;
	}
}

void CBillboardTextSceneNode::getColor(video::SColor& topColor, video::SColor& bottomColor) const
{
	topColor = TopColor;
	bottomColor = BottomColor;
}

} // namespace scene
} // namespace zad
