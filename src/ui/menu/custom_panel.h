#pragma once
// CustomPanel: one screen of the main menu, shown and hidden with a slide-and-fade transition.
// Its parts are widgets of the menu's interface, named by path below the interface's root (see
// aircraft/control_widget.h); the panel's own widget is `main_obj`, whose widget panel (the
// widget itself or its first child panel) is enabled while the panel is shown or moving.
//
// Show: the content appears 0.5 s (scaled) after the call, then the slide lists enter from far
// off screen to the places they had when the panel first found its widgets, and the faded parts
// fade in. Hide: the same parts leave the way they came and fade out; once all have finished the
// content is switched off and `is_active` drops. Each Show or Hide stops whatever was running on
// the panel and starts from the parts' current places and alphas. From the moment a transition
// starts the toolkit ignores all input, until the show delay ends or the hide has finished; a
// panel that goes away while it holds the block releases it.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/time/routine.h"
#include "platform/ui/ui_screen_component.h"
#include "platform/ui/widget.h"
#include "ui/menu/panel_name.h"

namespace kestrel {
class Panel;
}

namespace kestrel::game {

class CustomPanel : public Component {
 public:
  static constexpr float kShowDelay = 0.5f;
  static constexpr float kSlideRate = 1.5f;
  // Parts from the top arrive faster on show; they leave at the common rate.
  static constexpr float kTopEnterRate = 10.0f;
  static constexpr float kOffX = 3000.0f;
  static constexpr float kOffY = 1500.0f;

  CustomPanel() = default;
  // A copy starts with the authored fields only; it finds its own widgets.
  CustomPanel(const CustomPanel& other);

  PanelName panel_name = PanelName::Panel_Main;
  bool is_active = false;
  bool start_active = false;
  // The menu's interface, looked up on the object named "MainMenu" when empty.
  Handle<UiScreenComponent> screen;
  // Widget paths.
  std::string main_obj;
  std::string main_button;
  std::vector<std::string> slide_from_right;
  std::vector<std::string> slide_from_left;
  std::vector<std::string> slide_from_top;
  std::vector<std::string> slide_from_bottom;
  std::vector<std::string> alpha_widgets;
  std::vector<std::string> alpha_panels;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Show(bool animated);
  void Hide(bool animated);
  // An animated hide is running.
  bool TransitionInProgress() const { return transition_in_progress_; }
  // An animated show is waiting out its delay (the content is not visible yet).
  bool ShowPending() const { return show_pending_; }

 private:
  struct SlideList {
    std::vector<WidgetRef> widgets;
    // Rest places, index by index.
    std::vector<Vector2> rest;
  };

  // Finds the widgets once the interface is built and records the rest layout; true once done.
  bool Bind();
  Widget* MainObject() const;
  Panel* WidgetPanel() const;
  void SetPanelEnabled(bool enabled) const;
  void RaiseInputBlock();
  void LowerInputBlock();
  std::vector<Widget*> AlphaTargets() const;

  Routine ShowAfterDelay(double last_update);
  Routine Slide(const SlideList* list, bool x_axis, std::optional<float> start, float target_off,
                bool entering, float rate, bool* finished);
  Routine FadeIn();
  Routine FadeOut(bool* finished);
  Routine WatchSlideOut();

  bool bound_ = false;
  SlideList right_;
  SlideList left_;
  SlideList top_;
  SlideList bottom_;
  std::vector<WidgetRef> alpha_widgets_;
  bool right_finished_ = false;
  bool left_finished_ = false;
  bool top_finished_ = false;
  bool bottom_finished_ = false;
  bool alpha_finished_ = false;
  float widget_alpha_ = 0.0f;
  bool transition_in_progress_ = false;
  bool show_pending_ = false;
  bool holds_input_block_ = false;
};

}  // namespace kestrel::game
