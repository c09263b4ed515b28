#pragma once
// A keyframe clip read from a data asset ({"kind": "AnimationClip"}): curves over the local
// position, rotation (Euler degrees, slerped), scale, colour, alpha or a named float of an
// object or one of its descendants, and events that call a method by name when playback passes
// their time. A clip is shared data: players keep their own time and sample it onto their
// object.
//
//   {"kind": "AnimationClip", "name": "panel_open", "wrap": "once",
//    "curves": [{"path": "Frame", "property": "position", "interpolation": "smooth",
//                "keys": [{"time": 0, "value": [0, -40, 0]}, {"time": 0.3, "value": [0, 0, 0]}]},
//               {"property": "float", "name": "glow", "keys": [...]}],
//    "events": [{"time": 0.3, "method": "OnOpened"}]}
//
// Keys are sorted by time as they load; before the first key a curve holds the first value,
// after the last the last. The length is the latest key or event time unless "length" is set.
// Bad entries are skipped with a warning naming the file and field; a clip with no usable
// curve or event still loads (an empty clip that just takes time).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/math/vector.h"

namespace kestrel {

class Object;

// kOnce ends at the last frame; kLoop starts over; kClampForever holds the last frame and keeps
// playing until stopped.
enum class ClipWrap { kOnce, kLoop, kClampForever };
enum class ClipProperty { kPosition, kRotation, kScale, kColor, kAlpha, kFloat };
enum class KeyInterpolation { kLinear, kSmooth, kStep };

struct ClipKey {
  float time = 0.0f;
  Vector4 value;
};

struct ClipCurve {
  // Child path from the animated object ("" is the object itself, "Wing/Flap" a descendant).
  std::string path;
  ClipProperty property = ClipProperty::kPosition;
  // The float's name for kFloat.
  std::string name;
  KeyInterpolation interpolation = KeyInterpolation::kLinear;
  std::vector<ClipKey> keys;

  Vector4 Evaluate(float time) const;
};

struct ClipEvent {
  float time = 0.0f;
  std::string method;
};

class AnimationClip : public DataAsset {
 public:
  static constexpr const char* kKind = "AnimationClip";

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  float Length() const { return length_; }
  ClipWrap Wrap() const { return wrap_; }
  void SetWrap(ClipWrap wrap) { wrap_ = wrap; }
  const std::vector<ClipCurve>& Curves() const { return curves_; }
  const std::vector<ClipEvent>& Events() const { return events_; }

  // Built in code (tests, generated effects); keys are sorted and the length grows to fit.
  void AddCurve(ClipCurve curve);
  void AddEvent(ClipEvent event);
  void SetLength(float length) { length_ = length > 0.0f ? length : 0.0f; }

  // The clip's own time for a play time: wrapped for loops, clamped otherwise.
  float LocalTime(double play_time) const;
  // Poses `root` (and the descendants the curves name) at the play time.
  void Sample(Object& root, double play_time) const;
  // Calls the methods of the events whose time lies in (from, to] of play time, wrapping for
  // loops, on every component of `root` that has such a method. Returns the number called.
  int FireEvents(Object& root, double from, double to) const;

  bool Load(const nlohmann::json& json, DataAssetContext& context) override;

 private:
  std::string name_;
  float length_ = 0.0f;
  bool fixed_length_ = false;
  ClipWrap wrap_ = ClipWrap::kOnce;
  std::vector<ClipCurve> curves_;
  std::vector<ClipEvent> events_;
};

}  // namespace kestrel
