/*
 * Ties a component to one widget of a screen and its listeners to that tie. While nothing is
 * bound, OnStart and then OnFrame call TryBind, which goes through FindScreen to the interface
 * root, looks the widget up and hands it to Attach. Listeners can be added only once Attach has
 * stored the target, so OnBound is the earliest place for them. Unlisten takes them off on a new
 * bind, in OnDestroy and in the destructor.
 */
#include "ui/widgets/screen_widget_component.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {

ScreenWidgetComponent::~ScreenWidgetComponent() {
  Unlisten();
}

void ScreenWidgetComponent::OnStart() {
  if (!Bound()) {
    TryBind();
  }
}

void ScreenWidgetComponent::OnFrame() {
  if (!Bound()) {
    TryBind();
  }
}

void ScreenWidgetComponent::OnDestroy() {
  Unlisten();
}

UiScreenComponent* ScreenWidgetComponent::FindScreen() const {
  if (UiScreenComponent* named = screen.Get()) {
    return named;
  }
  if (UiScreenComponent* near = GetObject().GetComponentInParent<UiScreenComponent>()) {
    return near;
  }
  World& world = GetWorld();
  if (const Object* menu = world.Find("MainMenu")) {
    if (UiScreenComponent* found = menu->GetComponent<UiScreenComponent>()) {
      return found;
    }
  }
  return world.FindComponent<UiScreenComponent>();
}

void ScreenWidgetComponent::TryBind() {
  const UiScreenComponent* host = FindScreen();
  Widget* root = host != nullptr && host->Screen() != nullptr ? host->Screen()->Root() : nullptr;
  // A missing screen or an unbuilt interface is no error: return without a warning and let the
  // next frame try again.
  if (root == nullptr) {
    return;
  }
  // An empty name without root binding falls through to the lookup, which returns null, so it ends
  // in the warning.
  if (widget.empty() && BindsRootWhenUnnamed()) {
    Attach(*root);
  } else if (Widget* found = FindWidgetByPath(*root, widget)) {
    Attach(*found);
  } else if (!warned_missing_) {
    warned_missing_ = true;
    Log::Warning("{0} object \"{1}\": no widget \"{2}\" in the interface", Tag(),
                 GetObject().Name(), widget);
  }
}

void ScreenWidgetComponent::Attach(Widget& target) {
  // Unlisten reaches the old widget through target_, so it must run before the overwrite; OnBound
  // comes last because the Listen calls and TargetRoot read the new target_.
  Unlisten();
  target_ = target.Ref();
  OnBound(target);
}

UiRoot* ScreenWidgetComponent::TargetRoot() const {
  const Widget* target = target_.Get();
  return target != nullptr ? target->Root() : nullptr;
}

Widget* ScreenWidgetComponent::FindOnRoot(std::string_view path) const {
  UiRoot* root = TargetRoot();
  return root != nullptr ? FindWidgetByPath(*root, path) : nullptr;
}

void ScreenWidgetComponent::ListenClick(std::function<void()> listener) {
  if (Widget* target = target_.Get()) {
    // Removing the previous id first keeps one click listener per component: a second call
    // replaces the first.
    target->on_click.Remove(click_listener_);
    click_listener_ = target->on_click.Add(std::move(listener));
  }
}

void ScreenWidgetComponent::ListenHover(std::function<void(bool)> listener) {
  if (Widget* target = target_.Get()) {
    target->on_hover.Remove(hover_listener_);
    hover_listener_ = target->on_hover.Add(std::move(listener));
  }
}

void ScreenWidgetComponent::Unlisten() {
  if (Widget* old = target_.Get()) {
    old->on_click.Remove(click_listener_);
    old->on_hover.Remove(hover_listener_);
  }
  click_listener_ = 0;
  hover_listener_ = 0;
}

}  // namespace kestrel::game
