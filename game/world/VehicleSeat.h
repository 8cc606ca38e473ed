#pragma once

#include "platform/engine/Component.h"

// Marks the root of a car or bike that moves through the city (traffic,
// parked, or a drivable twin), so the world can count vehicles and tell which
// one carries the player.
class VehicleSeat : public engine::Component {};
