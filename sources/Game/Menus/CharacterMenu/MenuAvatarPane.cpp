#include "MenuAvatarPane.h"

#include "CameraAnchor.h"
#include "Character.h"
#include "GameCamera.h"
#include "GameSWFUtils.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "MenuBase.h"
#include "MenuCharMenu.h"
#include "MenuCharMenu_InvMain.h"
#include "ObjectHost.h"
#include "RenderObject.h"
#include "menufx.h"

#include <cassert>
#include <cmath>

namespace
{
// The pane camera is the inventory sheet's, shared by every pane user.
zad::scene::ICameraSceneNode*& s_inventoryPaneCam = MenuCharMenu_InvMain::m_inventoryPaneCam;

zad::scene::ISceneManager* sceneManager()
{
	IObjectHost* host = GetObjectHost();
	return host ? host->GetSceneManager() : nullptr;
}

// Faces the pane camera: the node's heading about the first two axes kept, turned by -0.5
// radian about the vertical axis.
void faceThePane(zad::scene::ISceneNode* node)
{
	const zad::core::matrix4 m = node->getRotation().getMatrix();
	// Euler angles from the rotation matrix (the third angle is not used).
	const double y = -std::asin(static_cast<double>(m[2]));
	const double c = std::cos(y);
	double x = 0.0;
	if (std::fabs(c) > 1e-8)
		x = std::atan2(static_cast<double>(m[6]) / c, static_cast<double>(m[10]) / c);
	double xDeg = x * 57.29577951308232;
	double yDeg = y * 57.29577951308232;
	if (xDeg < 0)
		xDeg += 360.0;
	if (yDeg < 0)
		yDeg += 360.0;
	zad::core::quaternion turned(static_cast<zad::f32>(xDeg) * 0.017453292f, static_cast<zad::f32>(yDeg) * 0.017453292f,
								 -0.5f);
	turned.normalize();
	node->setRotation(turned);
	node->updateAbsolutePosition(true);
}
} // namespace

namespace MenuAvatarPane
{
zad::scene::ICameraSceneNode* GetCamera()
{
	return s_inventoryPaneCam;
}

void CreateAvatarCamera()
{
	if (s_inventoryPaneCam)
		return;
	zad::scene::ISceneManager* scene = sceneManager();
	if (!scene)
		return;
	s_inventoryPaneCam = scene->addCameraSceneNode(nullptr, zad::core::vector3df(0, -800, 150),
												   zad::core::vector3df(0, 0, 150), -1);
	assert(s_inventoryPaneCam && "m_inventoryPaneCam");
	if (!s_inventoryPaneCam)
		return;
	s_inventoryPaneCam->setUpVector(zad::core::vector3df(-1, -1, 0));
	s_inventoryPaneCam->setAspectRatio(0.6666667f);
	s_inventoryPaneCam->setFOV(0.644445f);
	s_inventoryPaneCam->addReference();
	s_inventoryPaneCam->setNearValue(10.0f);
	s_inventoryPaneCam->setFarValue(1000.0f);
	Character* player = MenuCharMenu::GetPlayer();
	if (player && !player->SM_IsDead())
		player->SM_SetIdleState(false, nullptr);
}

void DestroyAvatarCamera()
{
	if (!s_inventoryPaneCam)
		return;
	s_inventoryPaneCam->remove();
	s_inventoryPaneCam->drop();
	s_inventoryPaneCam = nullptr;
}

void ReleaseAvatarCamera()
{
	if (!s_inventoryPaneCam)
		return;
	s_inventoryPaneCam->drop();
	s_inventoryPaneCam = nullptr;
}

void RenderCharacterPane(const gameswf::render_state& /*state*/, void* user)
{
	Character* player = MenuCharMenu::GetPlayer();
	MenuBase* menu = static_cast<MenuBase*>(user);
	zad::scene::ISceneManager* scene = sceneManager();
	// The driver that draws the scene.
	zad::video::IVideoDriver* driver = scene ? scene->getVideoDriver() : nullptr;
	if (!player || !menu || !menu->m_owner || !scene || !driver)
		return;
	gameswf::character* pane = menu->m_owner->Find("avatarpane", menu->GetCurrentMenuContext());
	RenderObject* render = player->GetRenderObject();
	zad::scene::ISceneNode* node = render ? render->GetNode() : nullptr;
	if (!pane || !node)
		return;

	// The movie is 480 x 320 landscape; the frame buffer is portrait, where the movie's point
	// (x, y) lies at (320 - y, x). The viewport is as wide as the clip is high and 1.33 times
	// as long, centred on the clip.
	const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(pane);
	const zad::core::rect<zad::s32> saved = driver->getViewPort();
	const zad::f32 cx = r.left + (r.right - r.left) * 0.5f;
	const zad::f32 h = (r.bottom - r.top) * 1.33f;
	driver->setViewPort(zad::core::rect<zad::s32>(320 - static_cast<zad::s32>(r.bottom), static_cast<zad::s32>(cx - h * 0.5f),
												  320 - static_cast<zad::s32>(r.top), static_cast<zad::s32>(cx + h * 0.5f)));
	scene->setActiveCamera(s_inventoryPaneCam);

	// The figure keeps animating while the game behind the menus is paused.
	IObjectHost* host = GetObjectHost();
	player->CharAnimator::Update();
	scene->update(static_cast<zad::f32>(host ? host->GetDt() : 0), false);
	node->setPosition(zad::core::vector3df(0, 0, 0));
	faceThePane(node);
	if (scene->getActiveCamera())
		scene->drawAll(node);
	driver->setViewPort(saved);

	// Back into the level's view: position, camera anchor, game camera and orientation.
	player->SetPosition(player->GetPosition());
	if (AnchorBase* anchor = player->GetCameraAnchorObject())
	{
		anchor->Reset(false);
		anchor->Update();
	}
	if (CameraTarget* camera = host ? host->GetLevelCamera() : nullptr)
	{
		camera->SetTarget(player, 0);
		camera->SetActive();
		camera->Update();
	}
	render->UpdateOrientation();
}
} // namespace MenuAvatarPane
