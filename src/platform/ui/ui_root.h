#pragma once
// The top of one interface: a virtual resolution of `active height` units whatever the screen's
// pixel height (the width follows the screen's aspect), seen by an orthographic interface camera
// with (0, 0) at the screen's centre and y up. The root routes pointer, key and pad input to its
// widgets, keeps the focus (the selected and the hovered widget), walks the tree each frame
// (tweens, springs), and turns the tree into a draw list in depth order.
//
// Focus is always visible to a key or pad player: while focus was last placed by navigation or
// by code (not by a touch or a click), the selected navigable widget is drawn with an outline
// right after itself, so the player always sees what Submit will click.
//
// Input rules: only widgets with a hit area take pointer input and the topmost under the
// pointer wins (covers without a hit area never block); the release and every drag go to the
// widget that was pressed, and a click happens when the release is over it; each pointer id is
// tracked on its own, so several touches work at once. One global flag makes every root ignore
// all input.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/matrix4x4.h"
#include "platform/ui/localization.h"
#include "platform/ui/widget.h"

namespace kestrel {

class TextShaper;
class SpriteAtlas;

enum class NavigationDirection { kUp, kDown, kLeft, kRight };

// The pointer id the desktop mouse uses; it also hovers.
inline constexpr int kMousePointer = -1;

class UiRoot : public Widget {
 public:
  // `text` and `localization` may be null (labels then lay out empty / show their keys); when
  // given they must outlive the root.
  UiRoot(std::string name, float active_height, Vector2 screen_pixels, TextShaper* text = nullptr,
         Localization* localization = nullptr);
  ~UiRoot() override;

  // Screen and virtual resolution. A zero or negative size reads as 1 pixel.
  void SetScreenSize(Vector2 pixels);
  Vector2 ScreenSize() const { return screen_; }
  float ActiveHeight() const { return active_height_; }
  void SetActiveHeight(float units);
  // Interface units across and up the screen.
  Vector2 VirtualSize() const;
  float PixelsPerUnit() const;
  Vector2 ScreenToInterface(Vector2 pixel) const;
  Vector2 InterfaceToScreen(Vector2 point) const;
  // The interface camera: interface units to clip space.
  Matrix4x4 CameraProjection() const;

  // A world point seen by a 3-D camera (its view-projection matrix), in the local space of
  // `space` (the root when null) with z 0; nullopt when the point is behind the camera. Target
  // markers and the crosshair share this chain.
  std::optional<Vector3> ProjectWorldPoint(const Matrix4x4& view_projection, Vector3 world,
                                           const Widget* space = nullptr) const;
  // A length authored for a 1920-unit-wide interface, kept the same fraction of the width.
  float ScaleByWidth(float units_at_1920) const;

  // The safe area in screen pixels (top-left origin); the whole screen until set.
  void SetSafeArea(const UiRect& pixels);
  UiRect SafeArea() const;

  // Every anchored widget, parents first.
  void UpdateAllAnchors();
  // Widget updates and tweens, then frees widgets destroyed during the frame.
  void UpdateFrame(float scaled_dt, float unscaled_dt);

  std::vector<const Widget*> DrawOrder() const;
  void BuildDrawList(UiDrawList& list) const;

  // The topmost shown widget with a hit area under an interface point, or null.
  Widget* HitTest(Vector2 point) const;

  static void SetInputBlocked(bool blocked);
  static bool InputBlocked();
  // Pointer positions are screen pixels (top-left origin).
  void PointerDown(int pointer, Vector2 pixel);
  void PointerMove(int pointer, Vector2 pixel);
  void PointerUp(int pointer, Vector2 pixel);
  // The system took the pointer away (a call, a gesture): the press ends without a click.
  void PointerCancel(int pointer);
  // Hover of the mouse with no button held.
  void MouseMove(Vector2 pixel);
  // Where the latest press or drag happened, in interface units.
  Vector2 PointerPosition() const { return pointer_position_; }
  // The widget a pointer press is being delivered to right now (null otherwise), so that a
  // press sent from code is told apart from one with a place on the screen.
  const Widget* PointerPressTarget() const { return press_target_; }
  int PressedPointerCount() const { return static_cast<int>(pointers_.size()); }
  // Follows the selected widget's navigation link; where it has none that way (or the linked
  // widget is hidden), the nearest shown navigable widget ahead within 45 degrees takes the
  // focus. With nothing navigable selected, focuses the first navigable shown widget in draw
  // order.
  void Navigate(NavigationDirection direction);
  // Clicks the selected widget.
  void Submit();
  // Typing reaches the selected text input.
  void TypeText(std::string_view utf8);
  void Backspace();

  // Focus is the selected and the hovered widget together.
  Widget* Selected() const { return selected_.Get(); }
  Widget* Hovered() const { return hovered_.Get(); }
  // Hovers, then selects `widget`; null clears the focus.
  void SetFocus(Widget* widget);
  // The widget drawn with the focus outline now, or null (see the top of this file).
  const Widget* FocusMarked() const;
  Color focus_outline_color{1.0f, 0.78f, 0.15f, 1.0f};
  // Thickness in screen pixels, whatever the widget's scale.
  float focus_outline_pixels = 3.0f;
  // Clears the focus and forgets every pressed pointer.
  void ClearFocus();

  // Buttons and other widgets call game methods by name.
  void RegisterMethod(std::string name, std::function<void()> method);
  // False, with a log line naming the method, when none is registered.
  bool InvokeMethod(std::string_view name) const;

  TextShaper* Text() const { return text_; }
  Localization* GetLocalization() const { return localization_; }
  const SpriteAtlas* Sprites() const { return sprites_; }
  void SetSprites(const SpriteAtlas* sprites) { sprites_ = sprites; }

 private:
  struct PointerState {
    WidgetRef pressed;
    Vector2 last;
    bool dragged_view = false;
  };

  void SetHovered(Widget* widget);
  Widget* NearestNavigable(const Widget& from, NavigationDirection direction) const;
  void DrawFocusOutline(const UiDrawContext& context, const Widget& widget) const;
  void CollectShown(const Widget& widget, std::vector<const Widget*>& out) const;
  bool InsideClipping(const Widget& widget, Vector2 point) const;
  UiScissor ScissorFor(const Widget& widget) const;
  void UpdateTree(Widget& widget, float scaled_dt, float unscaled_dt);
  void AnchorTree(Widget& widget);
  void NotifyLanguage(Widget& widget);

  float active_height_;
  Vector2 screen_;
  std::optional<UiRect> safe_area_;
  TextShaper* text_;
  Localization* localization_;
  const SpriteAtlas* sprites_ = nullptr;
  LocalizationListenerId language_listener_ = 0;
  std::map<int, PointerState> pointers_;
  Vector2 pointer_position_;
  const Widget* press_target_ = nullptr;
  WidgetRef selected_;
  WidgetRef hovered_;
  // The focus was placed by navigation or code rather than by a pointer press.
  bool focus_by_keys_ = false;
  // The destroy count this tree was last swept at.
  std::uint64_t swept_requests_ = 0;
  std::unordered_map<std::string, std::function<void()>> methods_;
};

}  // namespace kestrel
