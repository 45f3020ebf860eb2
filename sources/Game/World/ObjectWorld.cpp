/*
 * Forwards the object layer's world queries to the physical world, adapting only how the calls are
 * shaped. A path of the object layer is the physical world's path handle, reinterpreted as an
 * IWorldPath pointer. Each path call turns the pointer into a handle, lets the physical world
 * update that handle, and writes the result back into the caller's pointer. Floor, tile and screen
 * queries either pass straight through or adapt their out-parameters.
 */
#include "ObjectWorld.h"

#include "PhysicalObject.h"
#include "PhysicalWorld.h"

namespace
{
// A path of the object layer is the address of a path slot.
PhysicalWorld::PathHandle slotOf(IWorldPath* path)
{
	return reinterpret_cast<PhysicalWorld::PathHandle>(path);
}
IWorldPath* pathOf(PhysicalWorld::PathHandle slot)
{
	return reinterpret_cast<IWorldPath*>(slot);
}
} // namespace

bool ObjectWorld::planPath(IWorldPath*& path, const Point3D<float>& from, const Point3D<float>& to, int limit)
{
	PhysicalWorld::PathHandle handle = slotOf(path);
	Point3D<float> destination = to;
	// A negative limit becomes 0. The destination is a copy, so the caller's target is left as
	// given.
	const bool ok = m_world.planPath(handle, from, destination, limit < 0 ? 0u : static_cast<zad::u32>(limit));
	path = pathOf(handle);
	return ok;
}

void ObjectWorld::stepPath(IWorldPath*& path, const Point3D<float>& position, Point3D<float>& waypoint)
{
	PhysicalWorld::PathHandle handle = slotOf(path);
	m_world.stepPath(handle, position, waypoint);
	path = pathOf(handle);
}

void ObjectWorld::dropPath(IWorldPath*& path)
{
	PhysicalWorld::PathHandle handle = slotOf(path);
	m_world.dropPath(handle);
	// Writing the handle back lets the physical world clear or replace the caller's path pointer.
	path = pathOf(handle);
}

bool ObjectWorld::getPreciseFloorHeightAt(Point3D<float>& point, Point3D<float>& normal)
{
	float h = 0.0f;
	if (!m_world.getPreciseFloorHeightAt(point, h, &normal))
		return false;
	// On success the found height becomes the point's z.
	point.z = h;
	return true;
}

bool ObjectWorld::getQuickFloorHeightAt(const Point3D<float>& point, float& height)
{
	return m_world.getQuickFloorHeightAt(point, height);
}

bool ObjectWorld::hasFloorAt(const Point3D<float>& point)
{
	return m_world.hasFloorAt(point);
}

Point3D<float> ObjectWorld::snapToNode(const Point3D<float>& point)
{
	Point3D<float> p = point;
	m_world.snapToNode(p);
	return p;
}

bool ObjectWorld::getWorldPosFromScreenPos(float x, float y, Point3D<float>& out)
{
	return m_world.getWorldPosFromScreenPos(Point2D<float>(x, y), out);
}

bool ObjectWorld::isTileObstructed(const Point3D<float>& point, bool flag)
{
	return m_world.isTileObstructed(point, flag);
}

IPhysicalObject* ObjectWorld::createColmapBody(GameObject* owner, const Point3D<float>&)
{
	// The box follows the owner's world box, which the collision box sets from its dimensions.
	if (!owner)
		return nullptr;
	return new POColmap(&m_world, owner);
}
