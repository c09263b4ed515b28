/*
 * Sends click and press events to the root's selected widget, in a sequence chosen by which of
 * mainMenu and main is set. OnBound registers OnClick on the root and OnDestroy overwrites it with
 * an empty function, as the registered lambda holds this component's pointer. Click may focus a
 * widget and call itself once with may_search false.
 */
#include "ui/widgets/switch_navigate_ui.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/ui_root.h"

namespace kestrel::game {
namespace {

Widget* FirstShownNavigable(Widget& widget) {
  // A hidden widget rules out its whole subtree; otherwise the search is depth first, and a
  // navigable parent wins over its children.
  if (!widget.Shown()) {
    return nullptr;
  }
  if (widget.Navigable()) {
    return &widget;
  }
  for (const auto& child : widget.Children()) {
    if (Widget* found = FirstShownNavigable(*child)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

void SwitchNavigateUI::OnBound(Widget& /*target*/) {
  if (UiRoot* root = TargetRoot()) {
    root->RegisterMethod(std::string(kClickMethod), [this] { OnClick(); });
  }
}

void SwitchNavigateUI::OnDestroy() {
  if (UiRoot* root = TargetRoot()) {
    root->RegisterMethod(std::string(kClickMethod), {});
  }
  ScreenWidgetComponent::OnDestroy();
}

void SwitchNavigateUI::OnClick() {
  Click(true);
}

bool SwitchNavigateUI::FocusFirstNavigable(UiRoot& root) {
  Widget* under = Target();
  Widget* found = under != nullptr ? FirstShownNavigable(*under) : nullptr;
  if (found == nullptr) {
    return false;
  }
  root.SetFocus(found);
  return true;
}

void SwitchNavigateUI::Click(bool may_search) {
  UiRoot* root = TargetRoot();
  if (root == nullptr) {
    return;
  }
  Widget* selected = root->Selected();
  // A selected widget that is not navigable is replaced here only when main is set; in the menu it
  // is clicked as it is.
  if ((selected == nullptr || !selected->Navigable()) && main && may_search) {
    Log::Info("[SwitchNavigateUI] no button selected, let's search for one");
    if (!FocusFirstNavigable(*root)) {
      Log::Info("[SwitchNavigateUI] no button found....!?");
      return;
    }
    Log::Info("[SwitchNavigateUI] found a new one, click again");
    Click(false);
    return;
  }
  if (selected == nullptr) {
    return;
  }
  // A click or press handler may remove the widget, so the reference is asked again before each
  // later event.
  const WidgetRef control = selected->Ref();
  if (mainMenu) {
    selected->SendClick();
    if (Widget* still = control.Get()) {
      still->SendPress(false);
    }
  } else if (main) {
    selected->SendClick();
    for (const bool pressed : {true, false}) {
      if (Widget* still = control.Get()) {
        still->SendPress(pressed);
      }
    }
  }
}

}  // namespace kestrel::game
