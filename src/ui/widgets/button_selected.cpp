/*
 * Keeps highlights exclusive without a shared group object: a hovered or clicked button first
 * clears the members in its own list, then sets its own highlight. Both paths rely on the
 * highlight widget found at binding.
 */
#include "ui/widgets/button_selected.h"

#include "platform/core/log.h"

namespace kestrel::game {

void ButtonSelected::OnBound(Widget& target) {
  Widget* background = FindWidgetByPath(target, selectedBackground);
  if (background == nullptr) {
    background = FindOnRoot(selectedBackground);
  }
  background_ = WidgetRef(background);
  if (background == nullptr) {
    Log::Warning("[ButtonSelected] button \"{0}\": no highlight \"{1}\"", target.Name(),
                 selectedBackground);
  }
  // Registered even when no highlight was found, because the button must still clear the others.
  ListenHover([this](bool over) { OnHover(over); });
  ListenClick([this] { OnClick(); });
}

void ButtonSelected::OnHover(bool isOver) {
  // While disabled, hovering out still hides a highlight shown earlier; hovering in leaves the
  // whole group untouched.
  if (!Enabled()) {
    if (!isOver) {
      ShowHighlight(false);
    }
    return;
  }
  UnselectOthers();
  ShowHighlight(isOver);
}

void ButtonSelected::OnClick() {
  if (!click) {
    return;
  }
  UnselectOthers();
  ShowHighlight(true);
}

void ButtonSelected::Unselect() {
  ShowHighlight(false);
}

bool ButtonSelected::HighlightShown() const {
  const Widget* background = background_.Get();
  return background != nullptr && background->ActiveSelf();
}

void ButtonSelected::UnselectOthers() {
  for (const Handle<ButtonSelected>& other : unselectButtons) {
    // The list may hold this button itself or handles that resolve to nothing; both are skipped.
    if (ButtonSelected* member = other.Get(); member != nullptr && member != this) {
      member->Unselect();
    }
  }
}

void ButtonSelected::ShowHighlight(bool shown) {
  if (Widget* background = background_.Get()) {
    background->SetActive(shown);
  }
}

}  // namespace kestrel::game
