#pragma once
// The scene manager's one picking and collision service: segment hits against selectors, rays
// from screen points, screen points of world positions, bounding-box picks and ellipsoid sliding.
#include "IReferenceCounted.h"
#include "line3d.h"
#include "position2d.h"
#include "triangle3d.h"

namespace zad
{
namespace scene
{
class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

class ISceneCollisionManager : public virtual IReferenceCounted
{
public:
	~ISceneCollisionManager() override {}

	//! The hit nearest to the segment's start and its triangle, in world space; the outputs are
	//! untouched when nothing is hit.
	virtual bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
								   core::vector3df& outCollisionPoint, core::triangle3df& outTriangle) = 0;
	//! Where an ellipsoid moved by velocity and then by gravity ends, sliding along the selector's
	//! triangles; outTriangle is the last contact (world units), outFalling true when the gravity
	//! pass touched nothing.
	virtual core::vector3df getCollisionResultPosition(ITriangleSelector* selector,
													   const core::vector3df& ellipsoidPosition,
													   const core::vector3df& ellipsoidRadius,
													   const core::vector3df& ellipsoidDirectionAndSpeed,
													   core::triangle3df& triout, bool& outFalling,
													   f32 slidingSpeed = 0.0005f,
													   const core::vector3df& gravityDirectionAndSpeed =
														   core::vector3df(0.0f, 0.0f, 0.0f)) = 0;
	//! The segment from the camera (null: the active one) through the pixel to the far plane.
	virtual core::line3df getRayFromScreenCoordinates(core::position2di pos, ICameraSceneNode* camera = nullptr) = 0;
	//! The pixel of a world point; (-1000, -1000) without a camera or driver, (-10000, -10000)
	//! behind the camera.
	virtual core::position2di getScreenCoordinatesFrom3DPosition(core::vector3df pos,
																  ICameraSceneNode* camera = nullptr) = 0;
	virtual ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2di pos, s32 idBitMask = 0,
															bool noDebugObjects = false) = 0;
	//! The descendant of root (null: the scene's root) whose box the segment meets and whose
	//! farthest box corner is nearest to the segment's start.
	virtual ISceneNode* getSceneNodeFromRayBB(core::line3df ray, s32 idBitMask = 0, bool noDebugObjects = false,
											  ISceneNode* root = nullptr) = 0;
	virtual ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask = 0,
												 bool noDebugObjects = false) = 0;
};

} // namespace scene
} // namespace zad
