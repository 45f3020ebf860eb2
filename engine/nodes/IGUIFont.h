#pragma once
// What the text nodes need of a GUI font, an outside component: screen drawing, kerning,
// glyph look-up and, for bitmap fonts, the bank of glyph images.
#include "IReferenceCounted.h"
#include "SColor.h"
#include "rect.h"
#include "zadArray.h"

namespace zad
{
namespace video
{
class ITexture;
}
namespace gui
{

//! Where one frame of a glyph lies: a bank texture and a source rectangle of the bank.
struct SFontGlyphFrame
{
	u32 TextureIndex;
	u32 RectIndex;
};

struct SFontGlyph
{
	core::array<SFontGlyphFrame> Frames;
};

//! The glyph images of a bitmap font.
class IFontGlyphBank
{
public:
	virtual ~IFontGlyphBank() {}
	//! Rectangles in texels: left, top, right, bottom.
	virtual const core::array<core::rect<s32> >& getSourceRects() const = 0;
	virtual const core::array<SFontGlyph>& getGlyphs() const = 0;
	virtual u32 getBankTextureCount() const = 0;
	virtual video::ITexture* getBankTexture(u32 index) const = 0;
};

//! Font kinds; only bitmap fonts have a glyph bank.
enum EGUI_FONT_KIND
{
	EGFK_BITMAP = 0
};

class IGUIFont : public virtual IReferenceCounted
{
public:
	~IGUIFont() override {}

	virtual void drawText(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
						  bool hcenter = false, bool vcenter = false, const core::rect<s32>* clip = nullptr) = 0;
	virtual s32 getFontKind() const = 0;
	//! Added after the character's width; previousLetter null for the first character.
	virtual s32 getKerning(const wchar_t* thisLetter, const wchar_t* previousLetter) const = 0;
	//! The same bank on every call; null for fonts without one.
	virtual IFontGlyphBank* getGlyphBank() = 0;
	//! Index into the bank's glyphs.
	virtual s32 getGlyphIndex(const wchar_t* c) const = 0;
};

} // namespace gui
} // namespace zad
