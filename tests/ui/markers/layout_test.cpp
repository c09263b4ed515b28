/*
 * Loads the real flight interface at two screen sizes and checks that the instruments neither
 * leave the screen nor cover the other panels. Each widget is reduced to an upright box around its
 * corners, in interface coordinates with the origin at the screen's centre, and the boxes are
 * compared pair by pair. Widgets are measured as loaded, with no component moving or turning them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/ui_root.h"
#include "platform/ui/ui_scene_builder.h"

namespace kestrel {
namespace {

// Edges in interface units, y up, so bottom is the smaller y.
struct Box {
  float left;
  float bottom;
  float right;
  float top;
};

Box BoxOf(const Widget& widget) {
  Vector2 corners[4];
  widget.InterfaceCorners(corners);
  // Starts from a real corner; starting from zeros would stretch each box to include the screen's
  // centre.
  Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vector2& c : corners) {
    // Taking the extremes makes the corner order irrelevant. For a turned widget the box is larger
    // than the widget, so the check errs toward reporting an overlap.
    box = {std::min(box.left, c.x), std::min(box.bottom, c.y), std::max(box.right, c.x),
           std::max(box.top, c.y)};
  }
  return box;
}

bool Overlap(const Box& a, const Box& b) {
  // Strict comparisons let panels share an edge: a box ending at x = 100 does not overlap one
  // starting there.
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// The instruments added to the flight screen keep clear of the read-outs, buttons and thumb
// stick on a wide and on a 4:3 phone screen, and stay on the screen.
TEST(FlightScreenLayout, InstrumentsKeepClearOfTheOtherPanels) {
  // Only the paths listed are checked, and instruments are not compared with each other. A new
  // instrument is covered once its path is added here.
  const char* ours[] = {"Panel_Main/minimap",
                        "Panel_Main/compass/compass_dial",
                        "Panel_Main/mp_players/mp_player_0",
                        "Panel_Main/mp_players/mp_player_3",
                        "Panel_Main/mp_players/mp_player_4",
                        "Panel_Main/mp_players/mp_player_7",
                        "Panel_Main/horizon/horizon_wing_left",
                        "Panel_Main/horizon/horizon_wing_right",
                        "Panel_Main/horizon_line/horizon_line_left",
                        "Panel_Main/horizon_line/horizon_line_right"};
  // The bottom right panel is listed by its controls, so its empty area may be covered.
  const char* theirs[] = {"Panel_Main/container_speed",
                          "Panel_Main/container_altitude",
                          "Panel_Main/container_warning",
                          "Panel_TopLeft",
                          "Panel_Top",
                          "Panel_TopRight",
                          "Panel_Bottom",
                          "Panel_BottomLeft",
                          "Panel_BottomRight/btn_fire",
                          "Panel_BottomRight/btn_missile",
                          "Panel_BottomRight/btn_flare",
                          "Panel_BottomRight/throttle_frame",
                          "Panel_Main/crosshair/crosshair_h"};
  for (Vector2 screen : {Vector2(1280.0f, 720.0f), Vector2(1024.0f, 768.0f)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    // Loaded anew for each size, because the layout depends on the screen it is given.
    auto root = LoadUiScene(std::string(KESTREL_ASSET_DIR) + "/scenes/FlightInterface.ui.json",
                            screen, nullptr, nullptr);
    ASSERT_NE(root, nullptr);
    // The origin is in the middle, so a virtual width of 1280 runs from -640 to 640.
    const Vector2 half = root->VirtualSize() * 0.5f;
    for (const char* mine : ours) {
      const Widget* widget = root->FindChild(mine);
      // A renamed or removed widget stops the test here instead of silently dropping out of the
      // check.
      ASSERT_NE(widget, nullptr) << mine;
      const Box box = BoxOf(*widget);
      EXPECT_GE(box.left, -half.x) << mine;
      EXPECT_LE(box.right, half.x) << mine;
      EXPECT_GE(box.bottom, -half.y) << mine;
      EXPECT_LE(box.top, half.y) << mine;
      for (const char* other : theirs) {
        const Widget* panel = root->FindChild(other);
        ASSERT_NE(panel, nullptr) << other;
        EXPECT_FALSE(Overlap(box, BoxOf(*panel))) << mine << " covers " << other;
      }
    }
  }
}

}  // namespace
}  // namespace kestrel
