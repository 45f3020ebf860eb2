#pragma once
// Picking and collision for the scene manager: floor heights and ground picks through
// getCollisionPoint, rays and screen points through the active camera, bounding-box picks, and
// the ellipsoid sliding of the collision-response animator.
#include "ISceneCollisionManager.h"
#include "zadArray.h"

namespace zad
{
namespace video
{
class IVideoDriver;
}
namespace scene
{
class ISceneManager;

class CSceneCollisionManager : public ISceneCollisionManager
{
public:
	//! The scene manager is borrowed; the driver is grabbed.
	CSceneCollisionManager(ISceneManager* smanager, video::IVideoDriver* driver);
	~CSceneCollisionManager() override;

	bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector, core::vector3df& outCollisionPoint,
						   core::triangle3df& outTriangle) override;
	core::vector3df getCollisionResultPosition(ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
											   const core::vector3df& ellipsoidRadius,
											   const core::vector3df& ellipsoidDirectionAndSpeed,
											   core::triangle3df& triout, bool& outFalling, f32 slidingSpeed = 0.0005f,
											   const core::vector3df& gravityDirectionAndSpeed =
												   core::vector3df(0.0f, 0.0f, 0.0f)) override;
	core::line3df getRayFromScreenCoordinates(core::position2di pos, ICameraSceneNode* camera = nullptr) override;
	core::position2di getScreenCoordinatesFrom3DPosition(core::vector3df pos,
														  ICameraSceneNode* camera = nullptr) override;
	ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2di pos, s32 idBitMask = 0,
													bool noDebugObjects = false) override;
	ISceneNode* getSceneNodeFromRayBB(core::line3df ray, s32 idBitMask = 0, bool noDebugObjects = false,
									  ISceneNode* root = nullptr) override;
	ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask = 0,
										 bool noDebugObjects = false) override;

	//! The working record of one sliding call; steps work in ellipsoid space (world / radius).
	struct SCollisionData
	{
		core::vector3df radius;
		core::vector3df worldVelocity;
		core::vector3df worldPosition;
		core::vector3df stepVelocity;
		core::vector3df stepDirection;
		core::vector3df stepStart;
		bool hitFound;
		f32 hitDistance;
		core::vector3df hitPoint;
		core::triangle3df hitTriangle;
		s32 hitCount;
		f32 closeDistance;
		ITriangleSelector* selector;
	};

private:
	//! Sizes the scratch list to the selector's count; false when it has no triangles.
	bool prepareScratch(const ITriangleSelector* selector);
	void getPickedNodeBB(ISceneNode* root, const core::line3df& ray, s32 bits, bool noDebugObjects, f32& outBestDistance,
						 ISceneNode*& outBestNode);

	core::vector3df collideEllipsoidWithWorld(ITriangleSelector* selector, const core::vector3df& position,
											  const core::vector3df& radius, const core::vector3df& velocity,
											  f32 slidingSpeed, const core::vector3df& gravity,
											  core::triangle3df& triout, bool& outFalling);
	core::vector3df collideWithWorld(s32 recursionDepth, SCollisionData& colData, const core::vector3df& pos,
									 const core::vector3df& vel);
	static void testTriangleIntersection(SCollisionData* colData, const core::triangle3df& triangle);
	static bool getLowestRoot(f32 a, f32 b, f32 c, f32 maxR, f32* root);

	ISceneManager* SceneManager;
	video::IVideoDriver* Driver;
	core::array<core::triangle3df> Triangles;
	//! Triangles of the current sliding pass in the scratch list.
	s32 PassTriangleCount;
};

} // namespace scene
} // namespace zad
