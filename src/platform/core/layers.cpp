/*
 * Keeps one process-wide table of layer names in a function-local static, built on first use, and
 * searches it linearly to turn a name into an index.
 */
#include "platform/core/layers.h"

#include <array>

namespace kestrel {

namespace {

std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> made;
    made[0] = "Default";
    return made;
  }();
  return names;
}

}  // namespace

const std::string& Layers::Name(int index) {
  static const std::string kNone;
  return IsValid(index) ? Names()[static_cast<size_t>(index)] : kNone;
}

int Layers::Index(std::string_view name) {
  // Unnamed layers hold an empty string, so without this check an empty name would match the first
  // of them.
  if (name.empty()) {
    return -1;
  }
  for (int i = 0; i < kCount; ++i) {
    if (Names()[static_cast<size_t>(i)] == name) {
      return i;
    }
  }
  return -1;
}

bool Layers::SetName(int index, std::string_view name) {
  if (!IsValid(index)) {
    return false;
  }
  Names()[static_cast<size_t>(index)] = std::string(name);
  return true;
}

}  // namespace kestrel
