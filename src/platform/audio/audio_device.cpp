/*
 * Keeps a list of voices and plays them through OpenAL or, when there is no mixer, follows their
 * progress by the clock alone. Calls find a voice by id and do nothing when it is gone. Sync()
 * brings the recorded states up to date and frees finished one-shot voices, so methods that use it
 * call it before Find(): it can destroy the Voice a pointer refers to. Refresh() copies a voice's
 * settings to its OpenAL source. A single current device lives in CurrentSlot().
 */
#include "platform/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/time/game_time.h"

namespace kestrel {

// What the device remembers about one voice. state is a record that Sync() corrects when a sound
// ends by itself, and it stays kPlaying while the whole device is paused. source is 0 when there
// is no mixer.
struct AudioDevice::Voice {
  VoiceId id = 0;
  bool transient = false;
  // A transient voice is freed once it has played and stopped, not before its first play.
  bool started = false;
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  float gain = 1.0f;
  float pitch = 1.0f;
  Vector3 position;
  VoiceState state = VoiceState::kStopped;
  // Silent output only: seconds into the clip.
  double cursor = 0.0;
  ALuint source = 0;
};

// The OpenAL side: one context, one source per voice, one buffer per clip in use.
class AudioDevice::Mixer {
 public:
  explicit Mixer(AudioOutput output) {
    if (output == AudioOutput::kLoopback) {
      OpenLoopback();
    } else {
      device_ = alcOpenDevice(nullptr);
      if (device_ != nullptr) {
        context_ = alcCreateContext(device_, nullptr);
      }
    }
    // OpenAL calls act on the current context, so it must be set before the first of them. Any
    // failure up to here ends in Release(), which leaves context_ null for Ok() to report.
    if (context_ == nullptr || alcMakeContextCurrent(context_) != ALC_TRUE) {
      Release();
      return;
    }
    alDistanceModel(AL_NONE);
  }

  ~Mixer() { Release(); }

  bool Ok() const { return context_ != nullptr; }

  ALuint CreateSource() {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      Log::Warning("[Audio] OpenAL has no source left for another voice");
      // 0 stands for no source; Add() then gives up on the voice.
      return 0;
    }
    // Distance fall-off is computed by the sources themselves; OpenAL only pans.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    return source;
  }

  void DeleteSource(ALuint source) {
    if (source != 0) {
      alSourceStop(source);
      // Detaches the buffer, since OpenAL will not delete one that a source still uses.
      alSourcei(source, AL_BUFFER, 0);
      alDeleteSources(1, &source);
    }
  }

  // Stops the source first because OpenAL refuses a new buffer on a playing one. DropUnused()
  // comes last: SetClip() may just have let go of the old clip, and its buffer can be deleted only
  // once this source no longer holds it.
  void Bind(ALuint source, const std::shared_ptr<const AudioClip>& clip) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, clip ? static_cast<ALint>(BufferFor(clip)) : 0);
    DropUnused();
  }

  void Render(std::vector<std::int16_t>& out, int frames) {
    if (render_ != nullptr) {
      // Two samples per frame, matching the stereo format requested in OpenLoopback().
      out.resize(static_cast<size_t>(frames) * 2);
      render_(device_, out.data(), frames);
    }
  }

 private:
  // The loopback calls are an OpenAL extension, so they are looked up at run time. Returning early
  // leaves context_ null, which the constructor treats as a failed open.
  void OpenLoopback() {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || render_ == nullptr) {
      return;
    }
    device_ = open(nullptr);
    if (device_ == nullptr) {
      return;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kLoopbackRate,
                                 0};
    context_ = alcCreateContext(device_, attributes);
  }

  // Entries are keyed by address, and a new clip may be allocated where a dead one was. An expired
  // weak pointer shows that the entry belongs to the earlier clip, so its buffer is not reused.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && !it->second.clip.expired()) {
      return it->second.buffer;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto& samples = clip->Samples();
    alBufferData(buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                 clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
      Log::Error("[Audio] {0}: OpenAL refused the samples", clip->Name());
    }
    // `it` is still valid because the map has not changed since the lookup. The dead clip's buffer
    // is deleted before its entry is overwritten.
    if (it != buffers_.end()) {
      alDeleteBuffers(1, &it->second.buffer);
    }
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
  }

  // Buffers whose clip is gone are no longer attached anywhere: voices hold their clips.
  void DropUnused() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Buffers go while the context is still current, then the context, then the device it was made
  // on. The pointers are cleared so that a second call does nothing, as happens when the
  // constructor fails and the destructor follows.
  void Release() {
    for (auto& [clip, entry] : buffers_) {
      alDeleteBuffers(1, &entry.buffer);
    }
    buffers_.clear();
    if (context_ != nullptr) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
      context_ = nullptr;
    }
    if (device_ != nullptr) {
      alcCloseDevice(device_);
      device_ = nullptr;
    }
  }

  struct Buffer {
    // Weak, so the cache does not keep a clip loaded after its last user lets go.
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
  };
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
};

namespace {
std::unique_ptr<AudioDevice>& CurrentSlot() {
  static std::unique_ptr<AudioDevice> device;
  return device;
}
}  // namespace

AudioDevice& AudioDevice::Open(AudioOutput output) {
  // The old device must be gone before the new one opens: its Release() makes no context current,
  // which would otherwise switch off the new one.
  CurrentSlot().reset();
  auto device = std::unique_ptr<AudioDevice>(new AudioDevice(output));
  CurrentSlot() = std::move(device);
  return *CurrentSlot();
}

AudioDevice& AudioDevice::Current() {
  if (!CurrentSlot()) {
    // Callers always get a device; before any Open() it is a silent one. IfOpen() returns null
    // instead and opens nothing.
    return Open(AudioOutput::kSilent);
  }
  return *CurrentSlot();
}

AudioDevice* AudioDevice::IfOpen() {
  return CurrentSlot().get();
}

void AudioDevice::Close() {
  CurrentSlot().reset();
}

AudioDevice::AudioDevice(AudioOutput output) : output_(output) {
  if (output == AudioOutput::kSilent) {
    return;
  }
  mixer_ = std::make_unique<Mixer>(output);
  if (!mixer_->Ok()) {
    // A null mixer_ is what the other methods test to choose the clock-driven path, so a failed
    // open behaves just like a silent device.
    mixer_.reset();
    Log::Warning(output == AudioOutput::kLoopback
                     ? "[Audio] OpenAL loopback is not available; sound is silent"
                     : "[Audio] no audio device could be opened; sound is silent");
    output_ = AudioOutput::kSilent;
  }
}

// Sources are deleted here, while the mixer's context still exists; mixer_ itself is destroyed
// after this body.
AudioDevice::~AudioDevice() {
  if (mixer_) {
    for (auto& voice : voices_) {
      mixer_->DeleteSource(voice->source);
    }
  }
}

float AudioDevice::SafePitch(float pitch) {
  // Written as a negated comparison so that NaN also gives the minimum.
  if (!(pitch > kMinPitch)) {
    return kMinPitch;
  }
  return std::min(pitch, kMaxPitch);
}

AudioDevice::Voice* AudioDevice::Find(VoiceId voice) {
  for (auto& entry : voices_) {
    if (entry->id == voice) {
      return entry.get();
    }
  }
  return nullptr;
}

const AudioDevice::Voice* AudioDevice::Find(VoiceId voice) const {
  return const_cast<AudioDevice*>(this)->Find(voice);
}

VoiceId AudioDevice::Add(bool transient) {
  // Frees finished one-shot voices first, which returns their OpenAL sources before another is
  // requested.
  Sync();
  auto voice = std::make_unique<Voice>();
  if (mixer_) {
    voice->source = mixer_->CreateSource();
    if (voice->source == 0) {
      return 0;
    }
  }
  // Ids run on across devices, so an id kept from a closed device never names a new voice.
  static VoiceId next_id = 1;
  voice->id = next_id++;
  voice->transient = transient;
  // Must match the number of transient voices in the list, because Sync() skips its sweep when the
  // count is 0. DestroyVoice() and the sweep lower it again.
  transient_voices_ += transient ? 1 : 0;
  voices_.push_back(std::move(voice));
  return voices_.back()->id;
}

VoiceId AudioDevice::CreateVoice() {
  return Add(false);
}

VoiceId AudioDevice::CreateTransientVoice() {
  return Add(true);
}

void AudioDevice::DestroyVoice(VoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(),
                         [voice](const auto& entry) { return entry->id == voice; });
  if (it == voices_.end()) {
    return;
  }
  if (mixer_) {
    mixer_->DeleteSource((*it)->source);
  }
  transient_voices_ -= (*it)->transient ? 1 : 0;
  voices_.erase(it);
}

bool AudioDevice::IsAlive(VoiceId voice) const {
  // A query can change the list: a one-shot voice that has just finished is freed here and
  // reported as gone.
  const_cast<AudioDevice*>(this)->Sync();
  return Find(voice) != nullptr;
}

size_t AudioDevice::VoiceCount() const {
  const_cast<AudioDevice*>(this)->Sync();
  return voices_.size();
}

void AudioDevice::Sync() {
  const double now = Time::Current().UnscaledTime();
  // A clock that went back belongs to a new game clock: nothing elapsed.
  const double elapsed = last_clock_ < 0.0 || now < last_clock_ ? 0.0 : now - last_clock_;
  // Render() sets poll_pending_ because it can play voices to their end without the game clock
  // moving.
  const bool moved = now != last_clock_ || poll_pending_;
  last_clock_ = now;
  poll_pending_ = false;
  if (mixer_) {
    // Voices only finish as time passes, so OpenAL is asked once per clock tick, not per call.
    if (moved && !paused_) {
      for (auto& voice : voices_) {
        if (voice->state == VoiceState::kPlaying) {
          ALint state = AL_STOPPED;
          alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
          if (state == AL_STOPPED || state == AL_INITIAL) {
            voice->state = VoiceState::kStopped;
          }
        }
      }
    }
  } else if (!paused_ && elapsed > 0.0) {
    for (auto& voice : voices_) {
      if (voice->state != VoiceState::kPlaying) {
        continue;
      }
      const double length = voice->clip ? voice->clip->Length() : 0.0;
      // Elapsed time is scaled by pitch: half a second at pitch 2 advances the clip by one second.
      voice->cursor += elapsed * voice->pitch;
      if (voice->cursor >= length) {
        // Looping keeps the overshoot, so a cursor of 3.5 in a 3-second clip becomes 0.5. An empty
        // clip stops even when looping, as fmod by zero gives NaN.
        if (voice->loop && length > 0.0) {
          voice->cursor = std::fmod(voice->cursor, length);
        } else {
          voice->state = VoiceState::kStopped;
          voice->cursor = 0.0;
        }
      }
    }
  }
  // Nearly every call finds no one-shot voice at all: the sweep below would walk every voice.
  if (transient_voices_ == 0) {
    return;
  }
  for (auto it = voices_.begin(); it != voices_.end();) {
    if ((*it)->transient && (*it)->started && (*it)->state == VoiceState::kStopped) {
      if (mixer_) {
        mixer_->DeleteSource((*it)->source);
      }
      --transient_voices_;
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

// Sends all settings at once, so Play() can rely on it whatever was changed before. It does
// nothing without a mixer, where loop and pitch take effect in Sync().
void AudioDevice::Refresh(Voice& voice) {
  if (!mixer_) {
    return;
  }
  // OpenAL rejects a negative gain, so it is raised to 0 here while the voice keeps the value it
  // was given.
  alSourcef(voice.source, AL_GAIN, std::max(0.0f, voice.gain));
  alSourcef(voice.source, AL_PITCH, voice.pitch);
  alSourcei(voice.source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
  alSource3f(voice.source, AL_POSITION, voice.position.x, voice.position.y, voice.position.z);
}

void AudioDevice::SetClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
  Sync();
  Voice* voice = Find(id);
  if (voice == nullptr) {
    return;
  }
  // A new clip always leaves the voice stopped at the beginning; the caller has to call Play()
  // again.
  voice->state = VoiceState::kStopped;
  voice->cursor = 0.0;
  voice->clip = std::move(clip);
  if (mixer_) {
    mixer_->Bind(voice->source, voice->clip);
  }
}

void AudioDevice::Play(VoiceId id) {
  Sync();
  Voice* voice = Find(id);
  // Without a clip nothing starts and `started` stays false, so a one-shot voice is not freed
  // before it has had something to play.
  if (voice == nullptr || !voice->clip) {
    return;
  }
  voice->state = VoiceState::kPlaying;
  voice->started = true;
  voice->cursor = 0.0;
  if (mixer_) {
    Refresh(*voice);
    // Rewinding makes Play() on a voice that is already playing start over. While the device is
    // paused the source stays rewound, and SetPaused(false) starts it.
    alSourceRewind(voice->source);
    if (!paused_) {
      alSourcePlay(voice->source);
    }
  }
}

// A one-shot voice that has been played becomes due for freeing here; the next Sync() removes it
// and its id stops working.
void AudioDevice::Stop(VoiceId id) {
  Sync();
  Voice* voice = Find(id);
  if (voice == nullptr) {
    return;
  }
  voice->state = VoiceState::kStopped;
  voice->cursor = 0.0;
  if (mixer_) {
    alSourceStop(voice->source);
  }
}

void AudioDevice::Pause(VoiceId id) {
  Sync();
  Voice* voice = Find(id);
  if (voice == nullptr || voice->state != VoiceState::kPlaying) {
    return;
  }
  // SetPaused() acts only on kPlaying voices, so one paused here stays paused when the whole
  // device resumes.
  voice->state = VoiceState::kPaused;
  if (mixer_) {
    alSourcePause(voice->source);
  }
}

void AudioDevice::Resume(VoiceId id) {
  Sync();
  Voice* voice = Find(id);
  if (voice == nullptr || voice->state != VoiceState::kPaused) {
    return;
  }
  voice->state = VoiceState::kPlaying;
  // While the device is paused only the state changes; SetPaused(false) starts the source later.
  if (mixer_ && !paused_) {
    alSourcePlay(voice->source);
  }
}

void AudioDevice::SetLoop(VoiceId id, bool loop) {
  // Time already passed is settled under the old loop setting, which decides whether the voice
  // wrapped or stopped.
  Sync();
  if (Voice* voice = Find(id)) {
    voice->loop = loop;
    Refresh(*voice);
  }
}

void AudioDevice::SetGain(VoiceId id, float gain) {
  if (Voice* voice = Find(id)) {
    voice->gain = std::isfinite(gain) ? gain : 0.0f;
    Refresh(*voice);
  }
}

void AudioDevice::SetPitch(VoiceId id, float pitch) {
  // Settles elapsed time at the old pitch first. Without this, a silent voice that had run 1
  // second at pitch 1 would be counted as 2 seconds after a change to pitch 2.
  Sync();
  if (Voice* voice = Find(id)) {
    voice->pitch = SafePitch(pitch);
    Refresh(*voice);
  }
}

void AudioDevice::SetRelativePosition(VoiceId id, Vector3 position) {
  if (Voice* voice = Find(id)) {
    const bool finite =
        std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
    // Sources are relative to the listener, so a non-finite position falls back to the listener's
    // own place.
    voice->position = finite ? position : Vector3::Zero();
    Refresh(*voice);
  }
}

VoiceState AudioDevice::State(VoiceId id) {
  Sync();
  const Voice* voice = Find(id);
  return voice != nullptr ? voice->state : VoiceState::kStopped;
}

double AudioDevice::PlaybackTime(VoiceId id) {
  Sync();
  const Voice* voice = Find(id);
  if (voice == nullptr || voice->state == VoiceState::kStopped) {
    return 0.0;
  }
  if (mixer_) {
    ALfloat seconds = 0.0f;
    alGetSourcef(voice->source, AL_SEC_OFFSET, &seconds);
    return seconds;
  }
  return voice->cursor;
}

void AudioDevice::SetPlaybackTime(VoiceId id, double seconds) {
  Sync();
  Voice* voice = Find(id);
  if (voice == nullptr || !voice->clip) {
    return;
  }
  const double length = voice->clip->Length();
  // Seeks outside the clip stop at its ends, and NaN or infinity goes to the beginning; std::clamp
  // alone would pass NaN through.
  const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
  voice->cursor = clamped;
  if (mixer_) {
    alSourcef(voice->source, AL_SEC_OFFSET, static_cast<ALfloat>(clamped));
  }
}

void AudioDevice::SetMasterGain(float gain) {
  master_gain_ = std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;
  if (mixer_) {
    alListenerf(AL_GAIN, master_gain_);
  }
}

void AudioDevice::SetPaused(bool paused) {
  // Must run before paused_ changes, so that elapsed time is judged by the old setting. Paused at
  // 10 and resumed at 15, this call moves last_clock_ to 15 while still paused, and silent voices
  // skip those 5 seconds.
  Sync();
  if (paused == paused_) {
    return;
  }
  paused_ = paused;
  if (!mixer_) {
    return;
  }
  for (auto& voice : voices_) {
    // Leaves stopped and individually paused voices alone; the states do not change, which is how
    // the resume finds the voices to start again.
    if (voice->state == VoiceState::kPlaying) {
      if (paused) {
        alSourcePause(voice->source);
      } else {
        alSourcePlay(voice->source);
      }
    }
  }
}

// Pulls mixed stereo samples on request, and returns an empty vector for any output but loopback
// or when frames is not positive.
std::vector<std::int16_t> AudioDevice::Render(int frames) {
  std::vector<std::int16_t> out;
  if (mixer_ && output_ == AudioOutput::kLoopback && frames > 0) {
    mixer_->Render(out, frames);
    poll_pending_ = true;
  }
  return out;
}

}  // namespace kestrel
