// The lift-off of a new round: the rocket on its ramp among the ground tiles
// and the clouds, the countdown, twenty frames of the ground sliding away
// under the flame and the rumble, and the speed climbing to 542 km/h.
#pragma once

#include "game/round_state.h"

namespace ostrel {

// Runs the whole launch; no key is read. Leaves BJ = HJ = 1 for the flight.
void LaunchSequence(Round& r);

// Places the clouds 1 to MAX at random, each at least MAG pixels from every
// other cloud's left edge (those not yet placed still count at x 0), and sets
// their swing values. Always ends: when the clouds placed so far leave no room
// for the next one, all of them are placed again; should that keep failing,
// the last cloud takes the position farthest from the others.
void PlaceClouds(Round& r);

}  // namespace ostrel
