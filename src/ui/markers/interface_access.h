#pragma once
// How the flight screen's floating widgets reach the interface they drive: a root bound directly
// (tests, tools), else the interface of the named UiScreen, else of the UiScreen on the
// component's own object. Widget templates (<name>.ui.json files whose root objects are widgets)
// are read once and built under a parent on demand. Pictures (flags, plane pictures, the minimap)
// get a texture id that is the same for one resource on every screen and are handed to the
// screen's renderer; a missing resource gives no id.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/scene/scene_description.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel {
class Texture;
}

namespace kestrel::game {

class InterfaceAccess {
 public:
  // Null unbinds; the root must outlive the binding or be unbound first.
  void Bind(UiRoot* root) { bound_ = root; }
  UiRoot* Root(const Component& owner, const Handle<UiScreenComponent>& screen) const;
  // A widget of the root by path ("Panel_Main/crosshair"); null when any part is missing.
  Widget* Find(const Component& owner, const Handle<UiScreenComponent>& screen,
               std::string_view path) const;
  // Hands `texture` to the screen's renderer under the id of `key`; the id, or empty without a
  // texture. Without a screen (a bound root) the id is still given and nothing is drawn from it.
  std::optional<int> ShowTexture(const Component& owner, const Handle<UiScreenComponent>& screen,
                                 const std::string& key, std::shared_ptr<Texture> texture) const;

 private:
  UiScreenComponent* Screen(const Component& owner, const Handle<UiScreenComponent>& screen) const;

  WidgetRef bound_;
};

// A widget template read once from "<resource>.ui.json" under the content root.
class WidgetTemplate {
 public:
  explicit WidgetTemplate(std::string resource) : resource_(std::move(resource)) {}
  const std::string& Resource() const { return resource_; }
  void SetResource(std::string resource);
  // The template's first root widget, built as the last child of `parent`; null (logged once)
  // when the file is missing or holds no widget.
  Widget* Build(Widget& parent);

 private:
  std::string resource_;
  std::optional<SceneDescription> loaded_;
  bool failed_ = false;
};

// Colours a widget and everything under it (a frame drawn by its edges, an icon by its parts).
void TintTree(Widget& widget, Color color);

// The texture resource at `path` ("Flags/de"), or null when there is none.
std::shared_ptr<Texture> LoadInterfaceTexture(const std::string& path);

}  // namespace kestrel::game
