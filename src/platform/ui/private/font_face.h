#pragma once
// FreeType and HarfBuzz state of one opened font, shared by the text code inside the toolkit
// only (the public headers never show these types). The face carries one pixel size at a time;
// SetPixelSize switches it and tells HarfBuzz.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

namespace kestrel {

struct FontFace {
  FT_Face ft_face = nullptr;
  hb_font_t* hb_font = nullptr;
  int pixel_size = 0;

  void SetPixelSize(int size) {
    if (size == pixel_size) {
      return;
    }
    FT_Set_Pixel_Sizes(ft_face, 0, static_cast<FT_UInt>(size));
    hb_ft_font_changed(hb_font);
    pixel_size = size;
  }
};

}  // namespace kestrel
