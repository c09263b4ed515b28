/*
 * Runs particle emitters in a stepped world and checks how many particles exist, where they are
 * and whether the system counts as playing, emitting or alive. Most tests set up an inactive
 * emitter, activate it to start play, then step frames; others turn off play on enable and call
 * Emit for an exact number. Later tests cover named presets, which replace the settings on
 * activation, and input that is not finite. The last runs the same emitter with and without
 * headless mode and compares the two.
 */
#include "platform/anim/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/anim_module.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/render/mesh.h"

namespace kestrel {
namespace {

// The emitter stays inactive until a test has changed its settings, since activation starts play
// and may emit a burst at once. Particles live 100 s, so none die unless a test shortens that, and
// the rate is zero, so each test turns on just the emission it needs. The fixed seed makes the
// random values repeat.
class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystemTest() : stepper(world) {
    RegisterAnimation();
    world.MakeCurrent();
    emitter = &world.CreateObject("emitter");
    emitter->SetActive(false);
    system = emitter->AddComponent<ParticleSystem>();
    system->seed = 7;
    system->settings.start_lifetime = {100.0f, 100.0f};
    system->settings.rate_over_time = 0.0f;
  }

  void Run(int frames, double dt = 0.1) { stepper.Step(frames, dt); }

  World world;
  FrameStepper stepper;
  Object* emitter = nullptr;
  ParticleSystem* system = nullptr;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateOverTime) {
  system->settings.rate_over_time = 25.0f;
  emitter->SetActive(true);
  EXPECT_TRUE(system->IsPlaying());
  // Two seconds at 25 a second make 50. The margin of one allows for the fraction of a particle
  // still owed when the run ends.
  Run(120, 1.0 / 60.0);
  EXPECT_NEAR(static_cast<double>(system->ParticleCount()), 50.0, 1.0);
  // Emission follows game time, so another second of frames at scale zero adds none.
  world.Time().SetTimeScale(0.0);
  Run(60, 1.0 / 60.0);
  EXPECT_NEAR(static_cast<double>(system->ParticleCount()), 50.0, 1.0);
}

TEST_F(ParticleSystemTest, EmitsOverDistanceAlongTheWayTravelled) {
  system->settings.rate_over_distance = 2.0f;
  // No speed and a point shape leave each particle exactly where it was emitted, and world space
  // keeps it there as the emitter moves on.
  system->settings.start_speed = {0.0f, 0.0f};
  system->settings.shape = EmitterShape::kPoint;
  system->settings.simulation_space = SimulationSpace::kWorld;
  emitter->SetActive(true);
  // Being enabled is not travel: the first frame must not count a distance from anywhere.
  Run(1);
  EXPECT_EQ(system->ParticleCount(), 0u);
  // Ten units in one frame: a trail of twenty, evenly spaced, not a clump at the end.
  emitter->GetTransform().SetPosition({0, 0, 10});
  Run(1);
  ASSERT_EQ(system->ParticleCount(), 20u);
  // At 2 per unit the spacing is 0.5, so the first particle lies half a unit along the way and the
  // twentieth at the emitter's new position.
  EXPECT_NEAR(system->Particles()[0].position.z, 0.5f, 1e-4);
  EXPECT_NEAR(system->Particles()[19].position.z, 10.0f, 1e-4);
  // Standing still emits nothing; crawling adds up.
  Run(5);
  EXPECT_EQ(system->ParticleCount(), 20u);
  // Each move of 0.1 is worth 0.2 of a particle. The remainder has to carry over between frames,
  // or the count would stay at 20; ten moves add up to two.
  for (int i = 0; i < 10; ++i) {
    emitter->GetTransform().Translate({0, 0, 0.1f}, Space::kWorld);
    Run(1);
  }
  EXPECT_NEAR(static_cast<double>(system->ParticleCount()), 22.0, 1.0);
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishOrClearsThem) {
  system->settings.rate_over_time = 10.0f;
  system->settings.start_lifetime = {1.0f, 1.0f};
  emitter->SetActive(true);
  Run(5);
  const size_t live = system->ParticleCount();
  EXPECT_GT(live, 0u);
  system->Stop();
  EXPECT_FALSE(system->IsPlaying());
  // Stopped but still alive: particles already out keep ageing until their 1 s is over.
  EXPECT_TRUE(system->IsAlive());
  Run(1);
  EXPECT_LE(system->ParticleCount(), live);
  // With the frame before, 1.1 s have passed since the stop, longer than any particle lives.
  Run(10);
  EXPECT_EQ(system->ParticleCount(), 0u);
  EXPECT_FALSE(system->IsAlive());

  system->Play();
  Run(5);
  // Clearing takes effect within the call, with no frame in between.
  system->Stop(ParticleStop::kStopEmittingAndClear);
  EXPECT_EQ(system->ParticleCount(), 0u);
  EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, EmissionOffKeepsParticlesMovingButEmitsNone) {
  system->settings.rate_over_time = 10.0f;
  emitter->SetActive(true);
  Run(10);
  const size_t before = system->ParticleCount();
  // Unlike Stop, this leaves the system playing, so it needs no new Play to emit again.
  system->SetEmissionEnabled(false);
  EXPECT_TRUE(system->IsPlaying());
  EXPECT_FALSE(system->IsEmitting());
  // Held as a copy, because the particle itself moves on in the next frames.
  const Vector3 moving = system->Particles()[0].position;
  Run(10);
  EXPECT_EQ(system->ParticleCount(), before);
  EXPECT_NE(system->Particles()[0].position, moving);
  system->SetEmissionEnabled(true);
  Run(10);
  // Only the second since emission came back counts: ten more. Paying out the second spent
  // switched off would give twenty.
  EXPECT_NEAR(static_cast<double>(system->ParticleCount()), before + 10.0, 1.0);
  system->Clear();
  EXPECT_EQ(system->ParticleCount(), 0u);
  // Clear removes particles without touching the play state.
  EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, WorldParticlesStayBehindLocalOnesFollow) {
  system->settings.start_speed = {0.0f, 0.0f};
  system->settings.shape = EmitterShape::kPoint;
  system->play_on_enable = false;
  emitter->SetActive(true);
  for (SimulationSpace space : {SimulationSpace::kWorld, SimulationSpace::kLocal}) {
    // Each pass starts from no particles and from the origin, so vertex 0 belongs to the one
    // particle emitted in this pass.
    system->Clear();
    system->settings.simulation_space = space;
    emitter->GetTransform().SetPosition({0, 0, 0});
    system->Emit(1);
    emitter->GetTransform().SetPosition({5, 0, 0});
    Run(1);
    system->BuildQuads(Vector3::Right(), Vector3::Up());
    // Quads are built in the emitter's space; a world particle left at the origin sits 5
    // units behind it.
    const Vector3 corner = system->QuadMesh()->Vertices()[0];
    const float expected = space == SimulationSpace::kWorld ? -5.0f : 0.0f;
    // The first vertex lies half a unit to the left of the particle's centre; adding 0.5 gives the
    // centre. In world space that is -5.5 + 0.5 = -5.
    EXPECT_NEAR(corner.x + 0.5f, expected, 1e-4) << static_cast<int>(space);
  }
}

TEST_F(ParticleSystemTest, StartValuesAndShapeScaleBoundTheParticles) {
  ParticleSettings& s = system->settings;
  s.start_size = {0.5f, 2.0f};
  s.start_speed = {3.0f, 4.0f};
  s.shape = EmitterShape::kBox;
  // The scale is the full extent of the box: 10 by 2 gives at most 5 and 1 to either side of the
  // emitter, and a depth of zero keeps z at exactly 0.
  s.shape_scale = {10.0f, 2.0f, 0.0f};
  s.simulation_space = SimulationSpace::kWorld;
  system->play_on_enable = false;
  emitter->SetActive(true);
  emitter->GetTransform().SetPosition({100, 0, 0});
  system->Emit(200);
  float widest = 0.0f;
  for (const Particle& p : system->Particles()) {
    EXPECT_GE(p.size, 0.5f);
    EXPECT_LE(p.size, 2.0f);
    const float speed = p.velocity.Length();
    // The small margin covers rounding in the velocity's length.
    EXPECT_GE(speed, 3.0f - 1e-4f);
    EXPECT_LE(speed, 4.0f + 1e-4f);
    EXPECT_LE(std::abs(p.position.x - 100.0f), 5.0f);
    EXPECT_LE(std::abs(p.position.y), 1.0f);
    EXPECT_EQ(p.position.z, 0.0f);
    widest = std::max(widest, std::abs(p.position.x - 100.0f));
  }
  // The limits above would also hold for a box that is too small. Among 200 particles, one has to
  // land in the outer fifth of the width.
  EXPECT_GT(widest, 4.0f);
}

TEST_F(ParticleSystemTest, BurstOnceWhenNotLoopingAndCappedByMaximum) {
  system->settings.burst = 30;
  system->settings.looping = false;
  system->settings.duration = 1.0f;
  system->settings.max_particles = 20;
  emitter->SetActive(true);
  // The burst comes with activation, before any frame, and 30 wanted particles are cut to the
  // maximum of 20.
  EXPECT_EQ(system->ParticleCount(), 20u);
  // 1.1 s runs past the duration of 1 s. Play ends without a second burst, while the long-lived
  // particles remain.
  Run(11);
  EXPECT_FALSE(system->IsPlaying());
  EXPECT_EQ(system->ParticleCount(), 20u);
  // Counts particles really created, not the ten that the maximum refused.
  EXPECT_EQ(system->EmittedCount(), 20);
}

TEST_F(ParticleSystemTest, PooledEffectStartsAfreshWhenReactivated) {
  system->settings.burst = 12;
  system->settings.looping = false;
  system->settings.duration = 3.0f;
  emitter->SetActive(true);
  Run(2);
  emitter->SetActive(false);
  // Deactivating drops the live particles at once.
  EXPECT_FALSE(system->IsAlive());
  emitter->SetActive(true);
  EXPECT_TRUE(system->IsPlaying());
  // Twelve, not twenty-four: one new burst and nothing left from the earlier run.
  EXPECT_EQ(system->ParticleCount(), 12u);
}

TEST_F(ParticleSystemTest, ParticlesAgeIntoTheirEndSizeAndColour) {
  ParticleSettings& s = system->settings;
  s.start_lifetime = {2.0f, 2.0f};
  s.start_size = {1.0f, 1.0f};
  s.end_size = 3.0f;
  s.start_color = {1, 1, 1, 1};
  s.end_color = {1, 0, 0, 0};
  s.gravity = 1.0f;
  s.start_speed = {0.0f, 0.0f};
  s.simulation_space = SimulationSpace::kWorld;
  system->play_on_enable = false;
  emitter->SetActive(true);
  system->Emit(1);
  // One second is half of the 2 s life, so size is midway from 1 to 3 and alpha midway from 1 to
  // 0. Gravity of 1 means one times 9.81, which after one second is the downward speed.
  Run(10);
  const Particle& p = system->Particles()[0];
  EXPECT_NEAR(p.size, 2.0f, 1e-4);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4);
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3);
}

// The registry knows only what was registered with it; these names are this file's own, so the
// checks hold whatever else the program registers.
TEST_F(ParticleSystemTest, RegisteredPresetsReplaceTheSettingsAsTheSystemIsCreated) {
  ParticleSettings sparks;
  sparks.rate_over_distance = 12.0f;
  sparks.max_particles = 64;
  RegisterParticlePreset("test_sparks", sparks);
  ParticleSettings dust;
  dust.burst = 9;
  RegisterParticlePreset("test_dust", dust);
  // A second registration replaces the first and keeps the name's place.
  sparks.rate_over_distance = 10.0f;
  RegisterParticlePreset("test_sparks", sparks);

  ParticleSettings found;
  ASSERT_TRUE(ParticlePreset("test_sparks", found));
  EXPECT_EQ(found.rate_over_distance, 10.0f);
  EXPECT_EQ(found.max_particles, 64);
  const std::vector<std::string> names = ParticlePresetNames();
  const auto first = std::find(names.begin(), names.end(), "test_sparks");
  const auto second = std::find(names.begin(), names.end(), "test_dust");
  ASSERT_NE(first, names.end());
  ASSERT_NE(second, names.end());
  // "test_sparks" was registered last as well as first, yet still comes before "test_dust" and is
  // listed once.
  EXPECT_LT(first, second);
  EXPECT_EQ(std::count(names.begin(), names.end(), "test_sparks"), 1);

  Object& object = world.CreateObject("vapour");
  object.SetActive(false);
  auto* vapour = object.AddComponent<ParticleSystem>();
  // The name has to be set before activation, when the preset's values overwrite the settings.
  vapour->preset = "test_sparks";
  object.SetActive(true);
  EXPECT_EQ(vapour->settings.rate_over_distance, 10.0f);
  EXPECT_EQ(vapour->settings.max_particles, 64);
}

TEST_F(ParticleSystemTest, UnknownAndUnnamedPresetsChangeNothing) {
  LogCapture capture;
  RegisterParticlePreset("", ParticleSettings{});
  EXPECT_EQ(capture.Count("a preset needs a name"), 1u);
  const std::vector<std::string> names = ParticlePresetNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), ""), 0);

  ParticleSettings untouched;
  untouched.burst = 3;
  // A failed lookup returns false and leaves the caller's settings as they were.
  EXPECT_FALSE(ParticlePreset("lava", untouched));
  EXPECT_FALSE(ParticlePreset("", untouched));
  EXPECT_EQ(untouched.burst, 3);

  Object& other = world.CreateObject("odd");
  other.SetActive(false);
  auto* odd = other.AddComponent<ParticleSystem>();
  odd->settings.burst = 5;
  odd->preset = "lava";
  other.SetActive(true);
  // The warning names the object, and the system goes on with the settings it already had.
  EXPECT_EQ(capture.Count("\"odd\": unknown preset \"lava\""), 1u);
  EXPECT_EQ(odd->settings.burst, 5);
}

TEST_F(ParticleSystemTest, NonFiniteInputsAreIgnored) {
  system->settings.rate_over_time = 10.0f;
  emitter->SetActive(true);
  // A step that is not a number or runs backwards must leave the system as it was.
  system->Simulate(std::nan(""));
  system->Simulate(-1.0);
  EXPECT_EQ(system->ParticleCount(), 0u);
  emitter->GetTransform().SetPosition({std::nanf(""), 0, 0});
  // At 10 a second this step would emit about five particles; with a position that is not a number
  // it must emit none.
  system->Simulate(0.5);
  EXPECT_EQ(system->ParticleCount(), 0u);
}

// What one emitter did over a run: its play state each frame and where the game-wide random
// stream stood at the end.
struct EmitterRun {
  std::vector<bool> playing;
  std::vector<bool> emitting;
  // The next number of the stream after the run; equal values in two runs mean that both drew
  // equally often from it.
  std::uint32_t stream_after = 0;
  size_t particles = 0;
};

// Plays one scripted run of 90 frames of 0.05 s in a world of its own, so that two calls differ in
// nothing but the arguments. The emitter plays from activation, stops before frame 60 and plays
// again before frame 70.
EmitterRun RunEmitter(bool headless, const ParticleSettings& settings, bool moves) {
  World world;
  // Set before any object exists, so the emitter is headless from its creation.
  world.SetHeadless(headless);
  world.MakeCurrent();
  FrameStepper stepper(world);
  // The stream is shared by the whole program, so each run must reset it to start from the same
  // point.
  Random::Default().SetSeed(42);
  Object& emitter = world.CreateObject("emitter");
  emitter.SetActive(false);
  auto* system = emitter.AddComponent<ParticleSystem>();
  // Unseeded: its generator takes a seed from the game-wide stream at its first emission.
  system->settings = settings;
  // A draw from the stream after each frame shows when the emitter took its seed.
  Object& other = world.CreateObject("other");
  EmitterRun run;
  emitter.SetActive(true);
  for (int frame = 0; frame < 90; ++frame) {
    // Moved before the step, so the same frame sees the distance travelled.
    if (moves) {
      emitter.GetTransform().Translate({0.0f, 0.0f, 0.5f}, Space::kWorld);
    }
    if (frame == 60) {
      system->Stop();
    }
    if (frame == 70) {
      system->Play();
    }
    stepper.Step(1, 0.05);
    run.playing.push_back(system->IsPlaying());
    run.emitting.push_back(system->IsEmitting());
    other.GetTransform().SetPosition({Random::Default().Value01(), 0.0f, 0.0f});
  }
  run.stream_after = Random::Default().NextUint32();
  run.particles = system->ParticleCount();
  return run;
}

// A headless world shows no particles, but game code that reads the play state or draws random
// numbers must get the same results as in a drawn one. The three cases emit in different ways,
// which changes when the emitter first needs its seed.
TEST(HeadlessParticleSystemTest, KeepsItsPlayStateAndRandomDrawsWithoutParticles) {
  ParticleSettings burst;
  burst.looping = false;
  // Over after 24 frames, well before the stop at frame 60. Played again at frame 70, it has run
  // for 1 s when the run ends, so it is still playing then.
  burst.duration = 1.2f;
  burst.burst = 15;
  burst.rate_over_time = 0.0f;
  ParticleSettings stream;
  stream.duration = 0.7f;
  // The first particle is due after a third of a second, so the seed is taken some frames into the
  // run.
  stream.rate_over_time = 3.0f;
  ParticleSettings trail;
  trail.rate_over_time = 0.0f;
  // Moving 0.5 a frame at 0.5 per unit is a quarter of a particle, so one is due every four
  // frames.
  trail.rate_over_distance = 0.5f;
  trail.looping = false;
  trail.duration = 2.0f;
  struct Case {
    const char* name;
    ParticleSettings settings;
    bool moves;
  };
  const Case cases[] = {{"one burst", burst, false},
                        {"looping stream", stream, false},
                        {"trail over distance", trail, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EmitterRun drawn = RunEmitter(false, c.settings, c.moves);
    const EmitterRun headless = RunEmitter(true, c.settings, c.moves);
    EXPECT_EQ(headless.playing, drawn.playing);
    EXPECT_EQ(headless.emitting, drawn.emitting);
    EXPECT_EQ(headless.stream_after, drawn.stream_after);
    // Shows that the drawn run had particles at the end, so the zero for the headless run means
    // something.
    EXPECT_GT(drawn.particles, 0u);
    EXPECT_EQ(headless.particles, 0u);
  }
}

}  // namespace
}  // namespace kestrel
