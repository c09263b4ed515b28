#pragma once
// Draws an interface through the engine's renderer: the root's draw list becomes one dynamic
// mesh with a sub-mesh per batch, each with a "UI/Default" material holding the batch's texture,
// seen by an orthographic interface camera that draws over whatever was drawn before (no clear).
// Batches keep their order: each sits a little nearer the camera than the one before. The glyph
// atlas is re-uploaded only when it changed. Clipping needs no scissor: the draw list's geometry
// is already cut.

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/render/camera_view.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/draw_list.h"

namespace kestrel {

class UiRoot;
class GlyphAtlas;

class UiRenderer {
 public:
  UiRenderer();

  // Texture ids above the two built-in ones.
  void SetTexture(int id, std::shared_ptr<Texture> texture);
  // Rebuilds the mesh and materials from the root's current state.
  void Build(const UiRoot& root);
  // The interface camera for the root's screen.
  CameraView Camera(const UiRoot& root) const;
  std::span<const DrawItem> Items() const { return items_; }
  const UiDrawList& DrawList() const { return list_; }

 private:
  std::shared_ptr<Texture> TextureFor(int id) const;
  void RefreshGlyphs(const GlyphAtlas& atlas);

  UiDrawList list_;
  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<DrawItem> items_;
  std::shared_ptr<Texture> white_;
  std::shared_ptr<Texture> glyphs_;
  std::uint64_t glyph_revision_ = 0;
  std::unordered_map<int, std::shared_ptr<Texture>> textures_;
};

}  // namespace kestrel
