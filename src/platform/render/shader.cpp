/*
 * Holds the built-in GLSL sources, registers them as Shader objects with their draw state, and
 * turns them into GL programs on demand. The first Shader::Find() builds the ShaderLibrary, which
 * needs no GL context; compiling waits for GetProgram(). That method puts the shared prelude and
 * the keyword defines before each stage's source, links the two, and lists the active uniforms,
 * marking which ones the renderer fills in. Programs and failures are cached per keyword set and
 * forgotten when the context generation changes.
 */
#include "platform/render/shader.h"

#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/render/graphics_device.h"
#include "platform/render/private/gl.h"

namespace kestrel {
namespace {

// Shared by every program: vertex layout, per-frame globals and the colour rules. Authored
// colours are gamma; shading happens in linear and the result goes back to gamma on output.
constexpr const char* kPrelude = R"(#version 300 es
precision highp float;
precision highp int;
uniform mat4 k_ObjectToWorld;
uniform mat4 k_NormalToWorld;
uniform mat4 k_WorldToClip;
uniform mat4 k_ClipToWorld;
uniform vec3 k_CameraPosition;
uniform vec3 k_SunDirection;
uniform vec3 k_SunColor;
uniform vec3 k_Ambient;
uniform vec4 k_Fog;
uniform vec3 k_FogColor;
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToGamma(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
vec3 ApplyFog(vec3 color, vec3 world) {
  if (k_Fog.z < 0.5) return color;
  float d = distance(world, k_CameraPosition);
  float f = clamp((k_Fog.y - d) / max(k_Fog.y - k_Fog.x, 1e-4), 0.0, 1.0);
  return mix(k_FogColor, color, f);
}
)";

// Vertex colours are made linear here, before interpolation, so the fragment stages can multiply
// them directly. The output names and types have to match the inputs of the fragment sources
// paired with it. Interpolated normals lose unit length, which is why the lit stage normalizes
// them again.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = k_ObjectToWorld * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(k_NormalToWorld) * a_normal;
  v_uv = a_uv;
  v_color = vec4(ToLinear(a_color.rgb), a_color.a);
  gl_Position = k_WorldToClip * world;
}
)";

// The texture is converted to linear, while _Color and _EmissionColor are used as linear already.
// The detail map is doubled without conversion, so a texel of 0.5 leaves the albedo unchanged, and
// values above it brighten. k_SunDirection points the way the light travels, hence the minus sign.
// Emission is added after lighting, so it shows in the dark, but before fog, which can still hide
// it.
constexpr const char* kLitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform sampler2D _DetailAlbedoMap;
uniform float _DetailAlbedoMapScale;
uniform vec4 _EmissionColor;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 tex = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw);
  vec4 albedo = vec4(ToLinear(tex.rgb), tex.a) * _Color * v_color;
#ifdef _DETAIL_MULX2
  albedo.rgb *= texture(_DetailAlbedoMap, v_uv * _DetailAlbedoMapScale).rgb * 2.0;
#endif
  vec3 n = normalize(v_normal);
  float ndl = max(dot(n, -k_SunDirection), 0.0);
  vec3 color = albedo.rgb * (k_Ambient + k_SunColor * ndl);
#ifdef _EMISSION
  color += _EmissionColor.rgb;
#endif
  o_color = vec4(ToGamma(ApplyFog(color, v_world)), albedo.a);
}
)";

// A picture times the colour, unlit. "$TEX" stands for the texture property's name: "_MainTex"
// for the unlit shaders, "_BaseMap" for decals, the name the planes' decal materials are
// written with.
constexpr const char* kTexturedUnlitFragment = R"(
uniform vec4 _Color;
uniform sampler2D $TEX;
uniform vec4 $TEX_ST;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 tex = texture($TEX, v_uv * $TEX_ST.xy + $TEX_ST.zw);
  vec4 c = vec4(ToLinear(tex.rgb), tex.a) * _Color * v_color;
  o_color = vec4(ToGamma(c.rgb), c.a);
}
)";

// Also turns $TEX_ST into the matching tiling name, such as _BaseMap_ST, because the placeholder
// is its prefix. Each search resumes after the inserted text, so the replacement itself is not
// scanned again.
std::string TexturedUnlitFragment(std::string_view texture) {
  constexpr std::string_view kPlaceholder = "$TEX";
  std::string source = kTexturedUnlitFragment;
  for (size_t at = source.find(kPlaceholder); at != std::string::npos;
       at = source.find(kPlaceholder, at + texture.size())) {
    source.replace(at, kPlaceholder.size(), texture);
  }
  return source;
}

// Declares the same inputs as the other mesh fragments so that it can share kMeshVertex, though it
// reads just the colour. No fog is applied.
constexpr const char* kUnlitColorFragment = R"(
uniform vec4 _Color;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 c = _Color * v_color;
  o_color = vec4(ToGamma(c.rgb), c.a);
}
)";

// A triangle covering the screen at the far plane; the fragment turns back into a view ray.
constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The far-plane point is divided by w to get a world position, and subtracting the camera leaves
// the view direction. With an exponent of 0.5, a direction with up = 0.25 is halfway from horizon
// to sky tint. Below the horizon the ground colour is complete at up = -0.25. The sun is tested by
// cosine: a size of 0.002 fades in from 0.9976 to 0.998. Fog colour covers the horizon and fades
// out at one sixth up or down.
constexpr const char* kSkyFragment = R"(
uniform vec4 _SkyTint;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform float _SunSize;
uniform float _Exponent;
in vec2 v_ndc;
out vec4 o_color;
void main() {
  vec4 far_point = k_ClipToWorld * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far_point.xyz / far_point.w - k_CameraPosition);
  float up = dir.y;
  vec3 color;
  if (up >= 0.0) {
    color = mix(_HorizonColor.rgb, _SkyTint.rgb, pow(up, max(_Exponent, 0.01)));
  } else {
    color = mix(_HorizonColor.rgb, _GroundColor.rgb, clamp(-up * 4.0, 0.0, 1.0));
  }
  float sun = dot(dir, -k_SunDirection);
  float disc = smoothstep(1.0 - _SunSize * 1.2, 1.0 - _SunSize, sun);
  color += k_SunColor * disc;
  if (k_Fog.z > 0.5) {
    color = mix(color, k_FogColor, clamp(1.0 - abs(up) * 6.0, 0.0, 1.0));
  }
  o_color = vec4(ToGamma(color), 1.0);
}
)";

// Keeps the attribute locations of kMeshVertex, so both accept the same vertex layout, but passes
// on no world position or normal since the UI fragment uses neither.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = vec4(ToLinear(a_color.rgb), a_color.a);
  gl_Position = k_WorldToClip * (k_ObjectToWorld * vec4(a_position, 1.0));
}
)";

// Unlike the other textured shaders it has no tiling vector, so the mesh's texture coordinates are
// used as they are.
constexpr const char* kUiFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 tex = texture(_MainTex, v_uv);
  vec4 c = vec4(ToLinear(tex.rgb), tex.a) * _Color * v_color;
  o_color = vec4(ToGamma(c.rgb), c.a);
}
)";

// A texture property keeps the zero default value, which carries no meaning for it; a float stores
// its default in x.
ShaderProperty Prop(std::string name, ShaderPropertyType type, Vector4 value = {}) {
  return {std::move(name), type, value};
}

const Vector4 kWhite{1, 1, 1, 1};
// Scale in xy and offset in zw, so this default leaves texture coordinates unchanged.
const Vector4 kTiling{1, 1, 0, 0};

}  // namespace

// Fills in the private state of each Shader, which it may do as a friend. It has to stay outside
// the unnamed namespace: inside, it would be a different type from the one Shader befriends.
struct ShaderLibrary {
  std::map<std::string, std::shared_ptr<Shader>> shaders;

  ShaderLibrary() {
    using T = ShaderPropertyType;
    // The returned pointer is borrowed from the map entry. Adding the same name again would
    // replace that entry and could leave the earlier pointer dangling.
    auto add = [&](const std::string& name, const char* vs, const std::string& fs) {
      auto s = std::make_shared<Shader>(name, vs, fs);
      shaders[name] = s;
      return s.get();
    };
    Shader* lit = add("Kestrel/Lit", kMeshVertex, kLitFragment);
    lit->properties_ = {Prop("_Color", T::kColor, kWhite),
                        Prop("_MainTex", T::kTexture),
                        Prop("_MainTex_ST", T::kVector, kTiling),
                        Prop("_DetailAlbedoMap", T::kTexture),
                        Prop("_DetailAlbedoMapScale", T::kFloat, {1, 0, 0, 0}),
                        Prop("_EmissionColor", T::kColor, {0, 0, 0, 1})};
    // The order here fixes the order of the defines and of the cache key in GetProgram(). A
    // keyword missing from this list is ignored there, even if the source tests it.
    lit->keywords_ = {"_DETAIL_MULX2", "_EMISSION"};

    // Both names get the same source but separate Shader objects, so each has its own draw state
    // and compiles its own programs.
    for (const char* name : {"Unlit/Texture", "Unlit/Transparent"}) {
      Shader* unlit = add(name, kMeshVertex, TexturedUnlitFragment("_MainTex"));
      unlit->properties_ = {Prop("_Color", T::kColor, kWhite), Prop("_MainTex", T::kTexture),
                            Prop("_MainTex_ST", T::kVector, kTiling)};
    }
    // Relies on the loop above having added this name; operator[] would insert a null pointer for
    // an unknown one, and the next line would dereference it.
    Shader* transparent = shaders["Unlit/Transparent"].get();
    transparent->queue_ = RenderQueue::kTransparent;
    transparent->blend_ = BlendMode::kAlpha;
    transparent->depth_write_ = false;

    Shader* color = add("Unlit/Color", kMeshVertex, kUnlitColorFragment);
    color->properties_ = {Prop("_Color", T::kColor, kWhite)};

    Shader* sky = add("Kestrel/Sky", kSkyVertex, kSkyFragment);
    sky->properties_ = {Prop("_SkyTint", T::kColor, {0.18f, 0.36f, 0.75f, 1}),
                        Prop("_HorizonColor", T::kColor, {0.65f, 0.75f, 0.86f, 1}),
                        Prop("_GroundColor", T::kColor, {0.25f, 0.24f, 0.22f, 1}),
                        Prop("_SunSize", T::kFloat, {0.002f, 0, 0, 0}),
                        Prop("_Exponent", T::kFloat, {0.5f, 0, 0, 0})};
    // The sky triangle lies at depth 1.0, so it must not write depth, and culling is off so that
    // its winding does not matter.
    sky->queue_ = RenderQueue::kBackground;
    sky->sky_ = true;
    sky->depth_write_ = false;
    sky->cull_ = CullMode::kOff;

    Shader* decal = add("Kestrel/Decal", kMeshVertex, TexturedUnlitFragment("_BaseMap"));
    decal->properties_ = {Prop("_Color", T::kColor, kWhite), Prop("_BaseMap", T::kTexture),
                          Prop("_BaseMap_ST", T::kVector, kTiling)};
    // At 2500, decals sort after ordinary geometry at 2000 and before transparent objects at 3000.
    // They blend and skip depth writes despite being below kTransparent.
    decal->queue_ = RenderQueue::kDecal;
    decal->blend_ = BlendMode::kAlpha;
    decal->depth_write_ = false;
    decal->polygon_offset_ = true;

    Shader* ui = add("UI/Default", kUiVertex, kUiFragment);
    ui->properties_ = {Prop("_Color", T::kColor, kWhite), Prop("_MainTex", T::kTexture)};
    ui->queue_ = RenderQueue::kOverlay;
    ui->blend_ = BlendMode::kAlpha;
    ui->depth_write_ = false;
    // With no depth test, UI appears over the scene whatever its depth, and overlapping elements
    // depend on draw order alone.
    ui->depth_test_ = false;
    ui->cull_ = CullMode::kOff;
  }
};

namespace {
// A function-local static is built once, on the first call, even if several threads arrive
// together.
ShaderLibrary& Library() {
  static ShaderLibrary library;
  return library;
}

// Returns kNone for a name not in the table, which marks the uniform as the material's to set. A
// new prelude uniform needs an entry here and in the enum to be recognized.
Shader::Global GlobalNamed(const std::string& name) {
  using G = Shader::Global;
  static const std::map<std::string, G> kGlobals = {{"k_ObjectToWorld", G::kObjectToWorld},
                                                    {"k_NormalToWorld", G::kNormalToWorld},
                                                    {"k_WorldToClip", G::kWorldToClip},
                                                    {"k_ClipToWorld", G::kClipToWorld},
                                                    {"k_CameraPosition", G::kCameraPosition},
                                                    {"k_SunDirection", G::kSunDirection},
                                                    {"k_SunColor", G::kSunColor},
                                                    {"k_Ambient", G::kAmbient},
                                                    {"k_Fog", G::kFog},
                                                    {"k_FogColor", G::kFogColor}};
  auto it = kGlobals.find(name);
  return it == kGlobals.end() ? G::kNone : it->second;
}

// Returns 0 on failure, after logging and deleting the shader object. The log text is cut to fit
// the buffer.
GLuint Compile(GLenum stage, const std::string& source, const std::string& label) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
    Log::Error("[Render] Shader {0} does not compile: {1}", label, info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

// Stores the sources without touching GL. It is public because std::make_shared in ShaderLibrary
// has to reach it.
Shader::Shader(std::string name, std::string vertex, std::string fragment)
    : name_(std::move(name)), vertex_(std::move(vertex)), fragment_(std::move(fragment)) {}

Shader::~Shader() {
  // Programs from an earlier context are left alone, because their numbers may name other objects
  // in the current one.
  if (generation_ == GraphicsDevice::ContextGeneration() && GraphicsDevice::GlAvailable()) {
    for (auto& [key, program] : programs_) {
      glDeleteProgram(program.name);
    }
  }
}

// Callers asking for the same name share one Shader, and with it the compiled programs.
std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  auto& shaders = Library().shaders;
  auto it = shaders.find(name);
  if (it == shaders.end()) {
    Log::Warning("[Render] Unknown shader {0}", name);
    return nullptr;
  }
  return it->second;
}

// Matches the exact name by linear search. The pointer refers into the shader's own list, so it
// must not outlive the shader.
const ShaderProperty* Shader::FindProperty(const std::string& name) const {
  for (const auto& p : properties_) {
    if (p.name == name) {
      return &p;
    }
  }
  return nullptr;
}

const Shader::Program* Shader::GetProgram(const std::set<std::string>& keywords) const {
  if (!GraphicsDevice::GlAvailable()) {
    return nullptr;
  }
  // The old names mean nothing in the new context, so they are forgotten without deletion.
  // Clearing failed_ gives each variant another try.
  if (generation_ != GraphicsDevice::ContextGeneration()) {
    programs_.clear();
    failed_.clear();
    generation_ = GraphicsDevice::ContextGeneration();
  }
  std::string defines;
  std::string key;
  // Walks the shader's own list, so unknown keywords neither reach the source nor create extra
  // variants. Asking the lit shader for _EMISSION plus a foreign keyword gives the key
  // "_EMISSION;", the same as _EMISSION alone.
  for (const auto& k : keywords_) {
    if (keywords.count(k) != 0) {
      defines += "#define " + k + " 1\n";
      key += k + ";";
    }
  }
  auto it = programs_.find(key);
  if (it != programs_.end()) {
    // Map nodes do not move when others are inserted, so this pointer stays valid until a context
    // change clears the map or the shader is destroyed.
    return &it->second;
  }
  if (failed_.count(key) != 0) {
    return nullptr;
  }
  const std::string label = name_ + (key.empty() ? "" : " [" + key + "]");
  // The prelude goes first because #version has to open the source; the defines come next so that
  // the #ifdef tests in the stage source see them.
  GLuint vs = Compile(GL_VERTEX_SHADER, std::string(kPrelude) + defines + vertex_, label);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, std::string(kPrelude) + defines + fragment_, label);
  // Both stages are compiled before this test, so errors in either are logged. Deleting shader 0
  // is ignored by GL.
  if (vs == 0 || fs == 0) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    failed_.insert(key);
    return nullptr;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are just flagged for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(program, sizeof(info), nullptr, info);
    Log::Error("[Render] Shader {0} does not link: {1}", label, info);
    glDeleteProgram(program);
    failed_.insert(key);
    return nullptr;
  }
  Program result;
  result.name = program;
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i writes to the program in use, so this one has to be current before the loop. It
  // stays current on return, which happens when a variant is first built and not on a cache hit.
  glUseProgram(program);
  // Samplers get consecutive units from 0 in the order GL lists them. The lit shader uses one unit
  // normally and two under _DETAIL_MULX2, because a sampler the program does not use is not
  // active. The assignment is stored in the program, so it is made once.
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char uniform_name[128] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(uniform_name), nullptr, &size, &type,
                       uniform_name);
    // A uniform that is not a sampler keeps texture_unit at -1.
    Uniform u;
    u.name = uniform_name;
    u.type = type;
    u.location = glGetUniformLocation(program, uniform_name);
    u.global = GlobalNamed(u.name);
    if (type == GL_SAMPLER_2D) {
      u.texture_unit = unit++;
      glUniform1i(u.location, u.texture_unit);
    }
    result.uniforms.push_back(std::move(u));
  }
  return &programs_.emplace(key, std::move(result)).first->second;
}

}  // namespace kestrel
