#pragma once
// Hands one frame of the engine's input to an interface root: touches and the left mouse button
// as pointers, mouse movement as hover, arrow keys and the pad's direction buttons as
// navigation, Return and the pad's A button as submit, Backspace to the selected text field.
// Input positions (bottom-left origin) are turned into the root's screen pixels (top-left), and
// a change of screen size re-anchors the interface first. The root's safe area is the screen
// less the platform's safe-area insets (see device/safe_area.h). Call once per frame after the
// input source has filled the frame.

namespace kestrel {

class Input;
class UiRoot;

void RouteInput(const Input& input, UiRoot& root);

}  // namespace kestrel
