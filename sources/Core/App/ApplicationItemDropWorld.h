#pragma once
// Where dropped item bags land: the physical world's tiles and a touch sensor for each bag.
#include "ItemObject.h"

class PhysicalWorld;

//! The one drop world the application hands to the items, over its physical world (null: the
//! bags land without a tile test and get no sensor).
IItemDropWorld* GetApplicationItemDropWorld(PhysicalWorld* world);
