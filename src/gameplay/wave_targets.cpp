#include "gameplay/wave_targets.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "enemies/enemy.h"
#include "enemies/enemy_route.h"
#include "gameplay/terrain.h"
#include "gameplay/terrain_placed_records.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/quaternion.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"

namespace kestrel::game {

namespace {

// No leg is cut finer than this, whatever the terrain's grid, and a route never grows past the
// cap however long its legs are.
constexpr float kMinSpacing = 5.0f;
// Counts given and added points together; whatever part of a route lies beyond it is dropped.
constexpr size_t kMaxRoutePoints = 4096;
constexpr int kSeaMoving = static_cast<int>(Enemy::EnemyType::SeaMoving);

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Replaces only the height and keeps x and z, which lets GroundedRoute measure its next leg from a
// point that was already grounded. An empty ground function or a non-finite height gives 0.
Vector3 Grounded(Vector3 p, bool at_sea, const GroundHeight& ground) {
  if (at_sea) {
    return {p.x, 0.0f, p.z};
  }
  const float height = ground ? ground(p.x, p.z) : 0.0f;
  return {p.x, std::isfinite(height) ? height : 0.0f, p.z};
}

// Turned to drive along its first leg, when it has one.
Quaternion Heading(const std::vector<Vector3>& route, const Quaternion& fallback) {
  // Looks for the first point that is horizontally apart from the start, so repeated opening
  // points don't leave a zero-length direction to normalise. Height is ignored, which keeps the
  // target level on a slope.
  for (size_t i = 1; i < route.size(); ++i) {
    Vector3 leg = route[i] - route[0];
    leg.y = 0.0f;
    if (leg.Length() > 1e-3f) {
      return Quaternion::LookRotation(leg.Normalized());
    }
  }
  return fallback;
}

// The stand-in's copy, or null (logged) when it cannot be made.
Object* MakeTarget(World& world, const Level& wave, Object& stand_in, const WaveTarget& record,
                   const GroundHeight& ground, float spacing) {
  const std::string& path = record.template_path;
  std::shared_ptr<TemplateFile> file =
      Resources::Exists<TemplateFile>(path) ? Resources::Load<TemplateFile>(path) : nullptr;
  const Object* source = file != nullptr ? file->Root() : nullptr;
  if (source == nullptr) {
    Log::Error(
        "[Waves] {0}: target {1} names the template \"{2}\", which is missing; it is not "
        "spawned",
        wave.GetObject().Name(), stand_in.Name(), path);
    return nullptr;
  }
  // Matters only together with on_ground: a sea target without that flag keeps the heights it was
  // given.
  const bool at_sea = record.kind == kSeaMoving;
  Vector3 position = stand_in.GetTransform().Position();
  if (!Finite(position)) {
    Log::Error("[Waves] {0}: target {1} has no finite place; it is not spawned",
               wave.GetObject().Name(), stand_in.Name());
    return nullptr;
  }
  if (record.on_ground) {
    position = Grounded(position, at_sea, ground);
  }
  const auto unusable =
      std::count_if(record.route.begin(), record.route.end(), [](Vector3 p) { return !Finite(p); });
  if (unusable > 0) {
    Log::Warning("[Waves] {0}: target {1} has {2} route points that are not finite; left out",
                 wave.GetObject().Name(), stand_in.Name(), static_cast<int>(unusable));
  }
  std::vector<Vector3> route;
  if (record.on_ground) {
    route = GroundedRoute(record.route, at_sea, ground, spacing);
  } else {
    // A flying target keeps the heights it was given.
    std::copy_if(record.route.begin(), record.route.end(), std::back_inserter(route),
                 [](Vector3 p) { return Finite(p); });
  }
  // Must be worked out before the route is moved into the driver below, since a moved-from vector
  // can no longer be relied on.
  const Quaternion rotation = Heading(route, stand_in.GetTransform().Rotation());
  Object* target = world.Instantiate(source, position, rotation, stand_in.Parent());
  if (target == nullptr) {
    return nullptr;
  }
  target->SetName(stand_in.Name());
  if (target->GetComponent<Enemy>() == nullptr) {
    Log::Warning("[Waves] {0}: template \"{1}\" of target {2} has no Enemy; it cannot be hit",
                 wave.GetObject().Name(), path, stand_in.Name());
  }
  // With no usable points, an EnemyRoute that the template brings along keeps its own settings.
  if (!route.empty()) {
    EnemyRoute* driver = target->GetComponent<EnemyRoute>();
    if (driver == nullptr) {
      driver = target->AddComponent<EnemyRoute>();
    }
    driver->route = std::move(route);
    driver->loop = record.loop_route;
    driver->next_point = 0;
  }
  return target;
}

}  // namespace

std::vector<Vector3> GroundedRoute(const std::vector<Vector3>& route, bool at_sea,
                                   const GroundHeight& ground, float spacing) {
  // A non-finite spacing falls back to the 5 metre minimum, so the division below never meets
  // zero.
  const float step = std::isfinite(spacing) ? std::max(spacing, kMinSpacing) : kMinSpacing;
  std::vector<Vector3> points;
  for (const Vector3& raw : route) {
    if (!Finite(raw)) {
      continue;
    }
    // The first point has no leg behind it, and sea legs need no extra points because their height
    // is 0 throughout.
    if (!points.empty() && !at_sea) {
      const Vector3 from = points.back();
      Vector3 leg = raw - from;
      leg.y = 0.0f;
      const int cuts = static_cast<int>(std::ceil(leg.Length() / step));
      // Adds only the inner points; the leg's end is added after the loop. A 100 metre leg at
      // spacing 30 gives 4 cuts, so points go in at 25, 50 and 75.
      for (int i = 1; i < cuts && points.size() < kMaxRoutePoints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(cuts);
        points.push_back(Grounded(from + leg * t, false, ground));
      }
    }
    if (points.size() >= kMaxRoutePoints) {
      break;
    }
    points.push_back(Grounded(raw, at_sea, ground));
  }
  return points;
}

// Without a terrain, or with one that has no heights yet, the empty function makes the ground flat
// at 0.
int BringWaveToLife(Level& wave) {
  const Terrain* terrain = wave.GetWorld().FindComponent<Terrain>();
  if (terrain == nullptr || terrain->Heights() == nullptr) {
    return BringWaveToLife(wave, nullptr, kMinSpacing);
  }
  const float spacing = terrain->Heights()->CellSize();
  return BringWaveToLife(
      wave, [terrain](float x, float z) { return terrain->HeightAt(x, z); }, spacing);
}

int BringWaveToLife(Level& wave, const GroundHeight& ground, float spacing) {
  World& world = wave.GetWorld();
  int made = 0;
  for (ObjectHandle& slot : wave.enemies) {
    Object* stand_in = slot.Get();
    const WaveTarget* record = stand_in != nullptr ? stand_in->GetComponent<WaveTarget>() : nullptr;
    // Empty slots and objects without a WaveTarget are passed over, which is what makes a second
    // call do nothing.
    if (record == nullptr) {
      continue;
    }
    Object* target = MakeTarget(world, wave, *stand_in, *record, ground, spacing);
    slot = target != nullptr ? target->Handle() : ObjectHandle();
    made += target != nullptr ? 1 : 0;
    world.Destroy(stand_in);
  }
  return made;
}

}  // namespace kestrel::game
