/*
 * Covers two ends of audio output: a clip field filled from an asset path, and a voice driven
 * through its states on the system's OpenAL device. The first needs the audio kinds registered and
 * the resource root set before the field is applied. The second skips itself when the device opens
 * silent.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component_kind.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"

namespace kestrel {
namespace {

// A clip field needs only asset loading, so the object, component and template lookups answer
// null.
class AssetContext : public FieldContext {
 public:
  Object* ResolveObject(const nlohmann::json&) override { return nullptr; }
  Component* ResolveComponent(const nlohmann::json&, const ComponentKind&) override {
    return nullptr;
  }
  std::shared_ptr<DataAsset> LoadAsset(const std::string& path) override {
    return Resources::Load<DataAsset>(path);
  }
  Object* LoadTemplate(const std::string&) override { return nullptr; }
};

// Content names a sound the way it names any asset; the cache finds the .ogg file.
TEST(AudioOutputTest, ClipFieldResolvesAGeneratedSound) {
  // Registration comes first because the kind lookup below depends on it.
  RegisterAudio();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  World world;
  auto* source = world.CreateObject("engine").AddComponent<AudioSource>();
  AssetContext context;
  const ComponentKind* kind = ComponentKinds::Find("AudioSource");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->ApplyField(*source, "clip", {{"asset", "sounds/sfx/engine_player"}}, context),
            "");
  ASSERT_TRUE(source->clip);
  EXPECT_NEAR(source->clip->Length(), 2.0, 0.01);
  LogCapture capture;
  EXPECT_NE(kind->ApplyField(*source, "clip", {{"asset", "sounds/sfx/missing"}}, context), "");
  // The logged name ends in .ogg although the field's path has no extension, so the message shows
  // which file was looked for.
  EXPECT_EQ(capture.Count("sounds/sfx/missing.ogg"), 1u);
}

// The real output path (with ALSOFT_DRIVERS=null, a device that plays into nothing).
TEST(AudioOutputTest, SystemOutputPlaysThroughOpenAl) {
  AudioDevice& device = AudioDevice::Open(AudioOutput::kSystem);
  if (device.IsSilent()) {
    AudioDevice::Close();
    GTEST_SKIP() << "no OpenAL device here";
  }
  auto clip = AudioClip::Decode(std::string(KESTREL_ASSET_DIR) + "/sounds/sfx/engine_player.ogg",
                                "engine_player.ogg");
  ASSERT_TRUE(clip);
  const VoiceId voice = device.CreateVoice();
  ASSERT_NE(voice, 0u);
  device.SetClip(voice, clip);
  // Looping keeps the clip from running out between the checks, since this device may advance in
  // real time.
  device.SetLoop(voice, true);
  // A pitch of zero must not keep the voice from playing.
  device.SetPitch(voice, 0.0f);
  device.Play(voice);
  EXPECT_EQ(device.State(voice), VoiceState::kPlaying);
  // Pausing the device leaves the voice reporting playing, while pausing the voice itself below
  // changes its state.
  device.SetPaused(true);
  EXPECT_EQ(device.State(voice), VoiceState::kPlaying);
  device.SetPaused(false);
  device.Pause(voice);
  EXPECT_EQ(device.State(voice), VoiceState::kPaused);
  device.Stop(voice);
  EXPECT_EQ(device.State(voice), VoiceState::kStopped);
  // Stop rewinds as well as silencing, so the time is exactly zero.
  EXPECT_EQ(device.PlaybackTime(voice), 0.0);
  device.DestroyVoice(voice);
  EXPECT_EQ(device.VoiceCount(), 0u);
  AudioDevice::Close();
}

}  // namespace
}  // namespace kestrel
