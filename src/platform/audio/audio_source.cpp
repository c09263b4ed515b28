/*
 * Drives one long-lived voice for the main clip and a list of transient voices for one-shots. Play
 * obtains the main voice, sends it the loop flag, gain, pitch and position, and then starts it;
 * OnLateFrame sends all but the loop flag again so that movement and changed fields are heard. A
 * source holds only voice ids, which can outlive the voice or the whole device, so the device is
 * looked up anew in each call. Stopping, pausing and querying go through IfOpen and therefore
 * never open a device.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/core/object.h"

namespace kestrel {
namespace {
// Replaces NaN and infinities before the clamps, whose comparisons cannot be relied on for NaN.
float Finite(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}
}  // namespace

void AudioSource::StopAll(Object& object) {
  for (AudioSource* source : object.GetComponentsInChildren<AudioSource>(true)) {
    source->Stop();
  }
}

// Makes a new voice when there is none yet or the device no longer knows the id, for instance
// after another device was opened. Resetting `bound` then forces the clip onto the fresh voice.
// Otherwise the clip is sent only if it differs from `bound`, because setting a clip stops the
// voice.
VoiceId AudioSource::EnsureVoice() {
  AudioDevice& device = AudioDevice::Current();
  if (playback_.voice == 0 || !device.IsAlive(playback_.voice)) {
    playback_.voice = device.CreateVoice();
    playback_.bound.reset();
  }
  if (playback_.voice != 0 && playback_.bound != clip) {
    device.SetClip(playback_.voice, clip);
    playback_.bound = clip;
  }
  return playback_.voice;
}

// Blends between the plain volume and the distance-faded one. With volume 0.8, blend 0.5,
// min_distance 1 and a listener 4 units away, falloff is 1 / 4 and the gain is 0.8 * (0.5 + 0.5 *
// 0.25) = 0.5.
float AudioSource::EffectiveGain() const {
  const float base = std::max(0.0f, Finite(volume, 0.0f));
  const float blend = std::clamp(Finite(spatial_blend, 0.0f), 0.0f, 1.0f);
  if (blend <= 0.0f) {
    return base;
  }
  const AudioListener* listener = AudioListener::Active();
  const Vector3 ear =
      listener != nullptr ? listener->GetObject().GetTransform().Position() : Vector3::Zero();
  // The floor of 0.01 keeps the division below away from zero, and raising `far` to at least
  // `near` meets std::clamp's demand for ordered limits.
  const float near = std::max(0.01f, Finite(min_distance, 1.0f));
  const float far = std::max(near, Finite(max_distance, near));
  const float distance =
      std::clamp(Vector3::Distance(GetObject().GetTransform().Position(), ear), near, far);
  const float falloff = near / distance;
  return base * (1.0f - blend + blend * falloff);
}

// Serves both kinds of voice: gain_scale is 1 for the main voice and the caller's volume scale for
// a one-shot.
void AudioSource::Place(VoiceId voice, float gain_scale) const {
  AudioDevice& device = AudioDevice::Current();
  // Without a mixer nothing hears the gain or the panning: only the pitch, which moves the
  // playback time, is worth working out each frame.
  const bool heard = device.Mixes();
  if (heard) {
    device.SetGain(voice, EffectiveGain() * gain_scale);
  }
  device.SetPitch(voice, pitch);
  if (!heard) {
    return;
  }
  const float blend = std::clamp(Finite(spatial_blend, 0.0f), 0.0f, 1.0f);
  // Blend 0 leaves the voice at the listener. Otherwise the offset is turned into the listener's
  // own axes and cut to the length of the blend: 10 units away at blend 0.5 gives a vector 0.5
  // long. Distance itself is already in the gain.
  Vector3 relative = Vector3::Zero();
  if (blend > 0.0f) {
    const AudioListener* listener = AudioListener::Active();
    const Vector3 offset =
        GetObject().GetTransform().Position() -
        (listener != nullptr ? listener->GetObject().GetTransform().Position() : Vector3::Zero());
    const Quaternion facing = listener != nullptr ? listener->GetObject().GetTransform().Rotation()
                                                  : Quaternion::Identity();
    // Only the direction matters for panning; the blend pulls it towards the centre.
    relative = (facing.Inverse() * offset).Normalized() * blend;
  }
  device.SetRelativePosition(voice, relative);
}

void AudioSource::Play() {
  if (!clip) {
    return;
  }
  // Binding a changed clip stops the voice, so this comes before device.Play. The settings are
  // sent before the start too, so that nothing is heard with old values.
  const VoiceId voice = EnsureVoice();
  AudioDevice& device = AudioDevice::Current();
  device.SetLoop(voice, loop);
  Place(voice, 1.0f);
  device.Play(voice);
}

void AudioSource::Stop() {
  if (AudioDevice* device = AudioDevice::IfOpen()) {
    if (playback_.voice != 0) {
      device->Stop(playback_.voice);
    }
    // One-shot voices are destroyed, while the main voice is only stopped and stays ready for the
    // next Play.
    for (VoiceId shot : playback_.one_shots) {
      device->DestroyVoice(shot);
    }
  }
  playback_.one_shots.clear();
}

void AudioSource::Pause() {
  if (AudioDevice* device = AudioDevice::IfOpen(); device != nullptr && playback_.voice != 0) {
    device->Pause(playback_.voice);
  }
}

void AudioSource::UnPause() {
  if (AudioDevice* device = AudioDevice::IfOpen(); device != nullptr && playback_.voice != 0) {
    device->Resume(playback_.voice);
  }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> one_shot, float volume_scale) {
  if (!one_shot) {
    return;
  }
  AudioDevice& device = AudioDevice::Current();
  const VoiceId voice = device.CreateTransientVoice();
  if (voice == 0) {
    return;
  }
  device.SetClip(voice, std::move(one_shot));
  // Done once per one-shot: OnLateFrame places only the main voice, so a one-shot keeps the gain,
  // pitch and direction it started with.
  Place(voice, std::max(0.0f, Finite(volume_scale, 0.0f)));
  device.Play(voice);
  playback_.one_shots.push_back(voice);
}

bool AudioSource::IsPlaying() const {
  AudioDevice* device = AudioDevice::IfOpen();
  return device != nullptr && playback_.voice != 0 &&
         device->State(playback_.voice) == VoiceState::kPlaying;
}

// A transient voice frees itself once stopped, so being alive is the test here. Finished ids may
// still be in the list until OnLateFrame drops them.
size_t AudioSource::OneShotsPlaying() const {
  AudioDevice* device = AudioDevice::IfOpen();
  if (device == nullptr) {
    return 0;
  }
  return static_cast<size_t>(std::count_if(playback_.one_shots.begin(), playback_.one_shots.end(),
                                           [&](VoiceId id) { return device->IsAlive(id); }));
}

double AudioSource::Time() const {
  AudioDevice* device = AudioDevice::IfOpen();
  return device != nullptr && playback_.voice != 0 ? device->PlaybackTime(playback_.voice) : 0.0;
}

void AudioSource::SetTime(double seconds) {
  if (AudioDevice* device = AudioDevice::IfOpen(); device != nullptr && playback_.voice != 0) {
    device->SetPlaybackTime(playback_.voice, seconds);
  }
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> new_clip) {
  clip = std::move(new_clip);
  // With a voice in hand the new clip is bound at once, which stops the old one; nothing plays
  // until Play is called. Without a voice, binding waits for Play.
  if (playback_.voice != 0) {
    EnsureVoice();
  }
}

void AudioSource::SetVolume(float new_volume) {
  volume = new_volume;
  // Runs the late-frame update now, so the change does not wait for the next one.
  OnLateFrame();
}

void AudioSource::SetPitch(float new_pitch) {
  pitch = new_pitch;
  OnLateFrame();
}

void AudioSource::SetLoop(bool new_loop) {
  loop = new_loop;
  // Place does not send the loop flag, so it goes to the voice here; writing the `loop` field
  // directly only counts from the next Play.
  if (AudioDevice* device = AudioDevice::IfOpen(); device != nullptr && playback_.voice != 0) {
    device->SetLoop(playback_.voice, loop);
  }
}

void AudioSource::SetSpatialBlend(float blend) {
  spatial_blend = blend;
  OnLateFrame();
}

void AudioSource::OnEnable() {
  if (play_on_enable) {
    Play();
  }
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Release();
}

// A world torn down without callbacks still hands the voices back.
AudioSource::~AudioSource() {
  Release();
}

// Runs from OnDestroy and again from the destructor; clearing the ids makes the second run do
// nothing.
void AudioSource::Release() {
  // With the device closed its voices are gone already; nothing to hand back.
  if (AudioDevice* device = AudioDevice::IfOpen()) {
    for (VoiceId shot : playback_.one_shots) {
      device->DestroyVoice(shot);
    }
    if (playback_.voice != 0) {
      device->DestroyVoice(playback_.voice);
    }
  }
  playback_.one_shots.clear();
  playback_.voice = 0;
}

void AudioSource::OnLateFrame() {
  AudioDevice* device = AudioDevice::IfOpen();
  if (device == nullptr) {
    return;
  }
  std::erase_if(playback_.one_shots, [&](VoiceId id) { return !device->IsAlive(id); });
  if (playback_.voice != 0) {
    Place(playback_.voice, 1.0f);
  }
}

}  // namespace kestrel
