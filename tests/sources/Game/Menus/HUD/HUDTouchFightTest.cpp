// The first level played by touch alone: fingers on the screen go through the menu manager's
// touch routing into the in-game display movie, whose pad steers the hero to a grunt and whose
// attack button fights it until it falls; the display follows the fight.
#include "HUDTestSupport.h"

#include "GameEvents.h"
#include "MenuManager.h"
#include "ObjectManager.h"

#include <algorithm>
#include <cmath>

using namespace hudtest;

namespace
{
//! The screen point over a clip's centre: the display movie lies on the screen pixel for pixel
//! (the movie is turned with the screen).
void centreOf(gameswf::character* c, float& x, float& y)
{
	const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(c);
	x = (r.left + r.right) / 2;
	y = (r.top + r.bottom) / 2;
}

void finger(float x, float y, bool down, int id = 0)
{
	EvTouchScreenPress press(static_cast<short>(x), static_cast<short>(y), id, down);
	MenuManager::GetInstance()->onEvent(&press, nullptr);
}

void slide(float x, float y, int id = 0)
{
	EvTouchScreenMove move(static_cast<short>(x), static_cast<short>(y), id);
	MenuManager::GetInstance()->onEvent(&move, nullptr);
}
} // namespace

TEST_F(HUDLevel, TheHeroIsSteeredToAGruntAndKillsItByTouch)
{
	ASSERT_NE(nullptr, showStyle(1));
	Character* grunt = dynamic_cast<Character*>(app.m_objectManager->GetObjectByName("Monster01", false).GetObject());
	ASSERT_NE(nullptr, grunt);
	float padX, padY, attackX, attackY;
	centreOf(clip("btn_dpad_limits"), padX, padY);
	centreOf(clip("btn_attack"), attackX, attackY);
	const float start = (hero->GetPosition() - grunt->GetPosition()).length();

	bool steering = false;
	bool sawEnemyPanel = false;
	int taps = 0;
	int frame = 0;
	for (; frame < 900 && !grunt->IsDead(); ++frame)
	{
		const Point3D<float> to = grunt->GetPosition() - hero->GetPosition();
		const float distance = std::sqrt(to.x * to.x + to.y * to.y);
		if (!hero->AI_CanAttack(grunt) && distance > 150)
		{
			// The pad turns the screen by 45 degrees; a finger 30 pixels out along the turned
			// direction heads the hero straight at the grunt.
			const float gx = to.x / distance, gy = to.y / distance;
			const float sx = 0.70710677f * (gx + gy), sy = 0.70710677f * (gx - gy);
			if (!steering)
			{
				finger(padX, padY, true);
				slide(padX + 2, padY);
				steering = true;
			}
			slide(padX + 30 * sx, padY + 30 * sy);
		}
		else
		{
			if (steering)
			{
				finger(padX, padY, false);
				steering = false;
			}
			if (frame % 10 == 0)
			{
				finger(attackX, attackY, true);
				finger(attackX, attackY, false);
				++taps;
			}
		}
		app.Update();
		sawEnemyPanel = sawEnemyPanel || frameOf(clip("enemy")) == labelFrame(clip("enemy"), "show");
	}
	EXPECT_TRUE(grunt->IsDead()) << "after " << frame << " frames and " << taps << " taps, "
								 << (hero->GetPosition() - grunt->GetPosition()).length() << " away (from " << start
								 << ")";
	EXPECT_GT(taps, 0);
	EXPECT_NE(recorder->calls.end(),
			  std::find(recorder->calls.begin(), recorder->calls.end(), std::string("Attack Monster01")));
	EXPECT_TRUE(sawEnemyPanel) << "the target panel showed the grunt during the fight";
}
