// The in-flight camera rig over a real world: a plane with its camera mounts and meshes, the
// gameplay camera carrying the rig and its three view scripts, a frame stepper on a fake clock
// and a hand-fed input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/flight_controller.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/vehicle.h"
#include "aircraft/vehicle_cameras.h"
#include "cameras/cam_fixed.h"
#include "cameras/cam_touch_ext.h"
#include "cameras/cam_touch_int.h"
#include "cameras/camera_controller.h"
#include "cameras/camera_kinds.h"
#include "cameras/transform_shaker.h"
#include "core/play_state.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/angles.h"
#include "platform/render/camera.h"
#include "support/quiet_flight_display.h"

namespace kestrel::game {
namespace {

// The fixed step of the fake clock. The expected easing values are built from it: a rate of 5 per
// second moves 5 / 60, about 0.083 of the gap, in one frame.
constexpr double kFrame = 1.0 / 60.0;

// Compares axis by axis, so the tolerance bounds each component and not the distance. A tolerance
// of zero asks for exact equality.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The interface as the rig sees it: what it was told about the instrument display.
class RecordingDisplay : public kestrel::testing::QuietFlightDisplay<FlightDisplayLink> {
 public:
  // Keeps repeats as well as changes, so a test can tell a view that reports the same state again
  // from one that says nothing.
  void HUDVisibility(bool on) override { shown.push_back(on); }
  std::vector<bool> shown;
};

// Builds one plane and one camera object per test. The mounts are children of the plane, which
// starts unrotated at (100, 500, 0), so a mount's world position is at first that point plus its
// local offset. The raw pointers refer to objects made in `world` and are valid only while it and
// they exist.
class RigFixture : public ::testing::Test {
 protected:
  RigFixture() {
    // The constructor runs for every test, but a static initialiser runs once per process, so the
    // kinds are registered a single time.
    static const bool registered = (RegisterCameraKinds(), true);
    (void)registered;
    // The play state and the rig's switches are static and outlive a test, so they are put to
    // known values before anything is built on them.
    PlayState::Reset();
    PlayState::global_go = true;
    CameraController::dynamicFOV = true;
    CameraController::reduceVolume = false;
    Input::SetCurrent(&input);
    world.MakeCurrent();

    plane = &world.CreateObject("plane");
    plane->GetTransform().SetPosition(Vector3(100.0f, 500.0f, 0.0f));
    vehicle = plane->AddComponent<Vehicle>();
    mounts = plane->AddComponent<VehicleCameras>();
    mounts->needs_interior_change = true;
    mounts->needs_human_hide = true;
    Object& placement = Child(*plane, "extCameraPlacement", Vector3(0.0f, 3.0f, -12.0f));
    // The chase mount is a pair: orbiting turns the outer placement, and the throttle slides this
    // inner point along its local z. Starting at zero offset, the point first coincides with the
    // placement.
    look_at = &Child(placement, "CameraLookAtPoint", Vector3());
    mounts->extCameraPlacement = &placement;
    mounts->CameraLookAtPoint = look_at;
    mounts->interiorCamera = &Child(*plane, "interiorCamera", Vector3(0.0f, 1.0f, 2.0f));
    mounts->frontCamera = &Child(*plane, "frontCamera", Vector3(0.0f, 0.5f, 8.0f));
    mounts->topCamera = &Child(*plane, "topCamera", Vector3(0.0f, 6.0f, 0.0f));
    mounts->interiorMesh = &Child(*plane, "interior", Vector3());
    exterior_mesh = &Child(*plane, "exterior", Vector3());
    exterior_part = &Child(*exterior_mesh, "wing", Vector3());
    mounts->exteriorMesh = exterior_mesh;
    mounts->human_mesh = &Child(*plane, "pilot", Vector3());
    vehicle->vehicleCameras = mounts;
    vehicle->pivot_3darrows = &Child(*plane, "arrows", Vector3());
    vehicle->pivot_3darrows_ext = &Child(*plane, "arrowsExt", Vector3(0.0f, 2.0f, 10.0f));
    vehicle->pivot_3darrows_int = &Child(*plane, "arrowsInt", Vector3(0.0f, 0.8f, 3.0f));

    camera_object = &world.CreateObject("Main Camera");
    camera = camera_object->AddComponent<Camera>();
    exterior = camera_object->AddComponent<CamTouchExt>();
    interior = camera_object->AddComponent<CamTouchInt>();
    fixed = camera_object->AddComponent<CamFixed>();
    // Added after the three view scripts on purpose: one test below relies on this order of
    // creation to show that the update order does not come from it.
    rig = camera_object->AddComponent<CameraController>();
    rig->cam_exterior = exterior;
    rig->cam_interior = interior;
    rig->cam_fixed = fixed;
    // The view scripts start switched off, so what a test finds enabled was enabled by Init or by
    // a view call.
    rig->DisableEverything();
  }
  // The body runs before the members are destroyed, so the current input is let go while `input`
  // still exists. The static state is put back for whatever test runs next in the process.
  ~RigFixture() override {
    Input::SetCurrent(nullptr);
    PlayState::Reset();
    CameraController::dynamicFOV = true;
  }

  Object& Child(Object& parent, const char* name, Vector3 local) {
    Object& child = world.CreateObject(name);
    // Parented before the local position is set, so the offset is measured from the parent.
    child.SetParent(&parent, false);
    child.GetTransform().SetLocalPosition(local);
    return child;
  }

  // Opens a new input frame before every step, the same order the hand-fed tests use. Steps are
  // taken one at a time so that no two share an input frame.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      input.BeginFrame();
      stepper.Step(1, kFrame);
    }
  }

  // Calls the public method for a view, not just its number, so meshes, layers and scripts change
  // too. The chase view is the default branch.
  void Enter(int view) {
    switch (view) {
      case CameraController::kInterior:
        rig->InteriorCamera();
        break;
      case CameraController::kFixedFront:
        rig->FixedFrontCamera();
        break;
      case CameraController::kFixedTop:
        rig->FixedTopCamera();
        break;
      default:
        rig->ExteriorCamera();
        break;
    }
  }

  Vector3 CameraPosition() const { return camera_object->GetTransform().Position(); }

  // The order of these members matters: they are destroyed in reverse, so the stepper goes before
  // the world it refers to, and the input goes last.
  Input input;
  World world;
  FrameStepper stepper{world};
  Object* plane = nullptr;
  Vehicle* vehicle = nullptr;
  VehicleCameras* mounts = nullptr;
  Object* look_at = nullptr;
  Object* exterior_mesh = nullptr;
  Object* exterior_part = nullptr;
  Object* camera_object = nullptr;
  Camera* camera = nullptr;
  CamTouchExt* exterior = nullptr;
  CamTouchInt* interior = nullptr;
  CamFixed* fixed = nullptr;
  CameraController* rig = nullptr;
};

TEST_F(RigFixture, EachViewSetsItsScriptMeshesLayersClipArrowsDisplayAndVolume) {
  struct Case {
    int view;
    bool exterior_on, interior_on, fixed_on;
    bool interior_mesh, human;
    float near_clip;
    int layer;
    Vector3 arrows;
    std::optional<bool> display;
    bool reduce_volume;
  };
  // The arrows' two expected places, from the plane at (100, 500, 0): the outer pivot adds (0, 2,
  // 10) and the cockpit pivot adds (0, 0.8, 3).
  const Vector3 ext(100.0f, 502.0f, 10.0f);
  const Vector3 cockpit(100.0f, 500.8f, 3.0f);
  const Case cases[] = {
      {CameraController::kExterior, true, false, false, false, true, 1.0f, 8, ext, false, false},
      {CameraController::kInterior, false, true, false, true, false, 0.05f, 21, cockpit, true,
       true},
      {CameraController::kFixedFront, false, false, true, false, true, 1.0f, 21, cockpit, true,
       false},
      // The top view leaves the arrows and the display as the view before had them.
      {CameraController::kFixedTop, false, false, true, false, true, 1.0f, 8, cockpit, true, false},
  };
  // One Init serves all the rows, so each view is entered from the one above it. The last row
  // depends on this: it expects the arrows and display that the front view left.
  rig->Init(vehicle);
  for (const Case& c : cases) {
    Enter(c.view);
    const std::string what = "view " + std::to_string(c.view);
    EXPECT_EQ(rig->curr_cam, c.view) << what;
    EXPECT_EQ(exterior->Enabled(), c.exterior_on) << what;
    EXPECT_EQ(interior->Enabled(), c.interior_on) << what;
    EXPECT_EQ(fixed->Enabled(), c.fixed_on) << what;
    EXPECT_EQ(mounts->interiorMesh.Get()->ActiveSelf(), c.interior_mesh) << what;
    EXPECT_EQ(mounts->human_mesh.Get()->ActiveSelf(), c.human) << what;
    EXPECT_FLOAT_EQ(camera->near_clip, c.near_clip) << what;
    EXPECT_EQ(exterior_mesh->Layer(), c.layer) << what;
    // The wing is a child of the exterior mesh, so this shows that the layer is passed down and
    // not set on the top object alone.
    EXPECT_EQ(exterior_part->Layer(), c.layer) << what;
    ExpectNear(vehicle->pivot_3darrows.Get()->GetTransform().Position(), c.arrows, 1e-4f, what);
    EXPECT_EQ(rig->InstrumentDisplayShown(), c.display) << what;
    EXPECT_EQ(CameraController::reduceVolume, c.reduce_volume) << what;
  }
}

TEST_F(RigFixture, MeshesStayAsTheyAreWhenTheModelNeedsNoSwap) {
  mounts->needs_interior_change = false;
  mounts->needs_human_hide = false;
  // A layer that no view uses, so any write by the rig would show.
  exterior_mesh->SetLayer(3);
  rig->Init(vehicle);
  // Init enters the chase view, which hides the interior mesh when the swap is needed; here it
  // must stay as it was created.
  EXPECT_TRUE(mounts->interiorMesh.Get()->ActiveSelf());
  rig->InteriorCamera();
  EXPECT_TRUE(mounts->human_mesh.Get()->ActiveSelf());
  EXPECT_EQ(exterior_mesh->Layer(), 3);
}

TEST_F(RigFixture, CameraButtonCyclesChaseCockpitFrontAndDoesNothingFromTop) {
  struct Case {
    int from;
    int to;
  };
  // View numbers: 0 is chase, 1 cockpit, 2 front and 3 top. The top view stands outside the cycle,
  // so pressing the button there changes nothing.
  const Case cases[] = {{0, 1}, {1, 2}, {2, 0}, {3, 3}};
  rig->Init(vehicle);
  for (const Case& c : cases) {
    Enter(c.from);
    rig->NextCamera();
    EXPECT_EQ(rig->curr_cam, c.to) << "from " << c.from;
    // What the interface reads through the gameplay link.
    EXPECT_EQ(static_cast<const GameplayCameraRig*>(rig)->CurrentView(), c.to);
  }
}

TEST_F(RigFixture, UpdateTargetsAndRestoreReEnterTheStoredViewOnItsMount) {
  struct Case {
    int stored;
    Object* fixed_target;
    bool fixed_on;
  };
  const Case cases[] = {
      {CameraController::kFixedFront, mounts->frontCamera.Get(), true},
      {CameraController::kFixedTop, mounts->topCamera.Get(), true},
  };
  rig->Init(vehicle);
  for (const Case& c : cases) {
    // Only the stored number is changed, with no view entered, so the scripts still match the view
    // before. UpdateTargets has to enter the view itself for the fixed script to be on and aimed.
    rig->curr_cam = c.stored;
    rig->UpdateTargets();
    EXPECT_EQ(rig->curr_cam, c.stored);
    EXPECT_EQ(fixed->target.Get(), c.fixed_target) << "UpdateTargets " << c.stored;
    EXPECT_EQ(fixed->Enabled(), c.fixed_on);
    // Leaves the fixed view properly, which also stores the chase number, so the number must be
    // written again before RestoreLastCamera is asked to bring the view back.
    rig->ExteriorCamera();
    rig->curr_cam = c.stored;
    rig->RestoreLastCamera();
    EXPECT_EQ(fixed->target.Get(), c.fixed_target) << "RestoreLastCamera " << c.stored;
    EXPECT_FALSE(exterior->Enabled());
  }
}

TEST_F(RigFixture, EachViewFollowsItsMountAsThePlaneMoves) {
  struct Case {
    int view;
    Object* mount;
    int frames;
    float tolerance;
  };
  const Case cases[] = {
      {CameraController::kExterior, look_at, 1, 1e-3f},
      {CameraController::kFixedFront, mounts->frontCamera.Get(), 1, 1e-3f},
      {CameraController::kFixedTop, mounts->topCamera.Get(), 1, 1e-3f},
      // The cockpit view rides on a helper beside the mount.
      {CameraController::kInterior, mounts->interiorCamera.Get(), 1, 1e-3f},
  };
  rig->Init(vehicle);
  for (const Case& c : cases) {
    Enter(c.view);
    // The moves add up over the cases, to 40, 80, 120 and 160 along z, while the rotation is set
    // afresh to the same 30 degrees. Each view therefore has a real distance to cover in its one
    // frame, and one that eased its position would fall short.
    plane->GetTransform().Translate(Vector3(0.0f, 0.0f, 40.0f), Space::kWorld);
    plane->GetTransform().SetRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
    Frames(c.frames);
    ExpectNear(CameraPosition(), c.mount->GetTransform().Position(), c.tolerance,
               "view " + std::to_string(c.view));
  }
}

TEST_F(RigFixture, CockpitViewEasesPitchAndYawButCopiesRoll) {
  rig->Init(vehicle);
  rig->InteriorCamera();
  plane->GetTransform().SetRotation(Quaternion::Euler(0.0f, 40.0f, 20.0f));
  Frames(1);
  const Vector3 euler = camera_object->GetTransform().LocalEulerAngles();
  // Yaw closes 10 / 60 of the gap in the first frame, about 6.7 of 40 degrees, while roll is
  // already at its full 20.
  EXPECT_NEAR(euler.y, 40.0f * (10.0f * kFrame), 0.5f);
  EXPECT_NEAR(DeltaAngle(euler.z, 20.0f), 0.0f, 0.5f);
  Frames(60);
  // Sixty more frames leave well under a thousandth of a degree if each closes a sixth of the gap.
  // DeltaAngle measures around the circle, so an angle on either side of a full turn compares
  // correctly.
  EXPECT_NEAR(DeltaAngle(camera_object->GetTransform().LocalEulerAngles().y, 40.0f), 0.0f, 0.1f);
}

TEST_F(RigFixture, ChaseViewPullsBackWithTheThrottleAndComesInWhenItCloses) {
  // Only its throttle is read here, so the flight model itself stays off.
  FlightController* flight = plane->AddComponent<FlightController>();
  flight->SetEnabled(false);
  vehicle->flightController = flight;
  rig->Init(vehicle);
  flight->throttleInput = 1.0f;
  Frames(1);
  // The pull-back goal at full throttle is -0.6 and the rate is 1 per second, so the first frame
  // moves 0.6 / 60 = 0.01 units back.
  EXPECT_NEAR(look_at->GetTransform().LocalPosition().z, -0.6f * static_cast<float>(kFrame), 1e-4f);
  // Ten seconds at that rate leave about 0.00003 of the 0.6 units, far inside the tolerance.
  Frames(600);
  EXPECT_NEAR(look_at->GetTransform().LocalPosition().z, -0.6f, 1e-3f);
  flight->throttleInput = 0.0f;
  Frames(600);
  EXPECT_NEAR(look_at->GetTransform().LocalPosition().z, 0.0f, 1e-3f);
}

TEST_F(RigFixture, FieldOfViewNarrowsOnlyWhenZoomedInTheChaseView) {
  struct Case {
    int view;
    bool zoom;
    bool dynamic;
    float start;
    float after_one_frame;
    float settled;
  };
  // The share of the gap closed in one frame, about 0.083: zooming from 60 towards 30 gives 57.5,
  // and easing from 30 back to 60 gives 32.5. The fixed views do not ease but stand at 60 after
  // one frame, even with dynamic easing off.
  const float k = static_cast<float>(5.0 * kFrame);
  const Case cases[] = {
      {CameraController::kExterior, true, true, 60.0f, 60.0f + (30.0f - 60.0f) * k, 30.0f},
      {CameraController::kExterior, false, true, 30.0f, 30.0f + 30.0f * k, 60.0f},
      {CameraController::kInterior, true, true, 30.0f, 30.0f + 30.0f * k, 60.0f},
      {CameraController::kFixedFront, true, true, 45.0f, 60.0f, 60.0f},
      {CameraController::kFixedTop, true, false, 45.0f, 60.0f, 60.0f},
      // The cinematic owns the field of view while dynamic easing is off.
      {CameraController::kExterior, true, false, 45.0f, 45.0f, 45.0f},
      {CameraController::kInterior, false, false, 45.0f, 45.0f, 45.0f},
  };
  rig->Init(vehicle);
  for (const Case& c : cases) {
    const std::string what = "view " + std::to_string(c.view) + " zoom " + std::to_string(c.zoom) +
                             " dynamic " + std::to_string(c.dynamic);
    Enter(c.view);
    rig->Zoom(c.zoom);
    CameraController::dynamicFOV = c.dynamic;
    // Set after the view and the zoom, so nothing those calls do to the field of view can alter
    // the starting value.
    camera->field_of_view = c.start;
    Frames(1);
    EXPECT_NEAR(camera->field_of_view, c.after_one_frame, 1e-3f) << what;
    Frames(240);
    EXPECT_NEAR(camera->field_of_view, c.settled, 1e-2f) << what;
  }
}

TEST_F(RigFixture, TheInterfaceShowsTheInstrumentDisplayInTheViewsThatHaveIt) {
  auto* display = world.CreateObject("interface").AddComponent<RecordingDisplay>();
  // Connected before Init, so the chase view that Init enters is already recorded as the first
  // `false`.
  rig->uIManager = display;
  rig->Init(vehicle);
  EXPECT_EQ(display->shown, std::vector<bool>{false}) << "the chase view hides it";
  // Each `told` is the whole history so far, not the latest value. The front view reports `true`
  // again after the cockpit, while the top view adds nothing.
  const struct {
    int view;
    std::vector<bool> told;
  } steps[] = {
      {CameraController::kInterior, {false, true}},
      {CameraController::kFixedFront, {false, true, true}},
      // The top view leaves the display as the view before had it.
      {CameraController::kFixedTop, {false, true, true}},
      {CameraController::kExterior, {false, true, true, false}},
  };
  for (const auto& step : steps) {
    Enter(step.view);
    EXPECT_EQ(display->shown, step.told) << "view " << step.view;
  }

  world.Destroy(&display->GetObject());
  // Gives the world a frame to carry out the destruction before the rig is used again. `display`
  // must not be touched from here on; the rig's own record of the display is read instead.
  Frames(1);
  rig->InteriorCamera();
  EXPECT_EQ(rig->InstrumentDisplayShown(), true) << "with the interface gone the view still runs";
}

TEST_F(RigFixture, ZoomTogglesAndIsRememberedAsUsed) {
  rig->Init(vehicle);
  // Init alone does not count as using the zoom; the first call to Zoom does.
  EXPECT_FALSE(rig->ZoomUsed());
  rig->Zoom(!rig->Zoomed());
  EXPECT_TRUE(rig->Zoomed());
  EXPECT_TRUE(rig->ZoomUsed());
  rig->Zoom(!rig->Zoomed());
  EXPECT_FALSE(rig->Zoomed());
}

TEST_F(RigFixture, CrashInTheCockpitRestoresTheExteriorLookThenStopsTheScripts) {
  rig->Init(vehicle);
  rig->InteriorCamera();
  rig->CrashCamera();
  // The crash first goes through the chase view's look, so that the wreck is seen from outside
  // with its pilot, and then switches off the chase script that this view normally leaves running.
  EXPECT_EQ(rig->curr_cam, CameraController::kExterior);
  EXPECT_FALSE(mounts->interiorMesh.Get()->ActiveSelf());
  EXPECT_TRUE(mounts->human_mesh.Get()->ActiveSelf());
  EXPECT_EQ(exterior_mesh->Layer(), CameraController::kExteriorLayer);
  EXPECT_FALSE(exterior->Enabled());
  EXPECT_FALSE(interior->Enabled());
  EXPECT_FALSE(fixed->Enabled());
  EXPECT_TRUE(rig->crashCamera);
}

TEST_F(RigFixture, CrashViewSettlesOnThePoseSampledUpToASecondBefore) {
  rig->Init(vehicle);
  // A second and a half, long enough for at least one pose to have been sampled while flying.
  Frames(90);
  const Vector3 sampled = rig->last_position;
  rig->CrashCamera();
  // Moves the plane far off, so a camera that still followed it would miss the expected place by a
  // wide margin.
  plane->GetTransform().Translate(Vector3(0.0f, 0.0f, 300.0f), Space::kWorld);
  camera_object->GetTransform().SetPosition(sampled + Vector3(0.0f, 0.0f, 50.0f));
  Frames(1);
  // Sampling goes on while crashed, so the target is the last sample before the next one.
  const float k = static_cast<float>(3.0 * kFrame);
  // The rate of 3 per second closes 3 / 60 = 0.05 of the 50 units in one frame, which leaves 47.5.
  EXPECT_NEAR(CameraPosition().z, sampled.z + 50.0f * (1.0f - k), 1e-2f);
}

TEST_F(RigFixture, CrashViewTurnsEachAngleTheShortWay) {
  rig->Init(vehicle);
  rig->CrashCamera();
  camera_object->GetTransform().SetPosition(Vector3());
  camera_object->GetTransform().SetEulerAngles(Vector3(0.0f, 2.0f, 0.0f));
  // The same place as the camera, so that only the turning is under test.
  rig->last_position = Vector3();
  rig->last_eulerAngles = Vector3(0.0f, 358.0f, 0.0f);
  // Puts the last sample time far ahead of the clock, so that the rig does not replace the pose
  // set by hand with a new sample during the frame.
  rig->last_update_crashtime = 1e6f;
  Frames(1);
  const float k = static_cast<float>(3.0 * kFrame);
  const float yaw = camera_object->GetTransform().EulerAngles().y;
  // From 2 to 358 degrees the short way is -4, so one frame turns by -0.2 to a yaw of 1.8. Easing
  // the plain numbers would turn by 356 * 0.05 and end near 19.8.
  EXPECT_NEAR(DeltaAngle(2.0f, yaw), -4.0f * k, 1e-2f);
}

TEST_F(RigFixture, RespawnIntoTheChaseViewLetsGoOfTheCrashView) {
  rig->Init(vehicle);
  Frames(90);
  rig->CrashCamera();
  Frames(10);
  // A respawn puts the plane somewhere unrelated to the crash pose, so the two targets cannot be
  // confused.
  plane->GetTransform().SetPosition(Vector3(-400.0f, 800.0f, 50.0f));
  rig->ExteriorCamera();
  Frames(2);
  EXPECT_FALSE(rig->crashCamera);
  ExpectNear(CameraPosition(), look_at->GetTransform().Position(), 1e-3f, "after respawn");
}

TEST_F(RigFixture, TheChaseScriptHasTheLastWordOverTheRigsLateStep) {
  // The scripts were made before the rig, so only the rig's kind order puts its step first.
  rig->Init(vehicle);
  Frames(90);
  plane->GetTransform().SetPosition(Vector3(-400.0f, 800.0f, 50.0f));
  // The flag is set directly because CrashCamera would also switch the chase script off. With both
  // active, each wants the camera in a different place, and finding it on the mount shows that the
  // script wrote last.
  rig->crashCamera = true;
  Frames(1);
  ExpectNear(CameraPosition(), look_at->GetTransform().Position(), 1e-3f, "same frame");
}

TEST_F(RigFixture, FailAndWaitingViewsParkBesideThePlaneAndSwayWithinBounds) {
  struct Case {
    const char* name;
    bool waiting;
  };
  const Case cases[] = {{"fail", false}, {"waiting", true}};
  for (const Case& c : cases) {
    // Both cases share one world and one rig, so the second also shows that the rig can be set up
    // again after a parked view. Starting from a cockpit crash makes the parked view undo both the
    // crash flag and the cockpit's stored view.
    rig->Init(vehicle);
    rig->InteriorCamera();
    rig->CrashCamera();
    Object& wreck = world.CreateObject("wreck");
    wreck.GetTransform().SetPosition(Vector3(10.0f, 20.0f, 30.0f));
    // The waiting view hangs the camera on the rig's own plane, while the fail view uses whatever
    // object it is handed. The parked position is local to that anchor, so it is the same in both
    // cases.
    Object& anchor = c.waiting ? *plane : wreck;
    if (c.waiting) {
      rig->IntroCameraMP(true);
    } else {
      // The interface's fail fade reaches the rig through the gameplay link.
      static_cast<GameplayCameraRig*>(rig)->FailCamera(&wreck);
    }
    EXPECT_EQ(camera_object->Parent(), &anchor) << c.name;
    EXPECT_FALSE(rig->crashCamera) << c.name;
    EXPECT_TRUE(rig->failCamera) << c.name;
    EXPECT_FALSE(exterior->Enabled()) << c.name;
    EXPECT_EQ(rig->curr_cam, CameraController::kExterior) << c.name;
    ExpectNear(camera_object->GetTransform().LocalPosition(), CameraController::kParkedPosition,
               1e-4f, c.name);
    // Ten seconds of sway, looked at every half second. The drift must stay in the anchor's local
    // x and y and within one unit of the parked point, and the assertions stop the test at the
    // first sample that breaks this.
    for (int i = 0; i < 20; ++i) {
      Frames(30);
      const Vector3 drift =
          camera_object->GetTransform().LocalPosition() - CameraController::kParkedPosition;
      ASSERT_LT(std::fabs(drift.z), 1e-4f) << c.name;
      ASSERT_LT(drift.Length(), 1.0f) << c.name;
    }
    // Ending the waiting view also ends the fail view: both are released by the same call, which
    // detaches the camera and starts the chase script again.
    rig->IntroCameraMP(false);
    EXPECT_EQ(camera_object->Parent(), nullptr) << c.name;
    EXPECT_FALSE(rig->failCamera) << c.name;
    EXPECT_TRUE(exterior->Enabled()) << c.name;
  }
}

TEST_F(RigFixture, CockpitWithoutMountsWarnsAndKeepsTheView) {
  rig->Init(nullptr);
  rig->InteriorCamera();
  EXPECT_EQ(rig->curr_cam, CameraController::kExterior);
  // The cockpit script is switched on although the stored view stays at chase, so the frames that
  // follow check that the script can run with no mount to follow.
  EXPECT_TRUE(interior->Enabled());
  Frames(3);
}

TEST_F(RigFixture, ChaseViewHoldsStillWhilePaused) {
  rig->Init(vehicle);
  // Brings the camera onto its mount, so that the paused position is a settled one.
  Frames(1);
  const Vector3 before = CameraPosition();
  PlayState::paused = true;
  plane->GetTransform().Translate(Vector3(0.0f, 0.0f, 100.0f), Space::kWorld);
  Frames(5);
  ExpectNear(CameraPosition(), before, 1e-4f, "paused");
  PlayState::paused = false;
  Frames(1);
  // One frame is enough after resuming: the camera goes straight to the mount and does not ease
  // over the 100 units it missed.
  ExpectNear(CameraPosition(), look_at->GetTransform().Position(), 1e-3f, "resumed");
}

TEST_F(RigFixture, DragWhileTheCameraButtonIsHeldOrbitsAndReleaseEasesBack) {
  struct Case {
    float drag_px;
    float input;
  };
  // A drag of 200 pixels is full input and longer ones are held at 1, so 100 gives 0.5 while 450
  // and -900 give 1 and -1.
  const Case cases[] = {{200.0f, 1.0f},   {-200.0f, -1.0f}, {450.0f, 1.0f},
                        {-900.0f, -1.0f}, {100.0f, 0.5f},   {0.0f, 0.0f}};
  rig->Init(vehicle);
  for (const Case& c : cases) {
    const Vector2 start(500.0f, 300.0f);
    // Has to come before the touch, because a drag orbits only while the camera button is held.
    rig->SetExteriorCamPressed(true);
    input.BeginFrame();
    input.TouchDown(1, start);
    // The touch gets a frame of its own before it moves, so the drag is measured from where it
    // began.
    stepper.Step(1, kFrame);
    input.BeginFrame();
    input.TouchMove(1, Vector2(start.x + c.drag_px, start.y));
    stepper.Step(1, kFrame);
    EXPECT_NEAR(exterior->rotationInput, c.input, 1e-5f) << c.drag_px;
    Frames(10);
    if (c.input != 0.0f) {
      // A positive product means that the orbit turned the same way as the drag. The zero drag has
      // no direction and is left out.
      EXPECT_GT(exterior->rotation * c.input, 0.0f) << c.drag_px;
    }
    input.BeginFrame();
    input.TouchUp(1, Vector2(start.x + c.drag_px, start.y));
    stepper.Step(1, kFrame);
    EXPECT_EQ(exterior->rotationInput, 0.0f) << c.drag_px;
    EXPECT_FALSE(exterior->isDragging);
    rig->SetExteriorCamPressed(false);
    // Two seconds are allowed for the return. Both the script's own angle and the placement it
    // turns must be back at zero, so the next case starts from rest.
    Frames(120);
    EXPECT_NEAR(exterior->rotation, 0.0f, 1e-3f) << c.drag_px;
    EXPECT_NEAR(mounts->extCameraPlacement.Get()->GetTransform().LocalEulerAngles().y, 0.0f, 1e-2f);
  }
}

TEST_F(RigFixture, DragWithoutTheCameraButtonDoesNotOrbit) {
  rig->Init(vehicle);
  input.BeginFrame();
  input.TouchDown(1, Vector2(100.0f, 100.0f));
  stepper.Step(1, kFrame);
  input.BeginFrame();
  // A move of 300 pixels would be full input if the button were held, so a zero here cannot come
  // from too short a drag.
  input.TouchMove(1, Vector2(400.0f, 100.0f));
  stepper.Step(1, kFrame);
  EXPECT_EQ(exterior->rotationInput, 0.0f);
}

TEST_F(RigFixture, DeskKeysPadAndWheelDriveOrbitZoomAndCameraButton) {
  rig->Init(vehicle);
  input.BeginFrame();
  input.PressKey(Key::kX);
  stepper.Step(1, kFrame);
  EXPECT_EQ(exterior->rotationInput, 1.0f);
  input.BeginFrame();
  // The key is let go in the same frame that the pad appears, so the -0.5 can come from the pad
  // alone.
  input.ReleaseKey(Key::kX);
  input.SetGamepadConnected(0, true);
  input.SetGamepadAxis(0, GamepadAxis::kRightX, -0.5f);
  stepper.Step(1, kFrame);
  EXPECT_EQ(exterior->rotationInput, -0.5f);
  input.BeginFrame();
  input.MouseScroll(Vector2(0.0f, 1.0f));
  stepper.Step(1, kFrame);
  EXPECT_TRUE(rig->Zoomed());
  input.BeginFrame();
  input.PressKey(Key::kC);
  stepper.Step(1, kFrame);
  // The C key acts as the camera button, so from chase it moves on to the cockpit.
  EXPECT_EQ(rig->curr_cam, CameraController::kInterior);
  input.BeginFrame();
  input.MouseScroll(Vector2(0.0f, -1.0f));
  stepper.Step(1, kFrame);
  // The wheel changes the zoom state in the cockpit too, even though the zoom narrows the field of
  // view only in the chase view.
  EXPECT_FALSE(rig->Zoomed());
}

TEST_F(RigFixture, ShakerShakesForItsDurationThenRestsWhereItStarted) {
  Object& model = Child(*plane, "model", Vector3(0.0f, 1.0f, 0.0f));
  TransformShaker* shaker = model.AddComponent<TransformShaker>();
  // Lets the shaker run a frame at rest before it is asked to shake.
  Frames(1);
  shaker->Shake(1.25f);
  float largest = 0.0f;
  // At 60 frames a second the 1.25 seconds last 75 frames, so these 70 lie inside the shake and
  // the ten after them pass its end.
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    const Vector3 offset = model.GetTransform().LocalPosition() - Vector3(0.0f, 1.0f, 0.0f);
    largest = std::max(largest, offset.Length());
    // The shake moves the model in its local x and y alone, so z must match exactly.
    ASSERT_EQ(offset.z, 0.0f);
    ASSERT_LT(offset.Length(), 0.2f);
  }
  EXPECT_GT(largest, 0.0f);
  Frames(10);
  EXPECT_FALSE(shaker->isShaking);
  // No tolerance: the model has to be put back at its starting position, not merely near it, or
  // repeated shakes could make it creep.
  ExpectNear(model.GetTransform().LocalPosition(), Vector3(0.0f, 1.0f, 0.0f), 0.0f, "at rest");
}

}  // namespace
}  // namespace kestrel::game
