/*
 * Renders glyphs with FreeType on first request and packs the bitmaps into one square picture, in
 * left-to-right shelves. Glyph looks in the map first; on a miss it renders, asks Reserve for a
 * spot, copies the rows in and stores the entry. Reserve may call Grow, so size_ and pixels_ can
 * change in the middle of a Glyph call. Positions are kept in pixels, which growth leaves valid.
 */
#include "platform/ui/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"
#include "platform/ui/font_library.h"
#include "platform/ui/private/font_face.h"

namespace kestrel {
namespace {

// Empty pixels right of and below each glyph, so that neighbours never touch.
constexpr int kPadding = 1;

// Face 2, size 24 and glyph 65 give 0x0002001800000041.
uint64_t GlyphKey(int face, uint32_t glyph_id, int pixel_size) {
  return (static_cast<uint64_t>(face & 0xFFFF) << 48) |
         (static_cast<uint64_t>(pixel_size & 0xFFFF) << 32) | glyph_id;
}

}  // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts)
    : fonts_(fonts), pixels_(static_cast<size_t>(kStartSize) * kStartSize, 0) {
  constexpr int kBlock = 4;
  for (int y = 0; y < kBlock; ++y) {
    for (int x = 0; x < kBlock; ++x) {
      pixels_[static_cast<size_t>(y) * kStartSize + x] = 255;
    }
  }
  // The first shelf starts beside the block, at x 5, so no glyph overwrites it.
  shelf_x_ = kBlock + kPadding;
  shelf_height_ = kBlock;
}

const AtlasGlyph* GlyphAtlas::Glyph(int face, uint32_t glyph_id, int pixel_size) {
  const uint64_t key = GlyphKey(face, glyph_id, pixel_size);
  if (auto found = glyphs_.find(key); found != glyphs_.end()) {
    return &found->second;
  }
  FontFace* font = fonts_.Face(face);
  if (font == nullptr || pixel_size <= 0) {
    return nullptr;
  }
  font->SetPixelSize(pixel_size);
  if (FT_Load_Glyph(font->ft_face, glyph_id, FT_LOAD_DEFAULT) != 0 ||
      FT_Render_Glyph(font->ft_face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    // A failed glyph is stored as a blank, so it is not rendered again on each call.
    return &(glyphs_[key] = AtlasGlyph{});
  }
  const FT_GlyphSlot slot = font->ft_face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  AtlasGlyph glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  const int w = static_cast<int>(bitmap.width);
  const int h = static_cast<int>(bitmap.rows);
  if (w > 0 && h > 0 && bitmap.buffer != nullptr) {
    int x = 0;
    int y = 0;
    if (!Reserve(w, h, x, y)) {
      if (!full_logged_) {
        Log::Warning("[Text] glyph atlas full at {0} pixels; further glyphs are not drawn", size_);
        full_logged_ = true;
      }
      return nullptr;
    }
    for (int row = 0; row < h; ++row) {
      // Bitmap rows can be padded, so the source steps by pitch while the target steps by size_.
      const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
      std::memcpy(&pixels_[static_cast<size_t>(y + row) * size_ + x], source,
                  static_cast<size_t>(w));
    }
    glyph.x = x;
    glyph.y = y;
    glyph.w = w;
    glyph.h = h;
    ++revision_;
  }
  // The map never erases and rehashing does not move its elements, so the pointer lasts as long as
  // the atlas.
  return &(glyphs_[key] = glyph);
}

bool GlyphAtlas::Reserve(int w, int h, int& x, int& y) {
  for (;;) {
    if (w + kPadding > size_ || h + kPadding > size_) {
      if (size_ >= kMaxSize) {
        return false;
      }
      Grow();
      continue;
    }
    // With size_ 512 and shelf_x_ 500, a glyph 20 wide needs 521 and opens the next shelf.
    if (shelf_x_ + w + kPadding > size_) {
      shelf_y_ += shelf_height_ + kPadding;
      shelf_x_ = 0;
      shelf_height_ = 0;
    }
    if (shelf_y_ + h + kPadding > size_) {
      if (size_ >= kMaxSize) {
        return false;
      }
      Grow();
      continue;
    }
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w + kPadding;
    shelf_height_ = std::max(shelf_height_, h);
    return true;
  }
}

// Doubling keeps every glyph where it is: the old picture becomes the top-left quarter, and the
// shelves continue below it at full width.
void GlyphAtlas::Grow() {
  const int old_size = size_;
  const int new_size = size_ * 2;
  // The row length changes, so rows are copied one by one.
  std::vector<uint8_t> grown(static_cast<size_t>(new_size) * new_size, 0);
  for (int row = 0; row < old_size; ++row) {
    std::memcpy(&grown[static_cast<size_t>(row) * new_size],
                &pixels_[static_cast<size_t>(row) * old_size], static_cast<size_t>(old_size));
  }
  pixels_ = std::move(grown);
  size_ = new_size;
  shelf_y_ = old_size;
  shelf_x_ = 0;
  shelf_height_ = 0;
  ++revision_;
}

}  // namespace kestrel
