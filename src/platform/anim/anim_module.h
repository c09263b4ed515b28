#pragma once
// Registers the animation component kinds ("ClipPlayer", "Animator", "SplineMover",
// "ParticleSystem") and data asset kinds ("AnimationClip", "AnimatorController"). Calling it
// again is harmless.
namespace kestrel {

void RegisterAnimation();

}  // namespace kestrel
