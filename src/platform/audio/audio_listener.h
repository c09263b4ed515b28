#pragma once
// The ears of the scene, usually on the camera, and the game-wide listener settings. Spatial
// sources are heard relative to the first enabled listener (or the world origin when there is
// none). The volume scales every sound; the pause flag holds every sound where it is (the game's
// pause menu) while sources keep reading as playing.
#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace kestrel {

class AudioListener : public Component {
 public:
  // Clamped to [0, 1]; NaN reads as 0.
  static void SetVolume(float volume);
  static float Volume();
  static void SetPaused(bool paused);
  static bool Paused();

  // The listener that spatial sources are heard by, or nullptr.
  static AudioListener* Active();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kestrel
