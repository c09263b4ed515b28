#pragma once
// Rasterised glyphs packed into one single-channel coverage picture on the CPU, which the
// renderer uploads whenever Revision() changes. Each glyph is rendered once per face and pixel
// size. When the picture is full it grows (up to kMaxSize); past that, glyphs that do not fit
// are dropped with one log line and draw as nothing. A small solid block at the top-left corner
// lets plain rectangles share the glyphs' texture, so text and panels batch together.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kestrel {

class FontLibrary;

struct AtlasGlyph {
  // Place in the atlas in pixels (top-left origin); w or h 0 for blank glyphs such as spaces.
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  // Offset of the bitmap's top-left from the pen position on the baseline (y up).
  int left = 0;
  int top = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kStartSize = 512;
  static constexpr int kMaxSize = 4096;

  explicit GlyphAtlas(FontLibrary& fonts);

  // The glyph, rasterised on first use; nullptr when the face is unknown or the atlas is full.
  const AtlasGlyph* Glyph(int face, uint32_t glyph_id, int pixel_size);

  // Texture coordinates (0..1) of the middle of the solid block.
  float WhiteU() const { return 2.0f / static_cast<float>(size_); }
  float WhiteV() const { return 2.0f / static_cast<float>(size_); }

  int Width() const { return size_; }
  int Height() const { return size_; }
  // Width * Height coverage bytes, rows from the top.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Changes whenever pixels were added or moved.
  uint64_t Revision() const { return revision_; }
  size_t GlyphCount() const { return glyphs_.size(); }

 private:
  bool Reserve(int w, int h, int& x, int& y);
  void Grow();

  FontLibrary& fonts_;
  int size_ = kStartSize;
  std::vector<uint8_t> pixels_;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
  int shelf_x_ = 0;
  int shelf_y_ = 0;
  int shelf_height_ = 0;
  uint64_t revision_ = 1;
  bool full_logged_ = false;
};

}  // namespace kestrel
