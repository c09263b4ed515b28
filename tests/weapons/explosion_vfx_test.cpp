// The pooled effects' sound: the sharp blast when the listener is near, the rumble that carries
// when it is far, chosen each time an effect comes out of its pool.

#include "weapons/explosion_vfx.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "shipped_templates_fixture.h"
#include "weapons/weapon_kinds.h"

namespace kestrel::game {
namespace {

// Runs shipped effects in a world with one listener and a silent audio device, so a test can ask
// which of an effect's two sources is playing without making noise.
class ExplosionSoundTest : public kestrel::testing::ShippedTemplatesTest {
 protected:
  void SetUp() override {
    ShippedTemplatesTest::SetUp();
    AudioDevice::Open(AudioOutput::kSilent);
    // The pause is set through a static call, so it is cleared here rather than relying on what an
    // earlier test left.
    AudioListener::SetPaused(false);
    listener_ = &world_.CreateObject("Ears");
    listener_->AddComponent<AudioListener>();
  }
  void TearDown() override {
    // Effects still out go back to their pool before the base class tears down, and the audio
    // device that SetUp opened is closed last.
    world_.GetPools().Get(ExplosionVFX::kPool).DespawnAll();
    ShippedTemplatesTest::TearDown();
    AudioDevice::Close();
  }

  // The shipped effect `name` from its pool at `at`; the test stops when it is missing.
  ExplosionVFX* Spawn(const std::string& name, Vector3 at) {
    const Object* root = Shipped("Effects/" + name);
    Object* copy =
        root != nullptr
            ? world_.GetPools().Get(ExplosionVFX::kPool).Spawn(root, at, Quaternion::Identity())
            : nullptr;
    ExplosionVFX* effect = copy != nullptr ? copy->GetComponent<ExplosionVFX>() : nullptr;
    // A fatal assertion can't be used in a function that returns a value, so this records the
    // failure and hands back null; callers must check the pointer with ASSERT_NE before using it.
    EXPECT_NE(effect, nullptr) << name;
    return effect;
  }
  static bool Playing(const Handle<AudioSource>& sound) {
    // A handle that points to nothing counts as silent, so effects lacking one of the sounds can
    // be asked too.
    return sound.Get() != nullptr && sound.Get()->IsPlaying();
  }

  Object* listener_ = nullptr;
};

TEST_F(ExplosionSoundTest, ABlastSoundsNearOrFarByItsDistanceFromTheListener) {
  struct Case {
    const char* effect;
    float distance;
    bool near;
    bool far;
  };
  // Two cases lie one unit either side of kFarDistance; the exact boundary is left unpinned.
  const Case cases[] = {
      {"Explosion1", 40.0f, true, false},
      {"Explosion2", ExplosionVFX::kFarDistance - 1.0f, true, false},
      {"Explosion3", ExplosionVFX::kFarDistance + 1.0f, false, true},
      {"Explosion12", 2000.0f, false, true},
      {"Explosion_Small", 900.0f, false, true},
      // An effect without a rumble keeps its own sound at any distance.
      {"explosion_bullet", 900.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.effect << " at " << c.distance << " m");
    // (0.6, 0, 0.8) has length 1, so the offset is exactly the case's distance: 40 gives (24, 0,
    // 32).
    ExplosionVFX* effect = Spawn(
        c.effect, listener_->GetTransform().Position() + Vector3(0.6f, 0.0f, 0.8f) * c.distance);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Playing(effect->near_sound), c.near);
    EXPECT_EQ(Playing(effect->far_sound), c.far);
  }
}

TEST_F(ExplosionSoundTest, AnEffectUsedAgainPicksItsSoundAfresh) {
  ExplosionVFX* far = Spawn("Explosion1", {0.0f, 0.0f, 1500.0f});
  ASSERT_NE(far, nullptr);
  ASSERT_TRUE(Playing(far->far_sound));
  world_.GetPools().Get(ExplosionVFX::kPool).DespawnAll();
  ExplosionVFX* near = Spawn("Explosion1", {0.0f, 0.0f, 20.0f});
  // Both pointers name one object, so the checks below also show that the rumble from its first
  // use has stopped.
  ASSERT_EQ(near, far) << "the pool hands the same effect out again";
  EXPECT_TRUE(Playing(near->near_sound));
  EXPECT_FALSE(Playing(near->far_sound));
}

TEST_F(ExplosionSoundTest, WithoutAListenerOrADistanceEveryBlastIsNear) {
  // The same effect at the same 1500 rumbles in the test above, so the near sound here comes from
  // the inactive listener alone.
  listener_->SetActive(false);
  ExplosionVFX* unheard = Spawn("Explosion1", {0.0f, 0.0f, 1500.0f});
  ASSERT_NE(unheard, nullptr);
  EXPECT_TRUE(Playing(unheard->near_sound));
  EXPECT_FALSE(Playing(unheard->far_sound));

  listener_->SetActive(true);
  ExplosionVFX* odd = Spawn("Explosion2", {0.0f, 0.0f, 1500.0f});
  ASSERT_NE(odd, nullptr);
  world_.GetPools().Get(ExplosionVFX::kPool).Despawn(&odd->GetObject());
  // The value is changed while the effect lies in the pool, because the sound is chosen on
  // spawning. Ordered comparisons with NaN are false, and the outcome must then be the near sound.
  // The check that the same instance returns matters: another copy would not carry the NaN.
  odd->far_distance = std::numeric_limits<float>::quiet_NaN();
  ExplosionVFX* again = Spawn("Explosion2", {0.0f, 0.0f, 1500.0f});
  ASSERT_EQ(again, odd);
  EXPECT_TRUE(Playing(again->near_sound));
  EXPECT_FALSE(Playing(again->far_sound));
}

}  // namespace
}  // namespace kestrel::game
