#pragma once
// Brings a loaded wave to life: every target of the wave's record that is still a WaveTarget
// stand-in becomes a copy of its template at the stand-in's place, under the same parent (so it
// leaves with the wave's scene) and under the same name, and takes the stand-in's slot in the
// wave's list, so wave clearing, targets left and kill credit see the live target. A target that
// stands on the ground is put on the terrain's height there, a ship on sea level; a route
// becomes the target's EnemyRoute, its points on the ground or the sea, with points added along
// each leg on land so a vehicle follows the hills.
//
// Promises: a missing template or a non-finite place ends that target's spawn with one log line
// naming the wave, the target and the template, and empties its slot (a wave cannot be held
// open by a target that will never exist); non-finite route points are left out with one log
// line; entries that are already live are left alone, so bringing a wave to life twice does
// nothing the second time.

#include <functional>
#include <vector>

#include "gameplay/level_record.h"
#include "platform/math/vector.h"

namespace kestrel::game {

// Ground height at a world x, z; null means flat ground at sea level.
using GroundHeight = std::function<float(float x, float z)>;

// The world points a target drives through: ships on the sea, vehicles on the ground with a
// point at least every `spacing` metres along each leg.
std::vector<Vector3> GroundedRoute(const std::vector<Vector3>& route, bool at_sea,
                                   const GroundHeight& ground, float spacing);

// Live targets made; uses the terrain of the loaded map when there is one.
int BringWaveToLife(Level& wave);
int BringWaveToLife(Level& wave, const GroundHeight& ground, float spacing);

}  // namespace kestrel::game
