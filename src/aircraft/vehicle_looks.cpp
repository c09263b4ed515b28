// The aircraft record's looks: per-plane material copies, the saved skin and decal, the material
// refresh, and the wet windshield and water spray of low flight over the sea maps.

#include <string>

#include "aircraft/vehicle.h"
#include "aircraft/vehicle_detail.h"
#include "platform/core/log.h"
#include "platform/math/scalar.h"
#include "platform/scene/resources.h"

namespace kestrel::game {

namespace {

// Gives the plane its own material copies, so a skin, decal or detail scale set here does not
// reach other users of the same materials. InitMaterials has to run first: the Apply methods and
// RefreshMaterials write to those copies and change no material without them. Ids come from the
// profile through ReadLook, and the texture is loaded by number. Saving and applying are separate
// steps, so a look can be shown without being stored. WaterEffects works apart from this, on
// windshieldRain_material, and carries its wetness between calls in windshield_wetness_.
constexpr const char* kDetailMap = "_DetailAlbedoMap";
constexpr const char* kDetailKeyword = "_DETAIL_MULX2";
constexpr const char* kDetailScale = "_DetailAlbedoMapScale";
constexpr const char* kDecalMap = "_BaseMap";
constexpr const char* kWetness = "_Wetness";

}  // namespace

using namespace vehicle_detail;

void Vehicle::InitMaterials() {
  instanced_materials.clear();
  instanced_materials.reserve(materials.size());
  for (const std::shared_ptr<Material>& material : materials) {
    if (material == nullptr) {
      Log::Warning("[Vehicle] plane {0}: an entry of materials is empty; skipped", veh_id);
      continue;
    }
    // Empty entries are left out, so indices here need not match those of materials. ApplySkin and
    // RefreshMaterials use the copies without a null check and rely on this.
    instanced_materials.push_back(material->Copy());
  }
  for (const Handle<MeshRenderer>& handle : main_renderers) {
    MeshRenderer* renderer = handle.Get();
    if (renderer == nullptr) {
      continue;
    }
    for (std::shared_ptr<Material>& entry : renderer->materials) {
      if (entry == nullptr) {
        continue;
      }
      for (const std::shared_ptr<Material>& copy : instanced_materials) {
        // Matches by part of the name, so an entry "Body (Instance)" takes the copy named "Body".
        // The first match wins, which makes the order of materials count when one name contains
        // another.
        if (entry->name.find(copy->name) != std::string::npos) {
          entry = copy;
          break;
        }
      }
    }
  }
  ApplySkin(GetSkin());
  // Without a decal material there is no copy, and the decal renderers keep the material they
  // have; ApplyDecal still shows or hides their objects.
  instanced_decal = decal_material ? decal_material->Copy() : nullptr;
  for (const Handle<MeshRenderer>& handle : decal_renderers) {
    if (MeshRenderer* renderer = handle.Get(); renderer != nullptr && instanced_decal) {
      renderer->SetMaterial(instanced_decal);
    }
  }
  ApplyDecal(GetDecal());
}

int Vehicle::ReadLook(const char* what, bool skin) const {
  const IntKey& stem = skin ? ProfileKeys::kTuningSkin : ProfileKeys::kTuningDecal;
  const int stored = ReadInt(stem, veh_id);
  // -1 is the regular value for none and passes silently; -4 is logged and read as -1, while the
  // profile keeps it. There is no upper limit here: an id that is too high shows up as a failed
  // load in ApplyLookTexture.
  if (stored < -1) {
    LogOnce(skin ? kLogSkin : kLogDecal, Log::Format("[Vehicle] {0}{1} holds {2} {3}; none used",
                                                     {stem.name, veh_id, what, stored}));
    return -1;
  }
  return stored;
}

int Vehicle::GetSkin() const {
  return ReadLook("skin", true);
}

void Vehicle::SetSkin(int skinId) {
  if (skinId < -1) {
    Log::Warning("[Vehicle] plane {0}: skin {1} refused; the saved skin is kept", veh_id, skinId);
    return;
  }
  WriteInt(ProfileKeys::kTuningSkin, veh_id, skinId);
}

int Vehicle::GetDecal() const {
  return ReadLook("decal", false);
}

void Vehicle::SetDecal(int decalId) {
  if (decalId < -1) {
    Log::Warning("[Vehicle] plane {0}: decal {1} refused; the saved decal is kept", veh_id,
                 decalId);
    return;
  }
  WriteInt(ProfileKeys::kTuningDecal, veh_id, decalId);
}

void Vehicle::ApplyLookTexture(std::shared_ptr<Texture>& texture, const char* stem, int id,
                               const char* what) const {
  // Cleared first, so a negative id leaves the caller with null, just as a failed load does. Id 3
  // with stem "Skins/skin" loads "Skins/skin3".
  texture.reset();
  if (id < 0) {
    return;
  }
  const std::string path = stem + std::to_string(id);
  texture = Resources::Load<Texture>(path);
  if (!texture) {
    Log::Warning("[Vehicle] plane {0}: {1} texture \"{2}\" not found; none shown", veh_id, what,
                 path);
  }
}

void Vehicle::ApplySkin(int skin_id) {
  std::shared_ptr<Texture> texture;
  ApplyLookTexture(texture, "Skins/skin", skin_id, "skin");
  for (const std::shared_ptr<Material>& copy : instanced_materials) {
    if (texture) {
      // Keyword and texture change together: the detail map is switched on only with a texture to
      // draw, and off again when there is none.
      copy->EnableKeyword(kDetailKeyword);
      copy->SetTexture(kDetailMap, texture);
    } else {
      if (copy->HasProperty(kDetailMap)) {
        copy->SetTexture(kDetailMap, nullptr);
      }
      copy->DisableKeyword(kDetailKeyword);
    }
  }
  // Called after the copies have let go of the previous texture, since one still in use could not
  // be released.
  Resources::ReleaseUnused();
}

void Vehicle::ApplyDecal(int decalId) {
  std::shared_ptr<Texture> texture;
  ApplyLookTexture(texture, "Decals/decal", decalId, "decal");
  if (instanced_decal) {
    instanced_decal->SetTexture(kDecalMap, texture);
  }
  for (const Handle<MeshRenderer>& handle : decal_renderers) {
    if (MeshRenderer* renderer = handle.Get()) {
      // Without a texture the whole decal object is switched off, so no untextured decal surface
      // is drawn.
      renderer->GetObject().SetActive(texture != nullptr);
    }
  }
  Resources::ReleaseUnused();
}

void Vehicle::RefreshMaterials() {
  if (refresh_materials <= 0) {
    return;
  }
  for (const std::shared_ptr<Material>& copy : instanced_materials) {
    // Only shaders that draw a detail map take the scale.
    const Shader* shader = copy->GetShader().get();
    if (shader != nullptr && shader->FindProperty(kDetailMap) != nullptr) {
      // The count drops once per material with a detail map, not once per call. With one such
      // material and a count of 2, the first call sets 0.5, the second 1.0, and later calls do
      // nothing.
      copy->SetFloat(kDetailScale, refresh_materials < 2 ? 1.0f : 0.5f);
      --refresh_materials;
    }
  }
}

void Vehicle::WaterEffects(float frame_time) {
  const int map_id = main->MapId();
  if (map_id != 0 && map_id != 3) {
    SetShown(windshieldRain_object, false);
    return;
  }
  const bool low = GetObject().GetTransform().Position().y < kWaterEffectsHeight;
  // The frame time is the share of the remaining gap closed, so at 0.02 s wetness goes from 0 to
  // 0.02, then to 0.0396. The clamp keeps a frame longer than a second from overshooting the
  // target.
  const float ease = Clamp01(frame_time);
  if (!Settings::isRaining) {
    Material* wet = windshieldRain_material.get();
    if (low) {
      if (!IsShown(windshieldRain_object)) {
        if (wet != nullptr) {
          wet->SetFloat(kWetness, 0.0f);
        }
        SetShown(windshieldRain_object, true);
      }
      windshield_wetness_ += (1.0f - windshield_wetness_) * ease;
    } else {
      windshield_wetness_ += (0.0f - windshield_wetness_) * ease;
    }
    if (wet != nullptr) {
      wet->SetFloat(kWetness, windshield_wetness_);
      // The easing only approaches 0, so a cut-off is needed to end it. From fully wet, the glass
      // reaches 0.05 about three seconds after the climb.
      if (!low && wet->GetFloat(kWetness) <= 0.05f) {
        wet->SetFloat(kWetness, 0.0f);
        SetShown(windshieldRain_object, false);
      }
    }
  } else {
    // In rain the glass effect shows at any height, and its wetness is not driven from here.
    SetShown(windshieldRain_object, true);
  }
  if (low) {
    SetShown(particles_waterTrail, true);
    SetShown(particles_waterSplash, true);
    SetShown(waterTrail_effect, true);
    if (Object* trail = particles_waterTrail.Get()) {
      const Vector3 at = trail->GetTransform().Position();
      const Vector3 surface(at.x, 0.2f, at.z);
      // Height is pinned to 0.2 on each low call, so the spray stays at the water whatever the
      // plane's height; the splash shares the point.
      trail->GetTransform().SetPosition(surface);
      if (Object* splash = particles_waterSplash.Get()) {
        splash->GetTransform().SetPosition(surface);
      }
    }
  } else {
    SetShown(particles_waterTrail, false);
    SetShown(particles_waterSplash, false);
    SetShown(waterTrail_effect, false);
  }
}

}  // namespace kestrel::game
