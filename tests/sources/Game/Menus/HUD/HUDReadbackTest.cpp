// The in-game display drawn by the menu manager over the running first level and read back
// from the GL ES context: the health bar's fill follows the percentage the display shows.
#include "HUDTestSupport.h"

#include "IVideoDriver.h"
#include "MenuManager.h"

#include <GLES/gl.h>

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
