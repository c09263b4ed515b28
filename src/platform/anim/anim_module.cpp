/*
 * Connects the names used in data to C++ types and members. Asset kinds get a factory that makes
 * an empty object for loading to fill, while components and the particle record list their fields
 * as member pointers under a string name. Methods registered by name are the ones
 * AnimationClip::FireEvents can look up and call, so this table also decides what clip events can
 * reach.
 */
#include "platform/anim/anim_module.h"

#include <memory>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/particle_system.h"
#include "platform/anim/spline_mover.h"
#include "platform/core/component_kind.h"
#include "platform/core/data_asset.h"
#include "platform/core/field.h"

namespace kestrel {

void RegisterAnimation() {
  // Checked first so that a repeated call leaves the factory already registered in place.
  if (!DataAssetKinds::Has(AnimationClip::kKind)) {
    DataAssetKinds::Register(AnimationClip::kKind,
                             [] { return std::make_unique<AnimationClip>(); });
  }
  if (!DataAssetKinds::Has(AnimatorController::kKind)) {
    DataAssetKinds::Register(AnimatorController::kKind,
                             [] { return std::make_unique<AnimatorController>(); });
  }
  // Stop is registered here and on SplineMover, so a clip event naming "Stop" on an object that
  // has both components calls both of them.
  ComponentKinds::Register<ClipPlayer>("ClipPlayer")
      .Field("clips", &ClipPlayer::clips)
      .Field("default_clip", &ClipPlayer::default_clip)
      .Field("play_on_enable", &ClipPlayer::play_on_enable)
      .Field("unscaled_time", &ClipPlayer::unscaled_time)
      .Method("Stop", &ClipPlayer::Stop);
  // Only what is set up in data is listed. The current state and parameters sit in Animator's
  // private Runtime, whose copies start out empty.
  ComponentKinds::Register<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed);
  ComponentKinds::Register<SplineMover>("SplineMover")
      .Field("points", &SplineMover::points)
      .Field("path_root", &SplineMover::path_root)
      .Field("speed", &SplineMover::speed)
      .Field("loop", &SplineMover::loop)
      .Field("face_path", &SplineMover::face_path)
      .Field("start_on_enable", &SplineMover::start_on_enable)
      .Field("on_end_reached", &SplineMover::on_end_reached)
      .Method("Start", &SplineMover::Start)
      .Method("Stop", &SplineMover::Stop);
  // A set of values rather than a component, so it goes into RecordKinds and has no methods for
  // clip events to call.
  RecordKinds::Register<ParticleSettings>("ParticleSettings")
      .Field("duration", &ParticleSettings::duration)
      .Field("looping", &ParticleSettings::looping)
      .Field("max_particles", &ParticleSettings::max_particles)
      .Field("start_lifetime", &ParticleSettings::start_lifetime)
      .Field("start_speed", &ParticleSettings::start_speed)
      .Field("start_size", &ParticleSettings::start_size)
      .Field("start_color", &ParticleSettings::start_color)
      .Field("end_color", &ParticleSettings::end_color)
      .Field("end_size", &ParticleSettings::end_size)
      .Field("gravity", &ParticleSettings::gravity)
      .Field("drag", &ParticleSettings::drag)
      .Field("rate_over_time", &ParticleSettings::rate_over_time)
      .Field("rate_over_distance", &ParticleSettings::rate_over_distance)
      .Field("burst", &ParticleSettings::burst)
      .Field("shape", &ParticleSettings::shape)
      .Field("shape_radius", &ParticleSettings::shape_radius)
      .Field("shape_angle", &ParticleSettings::shape_angle)
      .Field("shape_scale", &ParticleSettings::shape_scale)
      .Field("simulation_space", &ParticleSettings::simulation_space);
  // With Play listed, a clip event such as {"time": 0.3, "method": "Play"} calls it on the
  // animated object's own particle system.
  ComponentKinds::Register<ParticleSystem>("ParticleSystem")
      .Field("settings", &ParticleSystem::settings)
      .Field("preset", &ParticleSystem::preset)
      .Field("play_on_enable", &ParticleSystem::play_on_enable)
      .Field("emission_enabled", &ParticleSystem::emission_enabled)
      .Field("seed", &ParticleSystem::seed)
      .Method("Play", &ParticleSystem::Play)
      .Method("Clear", &ParticleSystem::Clear);
}

}  // namespace kestrel
