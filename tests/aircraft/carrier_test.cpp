// The carrier: every carrier template under assets/Carrier must hand the plane over (its catapult
// run ends within 2 m of the hand-over point) and rest its deflector between 0 and 70 degrees;
// the deflector rises at 10 degrees a second, at most 1 degree a frame, and stops just past 70.

#include "aircraft/carrier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/carrier_model.h"
#include "aircraft/flight_kinds.h"
#include "platform/anim/anim_module.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"

namespace kestrel::game {
namespace {

// Serves both as the directory under the asset root and as the prefix of the resource paths, so
// the two must stay the same word.
constexpr const char* kCarrierFolder = "Carrier";
constexpr const char* kTemplateSuffix = ".template.json";

class CarrierTest : public testing::Test {
 protected:
  // The component kinds are registered before a test loads a template, because templates name
  // their components by kind.
  CarrierTest() {
    RegisterPhysicsComponents();
    RegisterAnimation();
    RegisterFlightKinds();
    world.MakeCurrent();
    Resources::SetRoot(KESTREL_ASSET_DIR);
  }
  // Runs before the members are destroyed, so the world and the template pointers are still alive
  // while the resources are cleared.
  ~CarrierTest() override { Resources::Clear(); }

  // Resource paths of every carrier template.
  static std::vector<std::string> CarrierTemplates() {
    std::vector<std::string> paths;
    const std::filesystem::path folder = std::filesystem::path(KESTREL_ASSET_DIR) / kCarrierFolder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      const size_t at = name.rfind(kTemplateSuffix);
      // The suffix must end the name. "AircraftCarrier.template.json" has it at 15, and 15 plus
      // its 14 characters is the full 29, so the path becomes "Carrier/AircraftCarrier".
      if (at != std::string::npos && at + std::string(kTemplateSuffix).size() == name.size()) {
        paths.push_back(std::string(kCarrierFolder) + "/" + name.substr(0, at));
      }
    }
    return paths;
  }

  // Returns null if the template does not load, does not instantiate or has no AircraftCarrier on
  // its root; callers assert on it. The template is held in the fixture for the rest of the test.
  AircraftCarrier* Spawn(const std::string& path, const Quaternion& rotation) {
    templates.push_back(Resources::Load<TemplateFile>(path));
    if (templates.back() == nullptr) {
      return nullptr;
    }
    Object* root = templates.back()->Instantiate(Vector3(-30.0f, 0.0f, 200.0f), rotation);
    return root != nullptr ? root->GetComponent<AircraftCarrier>() : nullptr;
  }

  // The order matters: the stepper keeps to this world, and members are constructed in the order
  // they are declared.
  World world;
  FrameStepper stepper{world};
  std::vector<std::shared_ptr<TemplateFile>> templates;
};

TEST_F(CarrierTest, EveryCarrierHandsOverAndRestsItsDeflectorLow) {
  const std::vector<std::string> paths = CarrierTemplates();
  // Without this an empty folder would pass, as the loop would check nothing.
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    AircraftCarrier* carrier = Spawn(path, Quaternion::Euler(0.0f, 75.0f, 0.0f));
    ASSERT_NE(carrier, nullptr);
    Object* spawn = carrier->spawnPoint.Get();
    Object* fly_point = carrier->fly_point.Get();
    Object* hinge = carrier->pivot_paravant.Get();
    SplineMover* mover = carrier->catapultMover.Get();
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(fly_point, nullptr);
    ASSERT_NE(hinge, nullptr);
    ASSERT_NE(mover, nullptr);
    // The spawn point has to hang below the mover to be carried along the run; the distance at the
    // end depends on it.
    EXPECT_TRUE(spawn->IsChildOf(mover->GetObject()));

    const float rest = hinge->GetTransform().EulerAngles().x;
    EXPECT_GE(rest, 0.0f);
    EXPECT_LE(rest, AircraftCarrier::kDeflectorTop);

    MeshRenderer* hull = carrier->GetObject().GetComponent<MeshRenderer>();
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(hull->mesh, nullptr);

    carrier->TakeOff();
    // Moves the catapult by hand in steps of 0.02 seconds. The cap of 10000 steps allows 200
    // seconds, so a run that does not end fails the assertion below instead of hanging.
    for (int i = 0; i < 10000 && !mover->ReachedEnd(); ++i) {
      mover->Advance(0.02);
    }
    ASSERT_TRUE(mover->ReachedEnd());
    EXPECT_LT(
        Vector3::Distance(spawn->GetTransform().Position(), fly_point->GetTransform().Position()),
        2.0f);
  }
}

// Pairs a frame length in seconds with the rise expected from it: ten times the length, held to 1
// degree. A frame of 0.05 gives 0.5, while 0.25 would give 2.5 and is cut to 1.
struct DeflectorCase {
  double frame;
  float per_frame;  // degrees
};

class DeflectorTest : public CarrierTest, public testing::WithParamInterface<DeflectorCase> {};

TEST_P(DeflectorTest, RisesFromFlatAndStopsJustPastSeventy) {
  const DeflectorCase c = GetParam();
  AircraftCarrier* carrier = Spawn("Carrier/AircraftCarrier", Quaternion::Euler(0.0f, 30.0f, 0.0f));
  ASSERT_NE(carrier, nullptr);
  Transform& hinge = carrier->pivot_paravant.Get()->GetTransform();
  // Replaces the template's resting angle with flat and keeps the carrier's heading of 30, so the
  // rise is measured from zero.
  hinge.SetEulerAngles(Vector3(0.0f, 30.0f, 0.0f));
  // Frames passing before the call must not move the hinge.
  stepper.Step(5, c.frame);
  EXPECT_NEAR(hinge.EulerAngles().x, 0.0f, 1e-4f);

  carrier->RotateParavant();
  stepper.Step(10, c.frame);
  // Ten frames give 2, 5 and 10 degrees for the three cases.
  EXPECT_NEAR(hinge.EulerAngles().x, 10.0f * c.per_frame, 1e-2f);
  int frames = 10;
  // The slowest case needs about 351 frames at 0.2 degrees, so the limit of 2000 is reached only
  // if the deflector fails to stop.
  while (carrier->DeflectorRising() && frames < 2000) {
    stepper.Step(1, c.frame);
    ++frames;
  }
  EXPECT_FALSE(carrier->DeflectorRising());
  const Vector3 top = hinge.EulerAngles();
  // The last step may carry the hinge past the top, but by no more than one frame's rise: at 1
  // degree a frame it rests between 70 and 71.
  EXPECT_GT(top.x, AircraftCarrier::kDeflectorTop);
  EXPECT_LE(top.x, AircraftCarrier::kDeflectorTop + c.per_frame + 1e-2f);
  EXPECT_NEAR(top.y, 30.0f, 1e-2f);
  EXPECT_NEAR(top.z, 0.0f, 1e-2f);

  // Once stopped, the hinge must hold its angle over further frames.
  stepper.Step(20, c.frame);
  EXPECT_EQ(hinge.EulerAngles(), top);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, DeflectorTest,
                         testing::Values(DeflectorCase{0.02, 0.2f}, DeflectorCase{0.05, 0.5f},
                                         DeflectorCase{0.25, 1.0f}));

// Both calls must return without their parts, and the frames after them must not repeat the log
// lines.
TEST_F(CarrierTest, MissingPartsAreSkippedWithALogLine) {
  Object& object = world.CreateObject("bare_carrier");
  AircraftCarrier* carrier = object.AddComponent<AircraftCarrier>();
  LogCapture capture;
  carrier->TakeOff();
  carrier->RotateParavant();
  stepper.Step(3, 0.02);
  EXPECT_FALSE(carrier->DeflectorRising());
  EXPECT_EQ(capture.Count("[AircraftCarrier] bare_carrier has no catapult mover"), 1);
  EXPECT_EQ(capture.Count("[AircraftCarrier] bare_carrier has no deflector hinge"), 1);
}

TEST_F(CarrierTest, ModelSizesAtOrBelowZeroAreRaisedAndNamed) {
  Object& plate = world.CreateObject("flat_plate");
  LogCapture capture;
  CarrierModel* deflector = plate.AddComponent<CarrierModel>();
  // The default sizes are valid, so adding the component logs nothing and the later count belongs
  // to the bad beam.
  EXPECT_EQ(capture.Count("[CarrierModel]"), 0);
  // Set as a template would before the carrier is made, then built as loading builds it.
  deflector->part = CarrierPart::kDeflector;
  deflector->beam = -3.0f;
  // Called by hand because the component was already added with its default sizes; this builds it
  // again from the values just set. A mesh must still result from the raised beam.
  deflector->OnCreate();
  MeshRenderer* renderer = plate.GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(renderer->mesh, nullptr);
  EXPECT_EQ(capture.Count("[CarrierModel] flat_plate: beam must be above 0"), 1);
}

}  // namespace
}  // namespace kestrel::game
