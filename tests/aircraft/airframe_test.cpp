// The generated airframe: its size follows the shape numbers, its parts land where the flight
// model and weapons expect them, and numbers out of range never give a broken mesh.

#include "aircraft/airframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::game {
namespace {

// Gives a test its own World and builds bodies in it on request. The helpers read back meshes and
// mount positions, so the tests can judge the airframe by its results.
class AirframeTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the world exists here although it is
  // declared at the end of the class.
  AirframeTest() { world.MakeCurrent(); }

  // A body object with the named children the parts are looked up by, and its airframe.
  Airframe& Make(std::initializer_list<const char*> children) {
    Object& body = world.CreateObject("Body");
    for (const char* path : children) {
      Object* parent = &body;
      std::string rest = path;
      // Walks down one path segment at a time. "Cockpit/Pilot" finds or creates Cockpit, moves to
      // it and leaves "Pilot" in rest for the line after the loop.
      for (size_t slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
        const std::string head = rest.substr(0, slash);
        // Looking before creating lets paths share a parent: "CockpitCap/WindshieldRain" lands
        // under the CockpitCap that "CockpitCap/Windshield" made.
        Object* found = parent->FindChild(head);
        if (!found) {
          found = &world.CreateObject(head);
          found->SetParent(parent, false);
        }
        parent = found;
        rest = rest.substr(slash + 1);
      }
      // The last segment is created without a lookup, so a path listed twice gives two siblings of
      // the same name. Deeper paths also must not come before their bare parent in the list.
      world.CreateObject(rest).SetParent(parent, false);
    }
    return *body.AddComponent<Airframe>();
  }

  // Null means either no renderer or a renderer without a mesh. The pointer is borrowed from the
  // renderer, so fetch it again after a rebuild.
  static const Mesh* MeshOf(const Object& object) {
    const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    return renderer ? renderer->mesh.get() : nullptr;
  }

  // Checks positions, not normals or colours. A mesh without vertices passes, which is why the
  // body checks ask for indices as well.
  static bool AllFinite(const Mesh& mesh) {
    for (const Vector3& v : mesh.Vertices()) {
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        return false;
      }
    }
    return true;
  }

  static Vector3 MountOf(const Airframe& airframe, std::string_view name) {
    for (const Airframe::Mount& mount : airframe.Mounts()) {
      if (mount.name == name) {
        return mount.position;
      }
    }
    // ADD_FAILURE marks the test failed without leaving the function; the fatal ASSERT macros
    // cannot be used where a value is returned. The caller goes on with a zero vector.
    ADD_FAILURE() << "no mount " << name;
    return {};
  }

  // Asks without failing, for tests where a missing mount is the expected answer.
  static bool HasMount(const Airframe& airframe, std::string_view name) {
    for (const Airframe::Mount& mount : airframe.Mounts()) {
      if (mount.name == name) {
        return true;
      }
    }
    return false;
  }

  World world;
};

TEST_F(AirframeTest, BodySizeFollowsLengthAndSpanForEveryWingAndEngineLayout) {
  struct Case {
    const char* what;
    float length, span, sweep;
    bool delta, canards;
    int tails, engines, intakes;
  };
  // The rows vary wing form, tail count, engine count and intake together, so a size rule that
  // holds for one layout alone fails under the row's name.
  const Case cases[] = {
      {"straight trainer", 10.0f, 8.6f, 12.0f, false, false, 1, 1, Airframe::kIntakeNose},
      {"canard delta", 14.0f, 8.4f, 52.0f, true, true, 1, 1, Airframe::kIntakeChin},
      {"twin heavy", 21.0f, 14.5f, 44.0f, false, false, 2, 2, Airframe::kIntakeSides},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Airframe& airframe = Make({});
    airframe.fuselage_length = c.length;
    airframe.wing_span = c.span;
    airframe.wing_sweep = c.sweep;
    airframe.delta = c.delta;
    airframe.canards = c.canards;
    airframe.tails = c.tails;
    airframe.engines = c.engines;
    airframe.intakes = c.intakes;
    airframe.Build();

    const Mesh* mesh = MeshOf(airframe.GetObject());
    ASSERT_NE(mesh, nullptr);
    // Compares addresses: the renderer must show the very mesh that BodyMesh hands out, not an
    // equal copy.
    EXPECT_EQ(mesh, airframe.BodyMesh().get());
    EXPECT_GT(mesh->IndexCount(), 300u);
    EXPECT_TRUE(AllFinite(*mesh));
    const Vector3 size = mesh->LocalBounds().Size();
    // The width may differ from the span by 5 percent, which is 0.43 for the trainer's span of
    // 8.6.
    EXPECT_NEAR(size.x, c.span, 0.05f * c.span);
    // Nozzles stick out a little behind the fuselage.
    EXPECT_GE(size.z, c.length * 0.99f);
    // For a length of 10 the depth must lie between 9.9 and 11.2.
    EXPECT_LE(size.z, c.length * 1.12f);
    EXPECT_GT(size.y, airframe.fuselage_height);
    // A loose ceiling that scales with the plane and catches a fin or wing thrown far out of
    // place. The check before it requires something to stand taller than the fuselage alone.
    EXPECT_LT(size.y, 0.5f * c.span + 2.0f * airframe.fuselage_height);
    // Tests both directions: the second rudder must exist with two tails and be absent with one.
    // The exhaust check does the same for engines.
    EXPECT_EQ(HasMount(airframe, "rudder1"), c.tails == 2);
    EXPECT_EQ(HasMount(airframe, "Exhaust1"), c.engines == 2);
  }
}

TEST_F(AirframeTest, NamedPartsGetMeshesAndSitWhereTheyBelong) {
  Airframe& airframe = Make({"aileron_l", "aileron_r", "elevator_l", "elevator_r", "rudder0",
                             "brakeFlap_l0", "landing_gear_down", "landing_gear_up", "Exhaust0",
                             "missile_spawn_l", "missile_spawn_r", "Muzzle", "Cockpit/Pilot",
                             "CockpitCap/Windshield", "CockpitCap/WindshieldRain", "Crashed"});
  airframe.Build();
  const Object& body = airframe.GetObject();
  const float half_length = 0.5f * airframe.fuselage_length;

  // Exhaust0, the missile spawns and Muzzle are missing from this list; they are checked below by
  // position.
  for (const char* name : {"aileron_l", "aileron_r", "elevator_l", "elevator_r", "rudder0",
                           "brakeFlap_l0", "landing_gear_down", "landing_gear_up", "Cockpit/Pilot",
                           "CockpitCap/Windshield", "CockpitCap/WindshieldRain", "Crashed"}) {
    const Mesh* mesh = MeshOf(*body.FindChild(name));
    ASSERT_NE(mesh, nullptr) << name;
    EXPECT_GT(mesh->IndexCount(), 0u) << name;
  }
  // Positions are local to the body, with x to the right, y up and z towards the nose. Left parts
  // therefore have negative x and rear parts negative z.
  auto at = [&](const char* name) { return body.FindChild(name)->GetTransform().LocalPosition(); };
  // The fuselage side is at half its width, so this puts the aileron well out on the wing.
  EXPECT_LT(at("aileron_l").x, -airframe.fuselage_width);
  EXPECT_GT(at("aileron_r").x, airframe.fuselage_width);
  EXPECT_FLOAT_EQ(at("aileron_l").x, -at("aileron_r").x);
  EXPECT_LT(at("elevator_l").z, 0.0f);
  EXPECT_GT(at("rudder0").y, 0.0f);
  EXPECT_LT(at("Exhaust0").z, -half_length);
  EXPECT_LT(at("missile_spawn_l").x, 0.0f);
  EXPECT_LT(at("missile_spawn_l").y, 0.0f);
  EXPECT_GT(at("Muzzle").z, 0.0f);
  // The placed child and the mount list must agree, since either may be used to find the part.
  EXPECT_EQ(at("Exhaust0"), MountOf(airframe, "Exhaust0"));

  // The wreck is the body's shape in burnt colours.
  const Mesh* wreck = MeshOf(*body.FindChild("Crashed"));
  EXPECT_EQ(wreck->Vertices().size(), airframe.BodyMesh()->Vertices().size());
  EXPECT_LT(wreck->Colors().front().r, 0.2f);
}

// Build is not called: Mounts has to reflect the shape numbers as they stand when asked, including
// those set after the component was added.
TEST_F(AirframeTest, DeltaElevatorsRideTheWingWhileATailplaneSitsBehindIt) {
  Airframe& swept = Make({});
  Airframe& delta = Make({});
  delta.delta = true;
  delta.wing_root_chord = 6.0f;
  delta.wing_sweep = 55.0f;
  const Vector3 tailplane = MountOf(swept, "elevator_r");
  const Vector3 elevon = MountOf(delta, "elevator_r");
  EXPECT_LT(tailplane.z, -0.3f * swept.fuselage_length);
  EXPECT_GT(elevon.z, tailplane.z);
  // The elevon shares the wing with the aileron, so it has to sit further inboard.
  EXPECT_LT(elevon.x, MountOf(delta, "aileron_r").x);
}

TEST_F(AirframeTest, NumbersOutOfRangeAreBroughtInOnceWithTheirNames) {
  LogCapture capture;
  Airframe& airframe = Make({"aileron_l"});
  // NaN compares false with both ends of a range, so a plain below-or-above check would let it
  // through.
  airframe.fuselage_length = std::numeric_limits<float>::quiet_NaN();
  airframe.wing_span = -3.0f;
  airframe.wing_sweep = 400.0f;
  airframe.tails = 7;
  airframe.engines = 0;
  airframe.intakes = -2;
  airframe.Build();
  // The second build must add no log lines; the counts below cover both builds.
  airframe.Build();

  for (const char* field :
       {"fuselage_length", "wing_span", "wing_sweep", "tails", "engines", "intakes"}) {
    EXPECT_EQ(capture.Count(field), 1u) << field;
  }
  const Mesh& mesh = *airframe.BodyMesh();
  EXPECT_GT(mesh.IndexCount(), 0u);
  EXPECT_TRUE(AllFinite(mesh));
  EXPECT_TRUE(AllFinite(*MeshOf(*airframe.GetObject().FindChild("aileron_l"))));
  // Seven tails must come down to a count that still has a second rudder, and zero engines must
  // come up to exactly one.
  EXPECT_TRUE(HasMount(airframe, "rudder1"));
  EXPECT_TRUE(HasMount(airframe, "Exhaust0"));
  EXPECT_FALSE(HasMount(airframe, "Exhaust1"));
}

}  // namespace
}  // namespace kestrel::game
