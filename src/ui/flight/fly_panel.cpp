#include "ui/flight/fly_panel.h"

namespace kestrel::game {

FlyPanel::FlyPanel(Widget* own, Widget* main_obj, bool start_hidden)
    : main_obj_(main_obj != nullptr ? main_obj : own), active_(!start_hidden) {
  if (own != nullptr && dynamic_cast<Panel*>(own) != nullptr) {
    ui_panel_ = WidgetRef(own);
  }
  SetShown(!start_hidden);
}

void FlyPanel::Show(bool) {
  SetShown(true);
  active_ = true;
}

void FlyPanel::Hide(bool) {
  SetShown(false);
  active_ = false;
}

void FlyPanel::SetShown(bool shown) {
  if (Panel* panel = ui_panel_.As<Panel>()) {
    panel->SetEnabled(shown);
  }
  if (Widget* content = main_obj_.Get()) {
    content->SetActive(shown);
  }
}

}  // namespace kestrel::game
