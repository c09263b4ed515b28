#pragma once
// 2D RGBA8 textures from PNG files or from pixels made at run time. Loading a missing or broken
// file gives null and a log line naming the path; drawing with no texture samples white. The
// pixels stay on the CPU for read-back and re-upload after a context change.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/image.h"

namespace kestrel {

enum class TextureWrap { kRepeat, kClamp };
enum class TextureFilter { kNearest, kLinear, kTrilinear };

class Texture {
 public:
  explicit Texture(Image image);
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> Load(const std::string& path);
  static std::shared_ptr<Texture> FromImage(Image image) {
    return std::make_shared<Texture>(std::move(image));
  }

  std::string name;
  virtual int Width() const { return image_.width; }
  virtual int Height() const { return image_.height; }
  const Image& Pixels() const { return image_; }
  void SetWrap(TextureWrap wrap);
  void SetFilter(TextureFilter filter);
  TextureWrap Wrap() const { return wrap_; }

  // Renderer access: the GL name, uploading first if needed; 0 without a context.
  virtual unsigned int GlName() const;

 protected:
  Texture() = default;
  void ApplySampling() const;

  Image image_;
  TextureWrap wrap_ = TextureWrap::kRepeat;
  TextureFilter filter_ = TextureFilter::kTrilinear;
  mutable unsigned int name_ = 0;
  mutable uint64_t generation_ = 0;
  mutable bool sampling_dirty_ = true;
  mutable bool size_error_logged_ = false;
};

}  // namespace kestrel
