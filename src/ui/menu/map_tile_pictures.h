#pragma once
// MapTilePictures: hands the map tiles' pictures to the menu's drawing. A tile's picture is a
// texture widget of the menu's interface that names a texture number; this loads picture i of
// `pictures` (resource paths, "ui/maps/map0" reads ui/maps/map0.png) as texture number
// `first_texture` + i once the interface is up. A missing picture is logged once and its tile
// keeps its plain face.
//
// `screen` is looked up on the object "MainMenu" when empty.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {

class MapTilePictures : public Component {
 public:
  // Above the interface's built-in textures and the flight screen's loading picture.
  static constexpr int kFirstTexture = 60;

  Handle<UiScreenComponent> screen;
  std::vector<std::string> pictures;
  int first_texture = kFirstTexture;

  void OnStart() override;
  void OnFrame() override;

  // How many pictures reached the drawing.
  int Loaded() const { return loaded_; }

 private:
  void Hand();

  bool handed_ = false;
  int loaded_ = 0;
};

}  // namespace kestrel::game
