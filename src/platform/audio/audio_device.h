#pragma once
// The sound output and its voices. A voice is one playing slot (a clip, a loop flag, a gain, a
// pitch and a position relative to the listener); audio sources drive voices, and nothing else
// needs this header.
//
// The output is OpenAL Soft when a device can be opened. Without one (a build machine, a
// phone with its audio taken), the device is silent but behaves the same to its callers: voices
// play, loop and finish, and their playback time advances with the unscaled game clock
// (Time::Current()), times pitch, and stands still while the output is paused. The loopback
// output mixes into memory instead of a speaker, for tests of the real mixer.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/vector.h"

namespace kestrel {

class AudioClip;

enum class AudioOutput { kSystem, kSilent, kLoopback };
enum class VoiceState { kStopped, kPlaying, kPaused };

// Zero is no voice.
using VoiceId = std::uint32_t;

class AudioDevice {
 public:
  // Pitches at or below this (and NaN) play at this; the mixer cannot run backwards or stop.
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 8.0f;
  static constexpr int kLoopbackRate = 44100;

  // Opens the output (kSystem falls back to silent with a log line) and makes it the current
  // device; voices of the previous device are gone.
  static AudioDevice& Open(AudioOutput output);
  // The current device; a silent one is opened on first use.
  static AudioDevice& Current();
  // The current device, or nullptr when none is open (nothing is opened by asking).
  static AudioDevice* IfOpen();
  static void Close();

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  AudioOutput Output() const { return output_; }
  bool IsSilent() const { return output_ == AudioOutput::kSilent; }
  // Gains and positions reach a mixer; on the silent output nothing reads them back, so a
  // caller may leave them unset there (pitch still moves the silent playback time).
  bool Mixes() const { return mixer_ != nullptr; }

  VoiceId CreateVoice();
  // A voice that frees itself once it has stopped (one-shot sounds).
  VoiceId CreateTransientVoice();
  void DestroyVoice(VoiceId voice);
  bool IsAlive(VoiceId voice) const;

  // Changing the clip stops the voice.
  void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip);
  // Plays from the start; a voice without a clip stays stopped.
  void Play(VoiceId voice);
  void Stop(VoiceId voice);
  void Pause(VoiceId voice);
  void Resume(VoiceId voice);
  void SetLoop(VoiceId voice, bool loop);
  void SetGain(VoiceId voice, float gain);
  void SetPitch(VoiceId voice, float pitch);
  void SetRelativePosition(VoiceId voice, Vector3 position);
  VoiceState State(VoiceId voice);
  // Seconds into the clip; 0 when stopped.
  double PlaybackTime(VoiceId voice);
  void SetPlaybackTime(VoiceId voice, double seconds);
  // What SetPitch makes of a requested pitch.
  static float SafePitch(float pitch);

  // Gain over every voice.
  void SetMasterGain(float gain);
  float MasterGain() const { return master_gain_; }
  // Holds every voice where it is; playing voices still read as playing.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

  // Loopback only: mixes the next `frames` stereo frames at kLoopbackRate (empty otherwise).
  std::vector<std::int16_t> Render(int frames);

  size_t VoiceCount() const;

 private:
  struct Voice;
  class Mixer;
  explicit AudioDevice(AudioOutput output);
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  VoiceId Add(bool transient);
  // Silent output: advances the voices to the current clock. Both: frees finished transients.
  void Sync();
  void Refresh(Voice& voice);

  AudioOutput output_;
  std::unique_ptr<Mixer> mixer_;
  std::vector<std::unique_ptr<Voice>> voices_;
  // How many of voices_ free themselves once stopped.
  size_t transient_voices_ = 0;
  float master_gain_ = 1.0f;
  bool paused_ = false;
  double last_clock_ = -1.0;
  // Mixing happened outside the clock (loopback): ask OpenAL for voice states again.
  bool poll_pending_ = false;
};

}  // namespace kestrel
