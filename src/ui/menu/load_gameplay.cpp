#include "ui/menu/load_gameplay.h"

#include <cmath>
#include <string_view>

#include "aircraft/control_widget.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/math/random.h"
#include "platform/render/texture.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/game_time.h"
#include "platform/ui/sprite.h"

namespace kestrel::game {

std::string LoadGameplay::PicturePath(int map, int picture) {
  return "LoadingImages/Map" + std::to_string(map) + "/loadingimage" + std::to_string(picture);
}

const char* LoadGameplay::NextScene() {
  return Settings::loadGame == 1 ? kGameplayScene : kMenuScene;
}

void LoadGameplay::OnStart() {
  if (screen.Get() == nullptr) {
    screen = Handle<UiScreenComponent>(GetObject().GetComponent<UiScreenComponent>());
  }
  Settings::loadImg = Random::Default().RangeInclusive(0, 1);
  Settings::showMainMenuAd = Settings::loadGame == 1 ? 0 : 1;
  ShowPicture();
  StartRoutine(LoadNext(NextScene()));
}

void LoadGameplay::OnFrame() {
  ShowPicture();
  if (Widget* turning = FindScreenWidget(screen, spinner)) {
    const float step = static_cast<float>(Time::Current().UnscaledDeltaTime());
    turning->SetRotation(std::fmod(turning->Rotation() + kSpinnerDegreesPerSecond * step, 360.0f));
  }
}

void LoadGameplay::ShowPicture() {
  if (picture_bound_ || !ScreenBuilt(screen)) {
    return;
  }
  picture_bound_ = true;
  auto* picture = dynamic_cast<TextureWidget*>(FindScreenWidget(screen, loading_image));
  if (picture == nullptr) {
    Log::Warning("[LoadGameplay] the loading scene's interface has no picture widget \"{0}\"",
                 loading_image);
    return;
  }
  const std::string path = PicturePath(Settings::GetMap(), Settings::loadImg);
  std::shared_ptr<Texture> texture;
  if (Resources::Exists<Texture>(path)) {
    texture = Resources::Load<Texture>(path);
  }
  if (texture == nullptr) {
    Log::Info("[LoadGameplay] no loading picture \"{0}\": the widget stays empty", path);
    picture->SetActive(false);
    return;
  }
  screen.Get()->Screen()->Drawing().SetTexture(kPictureTexture, texture);
  picture->SetTexture(kPictureTexture);
  picture->SetActive(true);
  picture_shown_ = true;
}

Routine LoadGameplay::LoadNext(std::string scene) {
  // The picture goes up once the interface is built, which may be a frame or two after this
  // start; the load waits for it (or for a screen that never builds) and for one frame that
  // draws it, so the window never stands black while the next scene loads.
  co_await NextFrame{};
  for (int frame = 0; !picture_bound_ && frame < kPictureWaitFrames; ++frame) {
    co_await NextFrame{};
  }
  co_await NextFrame{};
  SceneManager* scenes = SceneManager::Current();
  if (scenes == nullptr) {
    Log::Error("[LoadGameplay] no scene manager: {0} cannot be loaded", scene);
    co_return;
  }
  std::shared_ptr<SceneLoadOperation> load = scenes->LoadAsync(scene, SceneLoadMode::kSingle);
  if (scene == kMenuScene) {
    // The menu replaces this scene, and this routine with it, so the release is handed to the
    // load itself: it runs once the finished game's objects are gone.
    load->OnCompleted([](AsyncOperation&) {
      const size_t before = Resources::CachedCount();
      Resources::ReleaseUnused();
      Log::Info("[LoadGameplay] released {0} unused resources on reaching the menu",
                before - Resources::CachedCount());
    });
  }
  co_await load;
  co_await NextFrame{};
}

}  // namespace kestrel::game
