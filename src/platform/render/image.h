#pragma once
// An RGBA8 picture in memory, rows from the top, with PNG reading and writing. Used for frame
// read-back, screenshots and texture loading. Failures log the path and return false/empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace kestrel {

struct Image {
  int width = 0;
  int height = 0;
  // width * height * 4 bytes, first row at the top.
  std::vector<uint8_t> rgba;

  bool Empty() const { return width <= 0 || height <= 0; }
  // Pixel in 0-255 per channel; (0, 0) is the top-left. Out of range reads as transparent black.
  struct Pixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
  };
  Pixel At(int x, int y) const;
};

bool WritePng(const std::string& path, const Image& image);
std::optional<Image> ReadImageFile(const std::string& path);

}  // namespace kestrel
