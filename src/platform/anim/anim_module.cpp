#include "platform/anim/anim_module.h"

#include <memory>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/spline_mover.h"
#include "platform/core/component_kind.h"
#include "platform/core/data_asset.h"

namespace kestrel {

void RegisterAnimation() {
  if (!DataAssetKinds::Has(AnimationClip::kKind)) {
    DataAssetKinds::Register(AnimationClip::kKind,
                             [] { return std::make_unique<AnimationClip>(); });
  }
  if (!DataAssetKinds::Has(AnimatorController::kKind)) {
    DataAssetKinds::Register(AnimatorController::kKind,
                             [] { return std::make_unique<AnimatorController>(); });
  }
  ComponentKinds::Register<ClipPlayer>("ClipPlayer")
      .Field("clips", &ClipPlayer::clips)
      .Field("default_clip", &ClipPlayer::default_clip)
      .Field("play_on_enable", &ClipPlayer::play_on_enable)
      .Field("unscaled_time", &ClipPlayer::unscaled_time)
      .Method("Stop", &ClipPlayer::Stop);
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
}

}  // namespace kestrel
