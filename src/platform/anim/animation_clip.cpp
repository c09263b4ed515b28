/*
 * Loads clips from JSON and applies them to an object in two separate steps, posing and firing
 * events. Load checks each entry and passes the good ones to AddCurve and AddEvent, which keep
 * keys sorted and grow the length. Sample turns play time into clip time through LocalTime, then
 * blends the two keys that Find picks for each curve. FireEvents works on unwrapped play time
 * instead, because it has to count the loops that were passed. Neither step stores anything in the
 * clip, so several players can use it at different times.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/anim/animatable.h"
#include "platform/core/component_kind.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"

namespace kestrel {
namespace {

// Beyond this many whole loops in one step, the events of the skipped loops are not repeated.
constexpr int kMaxLoopsPerStep = 64;

// The keys on either side of a time and the blend weight from a to b. The pointers lead into the
// curve's key vector, so a bracket is valid only while that vector is unchanged.
struct Bracket {
  const ClipKey* a;
  const ClipKey* b;
  float t;
};

// Needs at least one key, sorted by time: callers check for empty curves and AddCurve sorts. Keys
// at 0, 1 and 3 with time 2 give the keys at 1 and 3 and t = 0.5.
Bracket Find(const std::vector<ClipKey>& keys, float time, KeyInterpolation interpolation) {
  if (time <= keys.front().time) {
    return {&keys.front(), &keys.front(), 0.0f};
  }
  if (time >= keys.back().time) {
    return {&keys.back(), &keys.back(), 0.0f};
  }
  // Finds the first key later than the time. The early returns above rule out the first key and
  // the end, so the key before it exists. With keys at 0, 1, 1 and 2, time 1 takes the second key
  // at 1 as a, which makes the value jump there.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const ClipKey& key) { return t < key.time; });
  const ClipKey& b = *next;
  const ClipKey& a = *(next - 1);
  const float span = b.time - a.time;
  float t = span > 0.0f ? (time - a.time) / span : 1.0f;
  if (interpolation == KeyInterpolation::kStep) {
    t = 0.0f;
  } else if (interpolation == KeyInterpolation::kSmooth) {
    // Eases in and out while keeping both ends: 0.25 becomes 0.15625, and 0.5 stays 0.5.
    t = t * t * (3.0f - 2.0f * t);
  }
  return {&a, &b, t};
}

// Animatable is not derived from Component, so it has to be found by a dynamic_cast across the
// object's components. An object with none is left alone.
void ForEachAnimatable(Object& target, const auto& apply) {
  for (size_t i = 0; i < target.ComponentCount(); ++i) {
    if (auto* animatable = dynamic_cast<Animatable*>(target.ComponentAt(i))) {
      apply(*animatable);
    }
  }
}

// The range is checked as a double, before narrowing, so 1e39 is refused instead of overflowing
// the float. On failure out keeps its value.
bool ReadNumber(const nlohmann::json& value, float& out) {
  if (!value.is_number()) {
    return false;
  }
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::abs(number) > 3.0e38) {
    return false;
  }
  out = static_cast<float>(number);
  return true;
}

// How many numbers a key's value has in the file. Rotation has three because it is written as
// Euler angles.
size_t Width(ClipProperty property) {
  switch (property) {
    case ClipProperty::kPosition:
    case ClipProperty::kRotation:
    case ClipProperty::kScale:
      return 3;
    case ClipProperty::kColor:
      return 4;
    default:
      return 1;
  }
}

// Single-number properties accept both 0.5 and [0.5]; either way the number lands in x, the only
// part Sample reads for them.
bool ReadValue(const nlohmann::json& value, ClipProperty property, Vector4& out) {
  const size_t width = Width(property);
  float numbers[4] = {0, 0, 0, 1};
  if (width == 1 && value.is_number()) {
    out = {0, 0, 0, 0};
    return ReadNumber(value, out.x);
  }
  // A colour may leave out its alpha, which then keeps the 1 preset in numbers: [1, 0, 0] becomes
  // (1, 0, 0, 1).
  const bool colour_rgb = property == ClipProperty::kColor && value.is_array() && value.size() == 3;
  if (!value.is_array() || (value.size() != width && !colour_rgb)) {
    return false;
  }
  for (size_t i = 0; i < value.size(); ++i) {
    if (!ReadNumber(value[i], numbers[i])) {
      return false;
    }
  }
  out = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

}  // namespace

// Blends each component on its own; Find already keeps the weight between 0 and 1. Sample does not
// use this for rotations, since it would blend Euler angles.
Vector4 ClipCurve::Evaluate(float time) const {
  if (keys.empty()) {
    return {};
  }
  const Bracket bracket = Find(keys, time, interpolation);
  return Vector4::LerpUnclamped(bracket.a->value, bracket.b->value, bracket.t);
}

// The sort must be stable: keys with equal times keep the order they were given in, which decides
// the values before and after a jump.
void AnimationClip::AddCurve(ClipCurve curve) {
  std::stable_sort(curve.keys.begin(), curve.keys.end(),
                   [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
  if (!fixed_length_ && !curve.keys.empty()) {
    length_ = std::max(length_, curve.keys.back().time);
  }
  curves_.push_back(std::move(curve));
}

void AnimationClip::AddEvent(ClipEvent event) {
  if (!fixed_length_) {
    length_ = std::max(length_, event.time);
  }
  events_.push_back(std::move(event));
}

// In a clip of length 1, play time 2.5 gives 0.5 when looping and 1 otherwise; exactly 1 loops
// back to 0. The remainder is taken in double so that long play times keep their precision. A time
// that is not finite becomes 0, so Sample never hands Find a NaN.
float AnimationClip::LocalTime(double play_time) const {
  if (!std::isfinite(play_time) || play_time <= 0.0 || length_ <= 0.0f) {
    return 0.0f;
  }
  if (wrap_ == ClipWrap::kLoop) {
    return static_cast<float>(std::fmod(play_time, static_cast<double>(length_)));
  }
  return static_cast<float>(std::min(play_time, static_cast<double>(length_)));
}

void AnimationClip::Sample(Object& root, double play_time) const {
  const float time = LocalTime(play_time);
  for (const ClipCurve& curve : curves_) {
    if (curve.keys.empty()) {
      continue;
    }
    // A path that matches no child skips just this curve, without a log line, and the remaining
    // curves still pose the object.
    Object* target = curve.path.empty() ? &root : root.FindChild(curve.path);
    if (target == nullptr) {
      continue;
    }
    Transform& transform = target->GetTransform();
    switch (curve.property) {
      case ClipProperty::kPosition: {
        const Vector4 v = curve.Evaluate(time);
        transform.SetLocalPosition({v.x, v.y, v.z});
        break;
      }
      // The ends become quaternions before blending. Blending the angles themselves from 350 to 10
      // degrees would pass through 180 halfway.
      case ClipProperty::kRotation: {
        const Bracket bracket = Find(curve.keys, time, curve.interpolation);
        const Vector4 a = bracket.a->value;
        const Vector4 b = bracket.b->value;
        transform.SetLocalRotation(Quaternion::Slerp(Quaternion::Euler(a.x, a.y, a.z),
                                                     Quaternion::Euler(b.x, b.y, b.z), bracket.t));
        break;
      }
      case ClipProperty::kScale: {
        const Vector4 v = curve.Evaluate(time);
        transform.SetLocalScale({v.x, v.y, v.z});
        break;
      }
      case ClipProperty::kColor: {
        const Vector4 v = curve.Evaluate(time);
        ForEachAnimatable(*target, [&](Animatable& a) {
          a.SetAnimatedColor({v.x, v.y, v.z, v.w});
        });
        break;
      }
      case ClipProperty::kAlpha: {
        const float alpha = curve.Evaluate(time).x;
        ForEachAnimatable(*target, [&](Animatable& a) { a.SetAnimatedAlpha(alpha); });
        break;
      }
      case ClipProperty::kFloat: {
        const float value = curve.Evaluate(time).x;
        ForEachAnimatable(*target, [&](Animatable& a) { a.SetAnimatedFloat(curve.name, value); });
        break;
      }
    }
  }
}

// The start is excluded and the end included, so steps (0, 0.3] and (0.3, 0.6] call an event at
// 0.3 once. The result counts method calls, not events: one event handled by two components adds
// 2.
int AnimationClip::FireEvents(Object& root, double from, double to) const {
  if (events_.empty() || !(to > from)) {
    return 0;
  }
  std::vector<const ClipEvent*> due;
  if (wrap_ == ClipWrap::kLoop && length_ > 0.0f) {
    const double length = length_;
    const double first = std::floor(std::max(from, 0.0) / length);
    const double last = std::min(std::floor(to / length), first + kMaxLoopsPerStep);
    // Each pass shifts the step into one loop's own time. With length 1, a step from 0.9 to 2.2
    // and an event at 0.1, loop 0 covers (0.9, 2.2] and misses it, while loops 1 and 2 cover
    // (-0.1, 1.2] and (-1.1, 0.2] and each call it.
    for (double cycle = first; cycle <= last; cycle += 1.0) {
      const double lo = from - cycle * length;
      const double hi = to - cycle * length;
      for (const ClipEvent& event : events_) {
        if (event.time > lo && event.time <= hi) {
          due.push_back(&event);
        }
      }
    }
  } else {
    // Compares against raw play time, not LocalTime, so holding on the last frame does not call an
    // event again.
    for (const ClipEvent& event : events_) {
      if (event.time > from && event.time <= to) {
        due.push_back(&event);
      }
    }
  }
  int called = 0;
  for (const ClipEvent* event : due) {
    int found = 0;
    // Looks only at the root's own components, even when the clip's curves move its descendants.
    for (size_t i = 0; i < root.ComponentCount(); ++i) {
      Component* component = root.ComponentAt(i);
      if (const MethodInfo* method = component->Kind().FindMethod(event->method)) {
        method->invoke(*component);
        ++found;
      }
    }
    if (found == 0) {
      Log::Warning("[Anim] clip \"{0}\": no component on \"{1}\" has a method \"{2}\"", name_,
                   root.Name(), event->method);
    }
    called += found;
  }
  return called;
}

bool AnimationClip::Load(const nlohmann::json& json, DataAssetContext& context) {
  // Loading into a filled clip must not add to the old curves. The fixed flag has to be off before
  // AddCurve and AddEvent run, or they would not grow the length.
  curves_.clear();
  events_.clear();
  length_ = 0.0f;
  fixed_length_ = false;
  if (json.contains("name") && json["name"].is_string()) {
    name_ = json["name"].get<std::string>();
  } else {
    // Without a name the clip takes its file's name up to the first dot: "ui/panel_open.clip.json"
    // gives "panel_open".
    std::string file = context.File();
    const size_t slash = file.find_last_of('/');
    file = slash == std::string::npos ? file : file.substr(slash + 1);
    name_ = file.substr(0, file.find('.'));
  }
  if (json.contains("wrap")) {
    const std::string wrap = json["wrap"].is_string() ? json["wrap"].get<std::string>() : "";
    if (wrap == "once") {
      wrap_ = ClipWrap::kOnce;
    } else if (wrap == "loop") {
      wrap_ = ClipWrap::kLoop;
    } else if (wrap == "clamp_forever") {
      wrap_ = ClipWrap::kClampForever;
    } else {
      context.Warning("wrap", "expected \"once\", \"loop\" or \"clamp_forever\"; using once");
    }
  }
  if (json.contains("curves") && !json["curves"].is_array()) {
    context.Warning("curves", "expected an array");
  } else if (json.contains("curves")) {
    const auto& curves = json["curves"];
    for (size_t i = 0; i < curves.size(); ++i) {
      const std::string where = "curves[" + std::to_string(i) + "]";
      const auto& entry = curves[i];
      if (!entry.is_object()) {
        context.Warning(where, "expected an object");
        continue;
      }
      ClipCurve curve;
      if (entry.contains("path")) {
        if (!entry["path"].is_string()) {
          context.Warning(where + ".path", "expected a string");
          continue;
        }
        curve.path = entry["path"].get<std::string>();
      }
      const std::string property = entry.contains("property") && entry["property"].is_string()
                                       ? entry["property"].get<std::string>()
                                       : "";
      static const std::pair<const char*, ClipProperty> kProperties[] = {
          {"position", ClipProperty::kPosition}, {"rotation", ClipProperty::kRotation},
          {"scale", ClipProperty::kScale},       {"color", ClipProperty::kColor},
          {"alpha", ClipProperty::kAlpha},       {"float", ClipProperty::kFloat}};
      auto known = std::find_if(std::begin(kProperties), std::end(kProperties),
                                [&](const auto& p) { return property == p.first; });
      if (known == std::end(kProperties)) {
        context.Warning(where + ".property", "unknown property \"" + property + "\"; skipped");
        continue;
      }
      curve.property = known->second;
      if (curve.property == ClipProperty::kFloat) {
        if (!entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty()) {
          context.Warning(where + ".name", "a float curve needs a name; skipped");
          continue;
        }
        curve.name = entry["name"].get<std::string>();
      }
      if (entry.contains("interpolation")) {
        const std::string mode =
            entry["interpolation"].is_string() ? entry["interpolation"].get<std::string>() : "";
        if (mode == "smooth") {
          curve.interpolation = KeyInterpolation::kSmooth;
        } else if (mode == "step") {
          curve.interpolation = KeyInterpolation::kStep;
        } else if (mode != "linear") {
          // Only a warning: the curve is kept and stays linear, the default in ClipCurve.
          context.Warning(where + ".interpolation", "expected linear, smooth or step");
        }
      }
      if (!entry.contains("keys") || !entry["keys"].is_array()) {
        context.Warning(where + ".keys", "expected an array of keys; skipped");
        continue;
      }
      const auto& keys = entry["keys"];
      for (size_t k = 0; k < keys.size(); ++k) {
        const std::string key_where = where + ".keys[" + std::to_string(k) + "]";
        ClipKey key;
        // The order of these tests matters: operator[] on a const json needs the key to exist, and
        // key.time is read only after ReadNumber has filled it.
        if (!keys[k].is_object() || !keys[k].contains("time") ||
            !ReadNumber(keys[k]["time"], key.time) || key.time < 0.0f) {
          context.Warning(key_where + ".time", "expected a time of 0 or more; key skipped");
          continue;
        }
        if (!keys[k].contains("value") || !ReadValue(keys[k]["value"], curve.property, key.value)) {
          context.Warning(
              key_where + ".value",
              "expected " + std::to_string(Width(curve.property)) + " number(s); key skipped");
          continue;
        }
        // A skipped key leaves no gap: if the middle one of keys at 0, 1 and 2 is bad, the curve
        // blends straight from 0 to 2.
        curve.keys.push_back(key);
      }
      if (curve.keys.empty()) {
        context.Warning(where + ".keys", "no usable key; curve skipped");
        continue;
      }
      AddCurve(std::move(curve));
    }
  }
  if (json.contains("events") && json["events"].is_array()) {
    const auto& events = json["events"];
    for (size_t i = 0; i < events.size(); ++i) {
      const std::string where = "events[" + std::to_string(i) + "]";
      ClipEvent event;
      if (!events[i].is_object() || !events[i].contains("time") ||
          !ReadNumber(events[i]["time"], event.time) || event.time < 0.0f ||
          !events[i].contains("method") || !events[i]["method"].is_string()) {
        context.Warning(where, "expected {\"time\": seconds, \"method\": name}; skipped");
        continue;
      }
      event.method = events[i]["method"].get<std::string>();
      AddEvent(std::move(event));
    }
  } else if (json.contains("events")) {
    context.Warning("events", "expected an array");
  }
  // Comes after the curves and events so that it replaces the length they grew. Keys ending at 0.3
  // with a length of 0.5 hold the last value for the remaining 0.2 seconds.
  if (json.contains("length")) {
    float length = 0.0f;
    if (ReadNumber(json["length"], length) && length >= 0.0f) {
      length_ = length;
      fixed_length_ = true;
    } else {
      context.Warning("length", "expected a number of 0 or more; using the last key");
    }
  }
  return true;
}

}  // namespace kestrel
