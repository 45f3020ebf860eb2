/*
 * Implements ray picking against triangle selectors, conversion between screen pixels and world
 * points through a camera's frustum and matrices, and bounding-box picking over the scene graph.
 * getCollisionPoint fills the shared Triangles scratch array from the selector, then keeps the
 * nearest triangle hit that lies within the segment. The screen-coordinate picks build a ray with
 * getRayFromScreenCoordinates and hand it to getSceneNodeFromRayBB, which walks the node tree
 * recursively through getPickedNodeBB. The driver supplies the viewport and the screen orientation
 * conversions; the scene manager supplies the active camera and the root node.
 */
#include "CSceneCollisionManager.h"

#include <cfloat>
#include <cmath>

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITriangleSelector.h"
#include "IVideoDriver.h"
#include "SceneCollisionMath.h"

namespace zad
{
namespace scene
{

namespace
{
//! The squared distance from p to the nearest point of the triangle's bounding box: no point of
//! the triangle, hence no hit on it, can be nearer than this.
f32 nearestBoxDistanceSQ(const core::triangle3df& t, const core::vector3df& p)
{
	core::aabbox3df box(t.pointA);
	box.addInternalPoint(t.pointB);
	box.addInternalPoint(t.pointC);
	const core::vector3df nearest(core::clamp(p.X, box.MinEdge.X, box.MaxEdge.X),
								  core::clamp(p.Y, box.MinEdge.Y, box.MaxEdge.Y),
								  core::clamp(p.Z, box.MinEdge.Z, box.MaxEdge.Z));
	return nearest.getDistanceFromSQ(p);
}

//! Rounds toward negative infinity and keeps the result inside the integer range, so that a
//! point just in front of the camera plane cannot overflow the conversion.
s32 floorToInt(f32 value)
{
	const f64 f = std::floor(static_cast<f64>(value));
	// A NaN fails the comparison and, like values below the range, returns the smallest integer.
	if (!(f > -2147483648.0))
		return -2147483647 - 1;
	if (f > 2147483647.0)
		return 2147483647;
	return static_cast<s32>(f);
}
} // namespace

CSceneCollisionManager::CSceneCollisionManager(ISceneManager* smanager, video::IVideoDriver* driver)
	: SceneManager(smanager), Driver(driver), PassTriangleCount(0)
{
	if (Driver)
		Driver->addReference();
}

CSceneCollisionManager::~CSceneCollisionManager()
{
	if (Driver)
		Driver->drop();
}

bool CSceneCollisionManager::prepareScratch(const ITriangleSelector* selector)
{
	const s32 count = selector->getTriangleCount();
	if (count <= 0)
		return false;
	// Only grows: the per-frame queries allocate nothing once it fits the largest selector.
	Triangles.set_used(static_cast<u32>(count));
	return true;
}

bool CSceneCollisionManager::getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
											   core::vector3df& outCollisionPoint, core::triangle3df& outTriangle)
{
	if (!selector || !prepareScratch(selector))
		return false;
	s32 cnt = 0;
	selector->getTriangles(Triangles.pointer(), static_cast<s32>(Triangles.size()), cnt, ray);

	// dir is normalised so that t below is a distance along the ray, and p lands on the triangle's
	// plane.
	core::vector3df dir = ray.end - ray.start;
	dir.normalize();
	core::aabbox3df segmentBox(ray.start);
	segmentBox.addInternalPoint(ray.end);
	const f32 lineLengthSQ = ray.start.getDistanceFromSQ(ray.end);
	f32 nearest = FLT_MAX;
	bool found = false;

	for (s32 i = 0; i < cnt; ++i)
	{
		const core::triangle3df& triangle = Triangles[static_cast<u32>(i)];
		if (triangle.isTotalOutsideBox(segmentBox))
			continue;
		// Pruned only when no point of the triangle can be nearer than the best hit: comparing
		// the corners alone would drop a large triangle whose interior is hit nearer.
		if (nearestBoxDistanceSQ(triangle, ray.start) > nearest)
			continue;

		core::vector3df normal = (triangle.pointC - triangle.pointA).crossProduct(triangle.pointB - triangle.pointA);
		normal.normalize();
		const f32 d = normal.dotProduct(dir);
		// Skips triangles nearly parallel to the ray, where the division would blow up.
		if (std::fabs(d) <= 0.000001f)
			continue;
		// t may be negative, which places p behind the start; the distance tests below reject such
		// points.
		const f32 t = -(normal.dotProduct(ray.start) - normal.dotProduct(triangle.pointA)) / d;
		const core::vector3df p = ray.start + dir * t;

		// Accepts p only when it lies on the inner side of all three edges.
		if (!triangle.isOnSameSide(p, triangle.pointA, triangle.pointB, triangle.pointC) ||
			!triangle.isOnSameSide(p, triangle.pointB, triangle.pointA, triangle.pointC) ||
			!triangle.isOnSameSide(p, triangle.pointC, triangle.pointA, triangle.pointB))
			continue;

		const f32 toStart = p.getDistanceFromSQ(ray.start);
		// Both squared distances must be shorter than the segment's. For a segment from (0,0,0) to
		// (10,0,0), a point at (12,0,0) is 144 from the start and a point at (-1,0,0) is 121 from
		// the end; both are above 100 and rejected.
		if (lineLengthSQ > toStart && lineLengthSQ > p.getDistanceFromSQ(ray.end) && nearest > toStart)
		{
			nearest = toStart;
			outCollisionPoint = p;
			outTriangle = triangle;
			found = true;
		}
	}
	return found;
}

core::line3df CSceneCollisionManager::getRayFromScreenCoordinates(core::position2di pos, ICameraSceneNode* camera)
{
	// A zero-length line signals failure; getSceneNodeFromScreenCoordinatesBB tests for it.
	core::line3df ln(0, 0, 0, 0, 0, 0);
	if (!SceneManager || !Driver)
		return ln;
	Driver->Orientation3D_ScreenPos2Internal(pos.X, pos.Y);
	if (!camera)
		camera = SceneManager->getActiveCamera();
	if (!camera)
		return ln;

	const SViewVolume* f = camera->getViewFrustum();
	const core::plane3df& farPlane = f->planes[SViewVolume::VF_FAR_PLANE];
	core::vector3df farLeftUp;
	core::vector3df farRightUp;
	core::vector3df farLeftDown;
	// Three far-plane corners give the far rectangle's origin (left top) and its across and down
	// edges.
	farPlane.getIntersectionWithPlanes(f->planes[SViewVolume::VF_TOP_PLANE], f->planes[SViewVolume::VF_LEFT_PLANE],
									   farLeftUp);
	farPlane.getIntersectionWithPlanes(f->planes[SViewVolume::VF_TOP_PLANE], f->planes[SViewVolume::VF_RIGHT_PLANE],
									   farRightUp);
	farPlane.getIntersectionWithPlanes(f->planes[SViewVolume::VF_BOTTOM_PLANE],
									   f->planes[SViewVolume::VF_LEFT_PLANE], farLeftDown);
	const core::vector3df across = farRightUp - farLeftUp;
	const core::vector3df down = farLeftDown - farLeftUp;

	const core::rect<s32>& viewPort = Driver->getViewPort();
	const f32 width = static_cast<f32>(viewPort.LowerRightCorner.X - viewPort.UpperLeftCorner.X);
	const f32 height = static_cast<f32>(viewPort.LowerRightCorner.Y - viewPort.UpperLeftCorner.Y);
	// An empty viewport has no pixels to cast from: the empty line, not a NaN ray.
	if (width <= 0.0f || height <= 0.0f)
		return ln;
	// The viewport's corner is not subtracted: positions are taken as viewport pixels.
	const f32 dx = static_cast<f32>(pos.X) / width;
	const f32 dy = static_cast<f32>(pos.Y) / height;

	// A perspective ray starts at the camera. An orthographic one starts at the matching point of
	// a far-rectangle-sized rectangle centred on the camera, so the rays stay parallel.
	if (camera->isOrthogonal())
		ln.start = f->cameraPosition + across * (dx - 0.5f) + down * (dy - 0.5f);
	else
		ln.start = f->cameraPosition;
	ln.end = farLeftUp + across * dx + down * dy;
	return ln;
}

core::position2di CSceneCollisionManager::getScreenCoordinatesFrom3DPosition(core::vector3df pos,
																			 ICameraSceneNode* camera)
{
	if (!SceneManager || !Driver)
		return core::position2di(-1000, -1000);
	if (!camera)
		camera = SceneManager->getActiveCamera();
	if (!camera)
		return core::position2di(-1000, -1000);

	const core::rect<s32>& viewPort = Driver->getViewPort();
	const s32 halfWidth = (viewPort.LowerRightCorner.X - viewPort.UpperLeftCorner.X) / 2;
	const s32 halfHeight = (viewPort.LowerRightCorner.Y - viewPort.UpperLeftCorner.Y) / 2;

	core::matrix4 trans = camera->getProjectionMatrix();
	trans *= camera->getViewMatrix();
	f32 transformed[4];
	trans.transformVect(transformed, pos);
	// A negative w means the point is behind the camera; it gets its own sentinel, apart from the
	// -1000 used for a missing manager, driver or camera.
	if (transformed[3] < 0)
		return core::position2di(-10000, -10000);
	const f32 zDiv = transformed[3] == 0.0f ? 1.0f : 1.0f / transformed[3];

	const f32 hw = static_cast<f32>(halfWidth);
	const f32 hh = static_cast<f32>(halfHeight);
	// Maps clip coordinates to pixels around the viewport centre, flipping y: with halfWidth 400
	// and transformed[0]/w of 0.5, x is 400 + floor(200.5) = 600.
	s32 x = halfWidth + floorToInt(0.5f + zDiv * (hw * transformed[0]));
	s32 y = halfHeight - floorToInt(0.5f + hh * (zDiv * transformed[1]));
	// Converts back from the driver's internal orientation to a screen position, matching the call
	// in getRayFromScreenCoordinates.
	Driver->Orientation3D_Internal2ScreenPos(x, y);
	return core::position2di(x, y);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromScreenCoordinatesBB(core::position2di pos, s32 idBitMask,
																		bool noDebugObjects)
{
	const core::line3df ln = getRayFromScreenCoordinates(pos, nullptr);
	if (ln.start.equals(ln.end, 0.000001f))
		return nullptr;
	return getSceneNodeFromRayBB(ln, idBitMask, noDebugObjects, nullptr);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask,
															 bool noDebugObjects)
{
	if (!camera)
		return nullptr;
	const core::vector3df start = camera->getAbsolutePosition();
	core::vector3df direction = camera->getTarget() - start;
	direction.normalize();
	// The ray reaches the camera's far distance along the line to its target.
	const core::vector3df end = start + direction * camera->getFarValue();
	return getSceneNodeFromRayBB(core::line3df(start, end), idBitMask, noDebugObjects, nullptr);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromRayBB(core::line3df ray, s32 idBitMask, bool noDebugObjects,
														  ISceneNode* root)
{
	ISceneNode* best = nullptr;
	f32 bestDistance = FLT_MAX;
	if (!root)
		root = SceneManager ? SceneManager->getRootSceneNode() : nullptr;
	if (root)
		getPickedNodeBB(root, ray, idBitMask, noDebugObjects, bestDistance, best);
	return best;
}

void CSceneCollisionManager::getPickedNodeBB(ISceneNode* root, const core::line3df& ray, s32 bits,
											 bool noDebugObjects, f32& outBestDistance, ISceneNode*& outBestNode)
{
	const core::list<ISceneNode*>& children = root->getChildren();
	for (core::list<ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
	{
		ISceneNode* current = *it;
		// An invisible node is skipped with its whole subtree, because continue also skips the
		// recursive call below; a node whose matrix has no inverse is skipped the same way.
		if (!current->isVisible())
			continue;
		// An idBitMask of 0 accepts any ID; the children of a filtered-out node are still
		// searched.
		const bool skipped = (noDebugObjects && current->isDebugObject()) || (bits != 0 && (current->getID() & bits) == 0);
		if (!skipped)
		{
			core::matrix4 inverse;
			if (!current->getAbsoluteTransformation().getInverse(inverse))
				continue;
			core::line3df local;
			inverse.transformVect(local.start, ray.start);
			inverse.transformVect(local.end, ray.end);
			const core::aabbox3df& box = current->getBoundingBox();
			if (boxMeetsSegment(box, local.start, local.end))
			{
				// Measured in the node's own space: scaled nodes compare with scaled distances.
				core::vector3df corners[8];
				getBoxCornersInOctreeOrder(box, corners);
				// The node's distance is the squared distance from the ray start to its farthest
				// box corner, so the smaller or nearer of two overlapping boxes wins.
				f32 farthest = 0.0f;
				for (u32 e = 0; e < 8; ++e)
				{
					const f32 d = corners[e].getDistanceFromSQ(local.start);
					if (d > farthest)
						farthest = d;
				}
				if (farthest < outBestDistance)
				{
					outBestNode = current;
					outBestDistance = farthest;
				}
			}
		}
		getPickedNodeBB(current, ray, bits, noDebugObjects, outBestDistance, outBestNode);
	}
}

} // namespace scene
} // namespace zad
