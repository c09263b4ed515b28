#pragma once
// An editable one-line text field. Typing reaches it while it is the selected widget; SetValue
// from code notifies like typing does. Line breaks and control characters are dropped and the
// value is kept within a code-point limit. An empty field shows its placeholder (a localisation
// key) dimmed.

#include <string>
#include <string_view>

#include "platform/ui/label.h"

namespace kestrel {

class TextInput : public Label {
 public:
  explicit TextInput(std::string name = {});

  const std::string& Value() const { return value_; }
  void SetValue(std::string_view value);
  void Insert(std::string_view utf8);
  void DeleteBack();
  // Heard after every change, with the new value.
  UiEvent<const std::string&> on_change;

  size_t CharacterLimit() const { return character_limit_; }
  void SetCharacterLimit(size_t limit) { character_limit_ = limit; }
  void SetPlaceholderKey(std::string key);

  Color background_color{0.1f, 0.1f, 0.12f, 0.9f};
  Color placeholder_color{0.6f, 0.6f, 0.6f, 1.0f};

  void Draw(const UiDrawContext& context) const override;
  void OnLanguageChanged() override;

 private:
  void Show();

  std::string value_;
  std::string placeholder_key_;
  size_t character_limit_ = 32;
};

}  // namespace kestrel
