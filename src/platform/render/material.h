#pragma once
// A shader plus named values: floats, ints (stored as the shader declares them), colours,
// vectors and textures, and keywords that pick shader variants. Colours are given gamma, as
// content writes them, and read back linear. Materials are shared by default; a renderer that
// needs its own values takes a copy (copying is cheap and keeps the textures shared). Reading a
// property that was never set gives the shader's default, or zero/null when it has none.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/math/vector.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace kestrel {

class Material {
 public:
  explicit Material(std::shared_ptr<Shader> shader);
  // By shader name; an unknown name falls back to "Unlit/Color" (logged by Shader::Find).
  static std::shared_ptr<Material> Create(const std::string& shader_name);
  std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

  std::string name;

  const std::shared_ptr<Shader>& GetShader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> shader);

  void SetFloat(const std::string& property, float value);
  void SetInt(const std::string& property, int value);
  // `gamma` is an authored colour; it is stored converted to linear.
  void SetColor(const std::string& property, Color gamma);
  void SetVector(const std::string& property, Vector4 value);
  void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);

  float GetFloat(const std::string& property) const;
  int GetInt(const std::string& property) const;
  // Linear.
  Color GetColor(const std::string& property) const;
  Vector4 GetVector(const std::string& property) const;
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  // Declared by the shader or set on this material.
  bool HasProperty(const std::string& property) const;

  // The main colour is "_Color".
  Color MainColor() const { return GetColor("_Color"); }
  void SetMainColor(Color gamma) { SetColor("_Color", gamma); }

  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }
  const std::set<std::string>& Keywords() const { return keywords_; }

  // The shader's queue unless overridden.
  int RenderQueue() const { return queue_ >= 0 ? queue_ : (shader_ ? shader_->Queue() : 2000); }
  void SetRenderQueue(int queue) { queue_ = queue; }

 private:
  std::shared_ptr<Shader> shader_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vector4> vectors_;  // colours (linear) and vectors
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::set<std::string> keywords_;
  int queue_ = -1;
};

}  // namespace kestrel
