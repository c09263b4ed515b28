/*
 * Passes volume and pause requests on to the current audio device, and tracks enabled listeners in
 * one static list. OnEnable appends a handle and OnDisable removes it, so Active, which walks the
 * list from the front, prefers the listener that was enabled earliest.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "platform/audio/audio_device.h"

namespace kestrel {
namespace {
std::vector<Handle<Component>>& Listeners() {
  static std::vector<Handle<Component>> listeners;
  return listeners;
}
}  // namespace

void AudioListener::SetVolume(float volume) {
  AudioDevice::Current().SetMasterGain(std::clamp(volume, 0.0f, 1.0f));
}

float AudioListener::Volume() {
  return AudioDevice::Current().MasterGain();
}

void AudioListener::SetPaused(bool paused) {
  AudioDevice::Current().SetPaused(paused);
}

bool AudioListener::Paused() {
  return AudioDevice::Current().Paused();
}

AudioListener* AudioListener::Active() {
  auto& listeners = Listeners();
  // Drops handles that no longer resolve, since the loop below calls through Get() without a null
  // check.
  std::erase_if(listeners, [](const Handle<Component>& handle) { return !handle; });
  for (const auto& handle : listeners) {
    auto* listener = static_cast<AudioListener*>(handle.Get());
    if (listener->IsActiveAndEnabled()) {
      return listener;
    }
  }
  return nullptr;
}

void AudioListener::OnEnable() {
  Listeners().push_back(Handle<Component>(this));
}

void AudioListener::OnDisable() {
  std::erase(Listeners(), Handle<Component>(this));
}

}  // namespace kestrel
