/*
 * Runs the show and hide transitions of one menu panel as per-frame routines over widgets found by
 * path. Binding comes first: it resolves the paths and records each sliding widget's rest place,
 * which later shows steer back to. Show and Hide then stop any running routines, raise the input
 * block and either jump to the end state or start slides and fades. An animated hide is finished
 * by a watcher that waits for the finished flags of all its parts, while an animated show lowers
 * the block as soon as its delay is over. If the interface is not built yet, the requested state
 * is kept in flags and applied when binding succeeds.
 */
#include "ui/menu/custom_panel.h"

#include <algorithm>

#include "aircraft/control_widget.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/time/game_time.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_root.h"
#include "ui/menu/main_menu.h"

namespace kestrel::game {

namespace {

// Smoothstep easing, flat at both ends: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5. The
// clamp makes any t past 1 yield exactly 1, which lets the last step of a transition land on its
// target.
float Smooth(float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  return c * c * (3.0f - 2.0f * c);
}

float Coordinate(const Widget& widget, bool x_axis) {
  const Vector2 p = widget.LocalPosition();
  return x_axis ? p.x : p.y;
}

// Writes one axis and keeps the other, so a horizontal slide never disturbs a widget's height on
// screen.
void SetCoordinate(Widget& widget, bool x_axis, float value) {
  Vector2 p = widget.LocalPosition();
  (x_axis ? p.x : p.y) = value;
  widget.SetLocalPosition(p);
}

}  // namespace

// Runtime state is left at its defaults: the copy is unbound and runs its own Bind, and
// holds_input_block_ is false, so destroying a copy cannot lower a block raised by the original.
CustomPanel::CustomPanel(const CustomPanel& other)
    : Component(other),
      panel_name(other.panel_name),
      is_active(other.is_active),
      start_active(other.start_active),
      screen(other.screen),
      main_obj(other.main_obj),
      main_button(other.main_button),
      slide_from_right(other.slide_from_right),
      slide_from_left(other.slide_from_left),
      slide_from_top(other.slide_from_top),
      slide_from_bottom(other.slide_from_bottom),
      alpha_widgets(other.alpha_widgets),
      alpha_panels(other.alpha_panels) {}

// Only the flag is set here; the widgets follow in Bind, which reads is_active.
void CustomPanel::OnCreate() {
  if (start_active) {
    is_active = true;
  }
}

void CustomPanel::OnStart() {
  if (!screen) {
    if (Object* menu = GetWorld().Find("MainMenu")) {
      screen = menu->GetComponent<UiScreenComponent>();
    }
  }
  Bind();
}

void CustomPanel::OnFrame() {
  if (!bound_) {
    Bind();
  }
}

// Returns false and changes nothing until the screen is built, so OnFrame can keep calling it.
// Show and Hide call it first because the rest places must be read before any slide moves the
// widgets.
bool CustomPanel::Bind() {
  if (bound_) {
    return true;
  }
  if (!ScreenBuilt(screen)) {
    return false;
  }
  // Set before the lookups, so a missing widget is warned about once and then left out, not
  // searched for every frame.
  bound_ = true;
  const auto record = [this](const std::vector<std::string>& paths, SlideList& list) {
    for (const std::string& path : paths) {
      Widget* widget = FindScreenWidget(screen, path);
      if (widget == nullptr) {
        Log::Warning("[Menu] panel '{0}' has no widget '{1}' to slide", main_obj, path);
        continue;
      }
      // Both vectors grow together, and a missing widget adds to neither, so index i always pairs
      // a widget with its own rest place.
      list.widgets.push_back(widget->Ref());
      list.rest.push_back(widget->LocalPosition());
    }
  };
  record(slide_from_right, right_);
  record(slide_from_left, left_);
  record(slide_from_top, top_);
  record(slide_from_bottom, bottom_);
  // Both path lists feed one list of fade targets; from here on they are treated alike.
  for (const auto* paths : {&alpha_widgets, &alpha_panels}) {
    for (const std::string& path : *paths) {
      if (Widget* widget = FindScreenWidget(screen, path)) {
        alpha_widgets_.push_back(widget->Ref());
      } else {
        Log::Warning("[Menu] panel '{0}' has no widget '{1}' to fade", main_obj, path);
      }
    }
  }
  if (MainObject() == nullptr) {
    Log::Warning("[Menu] panel {0} has no main object '{1}'", static_cast<int>(panel_name),
                 main_obj);
  }
  // A panel that was shown before its widgets existed keeps that state; the others start as
  // the scene marks them.
  const bool visible = is_active || show_pending_;
  SetPanelEnabled(visible);
  // During a pending show the main object is left untouched, since ShowAfterDelay switches it on
  // when the delay ends.
  if (Widget* main = MainObject(); main != nullptr && !show_pending_) {
    main->SetActive(is_active);
  }
  return true;
}

Widget* CustomPanel::MainObject() const {
  return main_obj.empty() ? nullptr : FindScreenWidget(screen, main_obj);
}

// Looks at the main object and its direct children only, not deeper. Null means there is nothing
// to enable, and SetPanelEnabled then does nothing.
Panel* CustomPanel::WidgetPanel() const {
  Widget* main = MainObject();
  if (main == nullptr) {
    return nullptr;
  }
  if (auto* panel = dynamic_cast<Panel*>(main)) {
    return panel;
  }
  for (const auto& child : main->Children()) {
    if (auto* panel = dynamic_cast<Panel*>(child.get())) {
      return panel;
    }
  }
  return nullptr;
}

void CustomPanel::SetPanelEnabled(bool enabled) const {
  if (Panel* panel = WidgetPanel()) {
    panel->SetEnabled(enabled);
  }
}

// The block is set through a static call and is not tied to a panel, so holds_input_block_ records
// that this panel raised it and must lower it.
void CustomPanel::RaiseInputBlock() {
  UiRoot::SetInputBlocked(true);
  holds_input_block_ = true;
}

void CustomPanel::LowerInputBlock() {
  UiRoot::SetInputBlocked(false);
  holds_input_block_ = false;
}

void CustomPanel::OnDisable() {
  // Whoever raised the block must lower it, or the next scene would take no input at all.
  if (holds_input_block_) {
    LowerInputBlock();
  }
}

// If OnDisable has already run, the flag is clear and this does nothing.
void CustomPanel::OnDestroy() {
  if (holds_input_block_) {
    LowerInputBlock();
  }
}

// Skips widgets that no longer exist. The raw pointers are for use within the current frame;
// routines fetch a new list after each wait.
std::vector<Widget*> CustomPanel::AlphaTargets() const {
  std::vector<Widget*> targets;
  for (const WidgetRef& ref : alpha_widgets_) {
    if (Widget* widget = ref.Get()) {
      targets.push_back(widget);
    }
  }
  return targets;
}

void CustomPanel::Show(bool animated) {
  Bind();
  StopAllRoutines();
  // A stopped WatchSlideOut can no longer clear this flag itself.
  transition_in_progress_ = false;
  RaiseInputBlock();
  SetPanelEnabled(true);
  if (!animated) {
    show_pending_ = false;
    // An earlier animated hide leaves parts up to 3000 units off to the side, or 1500 above or
    // below, so each is put back on the axis it slides along.
    for (SlideList* list : {&right_, &left_}) {
      for (size_t i = 0; i < list->widgets.size(); ++i) {
        if (Widget* widget = list->widgets[i].Get()) {
          SetCoordinate(*widget, true, list->rest[i].x);
        }
      }
    }
    for (SlideList* list : {&top_, &bottom_}) {
      for (size_t i = 0; i < list->widgets.size(); ++i) {
        if (Widget* widget = list->widgets[i].Get()) {
          SetCoordinate(*widget, false, list->rest[i].y);
        }
      }
    }
    for (Widget* widget : AlphaTargets()) {
      widget->SetAlpha(1.0f);
    }
    if (Widget* main = MainObject()) {
      main->SetActive(true);
    }
    is_active = true;
    LowerInputBlock();
  } else {
    show_pending_ = true;
    StartRoutine(ShowAfterDelay(GetWorld().Time().Time()));
  }
  // Reached in both modes. For an animated show this is before the content has appeared, as the
  // delay has only begun.
  if (MainMenu* menu = MainMenu::mainMenu_static) {
    menu->FinishedPanelSwitch();
  }
}

void CustomPanel::Hide(bool animated) {
  Bind();
  StopAllRoutines();
  show_pending_ = false;
  transition_in_progress_ = false;
  RaiseInputBlock();
  if (animated) {
    StartRoutine(Slide(&right_, true, std::nullopt, kOffX, false, kSlideRate, &right_finished_));
    StartRoutine(Slide(&left_, true, std::nullopt, -kOffX, false, kSlideRate, &left_finished_));
    StartRoutine(Slide(&top_, false, std::nullopt, kOffY, false, kSlideRate, &top_finished_));
    StartRoutine(
        Slide(&bottom_, false, std::nullopt, -kOffY, false, kSlideRate, &bottom_finished_));
    StartRoutine(FadeOut(&alpha_finished_));
    // Started after the parts, which clear their finished flags as they begin. Flags left true by
    // the previous hide would otherwise end the watch at once.
    StartRoutine(WatchSlideOut());
    return;
  }
  if (Widget* main = MainObject()) {
    main->SetActive(false);
  }
  is_active = false;
  SetPanelEnabled(false);
  LowerInputBlock();
}

// Waits in game time: a show requested at 12.0 goes on in the first frame at or after 12.5. No
// finished flags are passed to the slides because nothing waits for a show to end.
Routine CustomPanel::ShowAfterDelay(double last_update) {
  while (GetWorld().Time().Time() < last_update + kShowDelay) {
    co_await NextFrame{};
  }
  show_pending_ = false;
  if (Widget* main = MainObject()) {
    main->SetActive(true);
  }
  is_active = true;
  StartRoutine(Slide(&right_, true, kOffX, 0.0f, true, kSlideRate, nullptr));
  StartRoutine(Slide(&left_, true, -kOffX, 0.0f, true, kSlideRate, nullptr));
  StartRoutine(Slide(&top_, false, kOffY, 0.0f, true, kTopEnterRate, nullptr));
  StartRoutine(Slide(&bottom_, false, -kOffY, 0.0f, true, kSlideRate, nullptr));
  StartRoutine(FadeIn());
  // Input returns here, while the parts are still sliding in.
  LowerInputBlock();
}

// Moves every widget of one list along one axis. When entering, each heads for its own rest place
// and target_off is ignored; when leaving, all head for target_off. An absent start means the
// slide begins wherever the widgets are now, which is how a hide takes over from an interrupted
// show.
Routine CustomPanel::Slide(const SlideList* list, bool x_axis, std::optional<float> start,
                           float target_off, bool entering, float rate, bool* finished) {
  if (finished != nullptr) {
    *finished = false;
  }
  // An empty list goes straight to setting its flag, so an unused side does not hold up the
  // watcher.
  if (!list->widgets.empty()) {
    if (start) {
      for (const WidgetRef& ref : list->widgets) {
        if (Widget* widget = ref.Get()) {
          SetCoordinate(*widget, x_axis, *start);
        }
      }
    }
    float t = 0.0f;
    while (true) {
      // At rate 1.5 t passes 1 after about 0.67 s; at the top list's entry rate of 10, after about
      // 0.1 s.
      t += static_cast<float>(GetWorld().Time().DeltaTime()) * rate;
      const float w = Smooth(t);
      for (size_t i = 0; i < list->widgets.size(); ++i) {
        Widget* widget = list->widgets[i].Get();
        if (widget == nullptr) {
          continue;
        }
        const Vector2 rest = list->rest[i];
        const float target = entering ? (x_axis ? rest.x : rest.y) : target_off;
        const float current = Coordinate(*widget, x_axis);
        // Eases from the current place, not the starting one, so the steps compound: with w = 0.5
        // a widget 400 units away moves 200 in that frame. The frame that takes t past 1 has w = 1
        // and closes the gap before the loop ends.
        SetCoordinate(*widget, x_axis, current + (target - current) * w);
      }
      co_await NextFrame{};
      if (t > 1.0f) {
        break;
      }
    }
  }
  if (finished != nullptr) {
    *finished = true;
  }
}

Routine CustomPanel::FadeIn() {
  std::vector<Widget*> targets = AlphaTargets();
  if (targets.empty()) {
    co_return;
  }
  for (Widget* widget : targets) {
    widget->SetAlpha(0.0f);
    // The fade-in shows the buttons lit, as if the pointer had just passed over them.
    if (auto* button = dynamic_cast<Button*>(widget)) {
      button->default_color = button->hover_color;
      button->ApplyState();
    }
  }
  // One value drives all targets, so they share the same alpha throughout.
  widget_alpha_ = 0.0f;
  float t = 0.0f;
  while (true) {
    t += static_cast<float>(GetWorld().Time().DeltaTime()) * kSlideRate;
    widget_alpha_ += (1.0f - widget_alpha_) * Smooth(t);
    for (Widget* widget : AlphaTargets()) {
      widget->SetAlpha(widget_alpha_);
    }
    co_await NextFrame{};
    if (t > 1.0f) {
      break;
    }
  }
}

Routine CustomPanel::FadeOut(bool* finished) {
  *finished = false;
  if (!AlphaTargets().empty()) {
    // The fade starts from full alpha, even if an interrupted fade-in had left the parts dimmer.
    for (Widget* widget : AlphaTargets()) {
      widget->SetAlpha(1.0f);
    }
    float t = 0.0f;
    while (true) {
      t += static_cast<float>(GetWorld().Time().DeltaTime()) * kSlideRate;
      const float w = Smooth(t);
      for (Widget* widget : AlphaTargets()) {
        // Each step removes the share w of what is left: 0.8 with w = 0.5 becomes 0.4, and w = 1
        // brings it to 0.
        widget->SetAlpha(widget->Alpha() - widget->Alpha() * w);
      }
      co_await NextFrame{};
      if (t > 1.0f) {
        break;
      }
    }
  }
  *finished = true;
}

// Waits one more frame after seeing all five flags set, then switches the content off. The main
// object must stay active until then, or the parts would vanish before they had left.
Routine CustomPanel::WatchSlideOut() {
  transition_in_progress_ = true;
  bool all_seen = false;
  while (!all_seen) {
    all_seen =
        right_finished_ && left_finished_ && top_finished_ && bottom_finished_ && alpha_finished_;
    co_await NextFrame{};
  }
  SetPanelEnabled(false);
  if (Widget* main = MainObject()) {
    main->SetActive(false);
  }
  is_active = false;
  LowerInputBlock();
  transition_in_progress_ = false;
}

}  // namespace kestrel::game
