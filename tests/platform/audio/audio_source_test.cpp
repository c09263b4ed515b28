/*
 * Tests audio sources against the silent device, which makes no sound but advances its voices as
 * frames are stepped, so playback times can be predicted. A source plays its own clip on one voice
 * and each one-shot on a voice that frees itself. The tests follow both kinds through pausing,
 * stopping and destruction, and count the device's voices to catch leaks. The device, the
 * listener's pause and its volume are shared by all sources, so the fixture sets them afresh for
 * each test.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_module.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

// One second of a 1 kHz-sampled mono clip keeps lengths exact.
std::shared_ptr<AudioClip> Clip(double seconds) {
  return AudioClip::FromPcm(
      "test", std::vector<std::int16_t>(static_cast<size_t>(seconds * 1000), 100), 1, 1000);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : stepper(world) {
    RegisterAudio();
    world.MakeCurrent();
    AudioDevice::Open(AudioOutput::kSilent);
    // Pause and volume are static, so a value left by an earlier test would carry over without
    // these resets.
    AudioListener::SetPaused(false);
    AudioListener::SetVolume(1.0f);
    source = world.CreateObject("speaker").AddComponent<AudioSource>();
    source->clip = Clip(1.0);
  }
  // The body runs before the members are destroyed, so the device closes first and the world's
  // sources are torn down without one.
  ~AudioSourceTest() override { AudioDevice::Close(); }

  World world;
  FrameStepper stepper;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, SilentClockFollowsUnscaledTimeAndEndsTheClip) {
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  stepper.Step(4, 0.1);
  EXPECT_NEAR(source->Time(), 0.4, 1e-6);
  // Game time frozen: sound keeps going on real time, as a pause menu's clicks must.
  world.Time().SetTimeScale(0.0);
  stepper.Step(5, 0.1);
  EXPECT_NEAR(source->Time(), 0.9, 1e-6);
  // The clip has 0.1 s left, so two frames pass its end even with rounding; a finished source
  // reads time zero.
  stepper.Step(2, 0.1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0.0);
}

TEST_F(AudioSourceTest, LoopWrapsAndPitchScalesTheClock) {
  source->loop = true;
  source->pitch = 2.0f;
  source->Play();
  // 0.7 s at double pitch is 1.4 s of clip, which wraps to 0.4 in the one-second loop.
  stepper.Step(7, 0.1);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.4, 1e-6);
}

TEST_F(AudioSourceTest, PitchAtOrBelowZeroStillAdvances) {
  for (float pitch : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    source->SetPitch(pitch);
    // Play restarts from zero on each pass. One second of stepping then makes the clip time equal
    // to the pitch in use, which shows that zero, negative and NaN values are all raised to the
    // minimum.
    source->Play();
    stepper.Step(10, 0.1);
    EXPECT_NEAR(source->Time(), AudioDevice::kMinPitch, 1e-6) << pitch;
    EXPECT_TRUE(source->IsPlaying());
  }
  EXPECT_EQ(AudioDevice::SafePitch(100.0f), AudioDevice::kMaxPitch);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySoundButKeepsItPlaying) {
  source->Play();
  stepper.Step(2, 0.1);
  AudioListener::SetPaused(true);
  // Two seconds is longer than the whole clip, so a clock that ran on under the pause would have
  // ended it.
  stepper.Step(20, 0.1);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.2, 1e-6);
  AudioListener::SetPaused(false);
  stepper.Step(1, 0.1);
  EXPECT_NEAR(source->Time(), 0.3, 1e-6);
}

TEST_F(AudioSourceTest, SourcePauseResumesWhereItWas) {
  source->Play();
  stepper.Step(3, 0.1);
  source->Pause();
  // Unlike the listener's pause, a source's own pause makes it report that it is not playing.
  EXPECT_FALSE(source->IsPlaying());
  stepper.Step(3, 0.1);
  source->UnPause();
  stepper.Step(1, 0.1);
  EXPECT_NEAR(source->Time(), 0.4, 1e-6);
}

TEST_F(AudioSourceTest, OneShotsFreeThemselvesAndStopWithTheSource) {
  source->PlayOneShot(Clip(0.25));
  source->PlayOneShot(Clip(0.5));
  // A null clip is ignored and adds no voice, so the count stays at two.
  source->PlayOneShot(nullptr);
  EXPECT_EQ(source->OneShotsPlaying(), 2u);
  // One-shots do not count as the source itself playing.
  EXPECT_FALSE(source->IsPlaying());
  // 0.3 s outlasts the 0.25 s clip but not the 0.5 s one; three more frames end that too.
  stepper.Step(3, 0.1);
  EXPECT_EQ(source->OneShotsPlaying(), 1u);
  stepper.Step(3, 0.1);
  EXPECT_EQ(source->OneShotsPlaying(), 0u);

  source->PlayOneShot(Clip(0.5));
  source->Play();
  // Stop ends the main clip and the one-shots together, with no frame needed in between.
  source->Stop();
  EXPECT_EQ(source->OneShotsPlaying(), 0u);
  EXPECT_FALSE(source->IsPlaying());
}

// The device keeps track of its self-freeing voices to skip the sweep for them when there are
// none: voices made and destroyed by hand in between must not make it lose one.
TEST_F(AudioSourceTest, OneShotsFreeThemselvesWhateverCameAndWentBefore) {
  AudioDevice& device = AudioDevice::Current();
  // Later counts are compared with this baseline, so the test does not depend on how many voices
  // the fixture already holds.
  const size_t idle = device.VoiceCount();
  const VoiceId kept = device.CreateVoice();
  const VoiceId dropped = device.CreateTransientVoice();
  device.DestroyVoice(dropped);
  device.DestroyVoice(kept);
  // Destroying a voice a second time must change nothing, including the tally of self-freeing
  // voices.
  device.DestroyVoice(kept);
  source->PlayOneShot(Clip(0.5));
  source->Stop();
  ASSERT_EQ(device.VoiceCount(), idle);

  source->PlayOneShot(Clip(0.2));
  source->PlayOneShot(Clip(0.4));
  EXPECT_EQ(device.VoiceCount(), idle + 2);
  stepper.Step(3, 0.1);
  EXPECT_EQ(device.VoiceCount(), idle + 1);
  stepper.Step(3, 0.1);
  EXPECT_EQ(device.VoiceCount(), idle);

  // Voices made before and after ones that left are still found, each with its own state.
  AudioSource* later = world.CreateObject("later").AddComponent<AudioSource>();
  later->clip = Clip(1.0);
  source->Play();
  later->PlayOneShot(Clip(0.1));
  later->Play();
  // Pausing holds only the source's main clip: the one-shot started before it still runs out
  // within the next two frames, while the clip stays at zero until UnPause.
  later->Pause();
  stepper.Step(2, 0.1);
  EXPECT_EQ(later->OneShotsPlaying(), 0u);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.2, 1e-6);
  EXPECT_NEAR(later->Time(), 0.0, 1e-6);
  later->UnPause();
  stepper.Step(1, 0.1);
  EXPECT_NEAR(later->Time(), 0.1, 1e-6);
}

TEST_F(AudioSourceTest, StopAllReachesChildrenAndDisablingStops) {
  Object& root = source->GetObject();
  Object& child = world.CreateObject("child");
  child.SetParent(&root);
  auto* second = child.AddComponent<AudioSource>();
  second->clip = Clip(1.0);
  source->Play();
  second->Play();
  AudioSource::StopAll(root);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(second->IsPlaying());

  second->Play();
  // Deactivating the object stops the sound at once, before any frame is stepped.
  child.SetActive(false);
  EXPECT_FALSE(second->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheSourceFreesItsVoice) {
  source->Play();
  // Counted after Play, so the source's voice is included whenever it was created.
  const size_t voices = AudioDevice::Current().VoiceCount();
  world.Destroy(&source->GetObject());
  stepper.Step();
  EXPECT_EQ(AudioDevice::Current().VoiceCount(), voices - 1);
}

TEST_F(AudioSourceTest, SourcesOutlivingTheDeviceDoNotReopenIt) {
  source->Play();
  source->PlayOneShot(Clip(0.5));
  // Both a playing clip and a one-shot are cut off here, so their source is left holding voices of
  // a device that is gone.
  AudioDevice::Close();
  {
    // This world ends with the block, which covers a source created and destroyed entirely while
    // the device is closed.
    World other;
    other.CreateObject("late").AddComponent<AudioSource>()->clip = Clip(1.0);
  }
  world.Destroy(&source->GetObject());
  stepper.Step();
  // IfOpen only looks and does not open a device, so the check cannot disturb what it measures.
  EXPECT_EQ(AudioDevice::IfOpen(), nullptr);
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothing) {
  source->clip.reset();
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0.0);
}

TEST_F(AudioSourceTest, SpatialBlendFadesWithDistanceFromTheListener) {
  Object& ears = world.CreateObject("camera");
  ears.AddComponent<AudioListener>();
  ears.GetTransform().SetPosition({0, 0, 0});
  source->min_distance = 10.0f;
  source->max_distance = 100.0f;
  source->volume = 0.8f;
  struct Case {
    float blend;
    float distance;
    float gain;
  };
  // Full 3D gain is volume times min_distance over distance, with the distance held between the
  // two limits: 0.8 * 10 / 40 = 0.2, and at 1000 the limit of 100 gives 0.08. A blend of 0.5
  // averages the flat factor 1 with 0.25, so 0.8 * 0.625 = 0.5.
  for (const Case& c : {Case{0.0f, 50.0f, 0.8f}, Case{1.0f, 5.0f, 0.8f}, Case{1.0f, 40.0f, 0.2f},
                        Case{1.0f, 1000.0f, 0.08f}, Case{0.5f, 40.0f, 0.5f}}) {
    source->spatial_blend = c.blend;
    source->GetObject().GetTransform().SetPosition({c.distance, 0, 0});
    EXPECT_NEAR(source->EffectiveGain(), c.gain, 1e-5) << c.blend << " at " << c.distance;
  }
}

TEST_F(AudioSourceTest, ListenerVolumeIsClamped) {
  // The range is 0 to 1, and NaN becomes silence rather than full volume.
  for (auto [asked, kept] : {std::pair{0.5f, 0.5f}, std::pair{3.0f, 1.0f}, std::pair{-1.0f, 0.0f},
                             std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    AudioListener::SetVolume(asked);
    EXPECT_EQ(AudioListener::Volume(), kept);
  }
}

TEST_F(AudioSourceTest, PlayOnEnableStartsWithTheObject) {
  Object& object = world.CreateObject("ambience");
  // The object is inactive while the source is added and set up, so the clip and the flag are in
  // place when activation enables it.
  object.SetActive(false);
  auto* ambience = object.AddComponent<AudioSource>();
  ambience->clip = Clip(1.0);
  ambience->play_on_enable = true;
  EXPECT_FALSE(ambience->IsPlaying());
  object.SetActive(true);
  EXPECT_TRUE(ambience->IsPlaying());
}

}  // namespace
}  // namespace kestrel
