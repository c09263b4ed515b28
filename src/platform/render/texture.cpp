/*
 * Uploads an image to OpenGL lazily: constructing or loading a texture makes no GL calls, and the
 * work happens in GlName(). The setters only mark sampling as dirty, and the next GlName() passes
 * the settings on. A GL name counts only for the context generation it was made in, so after a
 * change of context the next call uploads again. GlName() binds this texture when it uploads or
 * updates sampling and otherwise leaves the binding alone.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/graphics_device.h"
#include "platform/render/private/gl.h"

namespace kestrel {

Texture::Texture(Image image) : image_(std::move(image)) {}

Texture::~Texture() {
  // A name from an earlier context is left alone, because the current context may have given the
  // same number to another texture.
  if (name_ != 0 && generation_ == GraphicsDevice::ContextGeneration() &&
      GraphicsDevice::GlAvailable()) {
    GLuint n = name_;
    glDeleteTextures(1, &n);
  }
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  std::optional<Image> image = ReadImageFile(path);
  if (!image) {
    Log::Warning("[Render] Texture {0} is missing", path);
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(std::move(*image));
  texture->name = path;
  return texture;
}

void Texture::SetWrap(TextureWrap wrap) {
  wrap_ = wrap;
  sampling_dirty_ = true;
}

void Texture::SetFilter(TextureFilter filter) {
  filter_ = filter;
  sampling_dirty_ = true;
}

// Acts on whatever texture is bound to GL_TEXTURE_2D, so the caller binds this one first.
void Texture::ApplySampling() const {
  const GLint wrap = wrap_ == TextureWrap::kRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  GLint min_filter = GL_LINEAR;
  GLint mag_filter = GL_LINEAR;
  if (filter_ == TextureFilter::kNearest) {
    min_filter = mag_filter = GL_NEAREST;
  } else if (filter_ == TextureFilter::kTrilinear) {
    min_filter = GL_LINEAR_MIPMAP_LINEAR;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
  sampling_dirty_ = false;
}

unsigned int Texture::GlName() const {
  if (!GraphicsDevice::GlAvailable() || image_.Empty()) {
    return 0;
  }
  // The cast comes first so that the product is computed in size_t; a 2x3 image needs 24 bytes.
  if (image_.rgba.size() < static_cast<size_t>(image_.width) * image_.height * 4) {
    if (!size_error_logged_) {
      Log::Error("[Render] Texture {0}: {1} bytes for {2}x{3} pixels; not uploaded", name,
                 image_.rgba.size(), image_.width, image_.height);
      size_error_logged_ = true;
    }
    return 0;
  }
  if (generation_ != GraphicsDevice::ContextGeneration()) {
    name_ = 0;
    generation_ = GraphicsDevice::ContextGeneration();
  }
  if (name_ == 0) {
    GLuint n = 0;
    glGenTextures(1, &n);
    name_ = n;
    glBindTexture(GL_TEXTURE_2D, n);
    // Images keep their top row first; texture coordinate v = 0 is the bottom row.
    const size_t row = static_cast<size_t>(image_.width) * 4;
    std::vector<uint8_t> flipped(image_.rgba.size());
    // With height 3, source row 0 lands in row 2 and row 1 stays in place.
    for (int y = 0; y < image_.height; ++y) {
      std::copy_n(image_.rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                  flipped.begin() + static_cast<std::ptrdiff_t>((image_.height - 1 - y) * row));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image_.width, image_.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // A new texture object starts with GL's default sampling, so the stored settings must be
    // applied even if they have not changed.
    sampling_dirty_ = true;
  }
  if (sampling_dirty_) {
    glBindTexture(GL_TEXTURE_2D, name_);
    ApplySampling();
  }
  return name_;
}

}  // namespace kestrel
