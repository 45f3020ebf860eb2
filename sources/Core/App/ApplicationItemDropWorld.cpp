#include "ApplicationItemDropWorld.h"

#include "ItemObject.h"
#include "PhysicalWorld.h"

#include <memory>

namespace
{
// The drop world of the application's physical world, made again whenever the world is linked.
std::unique_ptr<PhysicalDropWorld> s_world;
} // namespace

IItemDropWorld* GetApplicationItemDropWorld(PhysicalWorld* world)
{
	s_world.reset(world ? new PhysicalDropWorld(*world) : nullptr);
	return s_world.get();
}
