/*
 * Moves pictures between Image and files through stb, whose implementation is compiled here.
 * Pixels are handled as four bytes each, with no padding between rows.
 */
#include "platform/render/image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>

#include "platform/core/log.h"

namespace kestrel {

Image::Pixel Image::At(int x, int y) const {
  // The size is multiplied as size_t, which avoids int overflow, and a buffer too short for its
  // dimensions also reads as transparent black.
  if (x < 0 || y < 0 || x >= width || y >= height ||
      rgba.size() < static_cast<size_t>(width) * height * 4) {
    return {};
  }
  // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool WritePng(const std::string& path, const Image& image) {
  if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
    Log::Error("[Render] Nothing to write to {0}", path);
    return false;
  }
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) {
    // A failure here is not reported on its own; it surfaces when the write below fails.
    std::filesystem::create_directories(parent, error);
  }
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                     image.width * 4) == 0) {
    Log::Error("[Render] Could not write {0}", path);
    return false;
  }
  return true;
}

std::optional<Image> ReadImageFile(const std::string& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 makes stb expand the pixels to RGBA, while channels receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (data == nullptr) {
    Log::Warning("[Render] Could not read image {0}: {1}", path, stbi_failure_reason());
    return std::nullopt;
  }
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace kestrel
