#pragma once
// A sound that plays from an object: one clip on one voice, plus any number of one-shot sounds
// laid over it. Volume, pitch and loop apply at once, also while playing. The spatial blend
// goes from 0 (heard the same everywhere) to 1 (panned to where the object is and fading with
// distance: full volume within min_distance, then min_distance / distance, down to the level at
// max_distance beyond it). A pitch at or below 0 plays at a small positive pitch instead. The
// sound stops when the component is disabled or destroyed and its object deactivated.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/component.h"

namespace kestrel {

class Object;

class AudioSource : public Component {
 public:
  // Fields (content names in brackets).
  std::shared_ptr<AudioClip> clip;  // "clip"
  float volume = 1.0f;              // "volume"
  float pitch = 1.0f;               // "pitch"
  bool loop = false;                // "loop"
  bool play_on_enable = false;      // "play_on_enable"
  float spatial_blend = 0.0f;       // "spatial_blend"
  float min_distance = 1.0f;        // "min_distance"
  float max_distance = 500.0f;      // "max_distance"

  // Stops every source on the object and its descendants, their one-shots included.
  static void StopAll(Object& object);

  void Play();
  // Also stops this source's one-shots.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `one_shot` once over whatever is playing, at volume x volume_scale; a null clip is
  // ignored.
  void PlayOneShot(std::shared_ptr<AudioClip> one_shot, float volume_scale = 1.0f);
  // The main clip (not the one-shots) is playing; true while the listener is paused.
  bool IsPlaying() const;
  size_t OneShotsPlaying() const;
  // Seconds into the main clip.
  double Time() const;
  void SetTime(double seconds);

  void SetClip(std::shared_ptr<AudioClip> new_clip);
  void SetVolume(float new_volume);
  void SetPitch(float new_pitch);
  void SetLoop(bool new_loop);
  void SetSpatialBlend(float blend);

  // The gain the voice gets now (volume times distance fall-off, before the listener volume).
  float EffectiveGain() const;

  AudioSource() = default;
  AudioSource(const AudioSource&) = default;
  ~AudioSource() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLateFrame() override;

 private:
  // Playback state belongs to this instance: copies start with none.
  struct Playback {
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }
    VoiceId voice = 0;
    std::vector<VoiceId> one_shots;
    std::shared_ptr<AudioClip> bound;
  };
  VoiceId EnsureVoice();
  void Place(VoiceId voice, float gain_scale) const;
  void Release();

  Playback playback_;
};

}  // namespace kestrel
