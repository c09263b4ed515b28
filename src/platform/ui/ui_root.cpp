/*
 * Runs a widget tree as a screen-sized interface: it converts between pixels and interface units,
 * updates and draws the tree, and routes pointers, navigation and text to widgets. Interface units
 * have their origin at the screen centre with y up, while pixels start at the top-left with y
 * down. DrawOrder is the common base: drawing walks it forward, hit testing backward, and
 * navigation searches it for candidates. Hover, selection and pressed pointers are held as
 * WidgetRefs and fetched again after messages, because a handler may destroy widgets or change
 * this state.
 */
#include "platform/ui/ui_root.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_layout.h"

namespace kestrel {
namespace {

// Shared by all roots, so blocking input stops every interface at once.
bool g_input_blocked = false;

// Also turns away NaN and infinity, which keeps the divisions by screen and active height well
// defined.
float PositiveOr(float value, float fallback) {
  return std::isfinite(value) && value > 0.0f ? value : fallback;
}

}  // namespace

// Both text and localization may be null. The active height has to be set before SetScreenSize,
// which derives the root's size from it.
UiRoot::UiRoot(std::string name, float active_height, Vector2 screen_pixels, TextShaper* text,
               Localization* localization)
    : Widget(std::move(name)),
      active_height_(PositiveOr(active_height, 1080.0f)),
      text_(text),
      localization_(localization) {
  SetScreenSize(screen_pixels);
  if (localization_ != nullptr) {
    // The callback captures this, so the destructor must remove it, and the localization object
    // has to outlive the root.
    language_listener_ = localization_->AddListener([this] { NotifyLanguage(*this); });
  }
}

UiRoot::~UiRoot() {
  if (localization_ != nullptr) {
    localization_->RemoveListener(language_listener_);
  }
}

// Changes only the root's own rectangle; call UpdateAllAnchors afterwards, as RouteInput does, to
// refit the widgets below. The centred pivot goes with the centred origin used by the conversions.
void UiRoot::SetScreenSize(Vector2 pixels) {
  screen_ = {PositiveOr(pixels.x, 1.0f), PositiveOr(pixels.y, 1.0f)};
  SetPivot({0.5f, 0.5f});
  SetSize(VirtualSize());
}

// An unusable height keeps the previous one. As with SetScreenSize, anchors are not updated here.
void UiRoot::SetActiveHeight(float units) {
  active_height_ = PositiveOr(units, active_height_);
  SetSize(VirtualSize());
}

// Height is fixed and width follows the screen's shape: 2400x1080 pixels with an active height of
// 720 gives 1600x720 units.
Vector2 UiRoot::VirtualSize() const {
  return {active_height_ * screen_.x / screen_.y, active_height_};
}

float UiRoot::PixelsPerUnit() const {
  return screen_.y / active_height_;
}

Vector2 UiRoot::ScreenToInterface(Vector2 pixel) const {
  const float ppu = PixelsPerUnit();
  return {(pixel.x - screen_.x * 0.5f) / ppu, (screen_.y * 0.5f - pixel.y) / ppu};
}

Vector2 UiRoot::InterfaceToScreen(Vector2 point) const {
  const float ppu = PixelsPerUnit();
  return {point.x * ppu + screen_.x * 0.5f, screen_.y * 0.5f - point.y * ppu};
}

// Scales the interface rectangle to -1..1 on both axes: at a width of 1920, x = 960 maps to 960 *
// 2 / 1920 = 1.
Matrix4x4 UiRoot::CameraProjection() const {
  const Vector2 size = VirtualSize();
  Matrix4x4 projection = Matrix4x4::Identity();
  projection(0, 0) = 2.0f / size.x;
  projection(1, 1) = 2.0f / size.y;
  projection(2, 2) = -0.001f;
  return projection;
}

std::optional<Vector3> UiRoot::ProjectWorldPoint(const Matrix4x4& view_projection, Vector3 world,
                                                 const Widget* space) const {
  const Vector4 clip = view_projection * Vector4(world, 1.0f);
  // Points at or behind the camera have no place on screen. The negated comparison rejects a NaN w
  // too.
  if (!(clip.w > 1e-6f) || !std::isfinite(clip.x) || !std::isfinite(clip.y)) {
    return std::nullopt;
  }
  const Vector2 size = VirtualSize();
  // After the divide by w, the range -1..1 spans the full interface: 0.5 at a width of 1920 lands
  // 480 units right of centre.
  Vector2 point{clip.x / clip.w * size.x * 0.5f, clip.y / clip.w * size.y * 0.5f};
  if (space != nullptr) {
    point = space->InterfaceToLocal(point);
  }
  return Vector3(point.x, point.y, 0.0f);
}

// Scales by the current width: 100 units on a 1440-unit-wide interface become 75.
float UiRoot::ScaleByWidth(float units_at_1920) const {
  return units_at_1920 * VirtualSize().x / 1920.0f;
}

void UiRoot::SetSafeArea(const UiRect& pixels) {
  safe_area_ = pixels;
}

// Until SetSafeArea is called, the whole screen counts as safe, in pixels.
UiRect UiRoot::SafeArea() const {
  return safe_area_ ? *safe_area_ : UiRect{0.0f, 0.0f, screen_.x, screen_.y};
}

// Parents go first, so a child anchored to its parent reads the parent's updated rectangle.
void UiRoot::AnchorTree(Widget& widget) {
  widget.UpdateAnchors();
  for (size_t i = 0; i < widget.children_.size(); ++i) {
    AnchorTree(*widget.children_[i]);
  }
}

void UiRoot::UpdateAllAnchors() {
  AnchorTree(*this);
}

// An inactive widget stops the walk, so nothing beneath it advances. Children are visited by index
// with the size read again each time, because an Update that adds a child could invalidate
// iterators.
void UiRoot::UpdateTree(Widget& widget, float scaled_dt, float unscaled_dt) {
  if (!widget.ActiveSelf()) {
    return;
  }
  widget.Update(scaled_dt, unscaled_dt);
  for (size_t i = 0; i < widget.children_.size(); ++i) {
    UpdateTree(*widget.children_[i], scaled_dt, unscaled_dt);
  }
}

void UiRoot::UpdateFrame(float scaled_dt, float unscaled_dt) {
  UpdateTree(*this, scaled_dt, unscaled_dt);
  // Destroyed widgets are swept after the walk, so none is removed while UpdateTree is still
  // inside it. The count is copied before sweeping, so a request that arrives during the sweep
  // triggers another next frame.
  if (swept_requests_ != destroy_requests_) {
    swept_requests_ = destroy_requests_;
    RemoveDestroyed();
  }
}

// Reaches inactive widgets too, so hidden parts already have the new language when they are shown.
void UiRoot::NotifyLanguage(Widget& widget) {
  widget.OnLanguageChanged();
  for (size_t i = 0; i < widget.children_.size(); ++i) {
    NotifyLanguage(*widget.children_[i]);
  }
}

// A widget that is inactive or does not show hides its whole subtree, whatever the state of its
// children.
void UiRoot::CollectShown(const Widget& widget, std::vector<const Widget*>& out) const {
  if (!widget.ActiveSelf() || !widget.Shows()) {
    return;
  }
  out.push_back(&widget);
  for (const auto& child : widget.children_) {
    CollectShown(*child, out);
  }
}

std::vector<const Widget*> UiRoot::DrawOrder() const {
  std::vector<const Widget*> order;
  CollectShown(*this, order);
  // The sort has to be stable: widgets of equal depth keep tree order, with parents behind their
  // children and earlier siblings behind later ones.
  std::stable_sort(order.begin(), order.end(),
                   [](const Widget* a, const Widget* b) { return a->Depth() < b->Depth(); });
  return order;
}

// Starts at the parent, since a clipping widget does not clip itself. The point is tested in each
// ancestor's own space, so a rotated clip area is matched exactly, whereas ScissorFor uses its
// upright bounding box.
bool UiRoot::InsideClipping(const Widget& widget, Vector2 point) const {
  for (const Widget* above = widget.Parent(); above != nullptr; above = above->Parent()) {
    if (above->Clips() && !above->LocalRect().Contains(above->InterfaceToLocal(point))) {
      return false;
    }
  }
  return true;
}

// The result stays disabled when no ancestor clips. Otherwise it is the overlap of all clipping
// ancestors, in whole screen pixels.
UiScissor UiRoot::ScissorFor(const Widget& widget) const {
  UiScissor scissor;
  UiRect area;
  for (const Widget* above = widget.Parent(); above != nullptr; above = above->Parent()) {
    if (!above->Clips()) {
      continue;
    }
    Vector2 corners[4];
    above->InterfaceCorners(corners);
    float left = corners[0].x;
    float right = corners[0].x;
    float bottom = corners[0].y;
    float top = corners[0].y;
    // The upright box around all four corners is needed because a rotated or mirrored ancestor can
    // have any corner as its leftmost or lowest.
    for (const Vector2& corner : corners) {
      left = std::fmin(left, corner.x);
      right = std::fmax(right, corner.x);
      bottom = std::fmin(bottom, corner.y);
      top = std::fmax(top, corner.y);
    }
    const UiRect rect{left, bottom, right - left, top - bottom};
    // enabled doubles as the marker for the first clipping ancestor, which sets the area; the
    // later ones can only shrink it.
    area = scissor.enabled ? area.Intersect(rect) : rect;
    scissor.enabled = true;
  }
  if (scissor.enabled) {
    // y points up in the area, so its top edge is y + h. Rounding goes outward to keep partly
    // covered pixels: 10.4 to 20.2 becomes x 10 and width 11.
    const Vector2 top_left = InterfaceToScreen({area.x, area.y + area.h});
    const Vector2 bottom_right = InterfaceToScreen({area.x + area.w, area.y});
    scissor.x = static_cast<int>(std::floor(top_left.x));
    scissor.y = static_cast<int>(std::floor(top_left.y));
    scissor.w = std::max(0, static_cast<int>(std::ceil(bottom_right.x)) - scissor.x);
    scissor.h = std::max(0, static_cast<int>(std::ceil(bottom_right.y)) - scissor.y);
  }
  return scissor;
}

void UiRoot::BuildDrawList(UiDrawList& list) const {
  list.Clear();
  const float ppu = PixelsPerUnit();
  // InterfaceToScreen as a matrix, so it can be combined with each widget's own transform.
  const Affine2D to_pixels{ppu, 0.0f, 0.0f, -ppu, screen_.x * 0.5f, screen_.y * 0.5f};
  const std::vector<const Widget*> order = DrawOrder();
  // Every widget prepares before the first one draws, so no quad is emitted until all preparation
  // is done.
  for (const Widget* widget : order) {
    widget->PrepareDraw();
  }
  for (const Widget* widget : order) {
    UiDrawContext context;
    context.list = &list;
    context.root = this;
    context.atlas = text_ != nullptr ? &text_->Atlas() : nullptr;
    context.local_to_pixels = to_pixels * widget->InterfaceMatrix();
    context.alpha = widget->FinalAlpha();
    context.scissor = ScissorFor(*widget);
    if (context.alpha > 0.0f) {
      widget->Draw(context);
      // The outline goes out right after its widget, so widgets later in the order can cover it.
      if (widget == FocusMarked()) {
        DrawFocusOutline(context, *widget);
      }
    }
  }
}

// Only a selection made through SetFocus is marked; pressing a widget with a pointer selects it
// without an outline.
const Widget* UiRoot::FocusMarked() const {
  const Widget* selected = selected_.Get();
  if (!focus_by_keys_ || selected == nullptr || !selected->Navigable() || !selected->Shown()) {
    return nullptr;
  }
  return selected;
}

void UiRoot::DrawFocusOutline(const UiDrawContext& context, const Widget& widget) const {
  // The thickness is kept in pixels: turned into the widget's own units along each axis.
  const auto units = [&](Vector2 axis) {
    const float pixels = context.local_to_pixels.ApplyVector(axis).Length();
    // Where one local unit covers 2 pixels, a 3-pixel outline is 1.5 units thick. An axis scaled
    // to nothing gets no thickness instead of a division by zero.
    return pixels > 1e-6f ? focus_outline_pixels / pixels : 0.0f;
  };
  const float tx = units({1.0f, 0.0f});
  const float ty = units({0.0f, 1.0f});
  const UiRect r = widget.LocalRect();
  const UiRect uv{0.0f, 0.0f, 1.0f, 1.0f};
  // The top and bottom strips include the corners and the side strips fit between them, so nothing
  // overlaps and a translucent colour is not blended twice.
  const UiRect sides[4] = {{r.x - tx, r.y - ty, r.w + 2.0f * tx, ty},
                           {r.x - tx, r.y + r.h, r.w + 2.0f * tx, ty},
                           {r.x - tx, r.y, tx, r.h},
                           {r.x + r.w, r.y, tx, r.h}};
  for (const UiRect& side : sides) {
    context.Quad(side, uv, focus_outline_color, kUiWhiteTexture);
  }
}

// Walks the draw order backward, so the frontmost widget under the point wins. Widgets without a
// hit area let the point through to what lies behind.
Widget* UiRoot::HitTest(Vector2 point) const {
  const std::vector<const Widget*> order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Widget& widget = **it;
    if (widget.HasHitArea() && widget.LocalRect().Contains(widget.InterfaceToLocal(point)) &&
        InsideClipping(widget, point)) {
      return const_cast<Widget*>(&widget);
    }
  }
  return nullptr;
}

void UiRoot::SetInputBlocked(bool blocked) {
  g_input_blocked = blocked;
}

bool UiRoot::InputBlocked() {
  return g_input_blocked;
}

void UiRoot::PointerDown(int pointer, Vector2 pixel) {
  if (g_input_blocked) {
    return;
  }
  const Vector2 point = ScreenToInterface(pixel);
  Widget* hit = HitTest(point);
  pointer_position_ = point;
  PointerState& state = pointers_[pointer];
  // Filled in before any message is sent: a handler that calls ClearFocus empties the map and
  // would leave this reference dangling.
  state = PointerState{WidgetRef(hit), point, false};
  if (pointer == kMousePointer) {
    SetHovered(hit);
  }
  if (hit != nullptr) {
    selected_ = WidgetRef(hit);
    focus_by_keys_ = false;
    // Set only while the press message runs, so code called from it can tell which widget is being
    // pressed.
    press_target_ = hit;
    hit->SendPress(true);
    press_target_ = nullptr;
  }
}

// A pointer with no recorded press only matters if it is the mouse, which then updates hover.
// Otherwise the movement since the last call goes to the pressed widget as a drag, even when the
// pointer has left it.
void UiRoot::PointerMove(int pointer, Vector2 pixel) {
  if (g_input_blocked) {
    return;
  }
  auto found = pointers_.find(pointer);
  if (found == pointers_.end()) {
    if (pointer == kMousePointer) {
      MouseMove(pixel);
    }
    return;
  }
  const Vector2 point = ScreenToInterface(pixel);
  pointer_position_ = point;
  const Vector2 delta = point - found->second.last;
  found->second.last = point;
  Widget* pressed = found->second.pressed.Get();
  if (pressed == nullptr || delta == Vector2::Zero()) {
    return;
  }
  const WidgetRef pressed_ref(pressed);
  const DragEvent drag{delta, point};
  pressed->SendDrag(drag);
  // Offers the drag to the pressed widget and then each ancestor until one takes it. The walk
  // starts from the ref because SendDrag may have destroyed the widget.
  for (Widget* widget = pressed_ref.Get(); widget != nullptr; widget = widget->Parent()) {
    if (widget->TakeDrag(drag)) {
      // The map may have changed inside the messages; look the pointer up again.
      if (auto again = pointers_.find(pointer); again != pointers_.end()) {
        again->second.dragged_view = true;
      }
      break;
    }
  }
}

void UiRoot::PointerUp(int pointer, Vector2 pixel) {
  auto found = pointers_.find(pointer);
  if (found == pointers_.end()) {
    return;
  }
  // Copied and erased before any message, so handlers find the pointer already released. The entry
  // goes even when input is blocked, which keeps a stale press from surviving the block.
  const PointerState state = found->second;
  pointers_.erase(found);
  if (g_input_blocked) {
    return;
  }
  Widget* pressed = state.pressed.Get();
  if (pressed == nullptr) {
    return;
  }
  pressed->SendPress(false);
  pressed = state.pressed.Get();
  // A click needs the widget to have survived its release message, no ancestor or the widget
  // itself to have taken the drag, and the pointer to be over the same widget still.
  if (pressed != nullptr && !state.dragged_view && HitTest(ScreenToInterface(pixel)) == pressed) {
    pressed->SendClick();
  }
}

// Ends the press like PointerUp but never clicks.
void UiRoot::PointerCancel(int pointer) {
  auto found = pointers_.find(pointer);
  if (found == pointers_.end()) {
    return;
  }
  const WidgetRef pressed = found->second.pressed;
  pointers_.erase(found);
  if (Widget* widget = pressed.Get(); widget != nullptr && !g_input_blocked) {
    widget->SendPress(false);
  }
}

void UiRoot::MouseMove(Vector2 pixel) {
  if (g_input_blocked) {
    return;
  }
  SetHovered(HitTest(ScreenToInterface(pixel)));
}

void UiRoot::SetHovered(Widget* widget) {
  Widget* old = hovered_.Get();
  if (old == widget) {
    return;
  }
  // Stored before the messages, so a handler that moves the hover again works from the new state.
  // The check below then skips the entering message if that happened.
  hovered_ = WidgetRef(widget);
  if (old != nullptr) {
    old->SendHover(false);
  }
  if (widget != nullptr && hovered_.Get() == widget) {
    widget->SendHover(true);
  }
}

// Key focus moves hover along with the selection, so the widget gets the same hover messages as
// under a mouse.
void UiRoot::SetFocus(Widget* widget) {
  SetHovered(widget);
  selected_ = WidgetRef(widget);
  focus_by_keys_ = widget != nullptr;
}

// Forgets held pointers too: a later PointerUp finds no entry and sends neither release nor click.
void UiRoot::ClearFocus() {
  SetHovered(nullptr);
  selected_ = WidgetRef();
  pointers_.clear();
}

// Without a usable selection, the first press in any direction selects the first navigable widget
// in draw order. After that an explicit link wins, and the nearest widget that way is the
// fallback.
void UiRoot::Navigate(NavigationDirection direction) {
  if (g_input_blocked) {
    return;
  }
  Widget* current = selected_.Get();
  if (current == nullptr || !current->Navigable() || !current->Shown()) {
    for (const Widget* widget : DrawOrder()) {
      if (widget->Navigable()) {
        SetFocus(const_cast<Widget*>(widget));
        return;
      }
    }
    return;
  }
  const NavigationLinks& links = current->Navigation();
  const WidgetRef* link = &links.up;
  switch (direction) {
    case NavigationDirection::kUp:
      link = &links.up;
      break;
    case NavigationDirection::kDown:
      link = &links.down;
      break;
    case NavigationDirection::kLeft:
      link = &links.left;
      break;
    case NavigationDirection::kRight:
      link = &links.right;
      break;
  }
  Widget* next = link->Get();
  // A link may point to a widget that is gone, hidden or in another root's tree; each case falls
  // back to the position search.
  if (next == nullptr || !next->Shown() || next->Root() != this) {
    next = NearestNavigable(*current, direction);
  }
  if (next != nullptr) {
    SetFocus(next);
  }
}

Widget* UiRoot::NearestNavigable(const Widget& from, NavigationDirection direction) const {
  Vector2 way{0.0f, 1.0f};
  switch (direction) {
    case NavigationDirection::kUp:
      break;
    case NavigationDirection::kDown:
      way = {0.0f, -1.0f};
      break;
    case NavigationDirection::kLeft:
      way = {-1.0f, 0.0f};
      break;
    case NavigationDirection::kRight:
      way = {1.0f, 0.0f};
      break;
  }
  const auto centre = [](const Widget& widget) {
    const UiRect r = widget.LocalRect();
    return widget.LocalToInterface({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
  };
  const Vector2 start = centre(from);
  Widget* best = nullptr;
  float best_score = 0.0f;
  for (const Widget* widget : DrawOrder()) {
    if (widget == &from || !widget->Navigable()) {
      continue;
    }
    const Vector2 offset = centre(*widget) - start;
    // way has length 1, so the dot product gives the distance ahead and the cross product the
    // distance to the side, both in interface units.
    const float along = offset.x * way.x + offset.y * way.y;
    const float across = std::fabs(offset.x * way.y - offset.y * way.x);
    // Only what lies ahead within 45 degrees either side; straight ahead beats off to one side.
    if (!(along > 0.5f) || across > along) {
      continue;
    }
    // Sideways distance counts double: a widget 100 ahead and 40 aside scores 180 and loses to one
    // 150 straight ahead. On a tie the earlier in draw order stays.
    const float score = along + 2.0f * across;
    if (best == nullptr || score < best_score) {
      best = const_cast<Widget*>(widget);
      best_score = score;
    }
  }
  return best;
}

// Sends the click alone, with no press or release around it.
void UiRoot::Submit() {
  if (g_input_blocked) {
    return;
  }
  if (Widget* selected = selected_.Get(); selected != nullptr && selected->Shown()) {
    selected->SendClick();
  }
}

void UiRoot::TypeText(std::string_view utf8) {
  if (g_input_blocked) {
    return;
  }
  // Text goes nowhere unless the selected widget is a TextInput that is shown.
  if (auto* input = selected_.As<TextInput>(); input != nullptr && input->Shown()) {
    input->Insert(utf8);
  }
}

void UiRoot::Backspace() {
  if (g_input_blocked) {
    return;
  }
  if (auto* input = selected_.As<TextInput>(); input != nullptr && input->Shown()) {
    input->DeleteBack();
  }
}

// Registering a name again replaces its method.
void UiRoot::RegisterMethod(std::string name, std::function<void()> method) {
  methods_[std::move(name)] = std::move(method);
}

bool UiRoot::InvokeMethod(std::string_view name) const {
  auto found = methods_.find(std::string(name));
  // An entry holding an empty function counts as missing, since calling it would throw.
  if (found == methods_.end() || !found->second) {
    Log::Warning("[UI] no method named \"{0}\" is registered on root {1}", name, Name());
    return false;
  }
  found->second();
  return true;
}

}  // namespace kestrel
