#pragma once
// A text built as geometry: one camera-facing quad per character, textured with the glyph
// images of a bitmap font, one buffer per bank texture, drawn in the transparent pass. The
// quads' texture coordinates and colours change with the text; their positions are rewritten
// at every registration, so they follow the camera.
#include "CMeshBuffer.h"
#include "IBillboardSceneNode.h"
#include "ITextSceneNode.h"
#include "SMesh.h"
#include "zadString.h"

namespace zad
{
namespace gui
{
class IGUIFont;
}
namespace scene
{

class CBillboardTextSceneNode : public ITextSceneNode, public IBillboard
{
public:
	struct SSymbolInfo
	{
		u32 BufferIndex;
		f32 Width;
		f32 Kerning;
		u32 FirstIndex;
		u32 FirstVertex;
	};

	CBillboardTextSceneNode(s32 id, gui::IGUIFont* font, const wchar_t* text, const core::vector3df& position,
							const core::dimension2df& size, video::SColor colorTop, video::SColor colorBottom);
	~CBillboardTextSceneNode() override;

	//! Characters whose glyph, frame, rectangle or texture the font's bank lacks are left out,
	//! as are characters past 16-bit indices in their buffer.
	void setText(const wchar_t* text) override;
	void setTextColor(video::SColor color) override { TextColor = color; }
	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override;

	void setSize(const core::dimension2df& size) override;
	const core::dimension2df& getSize() const override { return Size; }
	void setColor(const video::SColor& overallColor) override;
	void setColor(const video::SColor& topColor, const video::SColor& bottomColor) override;
	void getColor(video::SColor& topColor, video::SColor& bottomColor) const override;

	const core::array<SSymbolInfo>& getSymbols() const { return Symbols; }
	const SMesh* getMesh() const { return Mesh; }
	//! Rewrites the quads' positions for the camera; false when there is nothing to lay out.
	bool layout();

private:
	SMeshBuffer* buffer(u32 i) const { return static_cast<SMeshBuffer*>(Mesh->MeshBuffers[i]); }

	core::stringw Text;
	video::SColor TextColor;
	gui::IGUIFont* Font;
	core::dimension2df Size;
	core::aabbox3df BoundingBox;
	video::SMaterial Material;
	video::SColor TopColor;
	video::SColor BottomColor;
	core::array<SSymbolInfo> Symbols;
	SMesh* Mesh;
};

} // namespace scene
} // namespace zad
