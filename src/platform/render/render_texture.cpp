/*
 * Builds the GL framebuffer and textures of a render texture on first use, not at construction, so
 * the object can be made before a context exists. The two name getters and BindFramebuffer() go
 * through Ensure(), which creates the objects, returns early when they are ready, or remembers a
 * failure. GL names are tied to a context generation: when that number changes, the old names are
 * dropped and the next call builds new, empty textures. Release() deletes what the current context
 * still owns.
 */
#include "platform/render/render_texture.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/graphics_device.h"
#include "platform/render/private/gl.h"

namespace kestrel {
namespace {

struct GlFormat {
  GLint internal;
  GLenum format;
  GLenum type;
};

// Gives the three glTexImage2D arguments that have to agree with each other in OpenGL ES 3.0.
// kRGBA8 leaves the switch and takes the final return.
GlFormat ToGl(RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::kR8:
      return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case RenderTextureFormat::kRGBA16F:
      return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case RenderTextureFormat::kR16F:
      return {GL_R16F, GL_RED, GL_HALF_FLOAT};
    case RenderTextureFormat::kRGBA32F:
      return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case RenderTextureFormat::kDepth:
      return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    case RenderTextureFormat::kRGBA8:
      break;
  }
  return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

// The order of the tests makes the chain: with neither float nor half-float targets, kRGBA32F
// becomes kRGBA16F in the first test and kRGBA8 in the second. kR16F drops straight to kR8; the
// 8-bit and depth formats pass through.
RenderTextureFormat Supported(RenderTextureFormat f, const GraphicsCapabilities& caps) {
  if (f == RenderTextureFormat::kRGBA32F && !caps.float_targets) {
    f = RenderTextureFormat::kRGBA16F;
  }
  if (f == RenderTextureFormat::kRGBA16F && !caps.half_float_targets) {
    f = RenderTextureFormat::kRGBA8;
  }
  if (f == RenderTextureFormat::kR16F && !caps.half_float_targets) {
    f = RenderTextureFormat::kR8;
  }
  return f;
}

}  // namespace

// Makes no GL call. A size of 0x64 becomes 1x64, and kDepth forces with_depth_ on because its
// depth texture is the sole attachment.
RenderTexture::RenderTexture(int width, int height, RenderTextureFormat format, bool with_depth)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      requested_(format),
      actual_(format),
      with_depth_(with_depth || format == RenderTextureFormat::kDepth) {
  wrap_ = TextureWrap::kClamp;
  filter_ = TextureFilter::kLinear;
  if (width <= 0 || height <= 0) {
    Log::Warning("[Render] Render texture size {0}x{1} raised to at least 1", width, height);
  }
}

RenderTexture::~RenderTexture() {
  Release();
}

void RenderTexture::Release() const {
  // Names from an earlier context are not deleted, since the same numbers may belong to other
  // objects in the current one. They are still zeroed below, so a second call has nothing to
  // delete.
  if (generation_ == GraphicsDevice::ContextGeneration() && GraphicsDevice::GlAvailable()) {
    if (framebuffer_ != 0) {
      GLuint f = framebuffer_;
      glDeleteFramebuffers(1, &f);
    }
    if (depth_ != 0) {
      GLuint d = depth_;
      glDeleteTextures(1, &d);
    }
    if (name_ != 0) {
      GLuint n = name_;
      glDeleteTextures(1, &n);
    }
  }
  framebuffer_ = depth_ = name_ = 0;
}

bool RenderTexture::Ensure() const {
  if (!GraphicsDevice::GlAvailable()) {
    return false;
  }
  if (generation_ != GraphicsDevice::ContextGeneration()) {
    framebuffer_ = depth_ = name_ = 0;
    failed_ = false;
    generation_ = GraphicsDevice::ContextGeneration();
  }
  if (framebuffer_ != 0) {
    return true;
  }
  // A failed build is not tried again on every call; a new context generation clears the flag.
  if (failed_) {
    return false;
  }
  actual_ = Supported(requested_, GraphicsDevice::Current()->Capabilities());
  if (actual_ != requested_) {
    Log::Info("[Render] Render texture format {0} falls back to {1}", static_cast<int>(requested_),
              static_cast<int>(actual_));
  }
  // Creation may happen while another target is bound, so that framebuffer is saved here and bound
  // again after the status check.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  framebuffer_ = fbo;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (actual_ != RenderTextureFormat::kDepth) {
    GLuint color = 0;
    glGenTextures(1, &color);
    name_ = color;
    glBindTexture(GL_TEXTURE_2D, color);
    const GlFormat f = ToGl(actual_);
    glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width_, height_, 0, f.format, f.type, nullptr);
    // Linear filtering of 32-bit float textures is an optional capability; without it such a
    // texture has to use nearest to be sampled.
    const bool linear_ok = actual_ != RenderTextureFormat::kRGBA32F ||
                           GraphicsDevice::Current()->Capabilities().float_linear;
    const GLint filter = linear_ok ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  }
  if (with_depth_) {
    GLuint depth = 0;
    glGenTextures(1, &depth);
    depth_ = depth;
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width_, height_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  }
  // A depth-only framebuffer has no colour attachment, so colour drawing and reading are switched
  // off before completeness is checked.
  if (actual_ == RenderTextureFormat::kDepth) {
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("[Render] Render texture {0} ({1}x{2}) is incomplete: 0x{3}", name, width_, height_,
               static_cast<unsigned>(status));
    // Release() zeroes framebuffer_; left set, it would make the early return in Ensure() report
    // the broken target as ready.
    Release();
    failed_ = true;
    return false;
  }
  return true;
}

unsigned int RenderTexture::GlName() const {
  if (!Ensure()) {
    return 0;
  }
  // A kDepth texture has no colour texture, so its depth texture is what materials sample.
  return actual_ == RenderTextureFormat::kDepth ? depth_ : name_;
}

unsigned int RenderTexture::DepthGlName() const {
  return Ensure() ? depth_ : 0;
}

bool RenderTexture::BindFramebuffer() const {
  if (!Ensure()) {
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

}  // namespace kestrel
