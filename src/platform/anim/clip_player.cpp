/*
 * Runs one clip at a time through state_. The Play overloads choose a clip and hand it to Start,
 * which poses the object and fires the opening events; OnFrame then feeds frame time to Advance.
 * Events can call back into the player, so a serial number shows whether another play began
 * meanwhile.
 */
#include "platform/anim/clip_player.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {

const AnimationClip* ClipPlayer::Find(std::string_view name) const {
  for (const auto& clip : clips) {
    if (clip && clip->Name() == name) {
      return clip.get();
    }
  }
  return nullptr;
}

bool ClipPlayer::Play() {
  // Without a default name the first non-null clip plays, and an empty list fails without a log
  // line.
  if (default_clip.empty()) {
    for (const auto& clip : clips) {
      if (clip) {
        return Start(clip);
      }
    }
    return false;
  }
  return Play(default_clip);
}

bool ClipPlayer::Play(std::string_view name) {
  for (const auto& clip : clips) {
    if (clip && clip->Name() == name) {
      return Start(clip);
    }
  }
  Log::Warning("[Anim] \"{0}\" has no clip named \"{1}\"", GetObject().Name(), name);
  return false;
}

bool ClipPlayer::Start(const std::shared_ptr<AnimationClip>& clip) {
  if (!GetObject().ActiveInHierarchy()) {
    return false;
  }
  state_.clip = clip;
  state_.time = 0.0;
  state_.playing = true;
  // If an opening event starts another clip, serial moves from, say, 1 to 2, and the check below
  // leaves the newer play running.
  const unsigned serial = ++state_.serial;
  clip->Sample(GetObject(), 0.0);
  // Events at the very start belong to this play.
  clip->FireEvents(GetObject(), -1.0, 0.0);
  if (serial == state_.serial && clip->Length() <= 0.0f && clip->Wrap() == ClipWrap::kOnce) {
    state_.playing = false;
  }
  return true;
}

void ClipPlayer::Stop() {
  state_.playing = false;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
  return state_.playing && state_.clip && state_.clip->Name() == name;
}

void ClipPlayer::Advance(double seconds) {
  if (!state_.playing || !state_.clip || !(seconds > 0.0)) {
    return;
  }
  // This copy keeps the clip alive if an event replaces state_.clip.
  std::shared_ptr<AnimationClip> clip = state_.clip;
  const double from = state_.time;
  state_.time += seconds;
  // For a one-shot clip of 2 seconds, 1.9 plus 0.3 is held at 2.0.
  const bool ends = clip->Wrap() == ClipWrap::kOnce && state_.time >= clip->Length();
  if (ends) {
    state_.time = clip->Length();
  }
  clip->Sample(GetObject(), state_.time);
  const unsigned serial = state_.serial;
  clip->FireEvents(GetObject(), from, state_.time);
  // An event may have started another clip; that play stands.
  if (ends && serial == state_.serial) {
    state_.playing = false;
  }
}

void ClipPlayer::OnEnable() {
  if (play_on_enable) {
    Play();
  }
}

void ClipPlayer::OnFrame() {
  const GameTime& time = GetWorld().Time();
  Advance(unscaled_time ? time.UnscaledDeltaTime() : time.DeltaTime());
}

}  // namespace kestrel
