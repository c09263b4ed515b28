#pragma once
// LoadGameplay: the loading scene every change between the menu and play passes through. At its
// start it draws which of the chosen map's two loading pictures to show, tells the menu whether
// to open with an interstitial (only when the way leads to the menu), and starts the load: frames
// handed back until the picture is on screen, then "Gameplay" (Settings::loadGame 1) or
// "MainMenu" in the background as the only scene. Once the menu has replaced the loading scene,
// the resources nothing holds any more are released. While it waits, the spinner turns on the
// real clock, so the screen shows that the load is moving.
//
// The picture covers the screen at any shape, cut rather than stretched. The picture and the
// spinner are widgets of the loading scene's interface, named by path below
// its root (aircraft/control_widget.h); a missing picture leaves its widget empty and the load
// goes on.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/time/routine.h"
#include "platform/ui/affine2d.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {

class LoadGameplay : public Component {
 public:
  static constexpr const char* kGameplayScene = "Gameplay";
  static constexpr const char* kMenuScene = "MainMenu";
  // The interface texture id the loading picture is registered under.
  static constexpr int kPictureTexture = 40;
  static constexpr float kSpinnerDegreesPerSecond = -270.0f;
  // Frames the load waits at most for the interface to take the picture.
  static constexpr int kPictureWaitFrames = 10;

  // The loading scene's interface; the own object's UiScreen when empty.
  Handle<UiScreenComponent> screen;
  // Widget paths.
  std::string loading_image = "loading_image";
  std::string spinner = "loading_spinner";

  void OnStart() override;
  void OnFrame() override;

  // "LoadingImages/Map<map>/loadingimage<picture>".
  static std::string PicturePath(int map, int picture);
  // The part of a picture that fills a screen of the given width-to-height ratio without
  // stretching it: the picture's middle, cut at the sides or at the top and bottom. The whole
  // picture for ratios that are not positive numbers.
  static UiRect CoverRect(float screen_aspect, float picture_aspect);
  // The scene the hand-over state leads to.
  static const char* NextScene();
  // Whether the picture has been put on its widget (false while the interface is not built, or
  // when the picture is missing).
  bool PictureShown() const { return picture_shown_; }

 private:
  Routine LoadNext(std::string scene);
  void ShowPicture();

  void FitPicture() const;

  bool picture_bound_ = false;
  float picture_aspect_ = 0.0f;
  bool picture_shown_ = false;
};

}  // namespace kestrel::game
