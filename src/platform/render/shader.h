#pragma once
// The built-in shaders, found by name: "Kestrel/Lit" (vertex colour, detail map under
// _DETAIL_MULX2, emission under _EMISSION, sun, ambient and fog), "Unlit/Texture",
// "Unlit/Color", "Kestrel/Sky", "Kestrel/Decal" and "UI/Default". Each declares its properties
// with defaults and how it blends and writes depth; GL programs are compiled on first use, one
// per keyword set. An unknown name gives null and a log line.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace kestrel {

enum class ShaderPropertyType { kFloat, kInt, kColor, kVector, kTexture };
enum class BlendMode { kOpaque, kAlpha, kAdditive };
enum class CullMode { kBack, kOff };

// Queue ranges: below kTransparent draws front to back with depth writes, from it on back to
// front with blending.
namespace RenderQueue {
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kDecal = 2500;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
}  // namespace RenderQueue

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::kFloat;
  Vector4 default_value;  // x for floats and ints; rgba for colours (linear)
};

class Shader {
 public:
  static std::shared_ptr<Shader> Find(const std::string& name);

  const std::string& Name() const { return name_; }
  const std::vector<ShaderProperty>& Properties() const { return properties_; }
  const ShaderProperty* FindProperty(const std::string& name) const;
  int Queue() const { return queue_; }
  BlendMode Blend() const { return blend_; }
  bool DepthWrite() const { return depth_write_; }
  bool DepthTest() const { return depth_test_; }
  CullMode Cull() const { return cull_; }
  bool IsSky() const { return sky_; }
  bool PolygonOffset() const { return polygon_offset_; }

  // Per-frame values every program may read, set by the renderer rather than the material.
  enum class Global {
    kNone,
    kObjectToWorld,
    kNormalToWorld,
    kWorldToClip,
    kClipToWorld,
    kCameraPosition,
    kSunDirection,
    kSunColor,
    kAmbient,
    kFog,
    kFogColor
  };
  struct Uniform {
    std::string name;
    unsigned int type = 0;
    int location = -1;
    int texture_unit = -1;
    Global global = Global::kNone;
  };
  struct Program {
    unsigned int name = 0;
    std::vector<Uniform> uniforms;
  };
  // Renderer access: the program for these keywords (only the ones this shader knows count);
  // null when compiling failed (logged once per variant) or without a context.
  const Program* GetProgram(const std::set<std::string>& keywords) const;

  Shader(std::string name, std::string vertex, std::string fragment);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

 private:
  friend struct ShaderLibrary;

  std::string name_;
  std::string vertex_;
  std::string fragment_;
  std::vector<ShaderProperty> properties_;
  std::vector<std::string> keywords_;
  int queue_ = RenderQueue::kGeometry;
  BlendMode blend_ = BlendMode::kOpaque;
  bool depth_write_ = true;
  bool depth_test_ = true;
  bool sky_ = false;
  bool polygon_offset_ = false;
  CullMode cull_ = CullMode::kBack;
  mutable std::map<std::string, Program> programs_;
  mutable std::set<std::string> failed_;
  mutable uint64_t generation_ = 0;
};

}  // namespace kestrel
