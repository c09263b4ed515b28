/*
 * Loads the configured pictures into the menu's drawing in one pass, made at start or on the first
 * later frame on which the interface exists.
 */
#include "ui/menu/map_tile_pictures.h"

#include <memory>

#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/scene/resources.h"
#include "ui/menu/map_choice_links.h"

namespace kestrel::game {

void MapTilePictures::OnStart() {
  FillMenuHandles(GetWorld(), screen);
  Hand();
}

void MapTilePictures::OnFrame() {
  // The menu's interface is built at the screen's own start, which may come after ours.
  if (!handed_) {
    Hand();
  }
}

void MapTilePictures::Hand() {
  UiScreenComponent* owner = screen.Get();
  if (owner == nullptr || owner->Screen() == nullptr) {
    return;
  }
  // Set before loading, so a missing picture is not retried and logged again on later frames.
  handed_ = true;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::string& path = pictures[i];
    std::shared_ptr<Texture> texture;
    if (Resources::Exists<Texture>(path)) {
      texture = Resources::Load<Texture>(path);
    }
    if (texture == nullptr) {
      Log::Warning("[MapTilePictures] no picture \"{0}\": tile {1} shows its plain face", path, i);
      continue;
    }
    // The number follows the list position, not the count loaded: from 60, picture 2 goes to 62
    // even when picture 1 is missing.
    owner->Screen()->Drawing().SetTexture(first_texture + static_cast<int>(i), texture);
    ++loaded_;
  }
}

}  // namespace kestrel::game
