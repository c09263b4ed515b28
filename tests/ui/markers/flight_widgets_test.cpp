/*
 * Drives the flight screen's instruments with a plane posed by hand and reads the result back from
 * the real interface widgets. The widgets under test are bound to root_, most by the test itself
 * and the minimap by the fixture, and are looked up through path fields on the components or fixed
 * paths. A test then either calls the component directly, which gives one exact step, or runs
 * Frames(), which lets the component find the plane through the gameplay controller. The PlayState
 * flags are static and gate some of the updates, so tests may change them freely only because the
 * fixture opens play before each test and resets the flags after it.
 */
#include "ui/markers/flight_widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "markers_fixture.h"
#include "platform/ui/sprite.h"

namespace kestrel::game::testing {
namespace {

// A plane heading north, nose `nose_up` degrees up, banked `bank` degrees to the right (its up
// axis leaning east, right wing down).
void Pose(Object& plane, float nose_up, float bank) {
  Transform& pose = plane.GetTransform();
  pose.SetEulerAngles({0.0f, 0.0f, bank});
  // The sign that leans up toward +x is found by trying it, not assumed. The sine rather than the
  // bank itself is compared, so that banks past 180 work: for 190 the sine is negative and up must
  // lean toward -x. A zero bank has no lean to compare and is skipped.
  if (bank != 0.0f && (pose.Up().x > 0.0f) != (std::sin(bank * 3.14159265f / 180.0f) > 0.0f)) {
    pose.SetEulerAngles({0.0f, 0.0f, -bank});
  }
  pose.Rotate({-nose_up, 0.0f, 0.0f});
}

TEST_F(MarkersTest, HorizonFiltersRollTheShortWayAndSlidesThePitchLine) {
  Object& hud = markers_->GetObject();
  auto* horizon = hud.AddComponent<HorizonLevel>();
  horizon->Bind(root_.get());
  const Widget* turned = root_->FindChild(horizon->horizonUI);
  const Widget* line = root_->FindChild(horizon->horizonLine);
  ASSERT_NE(turned, nullptr);
  ASSERT_NE(line, nullptr);
  struct Case {
    const char* what;
    // Start value and plane pose go in; the roll and pitch below are what a single Follow must
    // leave behind.
    float start_roll;
    float bank;
    float nose_up;
    float roll;
    float pitch;
  };
  const Case cases[] = {
      // A bank to the right turns the horizon counter-clockwise, by a quarter of the way.
      {"bank right", 0.0f, 30.0f, 0.0f, 7.5f, 0.0f},
      {"bank left", 0.0f, -30.0f, 0.0f, -7.5f, 0.0f},
      {"across the wrap", 170.0f, 190.0f, 0.0f, 175.0f, 0.0f},
      // The roll is the whole tilt of the up axis, so pitching alone turns the horizon too.
      {"nose up", 0.0f, 0.0f, 16.0f, 4.0f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Follow filters from the values already held, so each case has to set both or it would start
    // where the last one ended. From 170 toward 190 the way is 20 degrees and a quarter of it is
    // 5, giving 175; treating 190 as -170 without wrapping would turn the horizon back through
    // zero.
    horizon->roll = c.start_roll;
    horizon->pitch = 0.0f;
    Pose(*player_, c.nose_up, c.bank);
    horizon->Follow(*player_);
    EXPECT_NEAR(horizon->roll, c.roll, 1e-2f);
    EXPECT_NEAR(horizon->pitch, c.pitch, 1e-2f);
    EXPECT_NEAR(turned->Rotation(), c.roll, 1e-2f);
    const float r = c.roll * 3.14159265f / 180.0f;
    // The line slides along the turned horizon's own up direction, not the screen's. For the
    // nose-up case, roll 4 and pitch 2 give about (-0.14, 2.0).
    EXPECT_NEAR(line->LocalPosition().x, -std::sin(r) * c.pitch, 1e-3f);
    EXPECT_NEAR(line->LocalPosition().y, std::cos(r) * c.pitch, 1e-3f);
  }
  // Frames of play take the plane from the controller and settle on its bank.
  horizon->roll = 0.0f;
  Pose(*player_, 0.0f, 20.0f);
  // At a quarter of the remaining way per frame, sixty frames leave far less than the tolerance of
  // the 20 degrees.
  Frames(60);
  EXPECT_NEAR(horizon->roll, 20.0f, 1e-2f);
  // Out of play nothing moves.
  PlayState::global_go = false;
  Pose(*player_, 0.0f, -20.0f);
  // The plane now banks the other way, so even one filtered frame toward -20 would take the roll
  // well outside the tolerance.
  Frames(5);
  EXPECT_NEAR(horizon->roll, 20.0f, 1e-2f);
}

TEST_F(MarkersTest, CompassTurnsWithTheHeadingAndKeepsItsLettersUpright) {
  auto* compass = markers_->GetObject().AddComponent<Compass>();
  compass->Bind(root_.get());
  const Widget* dial = root_->FindChild(compass->dial);
  ASSERT_NE(dial, nullptr);
  // Taken once, before any turning: the dial rotates about its own origin, so this point holds for
  // all headings.
  const Vector2 centre = OnInterface(*dial);
  struct Case {
    float heading;
    // Where north shows from the dial's centre.
    Vector2 north;
  };
  const Case cases[] = {{0.0f, {0.0f, 1.0f}},
                        {90.0f, {-1.0f, 0.0f}},
                        {180.0f, {0.0f, -1.0f}},
                        {270.0f, {1.0f, 0.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    player_->GetTransform().SetEulerAngles({0.0f, c.heading, 0.0f});
    Frames();
    // The dial's rotation equals the heading, and a positive rotation is counter-clockwise.
    // Heading east therefore carries north from the top to the left, (-1, 0).
    EXPECT_NEAR(dial->Rotation(), c.heading, 1e-3f);
    const Vector2 north = (OnInterface(*dial->FindChild("N")) - centre).Normalized();
    EXPECT_NEAR(north.x, c.north.x, 1e-3f);
    EXPECT_NEAR(north.y, c.north.y, 1e-3f);
    for (const char* letter : {"N", "S", "E", "W"}) {
      const Widget* upright = dial->FindChild(letter);
      // The letter's own x axis as seen on the interface. It stays level only if the letter undoes
      // the dial's rotation.
      const Vector2 along = upright->LocalToInterface({1.0f, 0.0f}) - OnInterface(*upright);
      EXPECT_NEAR(along.y, 0.0f, 1e-4f) << letter;
      // A letter turned upside down would also have a level axis, so the direction is checked as
      // well.
      EXPECT_GT(along.x, 0.0f) << letter;
    }
  }
  // The plane gone: the dial holds.
  gameplay_->player = ObjectHandle();
  Frames();
  EXPECT_NEAR(dial->Rotation(), 270.0f, 1e-3f);
}

TEST_F(MarkersTest, TopBarSlotFillsWithHealthAndShowsOnlyKnownPlanes) {
  auto* slot = markers_->GetObject().AddComponent<UIMPPlayerTop>();
  slot->Bind(root_.get());
  // The slot is a path prefix; the fill and the picture are children below it, so it must be set
  // before SetHealth or SetTexture is called.
  slot->slot = "Panel_Main/mp_players/mp_player_4";
  const auto* fill = dynamic_cast<const Sprite*>(root_->FindChild(slot->slot + "/fill_health"));
  const Widget* picture = root_->FindChild(slot->slot + "/texture");
  ASSERT_NE(fill, nullptr);
  ASSERT_NE(picture, nullptr);
  // Health is out of 100 and the fill is held to 0..1: 37 gives 0.37, 250 stays at 1, and NaN must
  // come out as an empty bar rather than reach the sprite.
  for (auto [health, amount] : {std::pair{100.0f, 1.0f},
                                {0.0f, 0.0f},
                                {37.0f, 0.37f},
                                {250.0f, 1.0f},
                                {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    SCOPED_TRACE(health);
    slot->SetHealth(health);
    EXPECT_NEAR(fill->FillAmount(), amount, 1e-6f);
  }
  // No plane pictures ship yet, and an id from a peer may be anything.
  for (int plane : {99, -1, 3}) {
    SCOPED_TRACE(plane);
    slot->SetTexture(plane);
    EXPECT_FALSE(picture->ActiveSelf());
  }
}

TEST_F(MarkersTest, CrosshairDriftsTowardTheStick) {
  Object& plane = world_.CreateObject("FlownPlane");
  auto* flight = plane.AddComponent<FlightController>();
  auto* drift = markers_->GetObject().AddComponent<CrosshairUI>();
  drift->Bind(root_.get());
  // The controller is handed over directly and sits on an object other than player_, so the stick
  // values below are the only input.
  drift->flightController = flight;
  const Widget* crosshair = root_->FindChild(drift->crosshair);
  ASSERT_NE(crosshair, nullptr);
  flight->rollInput = 1.0f;
  flight->pitchInput = -0.5f;
  drift->Drift(0.1f);
  // The share of the way covered in one call is the frame time times the square root of 2. The
  // full stick deflection aims at (100, -50), so 0.1 s moves the crosshair by about (14.1, -7.1).
  const float t = 0.1f * std::sqrt(2.0f);
  EXPECT_NEAR(crosshair->LocalPosition().x, 100.0f * t, 1e-3f);
  EXPECT_NEAR(crosshair->LocalPosition().y, -50.0f * t, 1e-3f);
  // A long frame goes all the way, never past.
  drift->Drift(5.0f);
  EXPECT_NEAR(crosshair->LocalPosition().x, 100.0f, 1e-3f);
  EXPECT_NEAR(crosshair->LocalPosition().y, -50.0f, 1e-3f);
  // A NaN that got into the position would fail the next check, since no comparison with NaN
  // holds.
  drift->Drift(std::numeric_limits<float>::quiet_NaN());
  EXPECT_NEAR(crosshair->LocalPosition().x, 100.0f, 1e-3f);
  // The lock rule reads the crosshair where the markers are measured.
  EXPECT_NEAR(markers_->CrosshairPosition().x, 100.0f, 1e-3f);
}

TEST_F(MarkersTest, MinimapIconsSitWhereTheirTargetsAreHeadingUp) {
  // MakeTarget steps the world once, which starts the enemy and lets it take its marker; MarkerOf
  // relies on that.
  Enemy& target = MakeTarget({1000.0f, 0.0f, 1000.0f});
  CrosshairEnemy& marker = MarkerOf(target);
  const Widget* frame = root_->FindChild(minimap_->frame);
  ASSERT_NE(frame, nullptr);
  // Interface units per metre: the frame's width spans metres_across, which the fixture sets to
  // 4000.
  const float scale = frame->Size().x / minimap_->metres_across;
  struct Case {
    const char* what;
    Vector3 plane;
    float yaw;
    // Metres on the ground relative to the plane, x to its right and y ahead; multiplied by the
    // scale before comparing. Height plays no part, so the plane's 500 or 300 metres do not show.
    // Heading 225 points straight away from the target, which lies 1000 * sqrt(2) = 1414.21
    // behind.
    Vector2 icon;
  };
  const Case cases[] = {
      {"north-east of a plane heading north: up and right",
       {0.0f, 500.0f, 0.0f},
       0.0f,
       {1000.0f, 1000.0f}},
      {"heading east, north is left", {0.0f, 500.0f, 0.0f}, 90.0f, {-1000.0f, 1000.0f}},
      {"heading south-west, behind", {0.0f, 500.0f, 0.0f}, 225.0f, {0.0f, -1414.21f}},
      {"plane moved under the target", {1000.0f, 300.0f, 1000.0f}, 0.0f, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player_->GetTransform().SetPose(c.plane, Quaternion::Euler({0.0f, c.yaw, 0.0f}));
    Frames();
    const Vector2 icon = OnInterface(*marker.Icon()) - OnInterface(*frame);
    EXPECT_NEAR(icon.x, c.icon.x * scale, 0.05f);
    EXPECT_NEAR(icon.y, c.icon.y * scale, 0.05f);
  }
}

TEST_F(MarkersTest, MinimapPictureIsDrawnOnceFromAboveWhenPlayOpens) {
  // Before play the map may still be loading: nothing is drawn yet.
  PlayState::global_go = false;
  // The fixture opens play but runs no frame, so closing it here comes ahead of the minimap's
  // first update.
  Frames(3);
  EXPECT_EQ(minimap_->GetObject().FindChild("MinimapCamera"), nullptr);
  PlayState::global_go = true;
  Frames(4);
  Object* holder = minimap_->GetObject().FindChild("MinimapCamera");
  ASSERT_NE(holder, nullptr);
  const auto* camera = holder->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  // Four frames of open play must still add up to a single render.
  EXPECT_EQ(minimap_->PictureRenders(), 1);
  EXPECT_FALSE(camera->Enabled());
  EXPECT_TRUE(camera->orthographic);
  EXPECT_NEAR(camera->orthographic_size, minimap_->map_size / 2.0f, 1e-3f);
  EXPECT_EQ(camera->target, minimap_->Picture());
  const Vector3 down = holder->GetTransform().Forward();
  EXPECT_NEAR(down.y, -1.0f, 1e-5f);
  // North at the top of the picture.
  EXPECT_NEAR(holder->GetTransform().Up().z, 1.0f, 1e-5f);
  // The markers never project through the picture's camera.
  EXPECT_EQ(markers_->GameCamera(), camera_);
}

TEST_F(MarkersTest, PauseMapMarkFollowsThePlaneOnlyWhilePaused) {
  Object& mark = world_.CreateObject("pause_player");
  minimap_->player = mark.Handle();
  player_->GetTransform().SetPose({300.0f, 900.0f, -700.0f},
                                  Quaternion::Euler({0.0f, 40.0f, 0.0f}));
  Frames();
  // The mark was created at the origin and must still be there, although the plane has moved and a
  // frame has run.
  EXPECT_EQ(mark.GetTransform().Position(), Vector3());
  PlayState::paused = true;
  Frames();
  EXPECT_NEAR(mark.GetTransform().Position().x, 300.0f, 1e-3f);
  // Only x and z come from the plane; the height is the minimap camera's, not the plane's 900.
  EXPECT_NEAR(mark.GetTransform().Position().y, minimap_->camera_height, 1e-3f);
  EXPECT_NEAR(mark.GetTransform().Position().z, -700.0f, 1e-3f);
  // Looking down with the plane's heading up.
  EXPECT_NEAR(mark.GetTransform().Forward().y, -1.0f, 1e-4f);
  // With the mark facing straight down its up axis lies level, so it carries the heading: 40
  // degrees gives x 0.643 and z 0.766.
  const Vector3 up = mark.GetTransform().Up();
  EXPECT_NEAR(up.x, std::sin(40.0f * 3.14159265f / 180.0f), 1e-4f);
  EXPECT_NEAR(up.z, std::cos(40.0f * 3.14159265f / 180.0f), 1e-4f);
}

}  // namespace
}  // namespace kestrel::game::testing
