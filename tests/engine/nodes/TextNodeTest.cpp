// The screen text and billboard text nodes over a test font whose glyph texture ImageMagick
// draws and whose glyph rectangles ImageMagick measures: quads per glyph, texture coordinates
// within half a texel of the rectangles, layout, colours, registration and bad fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "CBillboardTextSceneNode.h"
#include "CImage.h"
#include "CTextSceneNode.h"
#include "ICameraSceneNode.h"
#include "IGUIFont.h"
#include "ISceneCollisionManager.h"
#include "ISceneNodeFactory.h"
#include "ShapeTestSupport.h"
#include "TestFiles.h"

using namespace zad;
using namespace nodetest;

namespace
{
//! A bitmap font of the letters 'A' to 'D' on one bank texture (plus an empty second one);
//! 'X' answers a glyph whose texture index lies past the bank.
class TestFont : public gui::IGUIFont, public gui::IFontGlyphBank
{
public:
	void drawText(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter, bool vcenter,
				  const core::rect<s32>* clip) override
	{
		drawn.push_back(DrawCall{text, position, color, hcenter, vcenter, clip != nullptr});
	}
	s32 getFontKind() const override { return kind; }
	s32 getKerning(const wchar_t* thisLetter, const wchar_t* previousLetter) const override
	{
		return previousLetter ? kerning : 0;
		(void)thisLetter;
	}
	gui::IFontGlyphBank* getGlyphBank() override { return this; }
	s32 getGlyphIndex(const wchar_t* c) const override
	{
		if (*c >= L'A' && *c <= L'D')
			return *c - L'A';
		if (*c == L'X')
			return 4;
		if (*c == L'Y')
			return 5; // rectangle past the bank's rectangles
		return 1000;  // past the glyphs
	}

	const core::array<core::rect<s32> >& getSourceRects() const override { return rects; }
	const core::array<gui::SFontGlyph>& getGlyphs() const override { return glyphs; }
	u32 getBankTextureCount() const override { return textures.size(); }
	video::ITexture* getBankTexture(u32 index) const override { return index < textures.size() ? textures[index] : nullptr; }

	struct DrawCall
	{
		std::wstring text;
		core::rect<s32> position;
		video::SColor color;
		bool hcenter, vcenter, clip;
	};
	std::vector<DrawCall> drawn;
	core::array<core::rect<s32> > rects;
	core::array<gui::SFontGlyph> glyphs;
	core::array<video::ITexture*> textures;
	s32 kind = gui::EGFK_BITMAP;
	s32 kerning = 0;
};

//! "WxH+X+Y" of ImageMagick's trim box as a rectangle.
bool parseGeometry(const std::string& text, core::rect<s32>& out)
{
	int w = 0, h = 0, x = 0, y = 0;
	if (std::sscanf(text.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y) != 4)
		return false;
	out = core::rect<s32>(x, y, x + w, y + h);
	return true;
}

class TextNodes : public testing::Test
{
protected:
	void SetUp() override
	{
		scene::registerNodeStockKinds();
		driver = new ShapeDriver();
		fileSystem = io::createFileSystem();
		smgr = new scene::CSceneManager(driver, fileSystem, nullptr);
		camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
		smgr->getRootSceneNode()->OnAnimate(0);
		font = new TestFont();
	}
	void TearDown() override
	{
		font->drop();
		smgr->drop();
		driver->drop();
		fileSystem->drop();
	}

	//! Draws four glyph boxes of different widths into a 64 x 16 texture and measures them.
	void makeGlyphs()
	{
		if (!zadtest::haveProgram("convert"))
			GTEST_SKIP() << "ImageMagick is not installed";
		const std::string png = dir.file("glyphs.ppm");
		ASSERT_EQ(0, zadtest::runCommand("convert -size 64x16 xc:black -fill white -draw 'rectangle 1,2 6,13' "
										 "-draw 'rectangle 17,1 29,14' -draw 'rectangle 34,4 37,11' "
										 "-draw 'rectangle 49,0 62,15' -depth 8 '" +
										 png + "'"));
		for (s32 cell = 0; cell < 4; ++cell)
		{
			const std::string out = dir.file("trim" + std::to_string(cell) + ".txt");
			ASSERT_EQ(0, zadtest::runCommand("convert '" + png + "' -crop 16x16+" + std::to_string(cell * 16) +
											 "+0 -format '%@' info: > '" + out + "'"));
			std::ifstream in(out);
			std::string text;
			std::getline(in, text);
			core::rect<s32> r;
			ASSERT_TRUE(parseGeometry(text, r)) << text;
			// The trim box is relative to the cell; the bank's rectangles to the texture.
			r.UpperLeftCorner.X += cell * 16;
			r.LowerRightCorner.X += cell * 16;
			font->rects.push_back(r);
		}
		video::CImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(64, 16));
		font->textures.push_back(driver->addTexture("glyphs", image));
		font->textures.push_back(driver->addTexture("spare", image));
		image->drop();
		for (u32 g = 0; g < 4; ++g)
		{
			gui::SFontGlyph glyph;
			glyph.Frames.push_back(gui::SFontGlyphFrame{0, g});
			font->glyphs.push_back(glyph);
		}
		gui::SFontGlyph pastTextures;
		pastTextures.Frames.push_back(gui::SFontGlyphFrame{7, 0});
		font->glyphs.push_back(pastTextures);
		gui::SFontGlyph pastRects;
		pastRects.Frames.push_back(gui::SFontGlyphFrame{0, 99});
		font->glyphs.push_back(pastRects);
	}

	scene::CBillboardTextSceneNode* addBillboard(const wchar_t* text, core::dimension2df size = {40, 10})
	{
		return static_cast<scene::CBillboardTextSceneNode*>(smgr->addBillboardTextSceneNode(
			font, text, nullptr, size, core::vector3df(0, 0, 0), -1, video::SColor(255, 255, 0, 0),
			video::SColor(255, 0, 0, 255)));
	}

	ShapeDriver* driver = nullptr;
	io::IFileSystem* fileSystem = nullptr;
	scene::ISceneManager* smgr = nullptr;
	scene::ICameraSceneNode* camera = nullptr;
	TestFont* font = nullptr;
	zadtest::TempDir dir;
};

TEST_F(TextNodes, BillboardTextHasOneQuadPerGlyphWithTexelAccurateCoordinates)
{
	makeGlyphs();
	if (IsSkipped())
		return;
	scene::CBillboardTextSceneNode* node = addBillboard(L"ABCDA");
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(scene::ESNT_TEXT, node->getType());
	EXPECT_EQ(2u, node->getMaterialCount());
	ASSERT_EQ(5u, node->getSymbols().size());
	const scene::SMeshBuffer* mb = static_cast<const scene::SMeshBuffer*>(node->getMesh()->getMeshBuffer(0));
	ASSERT_EQ(20u, mb->getVertexCount());
	ASSERT_EQ(30u, mb->getIndexCount());
	EXPECT_EQ(0u, node->getMesh()->getMeshBuffer(1)->getVertexCount());
	EXPECT_EQ(font->textures[0], node->getMaterial(0).getTexture(0));
	EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL, node->getMaterial(0).MaterialType);
	const u32 glyphOf[5] = {0, 1, 2, 3, 0};
	for (u32 i = 0; i < 5; ++i)
	{
		SCOPED_TRACE(i);
		const scene::CBillboardTextSceneNode::SSymbolInfo& s = node->getSymbols()[i];
		const core::rect<s32>& r = font->rects[glyphOf[i]];
		EXPECT_EQ(0u, s.BufferIndex);
		EXPECT_EQ(4 * i, s.FirstVertex);
		EXPECT_EQ(6 * i, s.FirstIndex);
		EXPECT_FLOAT_EQ(static_cast<f32>(r.getWidth()), s.Width);
		const video::S3DVertex* v = &mb->Vertices[s.FirstVertex];
		// In texels, every corner lies within half a texel of the glyph rectangle's edges.
		auto texelX = [](f32 u) { return u * 64.0f; };
		auto texelY = [](f32 v) { return v * 16.0f; };
		EXPECT_NEAR(r.LowerRightCorner.X, texelX(v[0].TCoords.X), 0.5f + 1e-4f);
		EXPECT_NEAR(r.LowerRightCorner.Y, texelY(v[0].TCoords.Y), 0.5f + 1e-4f);
		EXPECT_NEAR(r.UpperLeftCorner.Y, texelY(v[1].TCoords.Y), 0.5f + 1e-4f);
		EXPECT_NEAR(r.UpperLeftCorner.X, texelX(v[2].TCoords.X), 0.5f + 1e-4f);
		EXPECT_NEAR(r.LowerRightCorner.Y, texelY(v[3].TCoords.Y), 0.5f + 1e-4f);
		// The quad covers the rectangle (half a texel outside, not inside).
		EXPECT_LE(texelX(v[2].TCoords.X), r.UpperLeftCorner.X);
		EXPECT_GE(texelX(v[0].TCoords.X), r.LowerRightCorner.X);
		EXPECT_EQ(video::SColor(255, 0, 0, 255), v[0].Color);
		EXPECT_EQ(video::SColor(255, 255, 0, 0), v[1].Color);
		EXPECT_EQ(video::SColor(255, 255, 0, 0), v[2].Color);
		EXPECT_EQ(video::SColor(255, 0, 0, 255), v[3].Color);
		const u16 expected[6] = {0, 2, 1, 0, 3, 2};
		for (u32 k = 0; k < 6; ++k)
			EXPECT_EQ(s.FirstVertex + expected[k], mb->Indices[s.FirstIndex + k]);
	}
}

TEST_F(TextNodes, BillboardTextLaysOutAlongTheViewAndRegistersEachBuffer)
{
	makeGlyphs();
	if (IsSkipped())
		return;
	scene::CBillboardTextSceneNode* node = addBillboard(L"ABCD");
	driver->clearNodeRecords();
	smgr->drawAll();
	// Two buffers: two transparent entries, values 1 and 2; the empty one draws nothing.
	ASSERT_EQ(2u, driver->draws.size());
	const scene::SMeshBuffer* mb = static_cast<const scene::SMeshBuffer*>(node->getMesh()->getMeshBuffer(0));
	f32 total = 0;
	for (u32 g = 0; g < 4; ++g)
		total += static_cast<f32>(font->rects[g].getWidth());
	// The camera looks along +Z with up +Y: quads face it (normal -Z), stand in the plane
	// z = 0, are 10 high, and each is as wide as its glyph's share of the 40 units.
	f32 previousCentre = 0;
	for (u32 i = 0; i < 4; ++i)
	{
		SCOPED_TRACE(i);
		const video::S3DVertex* v = &mb->Vertices[4 * i];
		for (u32 k = 0; k < 4; ++k)
		{
			EXPECT_NEAR(0.0f, v[k].Pos.Z, 1e-4f);
			EXPECT_EQ(core::vector3df(0, 0, -1), v[k].Normal);
		}
		EXPECT_NEAR(10.0f, std::fabs(v[0].Pos.Y - v[1].Pos.Y), 1e-4f);
		const f32 width = std::fabs(v[0].Pos.X - v[3].Pos.X);
		EXPECT_NEAR(font->rects[i].getWidth() / total * 40.0f, width, 1e-3f);
		const f32 centre = (v[0].Pos.X + v[2].Pos.X) / 2;
		if (i)
			EXPECT_GT(std::fabs(centre - previousCentre), 0.0f);
		previousCentre = centre;
	}
	// The whole text spans 40 units, centred on the node.
	EXPECT_NEAR(40.0f, node->getBoundingBox().getExtent().X, 1e-3f);
	EXPECT_NEAR(0.0f, node->getBoundingBox().getCenter().X, 1e-3f);
	// Drawn with value 0: nothing.
	driver->clearNodeRecords();
	node->render(nullptr);
	node->render(reinterpret_cast<void*>(99));
	EXPECT_TRUE(driver->draws.empty());
}

TEST_F(TextNodes, BadGlyphsAreSkippedAndColoursSizesAndMaterialsFollowTheirRules)
{
	makeGlyphs();
	if (IsSkipped())
		return;
	// X: texture past the bank; Y: rectangle past the bank; Z: glyph past the glyphs.
	scene::CBillboardTextSceneNode* node = addBillboard(L"AXYZB");
	ASSERT_EQ(2u, node->getSymbols().size());
	EXPECT_EQ(4u, node->getSymbols()[1].FirstVertex);
	smgr->drawAll();

	node->setColor(video::SColor(255, 1, 2, 3));
	const scene::SMeshBuffer* mb = static_cast<const scene::SMeshBuffer*>(node->getMesh()->getMeshBuffer(0));
	for (u32 i = 0; i < 8; ++i)
		EXPECT_EQ(video::SColor(255, 1, 2, 3), mb->Vertices[i].Color);
	node->setText(L"AB");
	EXPECT_EQ(video::SColor(255, 255, 0, 0), mb->Vertices[1].Color);
	node->setColor(video::SColor(255, 9, 9, 9), video::SColor(255, 8, 8, 8));
	EXPECT_EQ(video::SColor(255, 9, 9, 9), mb->Vertices[2].Color);
	EXPECT_EQ(video::SColor(255, 8, 8, 8), mb->Vertices[3].Color);
	video::SColor top, bottom;
	node->getColor(top, bottom);
	EXPECT_EQ(video::SColor(255, 9, 9, 9), top);

	node->setSize(core::dimension2df(0, 5));
	EXPECT_EQ(core::dimension2df(1, 5), node->getSize());
	node->setSize(core::dimension2df(0, 0));
	EXPECT_EQ(core::dimension2df(1, 1), node->getSize());
	node->setSize(core::dimension2df(-2, 3));
	EXPECT_EQ(core::dimension2df(-2, 3), node->getSize());
	EXPECT_NE(&node->getMaterial(0), &node->getMaterial(2));
	EXPECT_EQ(&node->getMaterial(2), &node->getMaterial(7));

	// Negative kerning sums divide by 1; the layout stays finite.
	font->kerning = -100;
	node->setText(L"ABCD");
	smgr->drawAll();
	for (u32 i = 0; i < mb->getVertexCount(); ++i)
		ASSERT_TRUE(std::isfinite(mb->Vertices[i].Pos.X));
	// An empty text registers its buffers, which draw nothing.
	node->setText(L"");
	EXPECT_TRUE(node->getSymbols().empty());
	driver->clearNodeRecords();
	smgr->drawAll();
	EXPECT_EQ(2u, driver->draws.size());
	// The node's own text passed back changes nothing.
	node->setText(L"AB");
	node->setText(L"AB");
	EXPECT_EQ(2u, node->getSymbols().size());
}

TEST_F(TextNodes, FontsOfAnotherKindAndMissingFonts)
{
	scenetest::LogCapture log;
	font->kind = 3;
	scene::CBillboardTextSceneNode* node = addBillboard(L"AB");
	ASSERT_NE(nullptr, node);
	EXPECT_TRUE(log.contains("Sorry, CBillboardTextSceneNode does not support this font type"));
	EXPECT_EQ(0u, node->getMaterialCount());
	EXPECT_EQ(nullptr, node->getMesh());
	node->setColor(video::SColor(255, 1, 1, 1));
	driver->clearNodeRecords();
	smgr->drawAll();
	EXPECT_TRUE(driver->draws.empty());
	EXPECT_EQ(nullptr, smgr->addBillboardTextSceneNode(nullptr, L"x"));
	EXPECT_EQ(nullptr, smgr->addTextSceneNode(nullptr, L"x"));
	EXPECT_EQ(nullptr, smgr->getDefaultSceneNodeFactory()->addSceneNode(scene::ESNT_TEXT, nullptr));
}

TEST_F(TextNodes, ScreenTextIsDrawnCentredOnTheProjectedPosition)
{
	scene::ISceneNode* node =
		smgr->addTextSceneNode(font, L"hello", video::SColor(255, 10, 20, 30), nullptr, core::vector3df(0, 0, 0));
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(scene::ESNT_TEXT, node->getType());
	EXPECT_EQ(0, node->getAutomaticCulling());
	smgr->getRootSceneNode()->OnAnimate(0);
	smgr->drawAll();
	ASSERT_EQ(1u, font->drawn.size());
	const TestFont::DrawCall& call = font->drawn[0];
	EXPECT_EQ(L"hello", call.text);
	EXPECT_EQ(video::SColor(255, 10, 20, 30), call.color);
	EXPECT_TRUE(call.hcenter);
	EXPECT_TRUE(call.vcenter);
	EXPECT_FALSE(call.clip);
	const core::position2di p = smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
		core::vector3df(0, 0, 0), camera);
	EXPECT_EQ(core::rect<s32>(p.X, p.Y, p.X + 1, p.Y + 1), call.position);
	static_cast<scene::CTextSceneNode*>(node)->setText(nullptr);
	EXPECT_EQ(0u, static_cast<scene::CTextSceneNode*>(node)->getText().size());
}

} // namespace
