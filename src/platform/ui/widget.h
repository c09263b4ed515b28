#pragma once
// The base of every interface element: a rectangle with a pivot, placed relative to its
// parent's pivot by position, rotation and scale (interface units, y up), with optional anchors
// to the parent's edges, a depth for draw order, a colour and an alpha that multiplies down the
// tree, and an optional hit area. Widgets own their children; a widget is reached safely across
// frames through WidgetRef, which reads null once the widget is gone. Messages (click, press,
// hover, drag) go to the widget's own handler and then to its listeners; the root's input
// routing sends them, and game code may send them too.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"
#include "platform/ui/affine2d.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/ui_event.h"

namespace kestrel {

class Widget;
class UiRoot;
class Tween;
class GlyphAtlas;

// A weak reference to a widget.
class WidgetRef {
 public:
  WidgetRef() = default;
  WidgetRef(const Widget* widget);  // NOLINT: a widget pointer reads naturally as a reference
  Widget* Get() const;
  template <typename T>
  T* As() const {
    return dynamic_cast<T*>(Get());
  }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const WidgetRef& a, const WidgetRef& b) { return a.Get() == b.Get(); }

 private:
  std::weak_ptr<Widget*> token_;
};

// One edge's anchor: the edge sits at `relative` (0 = parent's left/bottom, 1 = right/top)
// across the parent's rectangle, plus `offset` units.
struct AnchorSide {
  bool enabled = false;
  float relative = 0.0f;
  float offset = 0.0f;
};

struct Anchors {
  AnchorSide left;
  AnchorSide right;
  AnchorSide bottom;
  AnchorSide top;
  bool Any() const { return left.enabled || right.enabled || bottom.enabled || top.enabled; }
};

struct DragEvent {
  // Movement since the last drag message and the pointer's place, in interface units.
  Vector2 delta;
  Vector2 position;
};

struct NavigationLinks {
  WidgetRef up;
  WidgetRef down;
  WidgetRef left;
  WidgetRef right;
};

// Where a widget draws: the list, the pixel map of its own local space, its final alpha and the
// scissor of the clipping panels above it.
struct UiDrawContext {
  UiDrawList* list = nullptr;
  const UiRoot* root = nullptr;
  // When set, plain white rectangles sample its solid block instead of a texture of their own.
  const GlyphAtlas* atlas = nullptr;
  Affine2D local_to_pixels;
  float alpha = 1.0f;
  UiScissor scissor;

  // A rectangle of the widget's local space with texture coordinates (0..1, v down).
  void Quad(const UiRect& rect, UiRect uv, Color color, int texture) const;
  // A convex fan of local points; texture coordinates follow the points' place in `rect`.
  void Fan(const std::vector<Vector2>& points, const UiRect& rect, UiRect uv, Color color,
           int texture) const;
};

class Widget {
 public:
  explicit Widget(std::string name = {});
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Tree. Add returns the new child, owned by this widget.
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *child;
    AttachChild(std::move(child));
    return added;
  }
  // Takes over a widget made elsewhere (a builder); null is ignored.
  void AddChild(std::unique_ptr<Widget> child);
  Widget* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<Widget>>& Children() const { return children_; }
  // A direct child by name, or a path of names ("Menu/Play").
  Widget* FindChild(std::string_view path) const;
  // This widget or the first descendant, depth first, with the name.
  Widget* FindDescendant(std::string_view name);
  // Detached and freed at the root's next update, so it is safe from inside a message.
  void Destroy();
  bool IsDestroying() const { return destroying_; }
  UiRoot* Root() const;
  WidgetRef Ref() const { return WidgetRef(this); }
  template <typename T>
  T* FindInParents() const {
    for (Widget* widget = parent_; widget != nullptr; widget = widget->parent_) {
      if (T* found = dynamic_cast<T*>(widget)) {
        return found;
      }
    }
    return nullptr;
  }

  bool ActiveSelf() const { return active_; }
  void SetActive(bool active);
  bool ActiveInHierarchy() const;
  // Active, and neither it nor an ancestor is a disabled panel: drawn and able to take input.
  bool Shown() const;

  // Geometry, in interface units.
  Vector2 LocalPosition() const { return position_; }
  void SetLocalPosition(Vector2 position);
  // Widths and heights are whole units, never negative.
  Vector2 Size() const { return size_; }
  void SetSize(Vector2 size);
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot) { pivot_ = pivot; }
  float Rotation() const { return rotation_; }
  void SetRotation(float degrees);
  Vector2 Scale() const { return scale_; }
  void SetScale(Vector2 scale);
  // The widget's own rectangle in its local space (origin at the pivot).
  UiRect LocalRect() const;
  Affine2D LocalMatrix() const;
  Affine2D InterfaceMatrix() const;
  Vector2 InterfaceToLocal(Vector2 point) const;
  Vector2 LocalToInterface(Vector2 point) const;
  // Corners (bottom-left, top-left, top-right, bottom-right) in interface space.
  void InterfaceCorners(Vector2 (&corners)[4]) const;

  Anchors& GetAnchors() { return anchors_; }
  void SetAnchors(const Anchors& anchors) { anchors_ = anchors; }
  // Places this widget from its parent's rectangle (nothing without anchors or a parent).
  void UpdateAnchors();

  int Depth() const { return depth_; }
  void SetDepth(int depth) { depth_ = depth; }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // Clamped to 0..1; NaN reads as 0.
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  // Own alpha times every ancestor's.
  float FinalAlpha() const;

  bool HasHitArea() const { return hit_area_; }
  void SetHitArea(bool on) { hit_area_ = on; }
  // A clipping widget shows (and takes input for) its subtree only inside its rectangle.
  bool Clips() const { return clips_; }
  void SetClipping(bool on) { clips_ = on; }

  // Messages: the widget's own handler, then the listeners.
  void SendClick();
  void SendPress(bool pressed);
  void SendHover(bool hovered);
  void SendDrag(const DragEvent& drag);
  UiEvent<> on_click;
  UiEvent<bool> on_press;
  UiEvent<bool> on_hover;
  UiEvent<const DragEvent&> on_drag;

  // Key and pad navigation: only widgets marked navigable take part.
  bool Navigable() const { return navigable_; }
  void SetNavigable(bool on) { navigable_ = on; }
  NavigationLinks& Navigation() { return navigation_; }

  // Tweens run on this widget while it is active; a finished one stays until removed.
  // Adding or removing tweens from inside a tween's listener is safe.
  template <typename T, typename... Args>
  T& AddTween(Args&&... args) {
    auto tween = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& added = *tween;
    tweens_.push_back(std::move(tween));
    return added;
  }
  const std::vector<std::unique_ptr<Tween>>& Tweens() const { return tweens_; }
  void RemoveTweens();

  // Once per frame on every active widget, parents first.
  virtual void Update(float scaled_dt, float unscaled_dt);
  // Before any widget draws, each lays out what it caches (text), so that the glyph atlas no
  // longer changes while the draw list is written.
  virtual void PrepareDraw() const {}
  // Draws this widget only (the root walks the tree in depth order).
  virtual void Draw(const UiDrawContext& context) const;
  // A drag not taken by the pressed widget climbs to its parents until one takes it.
  virtual bool TakeDrag(const DragEvent& drag);
  // Called on every widget when the interface language changes.
  virtual void OnLanguageChanged() {}
  // A widget may hide itself and its subtree while staying active (a disabled panel does).
  virtual bool Shows() const { return true; }

 protected:
  // A widget may refuse clicks (a disabled button): then neither it nor its listeners hear one.
  virtual bool AcceptsClick() const { return true; }
  virtual void OnClick() {}
  virtual void OnPress(bool /*pressed*/) {}
  virtual void OnHover(bool /*hovered*/) {}
  virtual void OnDrag(const DragEvent& /*drag*/) {}
  // Geometry or content changed: whatever caches layout recomputes it.
  virtual void OnGeometryChanged() {}
  // SetActive(true) on a widget that was inactive.
  virtual void OnActivated() {}

 private:
  friend class UiRoot;
  friend class WidgetRef;
  void AttachChild(std::unique_ptr<Widget> child);
  void RemoveDestroyed();

  // Destroy calls so far, in every tree: a root sweeps its tree only when this has moved since
  // its last sweep, instead of walking every widget every frame.
  static inline std::uint64_t destroy_requests_ = 0;

  std::string name_;
  Widget* parent_ = nullptr;
  std::vector<std::unique_ptr<Widget>> children_;
  std::shared_ptr<Widget*> token_;
  bool active_ = true;
  bool destroying_ = false;
  Vector2 position_;
  Vector2 size_{100.0f, 100.0f};
  Vector2 pivot_{0.5f, 0.5f};
  float rotation_ = 0.0f;
  Vector2 scale_ = Vector2::One();
  Anchors anchors_;
  int depth_ = 0;
  Color color_ = Color::White();
  float alpha_ = 1.0f;
  bool hit_area_ = false;
  bool clips_ = false;
  bool navigable_ = false;
  NavigationLinks navigation_;
  std::vector<std::unique_ptr<Tween>> tweens_;
  // A tween's finish listener may remove every tween: the clear waits for the loop to end.
  bool updating_tweens_ = false;
  bool clear_tweens_ = false;
};

}  // namespace kestrel
