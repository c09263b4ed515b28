/*
 * Runs enemy markers and missile arrows over a loaded interface and checks where their widgets
 * land, what they show and when they go away. A typical test places a target or missile in the
 * world, steps frames so that the marker reads its target, the camera and the player's plane, then
 * compares the widgets with values worked out from the camera's projection or held in the shared
 * marker settings. Changes are followed by a frame before they are read, because the widgets are
 * brought up to date during frames. Other tests cut a link on purpose, such as a destroyed target,
 * an unbound interface or an absent container, and check what the marker keeps.
 */
#include "ui/markers/crosshair_enemy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "markers_fixture.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"
#include "ui/markers/ui_missile.h"

namespace kestrel::game::testing {
namespace {

// All four channels must match exactly, with no tolerance: a widget is expected to carry the
// configured colour unchanged, not one computed from it.
bool SameColor(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A null or non-label widget gives a visible placeholder, so the comparison fails with a readable
// message instead of a crash.
std::string LabelText(const Widget* widget) {
  const auto* label = dynamic_cast<const Label*>(widget);
  return label != nullptr ? label->Text() : "<no label>";
}

TEST_F(MarkersTest, OnScreenMarkerSitsOnItsTargetInTheCrosshairsFrame) {
  const Widget* container = root_->FindChild(markers_->container_enemies);
  const Widget* crosshair = root_->FindChild(markers_->crosshair);
  ASSERT_NE(container, nullptr);
  ASSERT_NE(crosshair, nullptr);
  // The lock rule compares the two local positions directly: one local point must be one place.
  for (Vector2 p : {Vector2(0.0f, 0.0f), Vector2(120.0f, -75.0f)}) {
    EXPECT_EQ(container->LocalToInterface(p), crosshair->Parent()->LocalToInterface(p));
  }
  struct Case {
    Vector3 at;
    const char* distance;
  };
  // The distance is the straight line in three dimensions with the fraction dropped: 300, 120 and
  // 2000 give the root of 4104400, about 2025.9, shown as 2025.
  const Case cases[] = {
      {{0.0f, 0.0f, 1234.9f}, "1234 m"},
      {{300.0f, 120.0f, 2000.0f}, "2025 m"},
      {{-900.0f, -400.0f, 1500.0f}, "1794 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Enemy& target = MakeTarget(c.at);
    CrosshairEnemy& marker = MarkerOf(target);
    Frames();
    const Vector3 pixel = camera_->WorldToScreenPoint(c.at);
    // Screen points count from a corner while marker positions count from the middle, so half the
    // screen is taken off each axis; a pixel at half the width becomes x = 0.
    const Vector2 want{pixel.x - kScreen.x / 2.0f, pixel.y - kScreen.y / 2.0f};
    EXPECT_TRUE(marker.Visible());
    EXPECT_EQ(marker.LastVisibleState(), 1);
    EXPECT_NEAR(marker.LocalPosition().x, want.x, 0.05f);
    EXPECT_NEAR(marker.LocalPosition().y, want.y, 0.05f);
    EXPECT_EQ(LabelText(marker.Part("val_distance")), c.distance);
    for (const char* part : {"sprite_margin", "progressBar_health", "val_distance"}) {
      EXPECT_TRUE(marker.Part(part)->ActiveSelf()) << part;
    }
    EXPECT_FALSE(marker.Part("sprite_arrow")->ActiveSelf());
  }
  // A target on the crosshair's line of sight is where the crosshair is.
  Enemy& ahead = MakeTarget({0.0f, 0.0f, 800.0f});
  CrosshairEnemy& marker = MarkerOf(ahead);
  Frames();
  EXPECT_NEAR(marker.LocalPosition().x, markers_->CrosshairPosition().x, 1e-3f);
  EXPECT_NEAR(marker.LocalPosition().y, markers_->CrosshairPosition().y, 1e-3f);
}

TEST_F(MarkersTest, APartMadeAnewUnderTheMarkerIsTheOneWrittenNext) {
  Enemy& target = MakeTarget({0.0f, 0.0f, 1234.9f});
  CrosshairEnemy& marker = MarkerOf(target);
  Frames();
  Widget* old_label = marker.Part("val_distance");
  ASSERT_NE(old_label, nullptr);
  Widget* holder = old_label->Parent();
  ASSERT_NE(holder, nullptr);
  // Destruction is deferred, so for the rest of this frame the old and the new label exist under
  // the same name. A marker that held on to the old widget would go on writing to one that is
  // about to vanish.
  old_label->Destroy();
  auto fresh = std::make_unique<Label>("val_distance");
  // Kept before the move below hands ownership to the holder and leaves the unique pointer empty.
  Label* fresh_label = fresh.get();
  holder->AddChild(std::move(fresh));
  // The interface sweeps the destroyed label out at the end of this frame.
  Frames();
  // The move forces a new text: 2000 m can have been written only after the replacement, as the
  // earlier distance was 1234 m.
  target.GetObject().GetTransform().SetPosition({0.0f, 0.0f, 2000.0f});
  Frames();
  EXPECT_EQ(fresh_label->Text(), "2000 m");
  EXPECT_TRUE(fresh_label->ActiveSelf());
}

// Turns the camera in the late phase at the default priority, as the view scripts do.
class LateCameraTurn : public Component {
 public:
  void OnLateFrame() override { GetObject().GetTransform().SetEulerAngles({0.0f, yaw, 0.0f}); }
  float yaw = 0.0f;
};

TEST_F(MarkersTest, MarkersFollowTheCameraAsItIsDrawnInTheSameFrame) {
  Enemy& target = MakeTarget({300.0f, 50.0f, 1500.0f});
  CrosshairEnemy& marker = MarkerOf(target);
  // Made after the marker, so only the kinds' order puts the marker after the camera's move.
  auto* turn = player_->AddComponent<LateCameraTurn>();
  for (float yaw : {0.0f, 12.0f, -8.0f}) {
    SCOPED_TRACE(yaw);
    turn->yaw = yaw;
    Frames();
    // Projected after the frame, with the camera already turned. A marker placed before the turn
    // would still be at the previous yaw, which from 12 to -8 is 20 degrees off and far outside
    // the tolerance.
    const Vector3 pixel = camera_->WorldToScreenPoint(target.GetObject().GetTransform().Position());
    EXPECT_NEAR(marker.LocalPosition().x, pixel.x - kScreen.x / 2.0f, 0.05f);
    EXPECT_NEAR(marker.LocalPosition().y, pixel.y - kScreen.y / 2.0f, 0.05f);
  }
}

TEST_F(MarkersTest, HealthBarTakesTheColourOfItsBand) {
  struct Case {
    float health;
    float init_health;
    // A pointer to a member names which colour field applies, and the value is read from the live
    // settings when the case is checked.
    Color FlightMarkers::*band;
    float value;
  };
  // With an initial health of 100, exactly 40 still counts as medium here and 39 is low, whereas
  // the flight screen's own plane display treats 40 as low. Zero initial health must give an empty
  // bar in the low colour, not a division by zero, although the target still has 50 health.
  const Case cases[] = {
      {80.0f, 100.0f, &FlightMarkers::health_color_full, 0.8f},
      {40.0f, 100.0f, &FlightMarkers::health_color_med, 0.4f},
      {39.0f, 100.0f, &FlightMarkers::health_color_low, 0.39f},
      {50.0f, 0.0f, &FlightMarkers::health_color_low, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    Enemy& target = MakeTarget({0.0f, 0.0f, 900.0f}, c.health, c.init_health);
    CrosshairEnemy& marker = MarkerOf(target);
    Frames();
    const auto* bar = dynamic_cast<const ProgressBar*>(marker.Part("progressBar_health"));
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->Value(), c.value, 1e-6f);
    EXPECT_TRUE(SameColor(bar->foreground_color, (*markers_).*c.band));
  }
}

TEST_F(MarkersTest, OffScreenMarkerWaitsInsideTheBorderWithNothingShown) {
  const float pad = markers_->padding;
  struct Case {
    const char* what;
    Vector3 at;
    // Which clamped edges the marker must sit on: -1 low, +1 high, 0 free.
    int edge_x;
    int edge_y;
  };
  const Case cases[] = {
      {"far right", {9000.0f, 0.0f, 1000.0f}, 1, 0},
      {"far left and low", {-9000.0f, -9000.0f, 1000.0f}, -1, -1},
      {"straight above", {0.0f, 9000.0f, 10.0f}, 0, 1},
      // Behind and to the right: the projection mirrors it to the left, and it stays there.
      {"behind, right", {9000.0f, 0.0f, -1000.0f}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enemy& target = MakeTarget(c.at);
    CrosshairEnemy& marker = MarkerOf(target);
    // Locking first makes the hidden check stricter: the middle sprite normally shows on a locked
    // target, and must still be hidden off screen.
    marker.TargetLock();
    Frames();
    EXPECT_FALSE(marker.Visible());
    EXPECT_EQ(marker.LastVisibleState(), 0);
    const Vector2 at = marker.LocalPosition();
    // The marker's middle may go as far as half the screen less the padding, measured from the
    // centre on either side.
    const float max_x = kScreen.x / 2.0f - pad;
    const float max_y = kScreen.y / 2.0f - pad;
    EXPECT_LE(std::abs(at.x), max_x + 1e-3f);
    EXPECT_LE(std::abs(at.y), max_y + 1e-3f);
    // The sign picks the border, so -1 demands exactly -max_x. A free axis is held just to the
    // range checked above, since its value depends on the projection.
    if (c.edge_x != 0) {
      EXPECT_NEAR(at.x, c.edge_x * max_x, 1e-3f);
    }
    if (c.edge_y != 0) {
      EXPECT_NEAR(at.y, c.edge_y * max_y, 1e-3f);
    }
    for (const char* part : {"sprite_margin", "sprite_middle", "sprite_arrow", "progressBar_health",
                             "val_distance", "val_nickname", "countryFlag"}) {
      EXPECT_FALSE(marker.Part(part)->ActiveSelf()) << part;
    }
  }
}

TEST_F(MarkersTest, LockColoursAndTheTeamMatesBlue) {
  Enemy& target = MakeTarget({0.0f, 0.0f, 1000.0f});
  CrosshairEnemy& marker = MarkerOf(target);
  Frames();
  struct Step {
    const char* what;
    // Lambdas without captures convert to plain function pointers, which lets the table hold the
    // actions.
    void (*act)(CrosshairEnemy&);
    Color FlightMarkers::*colour;
    bool middle;
  };
  const Step steps[] = {
      {"new", [](CrosshairEnemy&) {}, &FlightMarkers::crosshairenemy_green, false},
      {"locked", [](CrosshairEnemy& m) { m.TargetLock(); }, &FlightMarkers::crosshairenemy_red,
       true},
      {"freed", [](CrosshairEnemy& m) { m.TargetFree(); }, &FlightMarkers::crosshairenemy_green,
       false},
      {"team mate", [](CrosshairEnemy& m) { m.SetTeamMate(); }, &FlightMarkers::crosshairenemy_blue,
       false},
      {"team mate freed", [](CrosshairEnemy& m) { m.TargetFree(); },
       &FlightMarkers::crosshairenemy_blue, false},
  };
  // The steps act on one marker in sequence. The last one depends on the one before it: freeing a
  // target normally brings back green, but a team mate must stay blue.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(marker);
    Frames();
    const Color want = (*markers_).*step.colour;
    EXPECT_TRUE(SameColor(marker.Part("margin_top")->GetColor(), want));
    EXPECT_TRUE(SameColor(marker.Part("margin_right")->GetColor(), want));
    EXPECT_TRUE(SameColor(marker.Part("sprite_middle")->GetColor(), want));
    EXPECT_EQ(marker.Part("sprite_middle")->ActiveSelf(), step.middle);
  }
  EXPECT_TRUE(marker.teamMate);
  ASSERT_NE(marker.Icon(), nullptr);
  // The icon takes its team colour from the minimap's settings, not from the markers' blue, so the
  // two can differ.
  EXPECT_TRUE(SameColor(marker.Icon()->GetColor(), minimap_->icon_teammate_color));
}

TEST_F(MarkersTest, NicknameIsPlainTextAndAMissingFlagLeavesNoPicture) {
  Enemy& target = MakeTarget({0.0f, 0.0f, 1000.0f});
  CrosshairEnemy& marker = MarkerOf(target);
  Frames();
  EXPECT_FALSE(marker.Part("val_nickname")->ActiveSelf());
  // The tagged part is 10 characters long, so the 24 that are kept are the tags as literal text
  // plus 14 of the x's. Markup must not be interpreted or stripped.
  const std::string nick = "<b>Ace</b>" + std::string(200, 'x');
  marker.SetNameAndCountry(nick, "zz");
  Frames();
  EXPECT_TRUE(marker.Part("val_nickname")->ActiveSelf());
  EXPECT_EQ(LabelText(marker.Part("val_nickname")), nick.substr(0, 24));
  // No flag pictures ship for this code: the flag stays empty and hidden.
  EXPECT_FALSE(marker.GetCountryFlagTexture("zz").has_value());
  EXPECT_FALSE(marker.Part("countryFlag")->ActiveSelf());
  // A code counts only as two ASCII letters, returned in lower case; anything else becomes "xx".
  // The last three entries are two bytes long, so checking the length alone would let them
  // through; the final one is a single accented letter in UTF-8.
  for (auto [given, code] : {std::pair{"DE", "de"},
                             {"fr", "fr"},
                             {"../../etc/x", "xx"},
                             {"", "xx"},
                             {"d1", "xx"},
                             {"d/", "xx"},
                             {"\xc3\xa9", "xx"}}) {
    SCOPED_TRACE(given);
    EXPECT_EQ(CrosshairEnemy::CountryCode(given), code);
  }
}

TEST_F(MarkersTest, DestroyingTheMarkersObjectTakesItsWidgetAndIconAway) {
  Widget* container = root_->FindChild(markers_->container_enemies);
  Widget* icons = root_->FindChild("Panel_Main/minimap/minimap_rotor/minimap_icons");
  ASSERT_NE(container, nullptr);
  ASSERT_NE(icons, nullptr);
  Enemy& kept = MakeTarget({100.0f, 0.0f, 1000.0f});
  Enemy& gone = MakeTarget({-100.0f, 0.0f, 1000.0f});
  MarkerOf(kept);
  CrosshairEnemy& marker = MarkerOf(gone);
  Frames();
  ASSERT_EQ(container->Children().size(), 2u);
  ASSERT_EQ(icons->Children().size(), 2u);
  EXPECT_EQ(markers_->Markers().size(), 2u);
  // The marker's object is destroyed, not the target's, so the clean-up must start from the marker
  // itself. The widget, the map icon and the entry in the marker list all have to go, while the
  // other target's stay.
  world_.Destroy(&marker.GetObject());
  Frames();
  EXPECT_EQ(container->Children().size(), 1u);
  EXPECT_EQ(icons->Children().size(), 1u);
  EXPECT_EQ(markers_->Markers().size(), 1u);
}

TEST_F(MarkersTest, AMarkerWhoseTargetOrPlaneIsGoneHoldsStill) {
  Enemy& target = MakeTarget({200.0f, 0.0f, 1000.0f});
  // The target's own marker leaves with it; one made for it by anyone else outlives it.
  Handle<EnemyMarker> own = target.enemy_crosshair;
  // A second marker for the same target, made directly, so it is not the one the target holds and
  // takes with it.
  auto* marker_made = dynamic_cast<CrosshairEnemy*>(markers_->AddMarker(target).Get());
  ASSERT_NE(marker_made, nullptr);
  CrosshairEnemy& marker = *marker_made;
  world_.Destroy(&target.GetObject());
  Frames();
  EXPECT_FALSE(own);
  const Vector2 at = marker.LocalPosition();
  // Turning the view by 40 degrees would shift any marker that was still being projected, so an
  // exactly equal position proves that updating has stopped.
  player_->GetTransform().SetEulerAngles({0.0f, 40.0f, 0.0f});
  Frames(3);
  EXPECT_EQ(marker.LocalPosition(), at);
  // Without the player's plane the marker still follows its target; only the distance stops.
  Enemy& other = MakeTarget({0.0f, 0.0f, 700.0f});
  CrosshairEnemy& second = MarkerOf(other);
  Frames();
  EXPECT_EQ(LabelText(second.Part("val_distance")), "700 m");
  // An empty handle stands for a player that is gone. The target then moves from 700 to 900, so
  // the unchanged text shows that the distance was not recomputed.
  gameplay_->player = ObjectHandle();
  other.GetObject().GetTransform().SetPosition({0.0f, 0.0f, 900.0f});
  Frames();
  EXPECT_TRUE(second.Visible());
  EXPECT_EQ(LabelText(second.Part("val_distance")), "700 m");
}

TEST_F(MarkersTest, AMarkerAskedForBeforeTheInterfaceIsBuiltAppearsOnceItIs) {
  // Both are unbound before the target is made, so the marker comes into being with no screen and
  // no map to put widgets on.
  markers_->Bind(nullptr);
  minimap_->Bind(nullptr);
  Enemy& target = MakeTarget({0.0f, 0.0f, 1000.0f});
  Handle<EnemyMarker> made = target.enemy_crosshair;
  ASSERT_TRUE(made);
  auto* marker = dynamic_cast<CrosshairEnemy*>(made.Get());
  // What the target is told before the screen exists is kept for it.
  marker->SetTeamMate();
  marker->SetNameAndCountry("Kite", "it");
  Frames(2);
  EXPECT_EQ(marker->Marker(), nullptr);
  EXPECT_TRUE(markers_->Markers().empty());
  markers_->Bind(root_.get());
  minimap_->Bind(root_.get());
  // One frame after binding has to be enough to build the widget and the icon and to apply the
  // name and team colour given earlier.
  Frames();
  ASSERT_NE(marker->Marker(), nullptr);
  EXPECT_EQ(marker->Marker()->Parent(), root_->FindChild(markers_->container_enemies));
  EXPECT_TRUE(marker->Visible());
  EXPECT_EQ(LabelText(marker->Part("val_nickname")), "Kite");
  EXPECT_TRUE(SameColor(marker->Part("margin_top")->GetColor(), markers_->crosshairenemy_blue));
  ASSERT_NE(marker->Icon(), nullptr);
  EXPECT_TRUE(SameColor(marker->Icon()->GetColor(), minimap_->icon_teammate_color));
  EXPECT_EQ(markers_->Markers().size(), 1u);
}

TEST_F(MarkersTest, WithoutItsContainerAMarkerStaysWithoutWidgets) {
  markers_->container_enemies = "Panel_Main/nowhere";
  Enemy& target = MakeTarget({0.0f, 0.0f, 1000.0f});
  CrosshairEnemy& marker = MarkerOf(target);
  // Locking and naming must be harmless with no widgets to write to, and so must the destruction
  // at the end; the position then reads as zero.
  marker.TargetLock();
  marker.SetNameAndCountry("x", "yy");
  Frames(3);
  EXPECT_EQ(marker.Marker(), nullptr);
  EXPECT_EQ(marker.LocalPosition(), Vector2());
  world_.Destroy(&marker.GetObject());
  Frames();
}

TEST_F(MarkersTest, MissileArrowPointsAtTheMissileAndFadesWithDistance) {
  struct Case {
    const char* what;
    float plane_yaw;
    Vector3 missile;
    float angle;
    float alpha;
  };
  // The angle is the missile's bearing relative to the plane's heading, positive to the left: a
  // missile to the right gives -90, and one due east of a plane heading east gives 0. Alpha is one
  // less the distance over 1000, so 250 gives 0.75, and 1500 is held at 0 instead of going
  // negative.
  const Case cases[] = {
      {"ahead, 500 away", 0.0f, {0.0f, 0.0f, 500.0f}, 0.0f, 0.5f},
      {"right", 0.0f, {250.0f, 0.0f, 0.0f}, -90.0f, 0.75f},
      {"east, plane heading east", 90.0f, {300.0f, 0.0f, 0.0f}, 0.0f, 0.7f},
      {"far beyond fading", 0.0f, {-1500.0f, 0.0f, 0.0f}, 90.0f, 0.0f},
  };
  Widget* container = root_->FindChild(markers_->container_missiles);
  Widget* icons = root_->FindChild("Panel_Main/minimap/minimap_rotor/minimap_icons");
  ASSERT_NE(container, nullptr);
  ASSERT_NE(icons, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player_->GetTransform().SetEulerAngles({0.0f, c.plane_yaw, 0.0f});
    Object& missile = world_.CreateObject("missile");
    missile.GetTransform().SetPosition(c.missile);
    Handle<UIMissile> made = markers_->AddMissileArrow(*player_, missile);
    ASSERT_TRUE(made);
    Frames();
    const Widget* arrow = made->Arrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_NEAR(arrow->Rotation(), c.angle, 1e-3f);
    EXPECT_NEAR(arrow->Alpha(), c.alpha, 1e-4f);
    EXPECT_EQ(icons->Children().size(), 1u);
    // A missile gone before its arrow leaves the arrow where it was.
    world_.Destroy(&missile);
    Frames();
    const float angle = arrow->Rotation();
    // With the missile gone, a further 30 degrees of turn must not move the arrow; one that was
    // still tracking would swing by that amount.
    player_->GetTransform().SetEulerAngles({0.0f, c.plane_yaw + 30.0f, 0.0f});
    Frames();
    EXPECT_EQ(arrow->Rotation(), angle);
    // Besides checking the clean-up, this empties the containers, which the next case needs
    // because it expects exactly one icon.
    world_.Destroy(&made->GetObject());
    Frames();
    EXPECT_TRUE(container->Children().empty());
    EXPECT_TRUE(icons->Children().empty());
  }
}

}  // namespace
}  // namespace kestrel::game::testing
