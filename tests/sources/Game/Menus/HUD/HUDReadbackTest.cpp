// The in-game display drawn by the menu manager over the running first level and read back
// from the GL ES context: the health bar's fill follows the percentage the display shows, and
// the shapes' outlines stay where the GL ES line strips of earlier versions drew them.
#include "HUDTestSupport.h"

#include "IVideoDriver.h"
#include "MenuManager.h"
#include "SvgReference.h"
#include "TestFiles.h"
#include "gameswf_shape.h"
#include "gameswf_text.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>

using namespace hudtest;

namespace
{
const int k_width = 320, k_height = 480;

//! The display alone, drawn as the game's frame draws it, on black; the screen's RGBA bytes.
std::vector<unsigned char> drawDisplay(zad::video::IVideoDriver* driver)
{
	driver->beginScene();
	driver->setClearColor(zad::video::SColor(255, 0, 0, 0));
	driver->clearBuffers(3);
	MenuManager::GetInstance()->Draw(true);
	std::vector<unsigned char> rgba(static_cast<size_t>(k_width) * k_height * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, k_width, k_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	driver->endScene();
	return rgba;
}

//! Pixels that differ by more than a rounding step between two pictures.
int changedPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
	int n = 0;
	for (size_t i = 0; i + 3 < a.size(); i += 4)
		if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24)
			++n;
	return n;
}

//! Texts hidden through the whole tree below the clip (what is left are its shapes, fills and
//! outlines); the shapes that have outlines are counted.
int hideTextsCountOutlined(gameswf::character* c)
{
	if (!c)
		return 0;
	gameswf::character_def* def =
		c->is(gameswf::character::GENERIC) ? static_cast<gameswf::generic_character*>(c)->get_def() : nullptr;
	if (c->is(gameswf::character::EDIT_TEXT) || dynamic_cast<gameswf::text_character_def*>(def))
	{
		c->set_visible(false);
		return 0;
	}
	if (gameswf::shape_character_def* shape = dynamic_cast<gameswf::shape_character_def*>(def))
	{
		for (const gameswf::path& p : shape->get_paths())
			if (p.m_line != 0 && !p.m_edges.empty())
				return c->get_visible() ? 1 : 0;
		return 0;
	}
	int outlined = 0;
	if (gameswf::sprite_instance* s = asSprite(c))
		for (size_t i = 0; i < s->get_display_list().size(); ++i)
			outlined += hideTextsCountOutlined(s->get_display_list().get(i));
	return outlined;
}

bool sameColour(const unsigned char* a, const unsigned char* b)
{
	return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 24;
}

//! Pixels of picture a whose colour picture b shows nowhere within one pixel of them.
int unmatchedWithinOnePixel(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
	int n = 0;
	for (int y = 0; y < k_height; ++y)
		for (int x = 0; x < k_width; ++x)
		{
			const unsigned char* pa = &a[(static_cast<size_t>(y) * k_width + x) * 4];
			bool found = false;
			for (int dy = -1; dy <= 1 && !found; ++dy)
				for (int dx = -1; dx <= 1 && !found; ++dx)
				{
					const int bx = x + dx, by = y + dy;
					if (bx >= 0 && by >= 0 && bx < k_width && by < k_height)
						found = sameColour(pa, &b[(static_cast<size_t>(by) * k_width + bx) * 4]);
				}
			n += found ? 0 : 1;
		}
	return n;
}
} // namespace

TEST_F(HUDLevel, DrawnHealthBarFillsAsItsPercentage)
{
	ASSERT_NE(nullptr, showStyle(0));
	zad::video::IVideoDriver* driver = device->getVideoDriver();
	gameswf::character* bar = clip("player.bar_hp");
	ASSERT_NE(nullptr, bar);
	std::vector<unsigned char> pictures[3];
	const int percents[3] = {0, 50, 100};
	for (int i = 0; i < 3; ++i)
	{
		hero->TotalSheet().properties[25] = percents[i] << 8;
		hero->TotalSheet().properties[26] = 100 << 8;
		MenuHUDBase::s_prevHp = percents[i];
		hud->Update();
		ASSERT_EQ(percents[i], frameOf(bar));
		pictures[i] = drawDisplay(driver);
	}
	// The fill is 124 x 9 pixels of the movie, drawn one to one on the turned screen.
	const int full = changedPixels(pictures[0], pictures[2]);
	const int half = changedPixels(pictures[0], pictures[1]);
	EXPECT_NEAR(124 * 9, full, 124 * 9 / 6) << "a full bar against an empty one";
	EXPECT_NEAR(full / 2, half, full / 10) << "half a bar";
	EXPECT_GT(changedPixels(pictures[1], pictures[2]), 0);
}

// The outlines of the display's shapes (the pad's ring, the buttons' rims, the bars' frames),
// drawn with the display's texts hidden, against the picture stored from the version that drew
// them as GL ES line strips (hud_outlines.png, rows from the bottom): every pixel of either
// picture finds its colour in the other within one pixel. ZAD_WRITE_HUD_OUTLINES=<png> writes
// the picture instead, for a display whose movie changed.
TEST_F(HUDLevel, OutlinesCoverThePixelsOfTheLineStrips)
{
	MenuHUDBase* layout = showStyle(0);
	ASSERT_NE(nullptr, layout);
	// Health, mana and experience at half (the bars would otherwise follow the play before).
	for (const int property : {22, 25, 29})
		hero->TotalSheet().properties[property] = 50 << 8;
	for (const int property : {23, 26, 30})
		hero->TotalSheet().properties[property] = 100 << 8;
	MenuHUDBase::s_prevHp = MenuHUDBase::s_prevMp = MenuHUDBase::s_prevXp = 50;
	hud->Update();
	ASSERT_GT(hideTextsCountOutlined(layout->GetMovie()->GetFlashRoot()), 0) << "the display has no outlines";
	const std::vector<unsigned char> picture = drawDisplay(device->getVideoDriver());
	if (const char* out = std::getenv("ZAD_WRITE_HUD_OUTLINES"))
	{
		zadtest::TempDir dir;
		const std::string raw = dir.file("hud.rgba");
		FILE* f = std::fopen(raw.c_str(), "wb");
		ASSERT_NE(nullptr, f);
		std::fwrite(picture.data(), 1, picture.size(), f);
		std::fclose(f);
		ASSERT_EQ(0, zadtest::runCommand("convert -size 320x480 -depth 8 rgba:'" + raw + "' '" + out + "'"));
		return;
	}
	const std::vector<unsigned char> stored =
		zadtest::readPngRgba(std::string(ZAD_TEST_SOURCE_DIR) + "/hud_outlines.png", k_width, k_height);
	if (stored.empty())
		GTEST_SKIP() << "ImageMagick's convert is missing";
	EXPECT_EQ(0, unmatchedWithinOnePixel(picture, stored)) << "pixels drawn where no outline was";
	EXPECT_EQ(0, unmatchedWithinOnePixel(stored, picture)) << "pixels of the stored outlines missing";
}
