#include "aircraft/control_widget.h"

#include <utility>

namespace kestrel::game {

namespace {

Widget* BuiltRoot(const Handle<UiScreenComponent>& screen) {
  const UiScreenComponent* owner = screen.Get();
  if (owner == nullptr || owner->Screen() == nullptr) {
    return nullptr;
  }
  return owner->Screen()->Root();
}

}  // namespace

Widget* FindScreenWidget(const Handle<UiScreenComponent>& screen, std::string_view path) {
  Widget* root = BuiltRoot(screen);
  if (root == nullptr || path.empty()) {
    return nullptr;
  }
  if (Widget* found = root->FindChild(path)) {
    return found;
  }
  return root->FindDescendant(path);
}

bool ScreenBuilt(const Handle<UiScreenComponent>& screen) {
  return BuiltRoot(screen) != nullptr;
}

void WidgetListener::BindPress(Widget& widget, std::function<void(bool)> listener) {
  Unbind();
  widget_ = widget.Ref();
  click_ = false;
  id_ = widget.on_press.Add(std::move(listener));
}

void WidgetListener::BindClick(Widget& widget, std::function<void()> listener) {
  Unbind();
  widget_ = widget.Ref();
  click_ = true;
  id_ = widget.on_click.Add(std::move(listener));
}

void WidgetListener::Unbind() {
  if (Widget* widget = widget_.Get()) {
    if (click_) {
      widget->on_click.Remove(id_);
    } else {
      widget->on_press.Remove(id_);
    }
  }
  widget_ = WidgetRef();
}

}  // namespace kestrel::game
