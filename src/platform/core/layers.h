#pragma once
// The 32 object layers and their names. Layer 0 is "Default"; the game names the rest at start-up.

#include <string>
#include <string_view>

namespace kestrel {

class Layers {
 public:
  static constexpr int kCount = 32;

  // Empty for an unnamed or out-of-range layer.
  static const std::string& Name(int index);
  // -1 when no layer has that name.
  static int Index(std::string_view name);
  // False (and nothing changes) for an index outside [0, 31].
  static bool SetName(int index, std::string_view name);
  static bool IsValid(int index) { return index >= 0 && index < kCount; }
};

}  // namespace kestrel
