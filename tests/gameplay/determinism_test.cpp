// Battles and replays rely on the simulation being deterministic: the same seeded sortie, flown
// with the same stick, must end in the bit-identical state however many worlds the process made
// before it. A sortie over the first map (the player's plane under a stick script that works
// throttle, pitch, roll and yaw, and enemy airframes carried straight on) is flown for 60 s of
// game time in fixed steps, and every rigid body's pose and velocities and the flight model's
// speed and throttle are hashed from their raw bits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "aircraft/flight_controller.h"
#include "platform/core/world.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/math/vector.h"
#include "platform/physics/rigid_body.h"
#include "support/sortie.h"

namespace kestrel::game {
namespace {

constexpr double kStep = 0.02;
constexpr int kFrames = 3000;  // 60 s of game time, one physics step a frame
constexpr int kEnemies = 3;
constexpr std::uint64_t kSeed = 20240611;
// Every plane, even one turning all the time, gets further than this from its start in 60 s.
constexpr float kMinReach = 300.0f;

// FNV-1a over the raw bytes of the values fed in, so a difference in the last bit shows.
class StateHash {
 public:
  template <typename T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char byte : bytes) {
      hash_ = (hash_ ^ byte) * kPrime;
    }
  }
  void Add(Vector3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const Quaternion& q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
  }
  std::uint64_t Value() const { return hash_; }

 private:
  static constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The stick and throttle at a moment of the flight: slow sweeps of different periods, so no two
// seconds ask the same, with the stick working all three axes against the wing leveller.
void Script(FlightController& flight, float t) {
  flight.throttleInput = 0.6f + 0.4f * std::sin(0.31f * t);
  flight.pitchInput = 0.5f * std::sin(0.73f * t);
  flight.rollInput = 0.8f * std::sin(0.47f * t + 1.0f);
  flight.yawInput = 0.4f * std::sin(1.13f * t);
}

struct Outcome {
  std::uint64_t hash = 0;
  int bodies = 0;
  // The furthest each plane got from where it started.
  float player_reach = 0.0f;
  float shortest_enemy_reach = 0.0f;
  float player_speed = 0.0f;
  // The next draw of the process-wide random stream once the flight is over.
  std::uint32_t stream_after = 0;
};

// Flies one sortie in a world of its own. `nudge_frame` pushes the stick full over for that one
// frame on top of the script.
std::optional<Outcome> Fly(std::optional<int> nudge_frame = std::nullopt, bool headless = false) {
  kestrel::testing::Sortie sortie(
      {.step = kStep, .enemies = kEnemies, .seed = kSeed, .headless = headless});
  if (!sortie.Ready()) {
    ADD_FAILURE() << "the sortie could not be set up";
    return std::nullopt;
  }
  FlightController& flight = *sortie.Flight();
  const Vector3 player_start = sortie.Player()->GetTransform().Position();
  std::vector<Vector3> enemy_starts;
  for (const Object* enemy : sortie.Enemies()) {
    enemy_starts.push_back(enemy->GetTransform().Position());
  }

  Outcome outcome;
  outcome.shortest_enemy_reach = enemy_starts.empty() ? 0.0f : kMinReach * 100.0f;
  std::vector<float> enemy_reach(enemy_starts.size(), 0.0f);
  for (int frame = 0; frame < kFrames; ++frame) {
    Script(flight, static_cast<float>(frame * kStep));
    if (nudge_frame == frame) {
      flight.rollInput = 1.0f;
    }
    sortie.Frames(1);
    outcome.player_reach = std::fmax(
        outcome.player_reach, (sortie.Player()->GetTransform().Position() - player_start).Length());
    for (size_t i = 0; i < enemy_starts.size(); ++i) {
      enemy_reach[i] =
          std::fmax(enemy_reach[i],
                    (sortie.Enemies()[i]->GetTransform().Position() - enemy_starts[i]).Length());
    }
  }
  for (float reach : enemy_reach) {
    outcome.shortest_enemy_reach = std::fmin(outcome.shortest_enemy_reach, reach);
  }

  StateHash hash;
  for (const RigidBody* body : sortie.GetWorld().FindComponents<RigidBody>()) {
    const Transform& transform = body->GetObject().GetTransform();
    hash.Add(transform.Position());
    hash.Add(transform.Rotation());
    hash.Add(body->Velocity());
    hash.Add(body->AngularVelocity());
    ++outcome.bodies;
  }
  for (const FlightController* model : sortie.GetWorld().FindComponents<FlightController>()) {
    hash.Add(model->Speed());
    hash.Add(model->currSpeed);
    hash.Add(model->throttle);
  }
  outcome.hash = hash.Value();
  outcome.player_speed = flight.Speed();
  outcome.stream_after = Random::Default().NextUint32();
  return outcome;
}

TEST(Determinism, ASeededSortieFlownTwiceEndsInTheSameStateAndASingleNudgeChangesIt) {
  const std::optional<Outcome> first = Fly();
  const std::optional<Outcome> second = Fly();
  const std::optional<Outcome> nudged = Fly(kFrames / 2);
  ASSERT_TRUE(first && second && nudged);

  // Not an empty or frozen world: the player's plane and every enemy flew somewhere.
  EXPECT_EQ(first->bodies, 1 + kEnemies);
  EXPECT_GT(first->player_reach, kMinReach);
  EXPECT_GT(first->shortest_enemy_reach, kMinReach);
  EXPECT_GT(first->player_speed, 0.0f);

  EXPECT_EQ(first->hash, second->hash) << "the same sortie ended in a different state";
  EXPECT_EQ(first->player_reach, second->player_reach);
  // The hash sees the flight: one frame of different stick halfway through changes it.
  EXPECT_NE(first->hash, nudged->hash);
}

// Headless runs skip what only shows (the planes' trails and vapour): what is flown must not
// notice, down to the draws from the random stream.
TEST(Determinism, ASortieFlownHeadlessEndsAsTheDrawnOneDoes) {
  const std::optional<Outcome> drawn = Fly();
  const std::optional<Outcome> headless = Fly(std::nullopt, true);
  ASSERT_TRUE(drawn && headless);
  EXPECT_EQ(drawn->hash, headless->hash);
  EXPECT_EQ(drawn->stream_after, headless->stream_after);
  EXPECT_EQ(drawn->player_reach, headless->player_reach);
}

}  // namespace
}  // namespace kestrel::game
