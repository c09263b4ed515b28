#pragma once
// The base of the game's components that drive one widget of an interface screen. The component
// names its widget as widget_lookup.h describes (a path below the interface's root,
// "Panel_Main/btn_play", else the first widget with that name anywhere). The screen is `screen`,
// else the UiScreen on this object or its parents, else the one on the object named "MainMenu",
// else the world's only one. The screen builds its interface at its own start, which may come after
// this component's, so binding is tried again each frame until the widget is found; a name the
// built interface lacks is logged once. Attach binds a widget directly (tests, code that made it).
//
// The click and hover listeners a subclass adds through Listen* are taken off its widget again
// when it binds anew or goes, so a widget never calls a component that is gone.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/widget.h"
#include "ui/widgets/widget_lookup.h"

namespace kestrel {
class UiScreenComponent;
class UiRoot;
}  // namespace kestrel

namespace kestrel::game {

class ScreenWidgetComponent : public Component {
 public:
  ScreenWidgetComponent() = default;
  // A copy names the same widget and binds to it at its own start.
  ScreenWidgetComponent(const ScreenWidgetComponent& other)
      : Component(other), screen(other.screen), widget(other.widget) {}
  ScreenWidgetComponent& operator=(const ScreenWidgetComponent&) = delete;
  ~ScreenWidgetComponent() override;

  Handle<UiScreenComponent> screen;
  std::string widget;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  void Attach(Widget& target);
  Widget* Target() const { return target_.Get(); }
  bool Bound() const { return static_cast<bool>(target_); }
  // The root above the bound widget, or null.
  UiRoot* TargetRoot() const;
  // A widget named by path (or name) below the bound widget's root; null when unbound or absent.
  Widget* FindOnRoot(std::string_view path) const;

 protected:
  // Called once each time a widget is bound.
  virtual void OnBound(Widget& /*target*/) {}
  // The tag of this kind's log lines ("[ButtonSocial]").
  virtual std::string_view Tag() const = 0;
  // With no widget named, binds the interface root itself instead of waiting for a name.
  virtual bool BindsRootWhenUnnamed() const { return false; }
  void ListenClick(std::function<void()> listener);
  void ListenHover(std::function<void(bool)> listener);

 private:
  void TryBind();
  void Unlisten();
  UiScreenComponent* FindScreen() const;

  WidgetRef target_;
  UiListenerId click_listener_ = 0;
  UiListenerId hover_listener_ = 0;
  bool warned_missing_ = false;
};

}  // namespace kestrel::game
