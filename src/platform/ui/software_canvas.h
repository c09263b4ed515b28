#pragma once
// Draws a toolkit draw list into a picture on the CPU: offscreen pictures of screens for people
// to look at (the widget gallery in each language) and for tests that read pixels back, on
// machines without a GPU. Triangles are filled with nearest-texel sampling (repeating), colours
// blended over what is there, and cut to each batch's scissor.

#include <unordered_map>

#include "platform/render/image.h"
#include "platform/ui/draw_list.h"

namespace kestrel {

class GlyphAtlas;

class SoftwareCanvas {
 public:
  // Texture ids above the two built-in ones; the image must outlive the canvas's use of it.
  void SetTexture(int id, const Image* image) { textures_[id] = image; }
  // Unknown textures draw as white; without an atlas, text draws as nothing.
  void Render(const UiDrawList& list, const GlyphAtlas* glyphs, Image& target) const;

 private:
  std::unordered_map<int, const Image*> textures_;
};

}  // namespace kestrel
