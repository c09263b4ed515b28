#pragma once
// Picture widgets. A Sprite shows a named frame of a sprite atlas (or plain white when the name
// is unknown) tinted by its colour, optionally filled only in part: linearly from the left or the
// bottom, or radially clockwise from the top, by a fill amount kept in 0..1. A TextureWidget shows
// any registered texture through a texture rectangle the game may rewrite each frame (a
// scrolling tape on a repeating texture).

#include <string>
#include <unordered_map>

#include "platform/ui/widget.h"

namespace kestrel {

struct SpriteFrame {
  int texture = kUiWhiteTexture;
  // Texture coordinates, 0..1, v down.
  UiRect uv{0.0f, 0.0f, 1.0f, 1.0f};
};

class SpriteAtlas {
 public:
  void Add(std::string name, const SpriteFrame& frame) { frames_[std::move(name)] = frame; }
  const SpriteFrame* Find(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<std::string, SpriteFrame> frames_;
};

enum class FillMethod { kNone, kHorizontal, kVertical, kRadial360 };

class Sprite : public Widget {
 public:
  explicit Sprite(std::string name = {}) : Widget(std::move(name)) {}

  const std::string& SpriteName() const { return sprite_name_; }
  void SetSpriteName(std::string name) { sprite_name_ = std::move(name); }
  FillMethod Fill() const { return fill_; }
  void SetFill(FillMethod fill) { fill_ = fill; }
  float FillAmount() const { return fill_amount_; }
  // Clamped to 0..1; NaN reads as 0.
  void SetFillAmount(float amount);

  void Draw(const UiDrawContext& context) const override;

 protected:
  void DrawSprite(const UiDrawContext& context, Color color) const;

 private:
  std::string sprite_name_;
  FillMethod fill_ = FillMethod::kNone;
  float fill_amount_ = 1.0f;
};

class TextureWidget : public Widget {
 public:
  explicit TextureWidget(std::string name = {}) : Widget(std::move(name)) {}

  int Texture() const { return texture_; }
  void SetTexture(int texture) { texture_ = texture; }
  // Beyond 0..1 the texture repeats (when the renderer's texture is set to repeat).
  const UiRect& TextureRect() const { return texture_rect_; }
  void SetTextureRect(const UiRect& rect) { texture_rect_ = rect; }

  void Draw(const UiDrawContext& context) const override;

 private:
  int texture_ = kUiWhiteTexture;
  UiRect texture_rect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace kestrel
