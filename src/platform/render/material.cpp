/*
 * Stores material values in maps keyed by property name, one each for floats, vectors and
 * textures. Setters accept names the shader does not declare; the numeric getters look in their
 * map first and then at the shader's default. Values live apart from the shader, so swapping it
 * keeps them, and those whose names the new shader also uses carry over.
 */
#include "platform/render/material.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/render/color_space.h"

namespace kestrel {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  if (!shader_) {
    shader_ = Shader::Find("Unlit/Color");
  }
}

std::shared_ptr<Material> Material::Create(const std::string& shader_name) {
  auto m = std::make_shared<Material>(Shader::Find(shader_name));
  m->name = shader_name;
  return m;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  if (!shader) {
    Log::Warning("[Render] Material {0}: no shader given, keeping {1}", name,
                 shader_ ? shader_->Name() : std::string("none"));
    return;
  }
  shader_ = std::move(shader);
}

void Material::SetFloat(const std::string& property, float value) {
  // A NaN or infinity is refused and the earlier value stays.
  if (!std::isfinite(value)) {
    Log::Warning("[Render] Material {0}: {1} is not a finite number, ignored", name, property);
    return;
  }
  floats_[property] = value;
}

void Material::SetInt(const std::string& property, int value) {
  const ShaderProperty* declared = shader_ ? shader_->FindProperty(property) : nullptr;
  // GetVector does not look in floats_, so an int for a vector or colour property is spread over
  // four components: 1 becomes {1, 1, 1, 1}.
  if (declared != nullptr && (declared->type == ShaderPropertyType::kVector ||
                              declared->type == ShaderPropertyType::kColor)) {
    const float v = static_cast<float>(value);
    vectors_[property] = {v, v, v, v};
    return;
  }
  floats_[property] = static_cast<float>(value);
}

// GetColor returns the linear value, so passing its result back in here would convert it twice.
void Material::SetColor(const std::string& property, Color gamma) {
  const Color linear = GammaToLinear(gamma);
  vectors_[property] = {linear.r, linear.g, linear.b, linear.a};
}

void Material::SetVector(const std::string& property, Vector4 value) {
  vectors_[property] = value;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
  textures_[property] = std::move(texture);
}

float Material::GetFloat(const std::string& property) const {
  if (auto it = floats_.find(property); it != floats_.end()) {
    return it->second;
  }
  const ShaderProperty* declared = shader_ ? shader_->FindProperty(property) : nullptr;
  // A scalar default sits in the x component of the declared vector.
  return declared ? declared->default_value.x : 0.0f;
}

int Material::GetInt(const std::string& property) const {
  // Rounds to nearest, so a stored 2.9999 reads as 3 where a plain cast would give 2.
  return static_cast<int>(std::lround(GetFloat(property)));
}

Color Material::GetColor(const std::string& property) const {
  const Vector4 v = GetVector(property);
  return {v.x, v.y, v.z, v.w};
}

Vector4 Material::GetVector(const std::string& property) const {
  if (auto it = vectors_.find(property); it != vectors_.end()) {
    return it->second;
  }
  const ShaderProperty* declared = shader_ ? shader_->FindProperty(property) : nullptr;
  return declared ? declared->default_value : Vector4();
}

// Shader defaults are not consulted for textures; an unset one is null.
std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  if (auto it = textures_.find(property); it != textures_.end()) {
    return it->second;
  }
  return nullptr;
}

bool Material::HasProperty(const std::string& property) const {
  if (shader_ && shader_->FindProperty(property)) {
    return true;
  }
  // Presence of the key is what counts, so a texture set to null still makes the property exist.
  return floats_.count(property) || vectors_.count(property) || textures_.count(property);
}

}  // namespace kestrel
