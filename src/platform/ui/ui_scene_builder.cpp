/*
 * Turns a parsed scene description, or a scene file on disk, into a live widget tree. A builder
 * walks the object tree depth first: for one object it picks the widget kind, creates the widget,
 * hands it to its parent, applies transform and JSON fields, then descends into the children. A
 * field reader wraps one component's JSON, so that bad values and misspelt names are logged and
 * the build carries on with the widget's defaults. Navigation links name their targets by id and a
 * target may come later in the file, so they are queued during the walk and must be resolved after
 * it. Layout files pulled in by an include get a builder of their own, with separate ids and
 * links.
 */
#include "platform/ui/ui_scene_builder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_description.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_input.h"
#include "platform/ui/tween.h"

namespace kestrel {
namespace {

using Json = nlohmann::json;

// A kind added here also needs a branch in MakeWidget, or it is built as a plain Widget, and its
// own fields need reading in ApplyKind, or they are logged as unknown.
constexpr const char* kWidgetKinds[] = {"UiPanel",      "UiLabel",  "UiSprite",      "UiTexture",
                                        "UiButton",     "UiSlider", "UiProgressBar", "UiTextInput",
                                        "UiScrollView", "UiGrid",   "UiWidget",      "UiInclude"};

// Deep enough for panels inside screens inside menus; deeper means a file includes itself.
constexpr int kMaxIncludeDepth = 8;

// Components of other kinds are passed over by KindOf without a log line, so an object may carry
// them beside its widget kind. UiRoot is matched apart from the table but still counts as a widget
// kind.
bool IsWidgetKind(const std::string& kind) {
  for (const char* known : kWidgetKinds) {
    if (kind == known) {
      return true;
    }
  }
  return kind == "UiRoot";
}

// Reads the fields of one component, reporting each problem once with where it was.
class FieldReader {
 public:
  FieldReader(const SceneDescription& scene, const ObjectDescription& object,
              const ComponentDescription& component)
      : scene_(scene), object_(object), component_(component) {
    // The map holds pointers into the component's own values, not copies, so the component has to
    // outlive the reader.
    for (const auto& [name, value] : component.fields) {
      fields_[name] = &value;
    }
  }
  // Runs after the caller has asked for the fields it understands; what is left over was never
  // asked for and is probably misspelt. The reader's scope therefore decides when this is logged,
  // and a field read after that scope ends would be reported as unknown.
  ~FieldReader() {
    for (const auto& [name, value] : fields_) {
      if (used_.count(name) == 0) {
        Problem(name, "unknown field; ignored");
      }
    }
  }
  // A copy would run the destructor's check a second time and log the same unknown fields twice.
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  // The field may be a path into a nested value: a bad left edge on a button is logged as
  // "UiButton.anchors.left".
  void Problem(const std::string& field, const std::string& message) const {
    Log::Error("[UI] {0}: object \"{1}\": field \"{2}.{3}\": {4}", scene_.file, object_.path,
               component_.kind, field, message);
  }
  // Marks the name as understood even when the value later proves to be the wrong type, so a bad
  // value gets its own message and not a second one about an unknown field. Returns null when the
  // field is absent, which callers take as "keep the default".
  const Json* Get(const std::string& field) {
    used_[field] = true;
    auto found = fields_.find(field);
    return found == fields_.end() ? nullptr : found->second;
  }
  // Like the other typed readers below, calls `apply` at once and at most once: for a present
  // value of the right type. An absent field is silent and a wrong one is logged, and both leave
  // the widget as it was. Because the call is immediate, the lambdas may capture locals by
  // reference.
  void Bool(const std::string& field, const std::function<void(bool)>& apply) {
    if (const Json* value = Get(field)) {
      value->is_boolean() ? apply(value->get<bool>()) : Problem(field, "expected true or false");
    }
  }
  void Number(const std::string& field, const std::function<void(float)>& apply) {
    if (const Json* value = Get(field)) {
      if (value->is_number() && std::isfinite(value->get<double>())) {
        apply(value->get<float>());
      } else {
        Problem(field, "expected a number");
      }
    }
  }
  void String(const std::string& field, const std::function<void(const std::string&)>& apply) {
    if (const Json* value = Get(field)) {
      value->is_string() ? apply(value->get<std::string>()) : Problem(field, "expected a string");
    }
  }
  // Needs an array of exactly `count` finite numbers. The length is checked before anything is
  // written, but a bad element further in leaves the earlier ones in `out`, so callers must not
  // use `out` after a false result.
  bool Floats(const Json& value, size_t count, float* out) const {
    if (!value.is_array() || value.size() != count) {
      return false;
    }
    for (size_t i = 0; i < count; ++i) {
      if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) {
        return false;
      }
      out[i] = value[i].get<float>();
    }
    return true;
  }
  void Vec2(const std::string& field, const std::function<void(Vector2)>& apply) {
    if (const Json* value = Get(field)) {
      float v[2];
      Floats(*value, 2, v) ? apply({v[0], v[1]}) : Problem(field, "expected [x, y]");
    }
  }
  bool ReadColor(const Json& value, Color& color) const {
    float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The order lets alpha default to 1. For [0.5, 0.2, 0] the four-number attempt fails on length
    // without touching `v`, then the three-number attempt fills the first three, giving (0.5, 0.2,
    // 0, 1). On failure `color` is left unchanged.
    if (Floats(value, 4, v) || Floats(value, 3, v)) {
      color = {v[0], v[1], v[2], v[3]};
      return true;
    }
    return false;
  }
  void ColorField(const std::string& field, const std::function<void(Color)>& apply) {
    if (const Json* value = Get(field)) {
      Color color;
      ReadColor(*value, color) ? apply(color)
                               : Problem(field, "expected [r, g, b] or [r, g, b, a]");
    }
  }
  template <typename E>
  void Choice(const std::string& field, std::initializer_list<std::pair<const char*, E>> choices,
              const std::function<void(E)>& apply) {
    // The match is exact and case-sensitive. A value that is not a string and a string outside the
    // list end at the same message, and neither calls `apply`.
    if (const Json* value = Get(field)) {
      if (value->is_string()) {
        for (const auto& [name, choice] : choices) {
          if (value->get<std::string>() == name) {
            apply(choice);
            return;
          }
        }
      }
      Problem(field, "not one of the allowed words");
    }
  }

 private:
  const SceneDescription& scene_;
  const ObjectDescription& object_;
  const ComponentDescription& component_;
  std::unordered_map<std::string, const Json*> fields_;
  std::unordered_map<std::string, bool> used_;
};

// One navigation link waiting for its target. `links` points inside the `from` widget and `side`
// selects the member to fill, so the widget has to stay alive until ResolveLinks has run. `where`
// is kept for the error message.
struct PendingLink {
  Widget* from;
  NavigationLinks* links;
  WidgetRef NavigationLinks::*side;
  std::string target_id;
  std::string where;
};

// Builds the widgets of one description. Ids and pending links gather here over the whole walk, so
// one builder must serve the entire file, and ResolveLinks has to follow the last BuildChildren
// call.
class Builder {
 public:
  explicit Builder(const SceneDescription& scene, int depth = 0) : scene_(scene), depth_(depth) {}

  // UiWidget and UiInclude have no branch and end as a plain Widget. So does UiRoot, which is how
  // a root nested in another root becomes an ordinary widget; the real root is made in
  // BuildUiFromScene.
  std::unique_ptr<Widget> MakeWidget(const ObjectDescription& object, const std::string& kind) {
    if (kind == "UiPanel")
      return std::make_unique<Panel>(object.name);
    if (kind == "UiLabel")
      return std::make_unique<Label>(object.name);
    if (kind == "UiSprite")
      return std::make_unique<Sprite>(object.name);
    if (kind == "UiTexture")
      return std::make_unique<TextureWidget>(object.name);
    if (kind == "UiButton")
      return std::make_unique<Button>(object.name);
    if (kind == "UiSlider")
      return std::make_unique<Slider>(object.name);
    if (kind == "UiProgressBar")
      return std::make_unique<ProgressBar>(object.name);
    if (kind == "UiTextInput")
      return std::make_unique<TextInput>(object.name);
    if (kind == "UiScrollView")
      return std::make_unique<ScrollView>(object.name);
    if (kind == "UiGrid")
      return std::make_unique<GridLayout>(object.name);
    return std::make_unique<Widget>(object.name);
  }

  void ApplyObject(const ObjectDescription& object, Widget& widget) {
    widget.SetActive(object.active);
    // The description is three-dimensional and the interface is flat: x and y of position and
    // scale are taken, along with the rotation about z, and the rest is dropped.
    widget.SetLocalPosition({object.position[0], object.position[1]});
    widget.SetRotation(object.rotation[2]);
    widget.SetScale({object.scale[0], object.scale[1]});
    // Objects without an id cannot be link targets. If two objects in one file share an id, the
    // later one in the walk replaces the earlier.
    if (!object.id.empty()) {
      by_id_[object.id] = &widget;
    }
  }

  void ApplyCommon(FieldReader& fields, Widget& widget) {
    fields.Vec2("size", [&](Vector2 v) { widget.SetSize(v); });
    fields.Vec2("pivot", [&](Vector2 v) { widget.SetPivot(v); });
    // Whole-number settings arrive as JSON numbers and the cast cuts the fraction: 2.9 becomes
    // depth 2.
    fields.Number("depth", [&](float v) { widget.SetDepth(static_cast<int>(v)); });
    fields.ColorField("color", [&](Color c) { widget.SetColor(c); });
    fields.Number("alpha", [&](float v) { widget.SetAlpha(v); });
    fields.Bool("hit_area", [&](bool v) { widget.SetHitArea(v); });
    fields.Bool("clip", [&](bool v) { widget.SetClipping(v); });
    // Anchors, navigation and tweens are nested values that the typed readers cannot check, so
    // they are fetched raw and each helper validates its own shape.
    if (const Json* anchors = fields.Get("anchors")) {
      ApplyAnchors(fields, *anchors, widget);
    }
    if (const Json* navigation = fields.Get("navigation")) {
      ApplyNavigation(fields, *navigation, widget);
    }
    if (const Json* tweens = fields.Get("tweens")) {
      ApplyTweens(fields, *tweens, widget);
    }
  }

  void ApplyAnchors(FieldReader& fields, const Json& anchors, Widget& widget) {
    if (!anchors.is_object()) {
      fields.Problem("anchors", "expected an object of edges");
      return;
    }
    // Starts from default anchors and replaces the widget's whole set at the end. An edge that is
    // missing or malformed keeps its default, while the good edges beside it still apply.
    Anchors result;
    const std::pair<const char*, AnchorSide Anchors::*> sides[] = {{"left", &Anchors::left},
                                                                   {"right", &Anchors::right},
                                                                   {"bottom", &Anchors::bottom},
                                                                   {"top", &Anchors::top}};
    for (const auto& [name, value] : anchors.items()) {
      bool known = false;
      for (const auto& [side_name, side] : sides) {
        float v[2];
        if (name == side_name) {
          known = true;
          if (fields.Floats(value, 2, v)) {
            // Switches the edge on with its two numbers: "left": [0, 20] stores {true, 0, 20}, a
            // relative part of 0 and an offset of 20.
            result.*side = {true, v[0], v[1]};
          } else {
            fields.Problem("anchors." + name, "expected [relative, offset]");
          }
        }
      }
      if (!known) {
        fields.Problem("anchors." + name, "not an edge");
      }
    }
    widget.SetAnchors(result);
  }

  void ApplyNavigation(FieldReader& fields, const Json& navigation, Widget& widget) {
    if (!navigation.is_object()) {
      fields.Problem("navigation", "expected an object of directions");
      return;
    }
    // The presence of the object is enough to make the widget navigable, even when it is empty.
    // With {} no link is stored, and UiRoot::Navigate then falls back to the nearest navigable
    // widget in the pressed direction.
    widget.SetNavigable(true);
    const std::pair<const char*, WidgetRef NavigationLinks::*> sides[] = {
        {"up", &NavigationLinks::up},
        {"down", &NavigationLinks::down},
        {"left", &NavigationLinks::left},
        {"right", &NavigationLinks::right}};
    for (const auto& [name, value] : navigation.items()) {
      bool known = false;
      for (const auto& [side_name, side] : sides) {
        if (name != side_name) {
          continue;
        }
        known = true;
        if (value.is_object() && value.contains("object") && value["object"].is_string()) {
          // The target may not have been built yet, so its id is recorded here and looked up in
          // ResolveLinks.
          links_.push_back({&widget, &widget.Navigation(), side, value["object"].get<std::string>(),
                            "navigation." + name});
        } else {
          fields.Problem("navigation." + name, "expected {\"object\": \"<id>\"}");
        }
      }
      if (!known) {
        fields.Problem("navigation." + name, "not a direction");
      }
    }
  }

  void ApplyTweens(FieldReader& fields, const Json& tweens, Widget& widget) {
    if (!tweens.is_array()) {
      fields.Problem("tweens", "expected a list");
      return;
    }
    for (size_t i = 0; i < tweens.size(); ++i) {
      const Json& t = tweens[i];
      const std::string where = "tweens[" + std::to_string(i) + "]";
      // Type, from and to are required. A faulty entry is logged with its index and skipped, so
      // the remaining tweens in the list are still added.
      if (!t.is_object() || !t.contains("type") || !t["type"].is_string() || !t.contains("from") ||
          !t.contains("to")) {
        fields.Problem(where, "expected {\"type\", \"from\", \"to\", ...}");
        continue;
      }
      const std::string type = t["type"].get<std::string>();
      const float duration = t.value("duration", 1.0f);
      Tween* tween = nullptr;
      float a[4];
      float b[4];
      Color from;
      Color to;
      // Each branch tests the type word together with the shape of both ends. A known type with
      // wrong values, such as "scale" from a single number, therefore matches nothing, leaves
      // `tween` null and is reported below before anything was added to the widget.
      if (type == "alpha" && t["from"].is_number() && t["to"].is_number()) {
        tween =
            &widget.AddTween<TweenAlpha>(t["from"].get<float>(), t["to"].get<float>(), duration);
      } else if ((type == "position" || type == "scale") && fields.Floats(t["from"], 2, a) &&
                 fields.Floats(t["to"], 2, b)) {
        if (type == "position") {
          tween =
              &widget.AddTween<TweenPosition>(Vector2{a[0], a[1]}, Vector2{b[0], b[1]}, duration);
        } else {
          tween = &widget.AddTween<TweenScale>(Vector2{a[0], a[1]}, Vector2{b[0], b[1]}, duration);
        }
      } else if (type == "color" && fields.ReadColor(t["from"], from) &&
                 fields.ReadColor(t["to"], to)) {
        tween = &widget.AddTween<TweenColor>(from, to, duration);
      }
      if (tween == nullptr) {
        fields.Problem(where, "unknown type or values of the wrong shape");
        continue;
      }
      // Settings common to all tween types are written after creation. An entry giving just type,
      // from and to runs for 1 with no delay, follows the time scale and plays once; a style other
      // than loop or pingpong also plays once.
      tween->delay = t.value("delay", 0.0f);
      tween->ignore_time_scale = t.value("real_time", false);
      const std::string style = t.value("style", std::string("once"));
      tween->style = style == "loop"       ? TweenStyle::kLoop
                     : style == "pingpong" ? TweenStyle::kPingPong
                                           : TweenStyle::kOnce;
    }
  }

  void ApplyLabel(FieldReader& fields, Label& label) {
    // Fields are applied in the order of these calls, not the order in the file. With both "text"
    // and "key" given, the key is set last.
    fields.String("text", [&](const std::string& v) { label.SetText(v); });
    fields.String("key", [&](const std::string& v) { label.SetKey(v); });
    fields.Number("font_size", [&](float v) { label.SetFontSize(static_cast<int>(v)); });
    fields.Choice<TextAlign>(
        "align",
        {{"left", TextAlign::kLeft}, {"center", TextAlign::kCenter}, {"right", TextAlign::kRight}},
        [&](TextAlign v) { label.SetAlign(v); });
    fields.Choice<TextVerticalAlign>("valign",
                                     {{"top", TextVerticalAlign::kTop},
                                      {"middle", TextVerticalAlign::kMiddle},
                                      {"bottom", TextVerticalAlign::kBottom}},
                                     [&](TextVerticalAlign v) { label.SetVerticalAlign(v); });
    fields.Bool("wrap", [&](bool v) { label.SetWrap(v); });
    fields.Choice<LabelOverflow>("overflow",
                                 {{"clamp", LabelOverflow::kClamp},
                                  {"resize", LabelOverflow::kResizeFreely},
                                  {"resize_height", LabelOverflow::kResizeHeight}},
                                 [&](LabelOverflow v) { label.SetOverflow(v); });
  }

  void ApplySprite(FieldReader& fields, Sprite& sprite) {
    fields.String("sprite", [&](const std::string& v) { sprite.SetSpriteName(v); });
    fields.Choice<FillMethod>("fill",
                              {{"none", FillMethod::kNone},
                               {"horizontal", FillMethod::kHorizontal},
                               {"vertical", FillMethod::kVertical},
                               {"radial", FillMethod::kRadial360}},
                              [&](FillMethod v) { sprite.SetFill(v); });
    fields.Number("fill_amount", [&](float v) { sprite.SetFillAmount(v); });
  }

  // Chooses fields by the widget's actual class, not by `kind`, so a class derived from another
  // also gets the base's fields. Derived classes are tested before their bases: a TextInput is a
  // Label and a Button is a Sprite, and each `else` keeps the shared fields from being applied
  // twice.
  void ApplyKind(FieldReader& fields, const std::string& kind, Widget& widget) {
    ApplyCommon(fields, widget);
    if (auto* input = dynamic_cast<TextInput*>(&widget)) {
      ApplyLabel(fields, *input);
      fields.Number("limit", [&](float v) {
        // Negative limits are raised to 0 first, because converting a negative float to an
        // unsigned type is undefined. The limit is also set ahead of the value below, whatever
        // their order in the file.
        input->SetCharacterLimit(static_cast<size_t>(std::max(0.0f, v)));
      });
      fields.String("placeholder_key", [&](const std::string& v) { input->SetPlaceholderKey(v); });
      fields.String("value", [&](const std::string& v) { input->SetValue(v); });
    } else if (auto* label = dynamic_cast<Label*>(&widget)) {
      ApplyLabel(fields, *label);
    }
    if (auto* button = dynamic_cast<Button*>(&widget)) {
      ApplySprite(fields, *button);
      fields.String("click", [&](const std::string& v) { button->SetClickMethod(v); });
      fields.ColorField("normal_color", [&](Color c) { button->default_color = c; });
      fields.ColorField("hover_color", [&](Color c) { button->hover_color = c; });
      fields.ColorField("pressed_color", [&](Color c) { button->pressed_color = c; });
      fields.ColorField("disabled_color", [&](Color c) { button->disabled_color = c; });
      fields.Bool("interactable", [&](bool v) { button->SetInteractable(v); });
      // The colours above are plain member writes that change nothing by themselves, so the state
      // is applied once they and the interactable flag are in place.
      button->ApplyState();
    } else if (auto* sprite = dynamic_cast<Sprite*>(&widget)) {
      ApplySprite(fields, *sprite);
    }
    if (auto* texture = dynamic_cast<TextureWidget*>(&widget)) {
      fields.Number("texture", [&](float v) { texture->SetTexture(static_cast<int>(v)); });
      if (const Json* value = fields.Get("uv_rect")) {
        float r[4];
        fields.Floats(*value, 4, r) ? texture->SetTextureRect({r[0], r[1], r[2], r[3]})
                                    : fields.Problem("uv_rect", "expected [x, y, w, h]");
      }
    }
    if (auto* slider = dynamic_cast<Slider*>(&widget)) {
      fields.Number("value", [&](float v) { slider->SetValue(v); });
    }
    if (auto* bar = dynamic_cast<ProgressBar*>(&widget)) {
      fields.Number("value", [&](float v) { bar->SetValue(v); });
      fields.ColorField("foreground", [&](Color c) { bar->foreground_color = c; });
      fields.ColorField("background", [&](Color c) { bar->background_color = c; });
    }
    if (auto* view = dynamic_cast<ScrollView*>(&widget)) {
      fields.Bool("move_x", [&](bool v) { view->can_move_x = v; });
      fields.Bool("move_y", [&](bool v) { view->can_move_y = v; });
    }
    if (auto* panel = dynamic_cast<Panel*>(&widget)) {
      fields.Bool("enabled", [&](bool v) { panel->SetEnabled(v); });
      fields.ColorField("background", [&](Color c) { panel->background_color = c; });
    }
    if (auto* grid = dynamic_cast<GridLayout*>(&widget)) {
      fields.Vec2("cell_size", [&](Vector2 v) { grid->cell_size = v; });
      fields.Number("per_line", [&](float v) { grid->max_per_line = static_cast<int>(v); });
      fields.Bool("vertical", [&](bool v) { grid->vertical = v; });
    }
    // This goes by `kind` so that a root nested in another root, built as a plain Widget, still
    // has "active_height" read and not logged as unknown. The inner cast then fails and the number
    // has no effect.
    if (kind == "UiRoot") {
      fields.Number("active_height", [&](float v) {
        if (auto* root = dynamic_cast<UiRoot*>(&widget)) {
          root->SetActiveHeight(v);
        }
      });
    }
  }

  // The toolkit kind of an object; the first one counts, others are reported.
  const ComponentDescription* KindOf(const ObjectDescription& object) const {
    // Null means the object has no widget component. BuildChildren then makes a plain widget from
    // its transform alone, which suits objects that just group others.
    const ComponentDescription* found = nullptr;
    for (const ComponentDescription& component : object.components) {
      if (!IsWidgetKind(component.kind)) {
        continue;
      }
      if (found == nullptr) {
        found = &component;
      } else {
        Log::Error("[UI] {0}: object \"{1}\": a second widget kind {2} is ignored", scene_.file,
                   object.path, component.kind);
      }
    }
    return found;
  }

  void BuildChildren(const ObjectDescription& object, Widget& parent) {
    BuildChildren(object.children, parent);
  }

  void BuildChildren(const std::vector<ObjectDescription>& children, Widget& parent) {
    Widget* into = &parent;
    // A scroll view's children belong to its content widget, the part that scrolls, and not to the
    // view itself.
    if (auto* view = dynamic_cast<ScrollView*>(&parent)) {
      into = &view->Content();
    }
    for (const ObjectDescription& child : children) {
      const ComponentDescription* component = KindOf(child);
      const std::string kind = component != nullptr ? component->kind : "UiWidget";
      if (kind == "UiRoot") {
        Log::Error("[UI] {0}: object \"{1}\": a root inside a root is built as a plain widget",
                   scene_.file, child.path);
      }
      std::unique_ptr<Widget> made = MakeWidget(child, kind);
      // The reference stays valid after the move below, since moving a unique_ptr hands over
      // ownership without relocating the widget.
      Widget& widget = *made;
      into->AddChild(std::move(made));
      ApplyObject(child, widget);
      std::string include;
      if (component != nullptr) {
        // The reader lives just for this block, so unknown fields are logged before the children
        // are built and messages follow the order of the tree.
        FieldReader fields(scene_, child, *component);
        ApplyKind(fields, kind, widget);
        if (kind == "UiInclude") {
          fields.String("layout", [&](const std::string& v) { include = v; });
        }
      }
      // The object's own children are added before the included ones, which is what puts the
      // included objects last.
      BuildChildren(child, widget);
      if (!include.empty()) {
        Include(child, include, widget);
      }
    }
    // A grid can place its cells only once all its children exist. Its cell size and line length
    // were already read, because fields are applied to a widget before its children are built.
    if (auto* grid = dynamic_cast<GridLayout*>(&parent)) {
      grid->Reposition();
    }
  }

  // The included file's root objects become the include's last children; its ids (navigation
  // links) resolve within that file only.
  void Include(const ObjectDescription& object, const std::string& layout, Widget& into) {
    // The top file is built at depth 0 and each include adds one, so includes met at depths 0 to 7
    // load and one met at depth 8 is refused. A file that includes itself therefore stops after
    // eight nested loads.
    if (depth_ >= kMaxIncludeDepth) {
      Log::Error("[UI] {0}: object \"{1}\": includes nest deeper than {2}; \"{3}\" is skipped",
                 scene_.file, object.path, kMaxIncludeDepth, layout);
      return;
    }
    const std::optional<std::filesystem::path> file = Resources::Resolve(layout, ".ui.json");
    if (!file) {
      return;
    }
    SceneParseResult parsed = ReadSceneDescription(layout + ".ui.json", *file);
    if (!parsed.Ok()) {
      // A broken layout costs just its own content: the errors are logged against the including
      // object, whose widget and direct children stay.
      for (const ContentError& error : parsed.errors) {
        Log::Error("[UI] {0}: object \"{1}\": {2}", scene_.file, object.path, error.Text());
      }
      return;
    }
    // The nested builder refers to `parsed.description`, a local, so it has to finish its links
    // before this function returns. Its fresh id table also lets one layout be included several
    // times without its ids colliding.
    Builder included(parsed.description, depth_ + 1);
    included.BuildChildren(parsed.description.objects, into);
    included.ResolveLinks();
  }

  void ResolveLinks() {
    // An id that is not found leaves that side of the links unset and is logged, and the remaining
    // links are still resolved. The same target may serve several links.
    for (const PendingLink& link : links_) {
      auto found = by_id_.find(link.target_id);
      if (found == by_id_.end()) {
        Log::Error("[UI] {0}: widget \"{1}\": field \"{2}\": no object with id \"{3}\"",
                   scene_.file, link.from->Name(), link.where, link.target_id);
        continue;
      }
      (*link.links).*link.side = WidgetRef(found->second);
    }
  }

  // Held by reference: the description must outlive the builder.
  const SceneDescription& scene_;
  int depth_;
  std::unordered_map<std::string, Widget*> by_id_;
  std::vector<PendingLink> links_;
};

}  // namespace

std::unique_ptr<UiRoot> BuildUiFromScene(const SceneDescription& scene, Vector2 screen_pixels,
                                         TextShaper* text, Localization* localization) {
  Builder builder(scene);
  // Looks through the top-level objects alone and builds the first one carrying a UiRoot. Objects
  // before it are passed over and those after it are not reached.
  for (const ObjectDescription& object : scene.objects) {
    const ComponentDescription* component = builder.KindOf(object);
    if (component == nullptr || component->kind != "UiRoot") {
      continue;
    }
    // 1080 is the active height used when the scene gives none; an "active_height" field replaces
    // it before any child is built.
    auto root = std::make_unique<UiRoot>(object.name, 1080.0f, screen_pixels, text, localization);
    {
      FieldReader fields(scene, object, *component);
      builder.ApplyKind(fields, "UiRoot", *root);
    }
    builder.BuildChildren(object, *root);
    builder.ResolveLinks();
    // Anchors wait until the whole tree, included layouts among it, stands with its sizes set. The
    // root goes parents first, so a child is placed against a parent that is already settled.
    root->UpdateAllAnchors();
    return root;
  }
  Log::Error("[UI] {0}: no object carries a UiRoot", scene.file);
  return nullptr;
}

// Adds a description's objects under a widget that already exists. Ids are those of this
// description alone, so its links cannot name widgets built earlier. The returned pointers do not
// own anything; the widgets belong to the tree.
std::vector<Widget*> BuildUiSubtree(const SceneDescription& scene, Widget& parent) {
  // The child count before the build marks where the new widgets start: with 3 children already
  // present, the loop below begins at index 3 and leaves the older ones alone.
  const size_t before = parent.Children().size();
  Builder builder(scene);
  builder.BuildChildren(scene.objects, parent);
  builder.ResolveLinks();
  std::vector<Widget*> built;
  for (size_t i = before; i < parent.Children().size(); ++i) {
    Widget& widget = *parent.Children()[i];
    widget.UpdateAnchors();
    built.push_back(&widget);
  }
  return built;
}

// Returns null both when the file fails to parse, with one log line per error, and when it parses
// but has no UiRoot at its top level. The parsed description lives until the build has returned,
// which covers the builder's reference to it.
std::unique_ptr<UiRoot> LoadUiScene(const std::string& path, Vector2 screen_pixels,
                                    TextShaper* text, Localization* localization) {
  SceneParseResult parsed = ReadSceneDescription(path, path);
  if (!parsed.Ok()) {
    for (const ContentError& error : parsed.errors) {
      Log::Error("[UI] {0}", error.Text());
    }
    return nullptr;
  }
  return BuildUiFromScene(parsed.description, screen_pixels, text, localization);
}

}  // namespace kestrel
