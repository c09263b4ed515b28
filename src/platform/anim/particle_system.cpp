/*
 * Simulates particles on the CPU and turns them into a mesh of quads. Each frame OnFrame calls
 * Simulate, which ages and moves the live particles, removes the dead, emits new ones by time and
 * distance, and then advances the cycle, where a restart may add a burst. OnLateFrame rebuilds the
 * quads for the main camera. All of it works on run_, and emission passes through EmitOne, which
 * enforces the particle cap. A headless world keeps the cycle and the random seeding but no
 * particles.
 */
#include "platform/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/math/scalar.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

namespace kestrel {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Keeps lifetimes above zero, because Simulate divides age by lifetime.
constexpr float kMinLifetime = 1e-3f;
// One step never emits more than this from its rates (a huge rate or a teleport).
constexpr double kMaxEmitPerStep = 10000.0;

float Pick(Random& random, Vector2 range) {
  return random.Range(range.x, std::max(range.x, range.y));
}

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A soft round dot shared by every particle system.
std::shared_ptr<Material> ParticleMaterial() {
  // The weak pointer does not keep the material alive by itself; if it has been released, the next
  // call builds it again.
  static std::weak_ptr<Material> shared;
  if (auto material = shared.lock()) {
    return material;
  }
  constexpr int kSize = 32;
  Image dot;
  dot.width = kSize;
  dot.height = kSize;
  dot.rgba.resize(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Maps pixel centres to the range -1 to 1: x = 0 gives -0.96875 and x = 31 gives 0.96875.
      const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f;
      const float dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
      const float falloff = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      const size_t at = static_cast<size_t>((y * kSize + x) * 4);
      dot.rgba[at] = dot.rgba[at + 1] = dot.rgba[at + 2] = 255;
      // Squaring the falloff softens the edge. A pixel next to the centre gets alpha 232, and
      // those at distance 1 or more get 0.
      dot.rgba[at + 3] = static_cast<std::uint8_t>(255.0f * falloff * falloff);
    }
  }
  auto material = Material::Create("Unlit/Transparent");
  material->SetTexture("_MainTex", Texture::FromImage(std::move(dot)));
  shared = material;
  return material;
}

}  // namespace

// Made on first use, and kept through Play, Stop and Clear, so a replay continues the sequence and
// a later change of seed has no effect. With seed 0, creation draws one number from the game-wide
// stream, so the moment of the first call matters.
Random& ParticleSystem::Rng() {
  if (!run_.random) {
    run_.random = std::make_unique<Random>(seed != 0 ? static_cast<std::uint64_t>(seed)
                                                     : Random::Default().NextUint32());
  }
  return *run_.random;
}

void ParticleSystem::OnCreate() {
  // An unknown preset leaves the component's own settings in place.
  if (!preset.empty() && !ParticlePreset(preset, settings)) {
    Log::Warning("[Particles] \"{0}\": unknown preset \"{1}\"", GetObject().Name(), preset);
  }
}

void ParticleSystem::OnEnable() {
  if (play_on_enable) {
    Play();
  }
}

void ParticleSystem::OnDisable() {
  Stop(ParticleStop::kStopEmittingAndClear);
}

void ParticleSystem::StartCycle() {
  if (settings.burst > 0) {
    Emit(settings.burst);
  }
}

void ParticleSystem::Play() {
  // Calling Play during a cycle does not restart it or repeat the burst.
  if (run_.playing) {
    return;
  }
  run_.playing = true;
  run_.cycle_time = 0.0;
  run_.time_carry = 0.0;
  run_.distance_carry = 0.0;
  // Forgetting the position keeps the distance moved before this Play from emitting particles.
  run_.has_last_position = false;
  if (emission_enabled) {
    StartCycle();
  }
}

void ParticleSystem::Stop(ParticleStop how) {
  run_.playing = false;
  if (how == ParticleStop::kStopEmittingAndClear) {
    Clear();
  }
}

// Leaves the cycle and the carried fractions alone, so a playing system goes on emitting.
void ParticleSystem::Clear() {
  run_.particles.clear();
  run_.emitted = 0;
}

void ParticleSystem::Emit(int count) {
  if (GetWorld().IsHeadless()) {
    // Only the generator's making is left of an emission nobody sees (EmitOne).
    if (count > 0 && settings.max_particles > 0) {
      Rng();
    }
    return;
  }
  const Vector3 origin = GetObject().GetTransform().Position();
  for (int i = 0; i < count; ++i) {
    EmitOne(origin, 0.0f);
  }
}

void ParticleSystem::EmitOne(Vector3 origin, float age) {
  // Checked before the generator is touched, so a full system uses up no random numbers. Particles
  // over the cap are dropped, not postponed.
  if (static_cast<int>(run_.particles.size()) >= settings.max_particles) {
    return;
  }
  Random& random = Rng();
  if (GetWorld().IsHeadless()) {
    // Nobody sees the particle, so none is kept; the generator is still made at the same
    // emission, because an unseeded one takes its seed from the game-wide stream.
    return;
  }
  Vector3 offset;
  // Point and box emitters keep this forward direction.
  Vector3 direction = Vector3::Forward();
  const float radius = std::max(0.0f, settings.shape_radius);
  switch (settings.shape) {
    case EmitterShape::kPoint:
      break;
    case EmitterShape::kSphere: {
      offset = random.InsideUnitSphere() * radius;
      direction = offset.Normalized();
      // A zero radius leaves no offset to take a direction from, so one is picked separately.
      if (direction == Vector3::Zero()) {
        direction = random.OnUnitSphere();
      }
      break;
    }
    case EmitterShape::kCone: {
      const Vector2 disk = random.InsideUnitCircle();
      offset = Vector3(disk.x, disk.y, 0.0f) * radius;
      const float spread = Clamp(settings.shape_angle, 0.0f, 89.0f) * kDegToRad;
      // Particles leave the rim at the full angle and the centre straight ahead.
      const float tilt = disk.Length() * spread;
      const Vector2 outward = disk.Normalized();
      direction = Vector3(outward.x * std::sin(tilt), outward.y * std::sin(tilt), std::cos(tilt));
      break;
    }
    case EmitterShape::kBox:
      offset = {random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f)};
      break;
  }
  // Applied after the direction is chosen, so scaling the shape moves the start points without
  // bending the paths.
  offset = Vector3::Scale(offset, settings.shape_scale);
  Particle particle;
  particle.lifetime = std::max(kMinLifetime, Pick(random, settings.start_lifetime));
  particle.start_size = std::max(0.0f, Pick(random, settings.start_size));
  particle.size = particle.start_size;
  particle.color = settings.start_color;
  particle.age = age;
  const float speed = Pick(random, settings.start_speed);
  const Transform& transform = GetObject().GetTransform();
  // World particles take the emitter's rotation once, at birth. Local ones stay in its frame, so
  // an origin back along the path becomes an offset: for an unrotated emitter now at x = 4, an
  // origin at x = 1 gives -3.
  if (settings.simulation_space == SimulationSpace::kWorld) {
    const Quaternion rotation = transform.Rotation();
    particle.position = origin + rotation * offset;
    particle.velocity = rotation * direction * speed;
  } else {
    particle.position = transform.InverseTransformDirection(origin - transform.Position()) + offset;
    particle.velocity = direction * speed;
  }
  // A non-finite particle is neither stored nor counted, which keeps it out of the mesh and its
  // bounds.
  if (!Finite(particle.position) || !Finite(particle.velocity)) {
    return;
  }
  run_.particles.push_back(particle);
  ++run_.emitted;
}

void ParticleSystem::Simulate(double seconds) {
  // Written as a negated comparison so that NaN is refused along with zero and negative steps.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) {
    return;
  }
  const float dt = static_cast<float>(seconds);
  const Transform& transform = GetObject().GetTransform();
  Vector3 gravity = Vector3(0.0f, -kGravity * settings.gravity, 0.0f);
  // Local velocities are in the emitter's frame, so gravity is turned into it to keep pulling down
  // the world's y when the emitter is tilted.
  if (settings.simulation_space == SimulationSpace::kLocal) {
    gravity = transform.InverseTransformDirection(gravity);
  }
  // Drag 0.5 over a 0.1 second step keeps 0.95 of the velocity. The clamp stops a long step or
  // strong drag from reversing it.
  const float keep = Clamp01(1.0f - settings.drag * dt);
  for (Particle& p : run_.particles) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    const float life = Clamp01(p.age / p.lifetime);
    p.size = p.start_size * LerpUnclamped(1.0f, settings.end_size, life);
    p.color = Color::Lerp(settings.start_color, settings.end_color, life);
  }
  // Removing the dead before emitting frees their places under max_particles.
  std::erase_if(run_.particles, [](const Particle& p) { return p.age >= p.lifetime; });

  const Vector3 here = transform.Position();
  if (run_.playing && emission_enabled) {
    // The fraction carries over between steps: rate 10 with steps of 0.25 seconds gives 2.5, so 2
    // are emitted and 0.5 is kept, then 3.0 emits 3. The whole floor is subtracted, so anything
    // above the per-step limit is discarded.
    run_.time_carry += std::max(0.0f, settings.rate_over_time) * seconds;
    const double by_time = std::min(std::floor(run_.time_carry), kMaxEmitPerStep);
    run_.time_carry -= std::floor(run_.time_carry);
    for (int i = 0; i < static_cast<int>(by_time); ++i) {
      // Spread over the step so that a steady stream does not come out in clumps.
      EmitOne(here, dt * static_cast<float>(i) / static_cast<float>(by_time));
    }
    if (run_.has_last_position && settings.rate_over_distance > 0.0f) {
      run_.distance_carry += static_cast<double>(Vector3::Distance(run_.last_position, here)) *
                             settings.rate_over_distance;
      const double by_distance = std::min(std::floor(run_.distance_carry), kMaxEmitPerStep);
      run_.distance_carry -= std::floor(run_.distance_carry);
      // Counts from 1 so that the last particle lands at the current position and the step's
      // starting point is not used again.
      for (int i = 1; i <= static_cast<int>(by_distance); ++i) {
        // Laid along the way travelled this step, so fast trails stay unbroken.
        const float along = static_cast<float>(i) / static_cast<float>(by_distance);
        EmitOne(Vector3::LerpUnclamped(run_.last_position, here, along), 0.0f);
      }
    }
  }
  // Recorded even while nothing is emitted, so turning emission back on does not fill in the
  // distance covered meanwhile.
  run_.last_position = here;
  run_.has_last_position = true;

  // Comes after emission, so the step that ends a non-looping cycle still emits from its rates.
  AdvanceCycle(seconds);
}

void ParticleSystem::AdvanceCycle(double seconds) {
  if (run_.playing) {
    run_.cycle_time += seconds;
    // The lower bound keeps the fmod below from dividing by zero.
    const double duration = std::max(0.01f, settings.duration);
    if (run_.cycle_time >= duration) {
      if (settings.looping) {
        // Keeps the overshoot: with duration 5, a time of 5.2 becomes 0.2. A step spanning several
        // cycles still gives one burst.
        run_.cycle_time = std::fmod(run_.cycle_time, duration);
        if (emission_enabled) {
          StartCycle();
        }
      } else {
        // Live particles are kept, and Simulate goes on moving them until they expire.
        run_.playing = false;
      }
    }
  }
}

void ParticleSystem::BuildQuads(Vector3 camera_right, Vector3 camera_up) {
  if (!run_.mesh) {
    run_.mesh = std::make_shared<Mesh>();
    run_.mesh->MarkDynamic();
  }
  const Transform& transform = GetObject().GetTransform();
  // Corners are computed in world space and converted back to the object's space, which cancels
  // its scale and rotation when the mesh is drawn with its transform.
  const Matrix4x4 to_local = transform.WorldToLocal();
  const bool local = settings.simulation_space == SimulationSpace::kLocal;
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;
  vertices.reserve(run_.particles.size() * 4);
  uvs.reserve(run_.particles.size() * 4);
  colors.reserve(run_.particles.size() * 4);
  indices.reserve(run_.particles.size() * 6);
  for (const Particle& p : run_.particles) {
    // Local particles ride the emitter's pose but not its scale.
    const Vector3 centre =
        local ? transform.Position() + transform.Rotation() * p.position : p.position;
    const Vector3 right = camera_right * (p.size * 0.5f);
    const Vector3 up = camera_up * (p.size * 0.5f);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vector3 corner :
         {centre - right - up, centre + right - up, centre + right + up, centre - right + up}) {
      vertices.push_back(to_local.MultiplyPoint3x4(corner));
      colors.push_back(p.color);
    }
    uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Two triangles share the diagonal from corner 0 to corner 2, clockwise with right and up as
    // given. The second particle has base 4 and gets 4, 6, 5, 4, 7, 6.
    indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  run_.mesh->SetVertices(std::move(vertices));
  run_.mesh->SetUvs(std::move(uvs));
  run_.mesh->SetColors(std::move(colors));
  run_.mesh->SetTriangles(std::move(indices));
  run_.mesh->RecalculateBounds();
}

void ParticleSystem::OnFrame() {
  const double seconds = GetWorld().Time().DeltaTime();
  // Until an unseeded system has its generator, the full Simulate must run, so that the seed is
  // drawn at the same emission as in a drawn world.
  if (GetWorld().IsHeadless() && (run_.random || seed != 0)) {
    // Headless, an emission changes nothing once the generator exists (or needs no seed from
    // the game-wide stream): only the cycle is kept.
    if (seconds > 0.0 && std::isfinite(seconds)) {
      AdvanceCycle(seconds);
    }
    return;
  }
  Simulate(seconds);
}

void ParticleSystem::OnLateFrame() {
  const Camera* camera = Camera::Main();
  if (camera == nullptr || GetWorld().IsHeadless()) {
    return;
  }
  auto* renderer = GetObject().GetComponent<MeshRenderer>();
  if (run_.particles.empty()) {
    // Hides the renderer only if it shows this system's mesh, so another mesh on the object stays
    // visible.
    if (renderer != nullptr && renderer->mesh == run_.mesh) {
      renderer->SetEnabled(false);
    }
    return;
  }
  if (renderer == nullptr) {
    renderer = GetObject().AddComponent<MeshRenderer>();
  }
  const Transform& eye = camera->GetObject().GetTransform();
  BuildQuads(eye.Right(), eye.Up());
  if (renderer->mesh != run_.mesh) {
    renderer->mesh = run_.mesh;
  }
  // Materials already set on the renderer are kept; the shared dot only fills an empty list.
  if (renderer->materials.empty()) {
    renderer->SetMaterial(ParticleMaterial());
  }
  renderer->SetEnabled(true);
}

}  // namespace kestrel
