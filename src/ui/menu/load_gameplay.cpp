/*
 * Loads the next scene, gameplay or the menu, behind a picture and a turning spinner. OnStart
 * draws the picture number before the first ShowPicture reads it, then starts the LoadNext
 * routine, which runs alongside OnFrame. The two meet in picture_bound_: ShowPicture sets it once
 * the interface is built, and LoadNext waits on it for a bounded number of frames. picture_shown_
 * is the narrower flag, set only when a texture is on the widget, and FitPicture does nothing
 * without it.
 */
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
  // MainMenu::OnCreate reads this flag, so it has to be set before the load starts: 0 on the way
  // into play, 1 otherwise.
  Settings::showMainMenuAd = Settings::loadGame == 1 ? 0 : 1;
  ShowPicture();
  StartRoutine(LoadNext(NextScene()));
}

UiRect LoadGameplay::CoverRect(float screen_aspect, float picture_aspect) {
  // The negated comparisons also reject NaN, which a plain "<= 0" test would let through.
  if (!(screen_aspect > 0.0f) || !(picture_aspect > 0.0f) || std::isinf(screen_aspect) ||
      std::isinf(picture_aspect)) {
    return {0.0f, 0.0f, 1.0f, 1.0f};
  }
  // A 4:3 screen (1.333) with a 16:9 picture (1.778) gives w = 0.75 and x = 0.125, so an eighth is
  // cut from each side.
  if (screen_aspect < picture_aspect) {
    const float w = screen_aspect / picture_aspect;
    return {(1.0f - w) * 0.5f, 0.0f, w, 1.0f};
  }
  // A 2.0 screen with a 1.6 picture gives h = 0.8 and y = 0.1. Equal ratios also land here and
  // keep the whole picture.
  const float h = picture_aspect / screen_aspect;
  return {0.0f, (1.0f - h) * 0.5f, 1.0f, h};
}

void LoadGameplay::OnFrame() {
  ShowPicture();
  FitPicture();
  if (Widget* turning = FindScreenWidget(screen, spinner)) {
    const float step = static_cast<float>(Time::Current().UnscaledDeltaTime());
    // fmod keeps the angle within one turn, so it does not lose float precision by growing. A 0.1
    // s frame turns it by -27 degrees.
    turning->SetRotation(std::fmod(turning->Rotation() + kSpinnerDegreesPerSecond * step, 360.0f));
  }
}

void LoadGameplay::ShowPicture() {
  if (picture_bound_ || !ScreenBuilt(screen)) {
    return;
  }
  // Set before the lookups, so a missing widget or picture is reported once and LoadNext stops
  // waiting in those cases too.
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
  // A texture without height gets ratio 0, which CoverRect answers with the whole picture.
  picture_aspect_ = texture->Height() > 0 ? static_cast<float>(texture->Width()) /
                                                static_cast<float>(texture->Height())
                                          : 0.0f;
  FitPicture();
}

// Runs each frame once the picture is up, so a change in the screen's shape gets a new cut.
void LoadGameplay::FitPicture() const {
  if (!picture_shown_) {
    return;
  }
  auto* picture = dynamic_cast<TextureWidget*>(FindScreenWidget(screen, loading_image));
  const UiScreenComponent* host = screen.Get();
  if (picture == nullptr || host == nullptr || host->Screen() == nullptr ||
      host->Screen()->Root() == nullptr) {
    return;
  }
  const Vector2 size = host->Screen()->Root()->VirtualSize();
  picture->SetTextureRect(CoverRect(size.y > 0.0f ? size.x / size.y : 0.0f, picture_aspect_));
}

Routine LoadGameplay::LoadNext(std::string scene) {
  // The picture goes up once the interface is built, which may be a frame or two after this
  // start; the load waits for it (or for a screen that never builds) and for one frame that
  // draws it, so the window never stands black while the next scene loads.
  co_await NextFrame{};
  // With the frame before this loop and the one after it, the load is held back by 12 frames at
  // most.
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
