/*
 * Draws one camera's items with OpenGL and can read the finished pixels back. RenderCamera picks
 * the target, clears it, culls and sorts the items, then hands them to a Frame, which sets state
 * and uniforms for each draw and also serves as the context for plugged-in passes. When the render
 * scale is below one, the screen is drawn into a smaller texture and stretched over the window at
 * the end. GL state carries over from call to call, so the order of the steps matters.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/render/color_space.h"
#include "platform/render/graphics_device.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/private/gl.h"
#include "platform/render/render_pass.h"
#include "platform/render/render_texture.h"

namespace kestrel {

// One camera's drawing state: matrices, globals and the program in use.
class GlRenderer::Frame : public RenderPassContext {
 public:
  // Converts the authored gamma colours to linear once, so each draw only uploads them. The view,
  // maths and settings are kept by reference and must outlive the frame.
  Frame(GlRenderer& renderer, const CameraView& view, const CameraMath& math,
        const RenderSettings& settings, RenderTexture* target)
      : renderer_(renderer), view_(view), math_(math), settings_(settings), target_(target) {
    const Color sun = GammaToLinear(settings.sun.color) * std::max(settings.sun.intensity, 0.0f);
    sun_color_ = {sun.r, sun.g, sun.b};
    sun_dir_ = settings.sun.direction.Normalized();
    // Without a usable direction the sun shines straight down.
    if (sun_dir_ == Vector3::Zero()) {
      sun_dir_ = Vector3::Down();
    }
    const Color ambient = GammaToLinear(settings.ambient);
    ambient_ = {ambient.r, ambient.g, ambient.b};
    const Color fog = GammaToLinear(settings.fog.color);
    fog_color_ = {fog.r, fog.g, fog.b};
  }

  const CameraView& View() const override { return view_; }
  const CameraMath& Math() const override { return math_; }
  RenderTexture* Target() const override { return target_; }

  // Passes use this as well as the item loops. A missing shader, program or submesh skips the draw
  // silently and leaves the counters alone.
  void DrawMesh(const Mesh& mesh, int submesh, const Material& material,
                const Matrix4x4& object_to_world) override {
    const Shader* shader = material.GetShader().get();
    if (shader == nullptr) {
      return;
    }
    const Shader::Program* program = shader->GetProgram(material.Keywords());
    if (program == nullptr) {
      return;
    }
    size_t offset = 0;
    size_t count = 0;
    if (!mesh.BindForDraw(submesh, offset, count)) {
      return;
    }
    ApplyState(*shader);
    // The program must be in use before SetUniforms, since glUniform calls write to the current
    // program.
    glUseProgram(program->name);
    SetUniforms(*program, material, object_to_world);
    // The offset counts indices but GL wants bytes: a submesh starting at index 300 starts at byte
    // 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(offset * sizeof(uint32_t)));
    ++renderer_.stats_.draw_calls;
    renderer_.stats_.triangles += count / 3;
  }

  // An item at the level of detail its distance calls for.
  void DrawVisible(const DrawItem& item) {
    const Mesh* mesh = item.MeshSeenFrom(view_.position);
    // Counts draws where the distance picked a different mesh from the item's own.
    renderer_.stats_.coarse_draws += mesh != item.mesh ? 1 : 0;
    DrawMesh(*mesh, item.submesh, *item.material, item.object_to_world);
  }

  // Copies colour only, stretched to the destination's full size; a null destination is the
  // screen. Nearly every way out ends in Rebind, so later draws still reach this camera's target.
  void Blit(const RenderTexture& source, const RenderTexture* destination) override {
    if (source.ActualFormat() == RenderTextureFormat::kDepth) {
      Log::Warning("[Render] Blit from depth texture {0} skipped", source.name);
      return;
    }
    GLint draw = 0;
    int width = renderer_.device_.Width();
    int height = renderer_.device_.Height();
    if (destination != nullptr) {
      if (!destination->BindFramebuffer()) {
        Rebind();
        return;
      }
      // Binding the source may replace this binding, so the destination's framebuffer name is read
      // back now and restored as the draw side below.
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &draw);
      width = destination->Width();
      height = destination->Height();
    }
    if (source.BindFramebuffer()) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
      // The scissor box clips blits too, and the camera's viewport box would cut off part of the
      // destination.
      glDisable(GL_SCISSOR_TEST);
      glBlitFramebuffer(0, 0, source.Width(), source.Height(), 0, 0, width, height,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glEnable(GL_SCISSOR_TEST);
    }
    Rebind();
  }

  // Back to drawing into this camera's target.
  void Rebind() {
    // A null target, or one that fails to bind, falls back to the screen.
    if (target_ == nullptr || !target_->BindFramebuffer()) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
  }

  void DrawSky(const Material& material) {
    const Shader* shader = material.GetShader().get();
    const Shader::Program* program = shader ? shader->GetProgram(material.Keywords()) : nullptr;
    if (program == nullptr) {
      return;
    }
    ApplyState(*shader);
    // Lets sky at exactly the far depth pass where the depth buffer still holds its cleared value.
    // GL_LESS is put back afterwards because ApplyState never sets the depth function.
    glDepthFunc(GL_LEQUAL);
    glUseProgram(program->name);
    SetUniforms(*program, material, Matrix4x4::Identity());
    // The three vertices come from no buffer, but a core profile still needs a vertex array bound
    // to draw.
    glBindVertexArray(renderer_.empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    ++renderer_.stats_.draw_calls;
  }

  void RunPasses(RenderPassEvent event) {
    // Passes sharing an event run in list order, and null entries are skipped.
    for (const auto& pass : view_.passes) {
      if (pass && pass->Event() == event) {
        pass->Execute(*this);
      }
    }
  }

 private:
  // Sets both the on and the off case of each state, so nothing leaks in from the previous draw or
  // a pass.
  void ApplyState(const Shader& shader) {
    if (shader.Blend() == BlendMode::kOpaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (shader.Blend() == BlendMode::kAlpha) {
        // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.75, where the
        // colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      }
    }
    if (shader.DepthTest()) {
      glEnable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(shader.DepthWrite() ? GL_TRUE : GL_FALSE);
    if (shader.Cull() == CullMode::kBack) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
    if (shader.PolygonOffset()) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Negative values pull the surface towards the viewer, so it wins the depth test against a
      // surface it lies on.
      glPolygonOffset(-1.0f, -4.0f);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  }

  void SetUniforms(const Shader::Program& program, const Material& material,
                   const Matrix4x4& object_to_world) {
    for (const Shader::Uniform& u : program.uniforms) {
      // Globals come from the frame or the object's transform, so a material value of the same
      // name is not consulted.
      if (u.global != Shader::Global::kNone) {
        SetGlobal(u, object_to_world);
        continue;
      }
      switch (u.type) {
        case GL_FLOAT:
          glUniform1f(u.location, material.GetFloat(u.name));
          break;
        case GL_INT:
          glUniform1i(u.location, material.GetInt(u.name));
          break;
        case GL_FLOAT_VEC4: {
          const Vector4 v = material.GetVector(u.name);
          glUniform4f(u.location, v.x, v.y, v.z, v.w);
          break;
        }
        case GL_SAMPLER_2D: {
          const auto texture = material.GetTexture(u.name);
          GLuint name = texture ? texture->GlName() : 0;
          // White leaves a colour unchanged when multiplied, so a material without a texture shows
          // its plain tint.
          if (name == 0) {
            name = renderer_.white_->GlName();
          }
          glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.texture_unit));
          glBindTexture(GL_TEXTURE_2D, name);
          break;
        }
        // Uniforms of other types are not uploaded; supporting one needs a new case here.
        default:
          break;
      }
    }
  }

  void SetGlobal(const Shader::Uniform& u, const Matrix4x4& object_to_world) {
    using G = Shader::Global;
    switch (u.global) {
      case G::kObjectToWorld:
        // GL_FALSE means no transposing, so the matrix array must be column by column.
        glUniformMatrix4fv(u.location, 1, GL_FALSE, object_to_world.m);
        break;
      case G::kNormalToWorld: {
        // Normals need the inverse transpose to stay perpendicular under uneven scale: stretching
        // x by 2 halves the normal's x. The result is not unit length.
        const Matrix4x4 normal = object_to_world.Inverse().Transpose();
        glUniformMatrix4fv(u.location, 1, GL_FALSE, normal.m);
        break;
      }
      case G::kWorldToClip:
        glUniformMatrix4fv(u.location, 1, GL_FALSE, math_.WorldToClip().m);
        break;
      case G::kClipToWorld:
        glUniformMatrix4fv(u.location, 1, GL_FALSE, math_.ClipToWorld().m);
        break;
      case G::kCameraPosition:
        glUniform3f(u.location, view_.position.x, view_.position.y, view_.position.z);
        break;
      case G::kSunDirection:
        glUniform3f(u.location, sun_dir_.x, sun_dir_.y, sun_dir_.z);
        break;
      case G::kSunColor:
        glUniform3f(u.location, sun_color_.x, sun_color_.y, sun_color_.z);
        break;
      case G::kAmbient:
        glUniform3f(u.location, ambient_.x, ambient_.y, ambient_.z);
        break;
      case G::kFog: {
        const FogSettings& fog = settings_.fog;
        // Packed as start, end and an on/off flag, with the last component unused.
        glUniform4f(u.location, fog.start, fog.end, fog.enabled ? 1.0f : 0.0f, 0.0f);
        break;
      }
      case G::kFogColor:
        glUniform3f(u.location, fog_color_.x, fog_color_.y, fog_color_.z);
        break;
      case G::kNone:
        break;
    }
  }

  GlRenderer& renderer_;
  const CameraView& view_;
  const CameraMath& math_;
  const RenderSettings& settings_;
  RenderTexture* target_;
  Vector3 sun_color_;
  Vector3 sun_dir_;
  Vector3 ambient_;
  Vector3 fog_color_;
};

GlRenderer::GlRenderer(GraphicsDevice& device) : device_(device) {
  Image white;
  white.width = white.height = 1;
  white.rgba = {255, 255, 255, 255};
  white_ = std::make_shared<Texture>(std::move(white));
  white_->SetFilter(TextureFilter::kNearest);
  // The white texture is set up either way, but the vertex array needs a live context.
  if (device_.HasGl()) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    empty_vao_ = vao;
  }
}

GlRenderer::~GlRenderer() {
  // GL names belong to their context, so the array is deleted only while this renderer's device is
  // still current.
  if (empty_vao_ != 0 && GraphicsDevice::Current() == &device_ && device_.HasGl()) {
    GLuint vao = empty_vao_;
    glDeleteVertexArrays(1, &vao);
  }
}

// Reports the full window size even when the render scale is lower, so screen points stay in
// window pixels.
void GlRenderer::TargetSize(const CameraView& view, int& width, int& height) const {
  if (view.target) {
    width = view.target->Width();
    height = view.target->Height();
  } else {
    width = device_.Width();
    height = device_.Height();
  }
}

void GlRenderer::RenderCamera(const CameraView& view, std::span<const DrawItem> items,
                              const RenderSettings& settings) {
  if (GraphicsDevice::Current() != &device_ || !device_.HasGl()) {
    // Warns once per renderer instead of once per camera per frame.
    if (!warned_) {
      Log::Warning("[Render] No GL context; nothing is drawn");
      warned_ = true;
    }
    return;
  }
  ++stats_.cameras;
  int screen_w = 0;
  int screen_h = 0;
  TargetSize(view, screen_w, screen_h);

  RenderTexture* target = view.target.get();
  const float scale = std::clamp(settings.render_scale, 0.1f, 1.0f);
  // Only the screen is scaled, never a camera's own texture. A scale of almost one draws directly
  // and saves the extra copy.
  const bool scaled = target == nullptr && scale < 0.999f;
  int w = screen_w;
  int h = screen_h;
  if (scaled) {
    w = std::max(1, static_cast<int>(std::lround(screen_w * scale)));
    h = std::max(1, static_cast<int>(std::lround(screen_h * scale)));
    // The texture is kept between frames and made again only when its size changes; 1920 by 1080
    // at 0.5 needs 960 by 540.
    if (!scaled_ || scaled_->Width() != w || scaled_->Height() != h) {
      scaled_ = RenderTexture::Create(w, h);
      scaled_->name = "scaled screen";
    }
    target = scaled_.get();
  }
  if (target != nullptr) {
    if (!target->BindFramebuffer()) {
      return;
    }
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Uses the size actually drawn into, so the viewport rectangle fits the scaled texture.
  const CameraMath math(view, w, h);
  const GLint vx = static_cast<GLint>(std::lround(math.PixelX()));
  const GLint vy = static_cast<GLint>(std::lround(math.PixelY()));
  const GLsizei vw = static_cast<GLsizei>(std::lround(math.PixelWidth()));
  const GLsizei vh = static_cast<GLsizei>(std::lround(math.PixelHeight()));
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport but obeys the scissor, which keeps one camera's clear out of
  // another's part of the screen.
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glFrontFace(GL_CW);
  // A depth clear does nothing while depth writes are masked off, and the last draw may have left
  // them off.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);

  const bool sky = view.clear == CameraClear::kSkybox && settings.skybox != nullptr;
  GLbitfield clear_bits = 0;
  if (view.clear == CameraClear::kSkybox || view.clear == CameraClear::kSolidColor) {
    // Skybox clearing without a sky material uses the fog colour when fog is on, so distant fogged
    // objects blend into the background.
    const Color c = view.clear == CameraClear::kSkybox && settings.fog.enabled && !sky
                        ? settings.fog.color
                        : view.background;
    glClearColor(c.r, c.g, c.b, c.a);
    clear_bits |= GL_COLOR_BUFFER_BIT;
  }
  if (view.clear != CameraClear::kNothing) {
    clear_bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear_bits != 0) {
    glClear(clear_bits);
  }

  // Holds indexes into items, so the pointers kept in the entries are good only while the caller's
  // span is.
  const std::vector<size_t> visible = Visible(view, math, items);
  stats_.culled += static_cast<int>(items.size() - visible.size());
  struct Entry {
    const DrawItem* item;
    int queue;
    float distance;
  };
  std::vector<Entry> opaque;
  std::vector<Entry> transparent;
  for (size_t i : visible) {
    const DrawItem& item = items[i];
    const int queue = item.material->RenderQueue();
    // Sorting measures to the centre of the bounds, so large overlapping transparent objects can
    // sort differently from their nearest surfaces.
    const float distance = Vector3::Distance(view.position, item.world_bounds.center);
    (queue >= RenderQueue::kTransparent ? transparent : opaque).push_back({&item, queue, distance});
  }
  // Queue comes first, then near before far, so close surfaces can hide later pixels before they
  // are shaded. Ties keep the order of items.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) {
    if (a.queue != b.queue) {
      return a.queue < b.queue;
    }
    return a.distance < b.distance;
  });
  // Within a queue the far ones go first, because blending needs what lies behind already drawn.
  std::stable_sort(transparent.begin(), transparent.end(), [](const Entry& a, const Entry& b) {
    if (a.queue != b.queue) {
      return a.queue < b.queue;
    }
    return a.distance > b.distance;
  });

  Frame frame(*this, view, math, settings, target);
  frame.RunPasses(RenderPassEvent::kBeforeOpaque);
  for (const Entry& e : opaque) {
    frame.DrawVisible(*e.item);
  }
  frame.RunPasses(RenderPassEvent::kAfterOpaque);
  // The sky follows the opaque items, so the depth test can reject it where they cover it, and
  // precedes the transparent ones so they blend over it.
  if (sky) {
    frame.DrawSky(*settings.skybox);
  }
  frame.RunPasses(RenderPassEvent::kAfterSkybox);
  for (const Entry& e : transparent) {
    frame.DrawVisible(*e.item);
  }
  frame.RunPasses(RenderPassEvent::kAfterTransparents);
  frame.RunPasses(RenderPassEvent::kAfterEverything);

  // The final blit must cover the whole window, not just the camera's scissor box.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  if (scaled) {
    // Makes the scaled texture the read side, then points only the draw side at the screen.
    scaled_->BindFramebuffer();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, screen_w, screen_h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns nothing without this device's context or for a texture that is not RGBA8; a null target
// reads the screen.
std::optional<Image> GlRenderer::ReadPixels(const RenderTexture* target) {
  if (GraphicsDevice::Current() != &device_ || !device_.HasGl()) {
    return std::nullopt;
  }
  int w = device_.Width();
  int h = device_.Height();
  if (target != nullptr) {
    if (target->ActualFormat() != RenderTextureFormat::kRGBA8 || !target->BindFramebuffer()) {
      Log::Warning("[Render] Render texture {0} cannot be read back", target->name);
      return std::nullopt;
    }
    w = target->Width();
    h = target->Height();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  Image image;
  image.width = w;
  image.height = h;
  // Widening before multiplying keeps the byte count from overflowing int.
  image.rgba.resize(static_cast<size_t>(w) * h * 4);
  std::vector<uint8_t> rows(image.rgba.size());
  // Makes rows follow each other without padding, as the row size below assumes, whatever
  // alignment was set before.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const size_t row = static_cast<size_t>(w) * 4;
  // GL returns the bottom row first, so rows are copied in reverse: with height 3, image row 0
  // takes GL row 2.
  for (int y = 0; y < h; ++y) {
    std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                &rows[static_cast<size_t>(h - 1 - y) * row], row);
  }
  return image;
}

}  // namespace kestrel
