/*
 * Resolves the interface a component writes to, hands out texture ids and builds widgets from
 * template files. A lookup goes from the bound root, or else the named screen, or else the screen
 * on the owner's object, down to a widget by path, and gives null when a step is missing. Texture
 * ids come from one table shared by all callers, while the textures are registered per screen.
 * WidgetTemplate reads its file on the first build and reuses the parsed description afterwards.
 */
#include "ui/markers/interface_access.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "platform/scene/resources.h"
#include "platform/ui/ui_scene_builder.h"

namespace kestrel::game {
namespace {

// Ids above the toolkit's own textures and the ones content files name.
constexpr int kFirstTextureId = 1000;

// The size is taken before the insertion, so the first key gets 1000 and the second 1001. A known
// key keeps its id, and entries are never removed, so an id is not reused for another picture.
int TextureIdFor(const std::string& key) {
  static std::unordered_map<std::string, int> ids;
  auto [it, added] = ids.try_emplace(key, kFirstTextureId + static_cast<int>(ids.size()));
  return it->second;
}

}  // namespace

UiScreenComponent* InterfaceAccess::Screen(const Component& owner,
                                           const Handle<UiScreenComponent>& screen) const {
  if (UiScreenComponent* named = screen.Get()) {
    return named;
  }
  return owner.GetObject().GetComponent<UiScreenComponent>();
}

UiRoot* InterfaceAccess::Root(const Component& owner,
                              const Handle<UiScreenComponent>& screen) const {
  // A live bound root takes precedence over any screen. If the bound widget is not a UiRoot the
  // result is null, with no fallback to the screen.
  if (Widget* bound = bound_.Get()) {
    return dynamic_cast<UiRoot*>(bound);
  }
  const UiScreenComponent* found = Screen(owner, screen);
  return found != nullptr && found->Screen() != nullptr ? found->Screen()->Root() : nullptr;
}

Widget* InterfaceAccess::Find(const Component& owner, const Handle<UiScreenComponent>& screen,
                              std::string_view path) const {
  UiRoot* root = Root(owner, screen);
  // An empty path finds nothing, so a field left blank does not resolve to a widget.
  return root != nullptr && !path.empty() ? root->FindChild(path) : nullptr;
}

std::optional<int> InterfaceAccess::ShowTexture(const Component& owner,
                                                const Handle<UiScreenComponent>& screen,
                                                const std::string& key,
                                                std::shared_ptr<Texture> texture) const {
  // Returning before the id is taken means a missing picture uses up no number.
  if (texture == nullptr) {
    return std::nullopt;
  }
  const int id = TextureIdFor(key);
  if (UiScreenComponent* found = Screen(owner, screen);
      found != nullptr && found->Screen() != nullptr) {
    // Ids are common to all screens but each screen has its own drawing, so the texture is
    // registered here even when the key already had an id.
    found->Screen()->Drawing().SetTexture(id, std::move(texture));
  }
  return id;
}

void WidgetTemplate::SetResource(std::string resource) {
  // Only a different name clears the failure, giving the new file one attempt; setting the same
  // name again costs just the comparison.
  if (resource != resource_) {
    resource_ = std::move(resource);
    loaded_.reset();
    failed_ = false;
  }
}

Widget* WidgetTemplate::Build(Widget& parent) {
  // A failed read is remembered because callers may retry every frame, which would otherwise
  // reread the file and log the same errors each time.
  if (!loaded_ && !failed_) {
    const std::optional<std::filesystem::path> file = Resources::Resolve(resource_, ".ui.json");
    SceneParseResult parsed;
    if (file) {
      parsed = ReadSceneDescription(resource_ + ".ui.json", *file);
    }
    // A file that parses but holds no objects also counts as a failure, since there would be no
    // root to build.
    if (!file || !parsed.Ok() || parsed.description.objects.empty()) {
      failed_ = true;
      for (const ContentError& error : parsed.errors) {
        Log::Error("[Markers] {0}", error.Text());
      }
      Log::Error("[Markers] widget template \"{0}\" could not be read", resource_);
      return nullptr;
    }
    // Only the first root object is the template; the rest of the file is never built.
    parsed.description.objects.resize(1);
    loaded_ = std::move(parsed.description);
  }
  if (!loaded_) {
    return nullptr;
  }
  const std::vector<Widget*> built = BuildUiSubtree(*loaded_, parent);
  return built.empty() ? nullptr : built.front();
}

// Gives the widget and all its descendants the same colour, replacing whatever colours the
// template gave them.
void TintTree(Widget& widget, Color color) {
  widget.SetColor(color);
  for (const auto& child : widget.Children()) {
    TintTree(*child, color);
  }
}

std::shared_ptr<Texture> LoadInterfaceTexture(const std::string& path) {
  const std::optional<std::filesystem::path> file = Resources::Resolve(path, ".png");
  // The file is checked before loading, so an absent picture is an ordinary null result that
  // callers turn into their own fallback.
  if (!file || !std::filesystem::exists(*file)) {
    return nullptr;
  }
  return Resources::Load<Texture>(path);
}

}  // namespace kestrel::game
