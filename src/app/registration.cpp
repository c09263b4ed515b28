#include "app/registration.h"

#include "core/core_data_assets.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_system.h"

namespace kestrel::app {

void RegisterAllKinds() {
  RegisterRenderComponents();
  RegisterPhysicsComponents();
  RegisterAudio();
  RegisterAnimation();
  game::RegisterCoreDataAssets();
}

}  // namespace kestrel::app
