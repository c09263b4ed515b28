/*
 * Implements the widget tree: ownership, lookup, placement, messages, tweens and the two
 * primitives that write to the draw list. Placement is stored relative to the parent, and matrices
 * and final alpha are computed on demand by walking up the parents, so no cached value needs
 * refreshing when an ancestor moves. Code that can be re-entered by listeners defers its work:
 * destruction only marks a widget until a later sweep, and clearing tweens waits for the running
 * loop. Each widget shares a token holding its address with its references, and clears it when it
 * dies.
 */
#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>

#include "platform/math/scalar.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_root.h"

namespace kestrel {
namespace {

// A stored NaN or infinity would spread through the matrices to every descendant, so the setters
// swap it for a harmless value: 0 for positions, sizes and angles, 1 for scale.
float Finite(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}

// Plain white moves onto the glyph atlas's solid block, so that it batches with text.
void ShareWhite(const GlyphAtlas* atlas, int& texture, UiRect& uv) {
  if (atlas != nullptr && texture == kUiWhiteTexture) {
    texture = kUiGlyphTexture;
    // Zero width and height make every corner sample the same texel position, whatever the shape.
    uv = {atlas->WhiteU(), atlas->WhiteV(), 0.0f, 0.0f};
  }
}

}  // namespace

WidgetRef::WidgetRef(const Widget* widget) {
  if (widget != nullptr) {
    token_ = widget->token_;
  }
}

// The lock fails once the widget's token is freed; a token kept alive elsewhere during destruction
// still reads null, because the destructor clears it first.
Widget* WidgetRef::Get() const {
  const auto token = token_.lock();
  return token ? *token : nullptr;
}

void UiDrawContext::Fan(const std::vector<Vector2>& points, const UiRect& rect, UiRect uv,
                        Color color, int texture) const {
  // A fan needs three points, and a positive rectangle also keeps the divisions below valid.
  if (list == nullptr || points.size() < 3 || rect.w <= 0.0f || rect.h <= 0.0f) {
    return;
  }
  ShareWhite(atlas, texture, uv);
  color.a *= alpha;
  if (color.a <= 0.0f) {
    return;
  }
  std::vector<UiVertex> vertices;
  vertices.reserve(points.size());
  for (const Vector2& point : points) {
    const Vector2 p = local_to_pixels.Apply(point);
    const float u = uv.x + (point.x - rect.x) / rect.w * uv.w;
    // Local y runs up but v runs down, hence the flip: in a rectangle from y 0 with height 100 and
    // a full uv, a point at y 25 gets v 0.75.
    const float v = uv.y + (1.0f - (point.y - rect.y) / rect.h) * uv.h;
    vertices.push_back({p.x, p.y, u, v, color});
  }
  list->AddFan(vertices.data(), static_cast<int>(vertices.size()), texture, scissor);
}

void UiDrawContext::Quad(const UiRect& rect, UiRect uv, Color color, int texture) const {
  if (list == nullptr || rect.w <= 0.0f || rect.h <= 0.0f) {
    return;
  }
  ShareWhite(atlas, texture, uv);
  color.a *= alpha;
  if (color.a <= 0.0f) {
    return;
  }
  const Vector2 points[4] = {{rect.x, rect.y},
                             {rect.x, rect.y + rect.h},
                             {rect.x + rect.w, rect.y + rect.h},
                             {rect.x + rect.w, rect.y}};
  // Same corner order as the points above, with v flipped: the bottom corners take uv.y + uv.h and
  // the top ones uv.y.
  const Vector2 uvs[4] = {
      {uv.x, uv.y + uv.h}, {uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}};
  UiVertex corners[4];
  for (int i = 0; i < 4; ++i) {
    const Vector2 p = local_to_pixels.Apply(points[i]);
    corners[i] = {p.x, p.y, uvs[i].x, uvs[i].y, color};
  }
  list->AddQuad(corners, texture, scissor);
}

Widget::Widget(std::string name)
    : name_(std::move(name)), token_(std::make_shared<Widget*>(this)) {}

Widget::~Widget() {
  *token_ = nullptr;
  // Children go first, so that none outlives the parent it points at.
  children_.clear();
}

void Widget::AddChild(std::unique_ptr<Widget> child) {
  if (child != nullptr && child.get() != this) {
    AttachChild(std::move(child));
  }
}

void Widget::AttachChild(std::unique_ptr<Widget> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
}

// Walks one name per pass: "Menu/Play" finds Menu, then Play below it. The first live match is
// taken at each level with no going back, so a second Menu is never tried. An empty path gives
// null.
Widget* Widget::FindChild(std::string_view path) const {
  const Widget* current = this;
  while (!path.empty() && current != nullptr) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Widget* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == part && !child->destroying_) {
        next = child.get();
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<Widget*>(current);
}

Widget* Widget::FindDescendant(std::string_view name) {
  if (name_ == name && !destroying_) {
    return this;
  }
  for (const auto& child : children_) {
    if (Widget* found = child->FindDescendant(name)) {
      return found;
    }
  }
  return nullptr;
}

// Only marks the widget, so pointers held further up the call stack stay valid. The counter tells
// the roots that a sweep is due.
void Widget::Destroy() {
  ++destroy_requests_;
  destroying_ = true;
  active_ = false;
}

void Widget::RemoveDestroyed() {
  // Erasing before descending frees a doomed subtree whole and leaves the vector unchanged during
  // the walk below.
  std::erase_if(children_, [](const std::unique_ptr<Widget>& child) { return child->destroying_; });
  for (const auto& child : children_) {
    child->RemoveDestroyed();
  }
}

// Null while the topmost ancestor is not a UiRoot, as in a subtree that is not attached yet.
UiRoot* Widget::Root() const {
  const Widget* top = this;
  while (top->parent_ != nullptr) {
    top = top->parent_;
  }
  return dynamic_cast<UiRoot*>(const_cast<Widget*>(top));
}

void Widget::SetActive(bool active) {
  const bool was_active = active_;
  // A widget marked for destruction can't be switched back on.
  active_ = active && !destroying_;
  if (active_ && !was_active) {
    OnActivated();
  }
}

bool Widget::ActiveInHierarchy() const {
  for (const Widget* widget = this; widget != nullptr; widget = widget->parent_) {
    if (!widget->active_) {
      return false;
    }
  }
  return true;
}

bool Widget::Shown() const {
  for (const Widget* widget = this; widget != nullptr; widget = widget->parent_) {
    if (!widget->active_ || !widget->Shows()) {
      return false;
    }
  }
  return true;
}

void Widget::SetLocalPosition(Vector2 position) {
  position_ = {Finite(position.x, 0.0f), Finite(position.y, 0.0f)};
}

void Widget::SetSize(Vector2 size) {
  const Vector2 rounded{std::fmax(0.0f, std::round(Finite(size.x, 0.0f))),
                        std::fmax(0.0f, std::round(Finite(size.y, 0.0f)))};
  // Compared after rounding, so going from 100 to 100.3 changes nothing and triggers no new
  // layout.
  if (!(rounded == size_)) {
    size_ = rounded;
    OnGeometryChanged();
  }
}

void Widget::SetRotation(float degrees) {
  rotation_ = Finite(degrees, 0.0f);
}

void Widget::SetScale(Vector2 scale) {
  scale_ = {Finite(scale.x, 1.0f), Finite(scale.y, 1.0f)};
}

UiRect Widget::LocalRect() const {
  return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
}

Affine2D Widget::LocalMatrix() const {
  return Affine2D::Make(position_, rotation_, scale_);
}

Affine2D Widget::InterfaceMatrix() const {
  Affine2D matrix = LocalMatrix();
  for (const Widget* widget = parent_; widget != nullptr; widget = widget->parent_) {
    // Each ancestor multiplies from the left, so a point passes through this widget's matrix first
    // and the topmost one last.
    matrix = widget->LocalMatrix() * matrix;
  }
  return matrix;
}

Vector2 Widget::InterfaceToLocal(Vector2 point) const {
  return InterfaceMatrix().Inverse().Apply(point);
}

Vector2 Widget::LocalToInterface(Vector2 point) const {
  return InterfaceMatrix().Apply(point);
}

void Widget::InterfaceCorners(Vector2 (&corners)[4]) const {
  const Affine2D matrix = InterfaceMatrix();
  const UiRect rect = LocalRect();
  corners[0] = matrix.Apply({rect.x, rect.y});
  corners[1] = matrix.Apply({rect.x, rect.y + rect.h});
  corners[2] = matrix.Apply({rect.x + rect.w, rect.y + rect.h});
  corners[3] = matrix.Apply({rect.x + rect.w, rect.y});
}

// Works in the parent's local space, one axis at a time. Two anchors on an axis set both size and
// position; one only moves the widget and keeps its size; none leaves the axis alone. The child's
// own rotation and scale are not taken into account.
void Widget::UpdateAnchors() {
  if (parent_ == nullptr || !anchors_.Any()) {
    return;
  }
  const UiRect area = parent_->LocalRect();
  auto edge = [](const AnchorSide& side, float start, float length) {
    return start + side.relative * length + side.offset;
  };
  Vector2 position = position_;
  Vector2 size = size_;
  if (anchors_.left.enabled && anchors_.right.enabled) {
    const float left = edge(anchors_.left, area.x, area.w);
    const float right = edge(anchors_.right, area.x, area.w);
    // With a parent 200 wide and a centred pivot, the area starts at -100. Left at 0 plus 10 and
    // right at 1 minus 10 give edges -90 and 90, so the width is 180 and x is 0. Crossed edges
    // give width 0.
    size.x = std::round(std::fmax(0.0f, right - left));
    position.x = left + pivot_.x * size.x;
  } else if (anchors_.left.enabled) {
    position.x = edge(anchors_.left, area.x, area.w) + pivot_.x * size.x;
  } else if (anchors_.right.enabled) {
    // The pivot sits (1 - pivot) of the width inside the right edge: for an edge at 90, width 40
    // and pivot 0.5, x is 70.
    position.x = edge(anchors_.right, area.x, area.w) - (1.0f - pivot_.x) * size.x;
  }
  if (anchors_.bottom.enabled && anchors_.top.enabled) {
    const float bottom = edge(anchors_.bottom, area.y, area.h);
    const float top = edge(anchors_.top, area.y, area.h);
    size.y = std::round(std::fmax(0.0f, top - bottom));
    position.y = bottom + pivot_.y * size.y;
  } else if (anchors_.bottom.enabled) {
    position.y = edge(anchors_.bottom, area.y, area.h) + pivot_.y * size.y;
  } else if (anchors_.top.enabled) {
    position.y = edge(anchors_.top, area.y, area.h) - (1.0f - pivot_.y) * size.y;
  }
  // The setters keep the finite and whole-unit rules, and the geometry hook runs only if the size
  // really changed.
  SetSize(size);
  SetLocalPosition(position);
}

void Widget::SetAlpha(float alpha) {
  alpha_ = std::isnan(alpha) ? 0.0f : Clamp01(alpha);
}

float Widget::FinalAlpha() const {
  float alpha = 1.0f;
  for (const Widget* widget = this; widget != nullptr; widget = widget->parent_) {
    alpha *= widget->alpha_;
  }
  return alpha;
}

void Widget::SendClick() {
  if (!AcceptsClick()) {
    return;
  }
  // The handler may free this widget, and the listeners are its members, so the reference is
  // checked before touching them. The other Send methods do the same.
  const WidgetRef self(this);
  OnClick();
  if (self) {
    on_click.Invoke();
  }
}

void Widget::SendPress(bool pressed) {
  const WidgetRef self(this);
  OnPress(pressed);
  if (self) {
    on_press.Invoke(pressed);
  }
}

void Widget::SendHover(bool hovered) {
  const WidgetRef self(this);
  OnHover(hovered);
  if (self) {
    on_hover.Invoke(hovered);
  }
}

void Widget::SendDrag(const DragEvent& drag) {
  const WidgetRef self(this);
  OnDrag(drag);
  if (self) {
    on_drag.Invoke(drag);
  }
}

void Widget::RemoveTweens() {
  if (updating_tweens_) {
    // Clearing at once would free the tween whose listener is making this call.
    clear_tweens_ = true;
    return;
  }
  tweens_.clear();
}

void Widget::Update(float scaled_dt, float unscaled_dt) {
  updating_tweens_ = true;
  // Indexed, with the size read again each pass, because a listener may add tweens and reallocate
  // the vector; an added one is already updated in this pass. A pending clear ends the loop early.
  for (size_t i = 0; i < tweens_.size() && !clear_tweens_; ++i) {
    tweens_[i]->Update(scaled_dt, unscaled_dt);
  }
  updating_tweens_ = false;
  if (clear_tweens_) {
    clear_tweens_ = false;
    tweens_.clear();
  }
}

void Widget::Draw(const UiDrawContext& /*context*/) const {}

bool Widget::TakeDrag(const DragEvent& /*drag*/) {
  return false;
}

}  // namespace kestrel
