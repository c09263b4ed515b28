#pragma once
// A CPU particle effect on its object: emits over time, over the distance the object travels
// and in bursts, moves the particles on game time (frozen at time scale 0) and draws them as
// camera-facing quads through a MeshRenderer on the same object (made when missing) for the
// main camera. Particles simulated in world space stay where they were emitted (trails); in
// local space they move with the object.
//
// Play starts a cycle (and is what play_on_enable does); Stop ends emission and lets the live
// particles finish, or clears them too; with emission disabled a playing system emits nothing
// but keeps its particles moving. A named preset, when set, replaces the settings as the
// component is created.
//
// In a headless world (World::IsHeadless) no particle is kept or drawn: Play, Stop, IsPlaying,
// IsEmitting and the ends of cycles go on exactly as when drawn, the count stays at zero, and
// the game-wide random stream is drawn from at the same moments.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/anim/particle_settings.h"
#include "platform/core/component.h"
#include "platform/math/random.h"
#include "platform/math/vector.h"

namespace kestrel {

class Mesh;
class MeshRenderer;

struct Particle {
  // World position, or local to the emitter for local simulation.
  Vector3 position;
  Vector3 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float start_size = 1.0f;
  // Current size and colour, updated as the particle ages.
  float size = 1.0f;
  Color color;
};

enum class ParticleStop { kStopEmitting, kStopEmittingAndClear };

class ParticleSystem : public Component {
 public:
  ParticleSettings settings;     // "settings"
  std::string preset;            // "preset"
  bool play_on_enable = true;    // "play_on_enable"
  bool emission_enabled = true;  // "emission_enabled"
  // Zero seeds from the game-wide random stream; anything else repeats exactly.
  int seed = 0;  // "seed"

  void Play();
  void Stop(ParticleStop how = ParticleStop::kStopEmitting);
  void Clear();
  // Inside a cycle (between Play and Stop or the end of a cycle that does not loop).
  bool IsPlaying() const { return run_.playing; }
  bool IsEmitting() const { return run_.playing && emission_enabled; }
  // Playing or with live particles.
  bool IsAlive() const { return run_.playing || !run_.particles.empty(); }
  void SetEmissionEnabled(bool enabled) { emission_enabled = enabled; }
  // Emits `count` particles now, playing or not (capped by max_particles).
  void Emit(int count);

  size_t ParticleCount() const { return run_.particles.size(); }
  std::span<const Particle> Particles() const { return run_.particles; }
  // The total emitted since the last Play or Clear.
  long long EmittedCount() const { return run_.emitted; }

  // Advances by `seconds` now, as a frame does.
  void Simulate(double seconds);
  // Rebuilds the quads to face a camera with these right and up directions.
  void BuildQuads(Vector3 camera_right, Vector3 camera_up);
  const Mesh* QuadMesh() const { return run_.mesh.get(); }

  void OnCreate() override;
  void OnEnable() override;
  // A deactivated effect vanishes, so that a pooled one starts afresh when it is used again.
  void OnDisable() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  struct Run {
    Run() = default;
    Run(const Run&) {}
    Run& operator=(const Run&) { return *this; }
    std::vector<Particle> particles;
    bool playing = false;
    double cycle_time = 0.0;
    double time_carry = 0.0;
    double distance_carry = 0.0;
    bool has_last_position = false;
    Vector3 last_position;
    long long emitted = 0;
    std::unique_ptr<Random> random;
    std::shared_ptr<Mesh> mesh;
  };
  Random& Rng();
  // Emits one particle with the emitter at `origin` (world), for simulation spaces alike.
  void EmitOne(Vector3 origin, float age);
  void StartCycle();
  // Moves the cycle on, ending or restarting it at its duration.
  void AdvanceCycle(double seconds);

  Run run_;
};

}  // namespace kestrel
