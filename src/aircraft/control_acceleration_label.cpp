/*
 * Shows the input's current acceleration in a named label, refreshed each frame; z is left out.
 * Without an input or a label name, the frame does nothing.
 */
#include "aircraft/control_acceleration_label.h"

#include <array>
#include <charconv>

#include "aircraft/control_widget.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/ui/label.h"

namespace kestrel::game {

namespace {

// Gives the shortest text that reads back as the same float, so 0.5 becomes "0.5".
std::string Number(float value) {
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) {
    return "?";
  }
  return std::string(text.data(), end);
}

}  // namespace

std::string InputAccelerationTest::Format(Vector3 acceleration) {
  return "x:" + Number(acceleration.x) + " y:" + Number(acceleration.y);
}

void InputAccelerationTest::OnFrame() {
  const Input* input = Input::Current();
  if (input == nullptr || label.empty()) {
    return;
  }
  auto* text = dynamic_cast<Label*>(FindScreenWidget(screen, label));
  if (text == nullptr) {
    // A label can be absent simply because the screen is not built yet, so the warning waits for
    // that and is then logged once.
    if (ScreenBuilt(screen) && !warned_no_label_) {
      warned_no_label_ = true;
      Log::Warning("[InputAccelerationTest] object \"{0}\": no label \"{1}\" in the interface",
                   GetObject().Name(), label);
    }
    return;
  }
  text->SetText(Format(input->Acceleration()));
}

}  // namespace kestrel::game
