#pragma once
// Builds a widget tree from a file in the scene file format (interface files are named
// <Name>.ui.json: their kinds are the toolkit's, not registered component kinds, so the world's
// scene loader and content check leave them alone). Each object whose components include one of
// the toolkit's kinds becomes that widget, with the object's position, z rotation and x/y scale,
// its children below it. The first root object carrying "UiRoot" is the interface root. Kinds
// and their fields:
//   UiRoot        active_height
//   any widget    size [w, h], pivot [x, y], depth, color [r, g, b, a], alpha, hit_area, clip,
//                 anchors {"left"|"right"|"bottom"|"top": [relative, offset]},
//                 navigation {"up"|"down"|"left"|"right": {"object": "<id>"}},
//                 tweens [{"type": "alpha"|"position"|"scale"|"color", "from", "to",
//                          "duration", "delay", "style": "once"|"loop"|"pingpong",
//                          "real_time"}]
//   UiPanel       enabled, background
//   UiLabel       text, key, font_size, align (left|center|right), valign (top|middle|bottom),
//                 wrap, overflow (clamp|resize|resize_height)
//   UiSprite      sprite, fill (none|horizontal|vertical|radial), fill_amount
//   UiTexture     texture, uv_rect [x, y, w, h]
//   UiButton      the sprite fields, click (a method registered on the root), interactable,
//                 normal_color, hover_color, pressed_color, disabled_color
//   UiSlider      value
//   UiProgressBar value, foreground, background
//   UiTextInput   the label fields, value, placeholder_key, limit
//   UiScrollView  move_x, move_y (children go into its content)
//   UiGrid        cell_size [w, h], per_line, vertical
//   UiInclude     layout: an interface file by resource path ("scenes/menu/Panel_Settings" reads
//                 scenes/menu/Panel_Settings.ui.json) whose root objects are built as this
//                 widget's last children, so one screen can be written as several files
// Every problem is logged with the file, the object's path and the field, and skipped: the rest
// of the interface still builds.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/ui/ui_root.h"

namespace kestrel {

struct SceneDescription;

// Null (with a log line) when the description holds no object with a UiRoot.
std::unique_ptr<UiRoot> BuildUiFromScene(const SceneDescription& scene, Vector2 screen_pixels,
                                         TextShaper* text, Localization* localization);
// Builds every root object of the description (a widget template: no UiRoot) as a new last child
// of `parent` and returns them in file order. The file's problems are logged as above.
std::vector<Widget*> BuildUiSubtree(const SceneDescription& scene, Widget& parent);
// Reads a scene file first; null with a log line when it cannot be read or parsed.
std::unique_ptr<UiRoot> LoadUiScene(const std::string& path, Vector2 screen_pixels,
                                    TextShaper* text, Localization* localization);

}  // namespace kestrel
