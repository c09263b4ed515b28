/*
 * Turns the root's draw list, which is in screen pixels, into a mesh in interface units plus one
 * draw item per batch. Build has the root fill the list, refreshes the glyph texture if the atlas
 * moved on, gives each batch its own depth, then writes vertices, sub-meshes and materials. Camera
 * supplies the matching view, so both should be taken from the same root state.
 */
#include "platform/ui/ui_renderer.h"

#include "platform/ui/glyph_atlas.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_root.h"

namespace kestrel {
namespace {

// Distance from the camera to the interface plane, and the step between batches.
constexpr float kCameraDistance = 100.0f;
constexpr float kBatchStep = 0.01f;

Image SolidWhite() {
  Image image;
  image.width = 1;
  image.height = 1;
  image.rgba = {255, 255, 255, 255};
  return image;
}

}  // namespace

UiRenderer::UiRenderer()
    : mesh_(std::make_shared<Mesh>()), white_(Texture::FromImage(SolidWhite())) {
  mesh_->MarkDynamic();
}

void UiRenderer::SetTexture(int id, std::shared_ptr<Texture> texture) {
  textures_[id] = std::move(texture);
}

// Falls back to white for an unknown id, for one set to a null texture, and for glyphs before the
// first upload.
std::shared_ptr<Texture> UiRenderer::TextureFor(int id) const {
  if (id == kUiGlyphTexture && glyphs_) {
    return glyphs_;
  }
  if (auto found = textures_.find(id); found != textures_.end() && found->second) {
    return found->second;
  }
  return white_;
}

void UiRenderer::RefreshGlyphs(const GlyphAtlas& atlas) {
  // The null check matters as well as the revision: glyph_revision_ starts at 0, which an atlas
  // could also report.
  if (glyphs_ && glyph_revision_ == atlas.Revision()) {
    return;
  }
  Image image;
  image.width = atlas.Width();
  image.height = atlas.Height();
  // Colour stays white and only alpha takes the atlas's one byte of coverage per pixel, so
  // coverage byte i lands at rgba[i * 4 + 3].
  image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
  const std::vector<uint8_t>& coverage = atlas.Pixels();
  for (size_t i = 0; i < coverage.size() && i * 4 + 3 < image.rgba.size(); ++i) {
    image.rgba[i * 4 + 3] = coverage[i];
  }
  glyphs_ = Texture::FromImage(std::move(image));
  glyphs_->SetWrap(TextureWrap::kClamp);
  glyph_revision_ = atlas.Revision();
}

void UiRenderer::Build(const UiRoot& root) {
  // Must come before RefreshGlyphs, since widgets are handed the atlas while they draw and may
  // change it.
  root.BuildDrawList(list_);
  if (root.Text() != nullptr) {
    RefreshGlyphs(root.Text()->Atlas());
  }
  const auto& batches = list_.Batches();
  const auto& source = list_.Vertices();
  const auto& indices = list_.Indices();
  const Vector2 screen = root.ScreenSize();
  const float ppu = root.PixelsPerUnit();

  // Each vertex takes the depth of the batch that uses it (batches never share vertices).
  std::vector<float> depth(source.size(), 0.0f);
  for (size_t b = 0; b < batches.size(); ++b) {
    // Later batches get a smaller z and so lie nearer the camera: three batches sit at 0.03, 0.02
    // and 0.01. The far plane leaves 100 units behind the interface plane, room for about 10,000
    // batches.
    const float z = static_cast<float>(batches.size() - b) * kBatchStep;
    const size_t end =
        std::min<size_t>(batches[b].first_index + batches[b].index_count, indices.size());
    for (size_t i = batches[b].first_index; i < end; ++i) {
      if (indices[i] < depth.size()) {
        depth[indices[i]] = z;
      }
    }
  }
  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  positions.reserve(source.size());
  uvs.reserve(source.size());
  colors.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    const UiVertex& v = source[i];
    // Moves the origin from the top-left corner to the screen centre and turns y upward: on a
    // 1920x1080 screen at 1 pixel per unit, pixel (0, 0) becomes (-960, 540).
    positions.push_back({(v.x - screen.x * 0.5f) / ppu, (screen.y * 0.5f - v.y) / ppu, depth[i]});
    // The renderer's textures have their first row at the bottom: flip v.
    uvs.push_back({v.u, 1.0f - v.v});
    colors.push_back(v.color);
  }
  mesh_->SetVertices(std::move(positions));
  mesh_->SetUvs(std::move(uvs));
  mesh_->SetColors(std::move(colors));
  // An empty interface still keeps one sub-mesh.
  mesh_->SetSubmeshCount(static_cast<int>(std::max<size_t>(1, batches.size())));
  items_.clear();
  const Vector2 size = root.VirtualSize();
  // The pool only grows, so materials are reused from frame to frame by batch index.
  while (materials_.size() < batches.size()) {
    materials_.push_back(Material::Create("UI/Default"));
  }
  for (size_t b = 0; b < batches.size(); ++b) {
    const size_t end =
        std::min<size_t>(batches[b].first_index + batches[b].index_count, indices.size());
    mesh_->SetTriangles(std::vector<uint32_t>(indices.begin() + batches[b].first_index,
                                              indices.begin() + static_cast<ptrdiff_t>(end)),
                        static_cast<int>(b));
    if (!materials_[b]) {
      continue;
    }
    materials_[b]->SetTexture("_MainTex", TextureFor(batches[b].texture));
    DrawItem item;
    // Items hold raw pointers to the mesh and materials this renderer owns, so they must not
    // outlive it.
    item.mesh = mesh_.get();
    item.submesh = static_cast<int>(b);
    item.material = materials_[b].get();
    const float z = static_cast<float>(batches.size() - b) * kBatchStep;
    item.world_bounds = {{0.0f, 0.0f, z}, {size.x, size.y, 1.0f}};
    items_.push_back(item);
  }
}

CameraView UiRenderer::Camera(const UiRoot& root) const {
  CameraView view;
  view.position = {0.0f, 0.0f, -kCameraDistance};
  view.orthographic = true;
  // Half the height, so a world unit equals an interface unit: an active height of 1080 gives 540.
  view.orthographic_size = root.ActiveHeight() * 0.5f;
  view.near_clip = 1.0f;
  view.far_clip = kCameraDistance * 2.0f;
  view.clear = CameraClear::kNothing;
  return view;
}

}  // namespace kestrel
