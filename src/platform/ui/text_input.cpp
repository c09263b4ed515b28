/*
 * Keeps an edited value apart from the text the label displays, which may be a placeholder. Insert
 * and DeleteBack build a complete new value and pass it to SetValue, so cleaning, the limit,
 * redisplay and notification happen in one place.
 */
#include "platform/ui/text_input.h"

#include "platform/text/utf8.h"
#include "platform/ui/ui_root.h"

namespace kestrel {
namespace {

// Bytes of multi-byte characters are all 0x80 or above, so a bytewise filter cannot split them.
// The unsigned cast keeps them from comparing as negative.
std::string Clean(std::string_view text) {
  std::string out;
  for (char c : ReplaceInvalidUtf8(text)) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

TextInput::TextInput(std::string name) : Label(std::move(name)) {
  SetHitArea(true);
  SetNavigable(true);
  SetWrap(false);
  SetVerticalAlign(TextVerticalAlign::kMiddle);
}

void TextInput::SetValue(std::string_view value) {
  // Cleaning comes first, so dropped characters do not use up the limit.
  std::string cleaned(TruncateCodePoints(Clean(value), character_limit_));
  // Typing at the limit ends here without notifying.
  if (cleaned == value_) {
    return;
  }
  value_ = std::move(cleaned);
  Show();
  on_change.Invoke(value_);
}

void TextInput::Insert(std::string_view utf8) {
  SetValue(value_ + std::string(utf8));
}

void TextInput::DeleteBack() {
  const size_t count = CountCodePoints(value_);
  if (count > 0) {
    SetValue(TruncateCodePoints(value_, count - 1));
  }
}

void TextInput::SetPlaceholderKey(std::string key) {
  placeholder_key_ = std::move(key);
  Show();
}

void TextInput::OnLanguageChanged() {
  Show();
}

void TextInput::Show() {
  if (!value_.empty() || placeholder_key_.empty()) {
    SetText(value_);
    return;
  }
  const UiRoot* root = Root();
  const Localization* localization = root != nullptr ? root->GetLocalization() : nullptr;
  // Without a localization, the key itself is shown.
  SetText(localization != nullptr ? localization->Get(placeholder_key_) : placeholder_key_);
}

void TextInput::Draw(const UiDrawContext& context) const {
  context.Quad(LocalRect(), {0.0f, 0.0f, 1.0f, 1.0f}, background_color, kUiWhiteTexture);
  DrawText(context, value_.empty() ? placeholder_color * GetColor() : GetColor());
}

}  // namespace kestrel
