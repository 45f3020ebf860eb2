#pragma once
// Where dropped item bags land: the physical world's tiles and a touch sensor for each bag.
#include "ItemObject.h"

class PhysicalWorld;

//! The one drop world the application hands to the items, over its physical world; null for no
//! world (the bags then land without a tile test and get no sensor). Each call replaces the
//! previous drop world.
IItemDropWorld* GetApplicationItemDropWorld(PhysicalWorld* world);
